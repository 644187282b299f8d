/*
 * Checks ZQDateTable, a grid of doubles whose columns are date slots and whose rows carry integer
 * ids. Each test sets up its own table, writes cells by position, by date or by row id, and mostly
 * compares the whole grid through cells(), so a value landing in a wrong cell shows up as well.
 * Column lookup gets the closest attention: fixed dates, edges shared by two columns, and a long
 * run compared with a plain scan. The dump tests pin a locale first, because they compare printed
 * text.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQLocaleScope.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateTable.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <cfloat>
#include <new>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// Months and days count from zero: utc(2024, 1, 28) is 29 February 2024.
ZQDate utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m, d, h, mi, s, 0, 0);
}

// Passes false so that the ends stay in the order given.
ZQDateSlot slot(const ZQDate& a, const ZQDate& b)
{
    return ZQDateSlot(a, b, false);
}

// Three calendar months of 2024 (31, 29 and 31 days), each ending at 23:59:59.
std::vector<ZQDateSlot> months()
{
    // Each month stops at 23:59:59 and the next starts at 00:00:00, so the second between them
    // belongs to no column. column_of_data() relies on this.
    return {ZQDateSlot::for_month(utc(2024, 0, 10)), ZQDateSlot::for_month(utc(2024, 1, 10)),
            ZQDateSlot::for_month(utc(2024, 2, 10))};
}

std::string dump_text(const ZQDateTable& t)
{
    std::ostringstream s;
    t.dump(s, 0);
    return s.str();
}

// Every cell, row by row, to compare whole grids.
QString cells(const ZQDateTable& t)
{
    QStringList out;
    for (int r = 0; r < t.row_count(); ++r) {
        QStringList row;
        for (int c = 0; c < t.column_count(); ++c)
            row << QString::number(t.value(c, r));
        out << row.join(' ');
    }
    return out.join(" | ");
}

} // namespace

class TestDateTable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first ZQLocale::instance() call, so that the locale object starts with
        // the temporary directory and UTC. tzset() makes the C library take up the changed TZ.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale::instance()->set_system_defaults();
    }

    void setup_and_bounds()
    {
        ZQDateTable t;
        QCOMPARE(t.column_count(), 0);
        QCOMPARE(t.row_count(), 0);
        // A table that was never set up answers lookups too: no column is -1 and a missing cell
        // reads as 0.
        QCOMPARE(t.column_of(utc(2024, 0, 5)), -1);
        QCOMPARE(t.value(0, 0), 0.0);

        QCOMPARE(t.setup(months(), {7, 3}), 0);
        QCOMPARE(t.column_count(), 3);
        QCOMPARE(t.row_count(), 2);
        QCOMPARE(cells(t), QString("0 0 0 | 0 0 0"));
        QCOMPARE(t.row_id(0), 7);
        QCOMPARE(t.row_id(1), 3);
        // Positions outside the grid give -1 as the id and a slot with both ends unset as the
        // header.
        QCOMPARE(t.row_id(2), -1);
        QCOMPARE(t.row_id(-1), -1);
        QVERIFY(t.header(1) == months()[1]);
        QVERIFY(t.header(3).start().is_unset() && t.header(3).end().is_unset());
        QVERIFY(t.header(-1).start().is_unset() && t.header(-1).end().is_unset());

        t.set_value(2, 1, 4.5);
        QCOMPARE(t.value(2, 1), 4.5);
        // Each position lies one step outside the grid of three columns and two rows. Writing
        // there must do nothing, and reading there gives 0.
        for (auto pos : {std::make_pair(3, 0), std::make_pair(-1, 0), std::make_pair(0, 2), std::make_pair(0, -1)}) {
            t.set_value(pos.first, pos.second, 9.0);
            QCOMPARE(t.value(pos.first, pos.second), 0.0);
        }
        // Reading back outside the grid would not reveal a stray write. With cells stored row by
        // row, column 3 of row 0 would be index 3, the first cell of row 1; the full grid shows
        // that it stayed 0.
        QCOMPARE(cells(t), QString("0 0 0 | 0 0 4.5"));

        // Setting up again discards the old rows.
        QCOMPARE(t.setup({months()[0]}, {1, 2, 3}), 0);
        QCOMPARE(cells(t), QString("0 | 0 | 0"));
    }

    void column_of_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<int>("column");
        QTest::newRow("first instant") << utc(2024, 0, 0) << 0;
        QTest::newRow("inside January") << utc(2024, 0, 15, 12) << 0;
        QTest::newRow("last second of January") << utc(2024, 0, 30, 23, 59, 59) << 0;
        QTest::newRow("leap day") << utc(2024, 1, 28, 12) << 1;
        QTest::newRow("start of March") << utc(2024, 2, 0) << 2;
        QTest::newRow("last instant") << utc(2024, 2, 30, 23, 59, 59) << 2;
        QTest::newRow("before the first") << utc(2023, 11, 30, 23, 59, 59) << -1;
        QTest::newRow("after the last") << utc(2024, 3, 0) << -1;
        ZQDate between = utc(2024, 1, 28, 23, 59, 59);
        // Half a second after the end of February and half a second before March: inside the
        // months as a whole, but in neither column.
        between.set_micro(500000);
        QTest::newRow("between two columns") << between << -1;
        QTest::newRow("unset") << ZQDate() << -1;
        QTest::newRow("end of time") << ZQDate(ZQDate::EndOfTime) << -1;
        QTest::newRow("start of time") << ZQDate(ZQDate::StartOfTime) << -1;
    }
    void column_of()
    {
        QFETCH(ZQDate, date);
        QFETCH(int, column);
        ZQDateTable t;
        t.setup(months(), {1});
        QCOMPARE(t.column_of(date), column);
    }

    // Where one column's end is the next one's start, the probe picks one.
    void column_of_shared_end_data()
    {
        QTest::addColumn<QList<int>>("bounds"); // column edges in days from 1 Jan 2024
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("column");
        // Day 1 is both the end of column 0 and the start of column 1. The expected columns match
        // a proportional guess, days times columns over the whole span: 1 * 4 / 4 = 1 here. In the
        // uneven rows 1 * 2 / 3 rounds down to 0 and 2 * 2 / 3 rounds down to 1. For the last end
        // 4 * 4 / 4 = 4 is past the last column, so 3 is expected.
        QTest::newRow("even columns, second edge") << QList<int>{0, 1, 2, 3, 4} << 1 << 1;
        QTest::newRow("even columns, third edge") << QList<int>{0, 1, 2, 3, 4} << 2 << 2;
        QTest::newRow("even columns, last end") << QList<int>{0, 1, 2, 3, 4} << 4 << 3;
        QTest::newRow("short then long") << QList<int>{0, 1, 3} << 1 << 0;
        QTest::newRow("long then short") << QList<int>{0, 2, 3} << 2 << 1;
    }
    void column_of_shared_end()
    {
        QFETCH(QList<int>, bounds);
        QFETCH(int, day);
        QFETCH(int, column);
        std::vector<ZQDateSlot> cols;
        // Each neighbouring pair of edges makes a column, so n edges give n - 1 columns.
        for (int i = 0; i + 1 < bounds.size(); ++i)
            cols.push_back(slot(utc(2024, 0, bounds[i]), utc(2024, 0, bounds[i + 1])));
        ZQDateTable t;
        // No row ids: column lookup works on a table without rows.
        t.setup(cols, {});
        QCOMPARE(t.column_of(utc(2024, 0, day)), column);
    }

    // Uneven columns with gaps: the guessed probe must still agree with a plain scan.
    void column_of_agrees_with_scan()
    {
        std::vector<ZQDateSlot> cols;
        ZQDate start = utc(2024, 0, 0);
        for (int i = 0; i < 60; ++i) {
            // As 7 and 40 share no factor, the remainders run through 0 to 39 and the lengths
            // follow no steady trend: 1 hour, then 8, then 15.
            const int length = 3600 * (1 + (i * 7) % 40); // 1 to 40 hours
            const int gap = (i % 3 == 0) ? 1800 : 0;
            cols.push_back(slot(start, start + ZQDuration(length)));
            // The extra second keeps one column's end apart from the next one's start. No date can
            // then fall in two columns, and the scan below has a single right answer.
            start = start + ZQDuration(length + gap + 1);
        }
        ZQDateTable t;
        t.setup(cols, {1});
        int hits = 0;
        // Runs from four hours before the first column to two hours past the last, in steps of ten
        // minutes, so dates outside both ends and inside the half-hour gaps are tried too.
        for (ZQDate d = utc(2023, 11, 30, 20); d < start + ZQDuration(7200); d = d + ZQDuration(600)) {
            int expected = -1;
            for (size_t c = 0; c < cols.size(); ++c)
                if (cols[c].start() <= d && d <= cols[c].end())
                    expected = static_cast<int>(c);
            QCOMPARE(t.column_of(d), expected);
            hits += expected >= 0;
        }
        // Guards against a loop that agrees only on -1. The columns cover 1210 hours, about 7260
        // probes at six an hour, so the limit leaves ample room.
        QVERIFY(hits > 1000);
    }

    void setters_by_date()
    {
        ZQDateTable t;
        t.setup(months(), {10, 20});
        // set_value_at() overwrites and add_value() sums: 2.0 and then 0.5 in February give 2.5,
        // although the two dates differ.
        t.set_value_at(utc(2024, 1, 3), 1, 2.0);
        t.add_value(utc(2024, 1, 4), 1, 0.5);
        t.add_value(utc(2024, 0, 4), 0, 1.0);
        t.add_value(utc(2024, 0, 5), 0, 1.0);
        QCOMPARE(cells(t), QString("2 0 0 | 0 2.5 0"));

        // Nothing outside the grid, outside the columns or for a date that is not valid.
        const QString before = cells(t);
        // The refused calls cover a row past the end, a negative row, a month without a column, an
        // unset date and the end of time.
        t.set_value_at(utc(2024, 1, 3), 2, 9.0);
        t.set_value_at(utc(2024, 1, 3), -1, 9.0);
        t.set_value_at(utc(2024, 5, 1), 0, 9.0);
        t.set_value_at(ZQDate(), 0, 9.0);
        t.set_value_at(ZQDate(ZQDate::EndOfTime), 0, 9.0);
        t.add_value(utc(2024, 1, 3), 2, 9.0);
        t.add_value(utc(2023, 5, 1), 0, 9.0);
        t.add_value(ZQDate(), 0, 9.0);
        t.add_value(ZQDate(ZQDate::EndOfTime), 1, 9.0);
        QCOMPARE(cells(t), before);

        // One value for each row, added to the column of the date. Two calls in March give 1.5 +
        // 1.5 = 3 and -1 - 1 = -2.
        QCOMPARE(t.add_values(utc(2024, 2, 9), {1.5, -1.0}), 0);
        QCOMPARE(t.add_values(utc(2024, 2, 10), {1.5, -1.0}), 0);
        QCOMPARE(cells(t), QString("2 0 3 | 0 2.5 -2"));
        // The result is 0 even when the date has no column and nothing is added, so it does not
        // tell whether the values were stored.
        QCOMPARE(t.add_values(ZQDate(), {5.0, 5.0}), 0);
        QCOMPARE(t.add_values(utc(2025, 0, 1), {5.0, 5.0}), 0);
        // A short list only reaches the first rows.
        QCOMPARE(t.add_values(utc(2024, 0, 1), {5.0}), 0);
        QCOMPARE(cells(t), QString("7 0 3 | 0 2.5 -2"));

        ZQDateTable empty;
        empty.setup(months(), {});
        // More values than rows: the surplus is dropped and no row is created.
        QCOMPARE(empty.add_values(utc(2024, 0, 1), {5.0}), 0);
        QCOMPARE(empty.row_count(), 0);
    }

    void set_value_for_id()
    {
        ZQDateTable a;
        ZQDateTable b;
        // Id 9 is row 1 in a but row 0 in b, so a row remembered from one table would be wrong in
        // the other.
        a.setup(months(), {5, 9, 5});
        b.setup(months(), {9, 5});
        // Alternating between tables and ids, as when several tables fill at once.
        a.set_value_for_id(utc(2024, 0, 1), 9, 1.0);
        a.set_value_for_id(utc(2024, 1, 1), 9, 2.0);
        b.set_value_for_id(utc(2024, 0, 1), 9, 3.0);
        a.set_value_for_id(utc(2024, 2, 1), 9, 4.0);
        a.set_value_for_id(utc(2024, 2, 1), 5, 6.0); // the first row of a repeated id
        b.set_value_for_id(utc(2024, 2, 1), 5, 7.0);
        a.set_value_for_id(utc(2024, 0, 1), 4, 8.0);       // no such id
        a.set_value_for_id(utc(2025, 0, 1), 9, 8.0);       // no such column
        a.set_value_for_id(ZQDate(ZQDate::EndOfTime), 9, 8.0);
        QCOMPARE(cells(a), QString("0 0 6 | 1 2 4 | 0 0 0"));
        QCOMPARE(cells(b), QString("3 0 0 | 0 0 7"));

        // After a new set-up the same id may sit in another row.
        a.set_value_for_id(utc(2024, 0, 1), 9, 1.0);
        a.setup(months(), {1, 2, 9});
        a.set_value_for_id(utc(2024, 0, 1), 9, 5.0);
        QCOMPARE(cells(a), QString("0 0 0 | 0 0 0 | 5 0 0"));
    }

    // A table built where a destroyed one lived must not inherit its looked-up row.
    void set_value_for_id_reused_address()
    {
        // Raw storage with placement new puts both tables at the same address. It must be aligned
        // for the type, and the destructors have to be called by hand.
        alignas(ZQDateTable) unsigned char storage[sizeof(ZQDateTable)];
        ZQDateTable* first = new (storage) ZQDateTable();
        first->setup(months(), {1, 7});
        first->set_value_for_id(utc(2024, 0, 1), 7, 1.0);
        QCOMPARE(first->value(0, 1), 1.0);
        first->~ZQDateTable();

        ZQDateTable* second = new (storage) ZQDateTable();
        QVERIFY(second == first);
        std::vector<int> ids = {1, 2};
        second->setup(months(), ids);
        // Id 7 was row 1 of the first table and does not exist here. A row remembered by address
        // would still be within the grid and take the 3.0, so all cells must stay 0.
        second->set_value_for_id(utc(2024, 0, 1), 7, 3.0);
        QCOMPARE(cells(*second), QString("0 0 0 | 0 0 0"));
        second->~ZQDateTable();
    }

    void dump()
    {
        // Lives until the end of the test, so the table is both built and dumped under this
        // locale.
        LocaleScope pin("en_GB");
        ZQDateTable t;
        t.setup({slot(utc(2024, 0, 1, 8), utc(2024, 0, 1, 17, 30, 5)), ZQDateSlot::for_day(utc(2024, 0, 2))},
                {42, -3});
        t.set_value(0, 0, 1.0);
        t.set_value(1, 0, 0.25);
        t.set_value(0, 1, -7.0);
        t.set_value(1, 1, 1e20);
        const std::string expected = "ZQDateTable\n"
                                     " header[0]: 02/Jan/2024 08:00:00 02/Jan/2024 17:30:05\n"
                                     " header[1]: 03/Jan/2024 00:00:00 03/Jan/2024 23:59:59\n"
                                     " id[0]:     42\n"
                                     " id[1]:     -3\n"
                                     " row[0]:    1, 0.25\n"
                                     " row[1]:    -7, 1e+20\n";
        QCOMPARE(qs(dump_text(t)), qs(expected));
    }

    void dump_row_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("row");
        // DBL_MAX marks a cell that prints as nothing while its separator stays, so the line ends
        // in a comma and a blank.
        QTest::newRow("largest double is empty") << QList<double>{1.0, 2.5, DBL_MAX} << "1, 2.5, ";
        QTest::newRow("empty first") << QList<double>{DBL_MAX, 0.0} << ", 0";
        // Six significant digits: 1234567 is shortened to 1.23457e+06.
        QTest::newRow("short form") << QList<double>{1234567.0, 0.000125} << "1.23457e+06, 0.000125";
    }
    void dump_row()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, row);
        // The decimal point stays a point under a comma locale.
        LocaleScope pin("de_DE");
        std::vector<ZQDateSlot> cols;
        for (int i = 0; i < values.size(); ++i)
            cols.push_back(ZQDateSlot::for_day(utc(2024, 0, i)));
        ZQDateTable t;
        t.setup(cols, {1});
        for (int i = 0; i < values.size(); ++i)
            t.set_value(i, 0, values[i]);
        // The row's line after its label and the alignment blanks; its end is kept.
        const std::string text = dump_text(t);
        const size_t at = text.find(" row[0]: ");
        QVERIFY(at != std::string::npos);
        // The label searched for is nine characters long. Skipping blanks cannot swallow an empty
        // first cell, as that one begins with its comma.
        size_t from = at + 9;
        while (text[from] == ' ')
            ++from;
        // Cut at the line break without trimming, because the blank after a final empty cell is
        // part of the expected text.
        QCOMPARE(qs(text.substr(from, text.find('\n', from) - from)), row);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDateTable)

#include "tst_datetable.moc"
