/*
 * Checks cal_summary_table, which fills a table with a column for each period shown and a row for
 * each target, against a small database. The fixture fixes the clock at midday on 10 March 2024
 * and the locale at en_GB, so that the last column and the texts of dates and numbers are known. A
 * test opens its own CalTestZuvor, sets up targets or inputs, records amounts on chosen days and
 * builds the table. It then finds cells by target id and column label and compares texts, colours
 * and bands.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQTable.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/cal/ZQCalSummaryPage.h"

#include <QtTest/QtTest>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

const int KindFoodEnergy = 145;
const int KindDistance = 110;
const int KindSleep = 160;
const int KindWeight = 100;
const int PeriodWeekly = 100;

// The row of the target; -1 without one.
int row_of(const ZQTable& table, int targetId)
{
    for (int r = 0; r < table.row_count(); ++r)
        if (table.row_header(r).id().has_id(targetId))
            return r;
    return -1;
}

int column_of(const ZQTable& table, const std::string& label)
{
    for (int c = 0; c < table.column_count(); ++c)
        if (table.column_header(c).text() == label)
            return c;
    return -1;
}

// The row's handler as a range; null when the handler is of another class. The target must have a
// row, as the result of row_of is passed on untested.
const ZQDataHandlerRange* band(const ZQTable& table, int targetId)
{
    return dynamic_cast<const ZQDataHandlerRange*>(table.row_handler(row_of(table, targetId)));
}

bool colour_is(const ZQColour& c, double r, double g, double b)
{
    return c.red() == r && c.green() == g && c.blue() == b && c.opacity() == 100;
}

} // namespace

class TestCalSummaryPage : public QObject
{
    Q_OBJECT
    CalTestStart m_start;
    std::unique_ptr<LocaleScope> m_locale;
    // Counts the databases opened so far. It goes up before use, so the first is summary1, and a
    // data row that runs a test again gets a name of its own.
    int m_zuvors = 0;

    bool open(CalTestZuvor& z) { return m_start.open(z, QString("summary%1").arg(++m_zuvors)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_calsummarypage"));
        m_locale.reset(new LocaleScope("en_GB"));
    }
    void cleanupTestCase()
    {
        m_locale.reset();
        m_start.clock.reset();
    }
    // A Sunday.
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void without_records_one_period_is_shown_data();
    void without_records_one_period_is_shown();
    void days_back_limits_the_first_column_data();
    void days_back_limits_the_first_column();
    void daily_targets_show_the_figure_per_counted_day();
    void distance_is_divided_by_the_days_of_the_bin();
    void bands_are_in_display_units();
    void cells_are_coloured_by_the_band();
};

void TestCalSummaryPage::without_records_one_period_is_shown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("days") << int(DateRangeDays) << "10-Mar-24";
    // The label is worked out because the first day of the week decides it: with weeks from Monday
    // it is 04-Mar-24, with weeks from Sunday 10-Mar-24.
    QTest::newRow("weeks") << int(DateRangeWeeks)
                           << QString::fromStdString(date_start_of_week(at(2024, 3, 10, 12)).format("%d-%b-%y"));
    QTest::newRow("months") << int(DateRangeMonths) << "Mar-24";
}

void TestCalSummaryPage::without_records_one_period_is_shown()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDCalTarget* energy = z.target_of_kind(KindFoodEnergy, ZQCalSide::Food, "Food energy");
    ZQDCalTarget* weight = z.target_of_kind(KindWeight, ZQFlags<ZQCalSide>(), "Weight");
    // This measurement lies 65 days before today, yet one column is expected: a measured value
    // does not move the start of the table back as a record does.
    QVERIFY(z.measure(weight->id(), 70000, at(2024, 1, 5, 8)));
    ZQTable table;
    // A leftover cell at column 5, row 5. If the old contents stayed, the table would have at
    // least six columns instead of one.
    table.set_cell(ZQTableEntry("stale"), 5, 5);
    QCOMPARE(cal_summary_table(*z.db, table, kind, 30), ZQErrC_ok);
    QCOMPARE(table.column_count(), 1);
    QCOMPARE(QString::fromStdString(table.column_header(0).text()), label);
    ZQPtrArray<ZQDCalTarget> sorted;
    z.mgr().sorted_targets(sorted);
    QCOMPARE(table.row_count(), sorted.count());
    for (int k = 0; k < sorted.count(); ++k) {
        QVERIFY(table.row_header(k).id().has_id(sorted.get(k)->id()));
        QCOMPARE(table.row_header(k).text(), sorted.get(k)->name());
    }
    const int row = row_of(table, energy->id());
    // Without records the energy cell is empty rather than 0, and white, but it still carries the
    // unit.
    QCOMPARE(table.cell(0, row).text(), std::string());
    QVERIFY(colour_is(table.cell(0, row).colour(), 100, 100, 100));
    QCOMPARE(table.cell(0, row).unit(), energy->units());
    // A measured value is shown even in a period without records.
    QVERIFY(!table.cell(0, row_of(table, weight->id())).text().empty());
}

void TestCalSummaryPage::days_back_limits_the_first_column_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("first");
    // Both ends count: 30 days before 10 March is 9 February, which makes 31 columns. From the
    // first record on 11 December it is 90 days, so 91 columns, and a limit of 0 or less, or one
    // reaching further back than that record, gives the same.
    QTest::newRow("30 days") << 30 << 31 << "09-Feb-24";
    QTest::newRow("no limit") << 0 << 91 << "11-Dec-23";
    QTest::newRow("negative") << -5 << 91 << "11-Dec-23";
    QTest::newRow("beyond the first record") << 200 << 91 << "11-Dec-23";
}

void TestCalSummaryPage::days_back_limits_the_first_column()
{
    QFETCH(int, daysBack);
    QFETCH(int, columns);
    QFETCH(QString, first);
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDInput* apple = z.input(true, "Apple");
    QVERIFY(z.record(apple, at(2023, 12, 11, 9)));
    QVERIFY(z.record(apple, at(2024, 3, 1, 9)));
    ZQTable table;
    QCOMPARE(cal_summary_table(*z.db, table, DateRangeDays, daysBack), ZQErrC_ok);
    QCOMPARE(table.column_count(), columns);
    QCOMPARE(QString::fromStdString(table.column_header(0).text()), first);
    QCOMPARE(table.column_header(columns - 1).text(), std::string("10-Mar-24"));
}

void TestCalSummaryPage::daily_targets_show_the_figure_per_counted_day()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDCalTarget* daily = z.target(KindFoodEnergy, ZQCalSide::Food, "Daily");
    ZQDCalTarget* weekly = z.target(KindFoodEnergy, ZQCalSide::Food, "Weekly");
    weekly->set_period(PeriodWeekly);
    daily->set_units(1);
    weekly->set_units(1);
    z.mgr().update_input_targets();
    // One portion is 1,000 for either target, so the two rows differ only by their period: 4
    // portions over 2 counted days give 2,000 for the daily target and the full 4,000 for the
    // weekly one.
    ZQDInput* meal = z.with_amounts(true, {{daily, 1000}, {weekly, 1000}});
    QVERIFY(meal);
    // 4,000 kJ over two days of one week.
    QVERIFY(z.record(meal, at(2024, 2, 20, 8), 3));
    QVERIFY(z.record(meal, at(2024, 2, 21, 8), 1));
    ZQTable table;
    QCOMPARE(cal_summary_table(*z.db, table, DateRangeWeeks, 0), ZQErrC_ok);
    const int week = column_of(table, date_start_of_week(at(2024, 2, 20)).format("%d-%b-%y"));
    QVERIFY(week >= 0);
    QCOMPARE(QString::fromStdString(table.cell(week, row_of(table, daily->id())).text()), QString("2,000"));
    QCOMPARE(QString::fromStdString(table.cell(week, row_of(table, weekly->id())).text()), QString("4,000"));
    // A week without records has no figure.
    QVERIFY(week + 1 < table.column_count());
    QCOMPARE(table.cell(week + 1, row_of(table, daily->id())).text(), std::string());
    QCOMPARE(table.cell(week + 1, row_of(table, weekly->id())).text(), std::string());
}

void TestCalSummaryPage::distance_is_divided_by_the_days_of_the_bin()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDCalTarget* distance = z.target_of_kind(KindDistance, ZQCalSide::Exercise, "Distance");
    distance->set_units(303); // km
    z.mgr().update_input_targets();
    ZQDInput* run = z.with_amounts(false, {{distance, 7000}});
    QVERIFY(run);
    // Twice 7,000 m is 14 km, all on one day. Divided by the seven days of the week this gives 2;
    // per day with a record it would be 14.
    QVERIFY(z.record(run, at(2024, 2, 20, 8), 2));
    ZQTable table;
    QCOMPARE(cal_summary_table(*z.db, table, DateRangeWeeks, 0), ZQErrC_ok);
    const int week = column_of(table, date_start_of_week(at(2024, 2, 20)).format("%d-%b-%y"));
    QVERIFY(week >= 0);
    QCOMPARE(table.cell(week, row_of(table, distance->id())).text(), std::string("2"));
}

void TestCalSummaryPage::bands_are_in_display_units()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDCalTarget* open = z.target(KindFoodEnergy, ZQCalSide::Food, "Open");
    open->set_units(0); // kcal
    // A minimum of -1 is not converted like the other bounds; the band gets -999999 for it, which
    // no ordinary figure falls below.
    open->set_minimum(-1);
    // At 4.1858 kJ to the kcal this is 1000 in the band.
    open->set_maximum(4185.8);
    ZQDCalTarget* sleep = z.target(KindSleep, ZQFlags<ZQCalSide>(), "Sleep");
    sleep->set_units(404);
    // Held in seconds and shown in hours here: 1800 becomes 0.5 and 9 * 3600 becomes 9.
    sleep->set_minimum(1800);
    sleep->set_maximum(9 * 3600);
    ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
    weight->set_calculated(false);
    weight->set_units(103);
    weight->set_minimum(52000);
    weight->set_maximum(67100);
    ZQTable table;
    QCOMPARE(cal_summary_table(*z.db, table, DateRangeDays, 7), ZQErrC_ok);
    QVERIFY(band(table, open->id()));
    QCOMPARE(band(table, weight->id())->minimum(), 52.0);
    QCOMPARE(band(table, weight->id())->maximum(), 67.1);
    QCOMPARE(band(table, open->id())->minimum(), -999999.0);
    QCOMPARE(band(table, open->id())->maximum(), 1000.0);
    QCOMPARE(band(table, sleep->id())->minimum(), 0.5);
    QCOMPARE(band(table, sleep->id())->maximum(), 9.0);
}

void TestCalSummaryPage::cells_are_coloured_by_the_band()
{
    CalTestZuvor z;
    QVERIFY(open(z));
    ZQDCalTarget* energy = z.target(KindFoodEnergy, ZQCalSide::Food, "Energy");
    energy->set_units(1);
    energy->set_minimum(1500);
    energy->set_maximum(2500);
    z.mgr().update_input_targets();
    ZQDInput* meal = z.with_amounts(true, {{energy, 1000}});
    // One, two and three portions give 1,000, 2,000 and 3,000 against a band of 1,500 to 2,500:
    // below, inside and above.
    QVERIFY(z.record(meal, at(2024, 3, 7, 8), 1));
    QVERIFY(z.record(meal, at(2024, 3, 8, 8), 2));
    QVERIFY(z.record(meal, at(2024, 3, 9, 8), 3));
    ZQTable table;
    QCOMPARE(cal_summary_table(*z.db, table, DateRangeDays, 0), ZQErrC_ok);
    const int row = row_of(table, energy->id());
    // There is no limit on the days back, so the columns run from the first record on 7 March to
    // today, the 10th.
    QCOMPARE(table.column_count(), 4);
    QVERIFY(colour_is(table.cell(0, row).colour(), 80, 80, 100));
    QVERIFY(colour_is(table.cell(1, row).colour(), 80, 100, 80));
    QVERIFY(colour_is(table.cell(2, row).colour(), 100, 80, 80));
    // Today has no record: an empty, white cell.
    QCOMPARE(table.cell(3, row).text(), std::string());
    QVERIFY(colour_is(table.cell(3, row).colour(), 100, 100, 100));
    // Today's empty cell takes no part in the recorded range; counted as 0 it would pull the
    // minimum below 1,000.
    QCOMPARE(band(table, energy->id())->recorded_min(), 1000.0);
    QCOMPARE(band(table, energy->id())->recorded_max(), 3000.0);
}

// The moc include below has to be there because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalSummaryPage)
#include "tst_calsummarypage.moc"
