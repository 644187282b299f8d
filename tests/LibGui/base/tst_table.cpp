/*
 * Checks ZQTable through its public calls: how it grows and shrinks, what it answers for positions
 * outside it, and how sorting, swapping and column removal move the data. It also covers the CSV,
 * HTML and dump output, copying, and ZQDataHandlerRange, which recolours entries on their way into
 * a cell. Each test builds its own tables, so the tests share no state and can run in any order.
 * Small helpers turn a column or a whole table into one string, so that a single comparison covers
 * both content and order. Positions are given as column first, then row.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <sstream>
#include <typeinfo>

using namespace ZQTarvel;

namespace {

// Exact comparison of doubles is enough here because the expected values are the same whole-number
// literals that were stored. Leaving out the last argument still checks something: the opacity
// must then be 100.
bool same_colour(const ZQColour& c, double r, double g, double b, double a = 100)
{
    return c.red() == r && c.green() == g && c.blue() == b && c.opacity() == a;
}

// A cell that was never written is white (100, 100, 100) with id (-1, -1, -1) and unit -1. An
// entry after clear() does not pass this test, since clear() leaves it black; see
// entry_clear_and_copy.
bool is_default_cell(const ZQTableEntry& e)
{
    return e.text().empty() && e.id() == ZQId(-1, -1, -1) && same_colour(e.colour(), 100, 100, 100) &&
           e.unit() == -1;
}

// Compares the exact dynamic type. A dynamic_cast to ZQDataHandler would also accept a
// ZQDataHandlerRange, which is just what the callers want to rule out. A null handler counts as
// not plain.
bool is_plain(const ZQDataHandler* h)
{
    return h && typeid(*h) == typeid(ZQDataHandler);
}

// The write status is checked here, so callers need to compare the text only.
std::string csv_of(const ZQTable& t)
{
    std::ostringstream s;
    ZQ_EXPECT_OK(t.write_csv(s));
    return s.str();
}

// The texts of one column from top to bottom, joined with "|".
std::string column_texts(const ZQTable& t, int column)
{
    // A negative column reads the row headers, matching the -1 that sort_rows takes as its key.
    // Separators go between rows only, so a table without rows and a single blank row both give an
    // empty string.
    std::string out;
    for (int r = 0; r < t.row_count(); ++r) {
        if (r)
            out += "|";
        out += column < 0 ? t.row_header(r).text() : t.cell(column, r).text();
    }
    return out;
}

// A query-result-like table that can be emptied of its data rows.
class ResultTable : public ZQTable
{
public:
    // resize(0, 0) stops at one row, so the inherited remove_all_rows() is how these tests get to
    // a table with no rows at all.
    void set_empty_result() { remove_all_rows(); }
};

// Added to a plain error code to form the full code that null_handler_is_refused expects to catch.
const int Internal = 300000;

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the rows with which the slot of the same name is run, once per row.
class TestTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void new_table_is_one_by_one()
    {
        ZQTable t;
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 1);
        QVERIFY(t.use_column_headers());
        QVERIFY(t.use_row_headers());
        QVERIFY(is_default_cell(t.cell(0, 0)));
        QVERIFY(is_default_cell(t.column_header(0)));
        QVERIFY(is_default_cell(t.row_header(0)));
        QVERIFY(is_plain(t.row_handler(0)));
        QVERIFY(is_plain(t.column_handler(0)));
    }

    // Writing at index (3, 5) makes the table just large enough, 4 columns by 6 rows, and the
    // other 23 cells must be untouched defaults.
    void set_cell_grows_with_plain_handlers()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("x", ZQId(7, 1, 2), ZQColour(10, 20, 30, 40), 5), 3, 5);
        QCOMPARE(t.column_count(), 4);
        QCOMPARE(t.row_count(), 6);
        const ZQTableEntry& c = t.cell(3, 5);
        QCOMPARE(qs(c.text()), QString("x"));
        QVERIFY(c.id() == ZQId(7, 1, 2));
        QVERIFY(same_colour(c.colour(), 10, 20, 30, 40));
        QCOMPARE(c.unit(), 5);
        for (int col = 0; col < 4; ++col) {
            QVERIFY(is_plain(t.column_handler(col)));
            QVERIFY(is_default_cell(t.column_header(col)));
            for (int row = 0; row < 6; ++row)
                if (col != 3 || row != 5)
                    QVERIFY2(is_default_cell(t.cell(col, row)), qPrintable(QString("%1,%2").arg(col).arg(row)));
        }
        for (int row = 0; row < 6; ++row)
            QVERIFY(is_plain(t.row_handler(row)));
        // Distinct handler objects per slot.
        QVERIFY(t.row_handler(0) != t.row_handler(1));
    }

    // The table under test has one column and two rows, so row 2 is the first one past the end.
    // The other coordinate stays 0 in each case.
    void out_of_range_positions_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("column -1") << -1 << 0;
        QTest::newRow("row -1") << 0 << -1;
        QTest::newRow("column beyond") << 4 << 0;
        QTest::newRow("row beyond") << 0 << 2;
    }

    // Reading outside the table gives the first entry, not an error. Setting "R1" adds a second
    // row, so that falling back to the last row header instead of the first would show.
    void out_of_range_positions()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        ZQTable t;
        t.set_cell(ZQTableEntry("first"), 0, 0);
        t.set_column_header(ZQTableEntry("H0"), 0);
        t.set_row_header(ZQTableEntry("R0"), 0);
        t.set_row_header(ZQTableEntry("R1"), 1);
        QCOMPARE(qs(t.cell(column, row).text()), QString("first"));
        // The data holds cell positions, and some of them are valid as a header index. Adding the
        // column count (1) or the row count (2) pushes those past the end: row 0 becomes 2.
        // Negative values are passed on as they are.
        QCOMPARE(qs(t.column_header(column < 0 ? column : column + 1).text()), QString("H0"));
        QCOMPARE(qs(t.row_header(row < 0 ? row : row + 2).text()), QString("R0"));
        QCOMPARE(t.row_handler(-1), t.row_handler(0));
    }

    // Writing differs from reading: a negative index is not redirected to the first entry but
    // ignored. If it were redirected, cell (0, 0) would hold "a" here.
    void negative_setters_change_nothing()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("a"), -1, 0);
        t.set_cell(ZQTableEntry("a"), 0, -1);
        t.set_column_header(ZQTableEntry("h"), -1);
        t.set_row_header(ZQTableEntry("h"), -1);
        ZQDataHandler* old = t.row_handler(0);
        // The call reports success although no handler is replaced, so the return value alone does
        // not tell whether the handler was stored.
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(0, 1), -1), ZQErrC_ok);
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 1);
        QVERIFY(is_default_cell(t.cell(0, 0)));
        QVERIFY(is_default_cell(t.column_header(0)));
        QVERIFY(is_default_cell(t.row_header(0)));
        QCOMPARE(t.row_handler(0), old);
    }

    // Each setter grows only its own dimension: column header 2 gives 3 columns and leaves one
    // row, row header 3 gives 4 rows and leaves 3 columns, and row handler 5 gives 6 rows.
    void headers_and_handlers_grow_the_table()
    {
        ZQTable t;
        t.set_column_header(ZQTableEntry("C2"), 2);
        QCOMPARE(t.column_count(), 3);
        QCOMPARE(t.row_count(), 1);
        t.set_row_header(ZQTableEntry("R3"), 3);
        QCOMPARE(t.row_count(), 4);
        QCOMPARE(t.column_count(), 3);
        // The test never deletes the handlers it creates; they are left to the table from this
        // call on.
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(0, 10), 5), ZQErrC_ok);
        QCOMPARE(t.row_count(), 6);
        QVERIFY(dynamic_cast<ZQDataHandlerRange*>(t.row_handler(5)));
        QCOMPARE(qs(t.cell(2, 3).text()), QString()); // every row has a cell per column
        QVERIFY(is_default_cell(t.cell(2, 5)));
    }

    // Rows added one at a time, then a column, then more rows: every row,
    // old and new, has a cell in every column.
    void rows_and_columns_grown_in_turns()
    {
        ZQTable t;
        for (int row = 0; row < 4; ++row)
            t.set_cell(ZQTableEntry("r" + std::to_string(row)), 0, row);
        // Four rows of one cell exist by now. Widening through row 1 must also widen rows 0, 2 and
        // 3, or reading column 2 there would run past the end of a short row.
        t.set_cell(ZQTableEntry("wide"), 2, 1);
        t.set_cell(ZQTableEntry("last"), 2, 3);
        t.set_cell(ZQTableEntry("new"), 1, 5);
        QCOMPARE(t.column_count(), 3);
        QCOMPARE(t.row_count(), 6);
        QCOMPARE(qs(t.cell(2, 3).text() + t.cell(0, 3).text() + t.cell(1, 5).text()), QString("lastr3new"));
        std::ostringstream csv;
        QCOMPARE(t.write_csv(csv), 0);
        // One line of column headers plus six rows makes seven line ends.
        QCOMPARE(QString::fromStdString(csv.str()).count('\n'), 7);
        // Each field is followed by a comma, so a line holds one for the row header or corner and
        // three for the columns. A row that missed a cell would show up with fewer. The texts
        // themselves contain no commas.
        for (const QString& line : QString::fromStdString(csv.str()).split('\n', Qt::SkipEmptyParts))
            QVERIFY2(line.count(',') == 4, qPrintable(line));
    }

    // A size below one is raised to one, so resize() cannot empty a table; remove_column() can, as
    // its own test shows.
    void resize_limits_and_shrinking()
    {
        ZQTable t;
        t.resize(0, 0);
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 1);

        // Put on column 0, which survives the shrinking below, to show that resize() keeps the
        // handlers of the columns that remain.
        QCOMPARE(t.set_column_handler(new ZQDataHandlerRange(0, 1), 0), ZQErrC_ok);
        t.set_cell(ZQTableEntry("keep"), 0, 1);
        t.set_cell(ZQTableEntry("gone"), 2, 1);
        QCOMPARE(t.column_count(), 3);
        t.resize(1, 2);
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 2);
        QCOMPARE(qs(t.cell(0, 1).text()), QString("keep"));
        QVERIFY(dynamic_cast<ZQDataHandlerRange*>(t.column_handler(0)));
        // A regrown column starts blank, not with the old cell.
        t.resize(3, 2);
        QVERIFY(is_default_cell(t.cell(2, 1)));
        QVERIFY(is_plain(t.column_handler(2)));
    }

    // clear() drops the content and goes back to one by one but leaves the two header switches
    // alone; reset() turns them on again as well.
    void reset_and_clear()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("a"), 2, 2);
        t.set_use_column_headers(false);
        t.set_use_row_headers(false);
        t.clear();
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 1);
        QVERIFY(!t.use_column_headers());
        QVERIFY(!t.use_row_headers());
        QVERIFY(is_default_cell(t.cell(0, 0)));
        t.reset();
        QVERIFY(t.use_column_headers());
        QVERIFY(t.use_row_headers());
    }

    // The copy is taken before the original is cleared and must keep its text, so the two entries
    // share nothing. Clearing sets the colour to black, not to the white of a new table's cells.
    void entry_clear_and_copy()
    {
        ZQTableEntry e("t", ZQId(1, 2, 3), ZQColour(100, 100, 100), 4);
        ZQTableEntry copy(e);
        QVERIFY(copy.id() == ZQId(1, 2, 3));
        e.clear();
        QVERIFY(e.text().empty());
        QVERIFY(e.id() == ZQId(-1, -1, -1));
        QVERIFY(same_colour(e.colour(), 0, 0, 0, 100));
        QCOMPARE(e.unit(), -1);
        QCOMPARE(qs(copy.text()), QString("t"));
        e = copy;
        QCOMPARE(e.unit(), 4);
    }

    void sorting_data()
    {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("sorted");
        // Texts are ordered by byte value: "B" is 0x42 and "a" is 0x61, so capitals come first.
        QTest::newRow("case") << "b|B|a" << "B|a|b";
        // No number is read from the text: the first characters decide, and "1" is below "9".
        QTest::newRow("digits as characters") << "9|10" << "10|9";
        QTest::newRow("prefix is smaller") << "ab|a|abc" << "a|ab|abc";
        // The bytes must be compared as unsigned. As signed char, 0xC3 would be negative and the
        // text would land before "A" instead of after "z".
        QTest::newRow("bytes above 0x7F after ASCII") << "\xC3\xA9|z|A" << "A|z|\xC3\xA9";
        QTest::newRow("already sorted") << "a|b|c" << "a|b|c";
        QTest::newRow("reversed") << "d|c|b|a" << "a|b|c|d";
    }

    // The same texts go into column 1 and into the row headers, so sorting by either key must give
    // the same order. Column 0 stays blank.
    void sorting()
    {
        QFETCH(QString, texts);
        QFETCH(QString, sorted);
        const QStringList in = texts.split('|');
        ZQTable t;
        for (int i = 0; i < in.size(); ++i) {
            t.set_cell(ZQTableEntry(in[i].toStdString()), 1, i);
            t.set_row_header(ZQTableEntry(in[i].toStdString()), i);
        }
        // Copied before the first sort, so that sorting by header starts from the unsorted rows
        // too.
        ZQTable byHeader(t);
        t.sort_rows(1);
        QCOMPARE(qs(column_texts(t, 1)), sorted);
        QCOMPARE(qs(column_texts(t, -1)), sorted); // headers travel with their rows
        byHeader.sort_rows(-1);
        QCOMPARE(qs(column_texts(byHeader, 1)), sorted);
    }

    // Column 1 records the starting row of each text. Rows b0, a1, b2, a3 must come out as a1, a3,
    // b0, b2, which reads 1|3|0|2: equal texts keep their order.
    void sorting_is_stable_and_handlers_stay()
    {
        ZQTable t;
        const char* texts[] = {"b", "a", "b", "a"};
        std::vector<ZQDataHandler*> handlers;
        for (int i = 0; i < 4; ++i) {
            t.set_cell(ZQTableEntry(texts[i]), 0, i);
            t.set_cell(ZQTableEntry(std::to_string(i)), 1, i);
        }
        // Handlers belong to a row position, not to the row's content, so the pointers must be the
        // same before and after the sort.
        for (int i = 0; i < 4; ++i)
            handlers.push_back(t.row_handler(i));
        t.sort_rows(0);
        QCOMPARE(qs(column_texts(t, 0)), QString("a|a|b|b"));
        QCOMPARE(qs(column_texts(t, 1)), QString("1|3|0|2"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(t.row_handler(i), handlers[static_cast<size_t>(i)]);
    }

    // -1 is a valid key, the row headers, so -2 is the first value below the range. The table has
    // two columns, which makes 2 the first value above it.
    void sorting_out_of_range_changes_nothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("-2") << -2;
        QTest::newRow("column count") << 2;
    }

    void sorting_out_of_range_changes_nothing()
    {
        QFETCH(int, column);
        ZQTable t;
        t.set_cell(ZQTableEntry("b"), 1, 0);
        t.set_cell(ZQTableEntry("a"), 1, 1);
        // If -2 were taken as the header key, the blank header of row 1 would sort before "z" and
        // the rows would change places. Clamping 2 to column 1 would swap them as well.
        t.set_row_header(ZQTableEntry("z"), 0);
        t.sort_rows(column);
        QCOMPARE(qs(column_texts(t, 1)), QString("b|a"));
    }

    void swap_rows_bounds()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("r0"), 0, 0);
        t.set_cell(ZQTableEntry("r1"), 0, 1);
        // An index past the end is neither clamped to the last row, which would exchange the two,
        // nor used to add a third row.
        t.swap_rows(0, 2);
        t.swap_rows(-1, 0);
        t.swap_rows(1, 1);
        QCOMPARE(qs(column_texts(t, 0)), QString("r0|r1"));
        t.swap_rows(1, 0);
        QCOMPARE(qs(column_texts(t, 0)), QString("r1|r0"));
    }

    void remove_column()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("a"), 0, 0);
        t.set_cell(ZQTableEntry("b"), 1, 0);
        t.set_cell(ZQTableEntry("c"), 2, 1);
        t.set_column_header(ZQTableEntry("H2"), 2);
        QCOMPARE(t.set_column_handler(new ZQDataHandlerRange(0, 1), 2), ZQErrC_ok);
        t.remove_column(5);
        t.remove_column(-1);
        QCOMPARE(t.column_count(), 3);
        // Column 2 moves down to index 1 and must bring its cells, header and handler along; if
        // one of the three stayed behind, it would be paired with the wrong column.
        t.remove_column(1);
        QCOMPARE(t.column_count(), 2);
        QCOMPARE(qs(t.cell(1, 1).text()), QString("c"));
        QCOMPARE(qs(t.column_header(1).text()), QString("H2"));
        QVERIFY(dynamic_cast<ZQDataHandlerRange*>(t.column_handler(1)));
        // Each removal renumbers what is left, so index 0 is used twice to remove both remaining
        // columns.
        t.remove_column(0);
        t.remove_column(0);
        QCOMPARE(t.column_count(), 0);
        QCOMPARE(t.row_count(), 2);
        // The rows outlive the columns: the header line has only its corner, and each of the two
        // rows has only its blank row header.
        QCOMPARE(qs(csv_of(t)), QString(",\n\"\",\n\"\",\n"));
        // Nothing is left to answer with; the blank entry stands in.
        QVERIFY(t.cell(0, 0).text().empty());
        QVERIFY(t.column_header(0).text().empty());
        QVERIFY(!t.column_handler(0));
    }

    // Each field ends with a comma, the last one included. The corner above the row headers is an
    // empty, unquoted field and appears only when both kinds of header are on.
    void csv_data()
    {
        QTest::addColumn<bool>("columnHeaders");
        QTest::addColumn<bool>("rowHeaders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << true << true << ",\"Name\",\"Qty\",\n\"R1\",\"A\",\"5\",\n";
        QTest::newRow("columns only") << true << false << "\"Name\",\"Qty\",\n\"A\",\"5\",\n";
        QTest::newRow("rows only") << false << true << "\"R1\",\"A\",\"5\",\n";
        QTest::newRow("none") << false << false << "\"A\",\"5\",\n";
    }

    void csv()
    {
        QFETCH(bool, columnHeaders);
        QFETCH(bool, rowHeaders);
        QFETCH(QString, expected);
        ZQTable t;
        t.set_column_header(ZQTableEntry("Name"), 0);
        t.set_column_header(ZQTableEntry("Qty"), 1);
        t.set_row_header(ZQTableEntry("R1"), 0);
        // Id, colour and unit are set to show that the CSV carries the text alone.
        t.set_cell(ZQTableEntry("A", ZQId(3), ZQColour(1, 2, 3), 7), 0, 0);
        t.set_cell(ZQTableEntry("5"), 1, 0);
        t.set_use_column_headers(columnHeaders);
        t.set_use_row_headers(rowHeaders);
        QCOMPARE(qs(csv_of(t)), expected);
    }

    void csv_of_new_table()
    {
        ZQTable t;
        QCOMPARE(qs(csv_of(t)), QString(",\"\",\n\"\",\"\",\n"));
        t.set_use_column_headers(false);
        t.set_use_row_headers(false);
        QCOMPARE(qs(csv_of(t)), QString("\"\",\n"));
    }

    // Inner quotes are doubled, while the comma and the line break are kept as they are inside the
    // quoted field.
    void csv_quoting()
    {
        ZQTable t;
        t.set_use_column_headers(false);
        t.set_use_row_headers(false);
        t.set_cell(ZQTableEntry("say \"hi\", then\ngo"), 0, 0);
        QCOMPARE(qs(csv_of(t)), QString("\"say \"\"hi\"\", then\ngo\",\n"));
    }

    void write_file_and_its_failure()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ZQTable t;
        t.set_column_header(ZQTableEntry("Name"), 0);
        t.set_row_header(ZQTableEntry("R1"), 0);
        t.set_cell(ZQTableEntry("A"), 0, 0);
        const std::string path = dir.filePath("out.csv").toStdString();
        {
            QFile old(qs(path));
            QVERIFY(old.open(QIODevice::WriteOnly));
            // At 37 bytes this is longer than the 19 bytes of the new export, so a file that was
            // overwritten without being truncated would show a leftover tail. The enclosing block
            // closes the file before the table writes to it.
            old.write("an older, longer export that must go\n");
        }
        QCOMPARE(t.write_file(path), ZQErrC_ok);
        QFile f(qs(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(",\"Name\",\n\"R1\",\"A\",\n"));

        ZQErrorCapture capture;
        const std::string bad = dir.filePath("no/such/folder/out.csv").toStdString();
        const int status = t.write_file(bad);
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_severity(status), ZQSevUser);
        // The status also carries the severity above the code, so the remainder is what gets
        // compared with the plain error code.
        QCOMPARE(status % 100000, ZQErrC_FileCreate);
        QVERIFY(capture.text().find("Could not create the file " + bad) != std::string::npos);
    }

    // Row headers come out as td, not th, and the empty corner cell is there only when both kinds
    // of header are on. The "<" in a header must be escaped.
    void html_output_data()
    {
        QTest::addColumn<bool>("columnHeaders");
        QTest::addColumn<bool>("rowHeaders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << true << true << "th:|th:Name|th:Q&lt;ty|td:R1|td:A|td:5";
        QTest::newRow("columns only") << true << false << "th:Name|th:Q&lt;ty|td:A|td:5";
        QTest::newRow("rows only") << false << true << "td:R1|td:A|td:5";
        QTest::newRow("none") << false << false << "td:A|td:5";
    }

    void html_output()
    {
        QFETCH(bool, columnHeaders);
        QFETCH(bool, rowHeaders);
        QFETCH(QString, expected);
        ZQTable t;
        t.set_column_header(ZQTableEntry("Name"), 0);
        t.set_column_header(ZQTableEntry("Q<ty"), 1);
        t.set_row_header(ZQTableEntry("R1"), 0);
        // Given a colour of its own, so that the check for "bgcolor" below has something it could
        // find.
        t.set_cell(ZQTableEntry("A", ZQId(), ZQColour(10, 10, 10)), 0, 0);
        t.set_cell(ZQTableEntry("5"), 1, 0);
        t.set_use_column_headers(columnHeaders);
        t.set_use_row_headers(rowHeaders);
        const QString html = qs(t.to_html());
        QStringList cells;
        // The lazy match ends at the nearest closing tag, and the option lets a cell's content run
        // over several lines.
        QRegularExpression re("<(t[hd])[^>]*>(.*?)</t[hd]>", QRegularExpression::DotMatchesEverythingOption);
        auto it = re.globalMatch(html);
        while (it.hasNext()) {
            auto m = it.next();
            cells << m.captured(1) + ":" + m.captured(2).remove("<p>").remove("</p>").trimmed();
        }
        QCOMPARE(cells.join('|'), expected);
        QVERIFY(!html.contains("bgcolor")); // colours are not carried
    }

    // Both bounds belong to the allowed range: 10 with maximum 10 and 0 with minimum 0 are green.
    // The same "-3" is green or blue depending on the minimum alone. Text that is not taken as a
    // number, including "+12" and the empty string, leaves the entry as it was.
    void range_handler_colours_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("colour"); // 0 unchanged, 1 blue, 2 green, 3 red
        QTest::newRow("above") << -999999.0 << "12" << 3;
        QTest::newRow("no lower bound") << -999999.0 << "-3" << 2;
        QTest::newRow("at the maximum") << -999999.0 << "10" << 2;
        QTest::newRow("below the minimum") << 0.0 << "-3" << 1;
        QTest::newRow("at the minimum") << 0.0 << "0" << 2;
        QTest::newRow("letter") << 0.0 << "x12" << 0;
        QTest::newRow("plus sign") << 0.0 << "+12" << 0;
        QTest::newRow("empty") << 0.0 << "" << 0;
    }

    void range_handler_colours()
    {
        QFETCH(double, minimum);
        QFETCH(QString, text);
        QFETCH(int, colour);
        ZQDataHandlerRange h(minimum, 10);
        ZQTableEntry e(text.toStdString(), ZQId(), ZQColour(1, 2, 3, 4));
        h.observe_entry(e);
        const ZQColour& c = e.colour();
        switch (colour) {
        case 0:
            QVERIFY(same_colour(c, 1, 2, 3, 4));
            // The extremes start crossed over, minimum high and maximum low, so the first number
            // seen replaces both. Finding them unchanged means the text was not recorded.
            QCOMPARE(h.recorded_min(), 1.0E11);
            QCOMPARE(h.recorded_max(), -1.0E11);
            break;
        case 1:
            // The entry came in with opacity 4, and the helper expects 100 here, so the handler
            // replaces the opacity along with the colour.
            QVERIFY(same_colour(c, 80, 80, 100));
            break;
        case 2:
            QVERIFY(same_colour(c, 80, 100, 80));
            break;
        case 3:
            QVERIFY(same_colour(c, 100, 80, 80));
            break;
        }
        if (colour != 0) {
            const double v = text.toDouble();
            QCOMPARE(h.recorded_min(), v);
            QCOMPARE(h.recorded_max(), v);
        }
    }

    void range_handler_records_extremes()
    {
        ZQDataHandlerRange h(ZQDataHandlerRange::NoBound, 10);
        // Numbers outside the allowed range are recorded too: 12 lies above the bound of 10 and
        // still becomes the maximum. "abc" is passed over.
        for (const char* s : {"4", "-3", "12", "7", "abc"}) {
            ZQTableEntry e(s);
            h.observe_entry(e);
        }
        QCOMPARE(h.recorded_min(), -3.0);
        QCOMPARE(h.recorded_max(), 12.0);
    }

    void range_handler_reads_locale_numbers()
    {
        // C.UTF-8 in tests: the point is the decimal separator.
        ZQDataHandlerRange h(0, 10);
        // If reading stopped at the decimal point, the value would be 10, which is at the maximum
        // and therefore green. Red and a recorded 10.5 show that the fraction was read.
        ZQTableEntry e("10.5");
        h.observe_entry(e);
        QVERIFY(same_colour(e.colour(), 100, 80, 80));
        QCOMPARE(h.recorded_max(), 10.5);
    }

    void row_handler_acts_last()
    {
        ZQTable t;
        t.set_cell(ZQTableEntry("5"), 0, 0);
        QCOMPARE(t.set_column_handler(new ZQDataHandlerRange(0, 1), 0), ZQErrC_ok); // 5 is above: red
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(10, 20), 0), ZQErrC_ok);  // 5 is below: blue
        // Written again now that both handlers are in place. The column handler turns it red
        // first, then the row handler overwrites that with blue.
        t.set_cell(ZQTableEntry("5"), 0, 0);
        QVERIFY(same_colour(t.cell(0, 0).colour(), 80, 80, 100));
        auto* col = dynamic_cast<ZQDataHandlerRange*>(t.column_handler(0));
        QVERIFY(col);
        QCOMPARE(col->recorded_max(), 5.0); // the column handler saw it too
        // Headers are not shown to handlers.
        t.set_row_header(ZQTableEntry("50"), 0);
        QVERIFY(same_colour(t.row_header(0).colour(), 100, 100, 100));
    }

    // A copy takes over cells, headers and switches but gets plain handlers, so changes to the
    // copy cannot feed the range handlers of the source. Assignment and copy construction are both
    // checked.
    void copy_has_plain_handlers()
    {
        ZQTable t;
        t.set_column_header(ZQTableEntry("C"), 0);
        t.set_row_header(ZQTableEntry("R"), 1);
        t.set_use_row_headers(false);
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(0, 1), 0), ZQErrC_ok);
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(0, 1), 1), ZQErrC_ok);
        t.set_cell(ZQTableEntry("5"), 0, 1);
        QVERIFY(same_colour(t.cell(0, 1).colour(), 100, 80, 80));

        ZQTable copy;
        copy = t;
        QCOMPARE(copy.row_count(), 2);
        QCOMPARE(qs(copy.column_header(0).text()), QString("C"));
        QCOMPARE(qs(copy.row_header(1).text()), QString("R"));
        QVERIFY(!copy.use_row_headers());
        QVERIFY(same_colour(copy.cell(0, 1).colour(), 100, 80, 80)); // stored colours are copied
        for (int r = 0; r < 2; ++r)
            QVERIFY(is_plain(copy.row_handler(r)));
        QVERIFY(is_plain(copy.column_handler(0)));
        // Under the source's handler for row 0, with its range of 0 to 1, this "5" would turn red.
        copy.set_cell(ZQTableEntry("5"), 0, 0);
        QVERIFY(same_colour(copy.cell(0, 0).colour(), 100, 100, 100));
        // The source keeps its own handlers.
        QVERIFY(dynamic_cast<ZQDataHandlerRange*>(t.row_handler(0)));
        ZQTable constructed(t);
        QVERIFY(is_plain(constructed.row_handler(1)));
    }

    void empty_result_has_no_rows()
    {
        ResultTable t;
        t.set_column_header(ZQTableEntry("Name"), 0);
        t.set_column_header(ZQTableEntry("Qty"), 1);
        // Takes away the one row a new table starts with; the columns and their headers stay.
        t.set_empty_result();
        QCOMPARE(t.row_count(), 0);
        QCOMPARE(t.column_count(), 2);
        t.set_column_header(ZQTableEntry("Unit"), 2); // a header alone adds no row
        QCOMPARE(t.row_count(), 0);
        QCOMPARE(qs(csv_of(t)), QString(",\"Name\",\"Qty\",\"Unit\",\n"));
        QVERIFY(t.cell(0, 0).text().empty());
        QVERIFY(!t.row_handler(0));
        t.sort_rows(0);
        // Writing a cell brings back the row that reads, sorting and column headers did not
        // create.
        t.set_cell(ZQTableEntry("x"), 0, 0);
        QCOMPARE(t.row_count(), 1);
        QCOMPARE(qs(t.cell(0, 0).text()), QString("x"));
    }

    void null_handler_is_refused()
    {
        ZQTable t;
        ZQDataHandler* old = t.row_handler(0);
        ZQErrorCapture capture;
        // The call ends in an exception, so there is no status to look at and the cast discards
        // it. The old handler must still be in place afterwards: the null check has to come before
        // the old one is given up.
        QCOMPARE(zq_caught_code([&] { (void)t.set_row_handler(nullptr, 0); }),
                 Internal + ZQErrC_NullPointer); // the report it throws is what the test looks at
        QCOMPARE(t.row_handler(0), old);
    }

    void dump_lists_members()
    {
        ZQTable t;
        QCOMPARE(t.set_row_handler(new ZQDataHandlerRange(0, 10), 0), ZQErrC_ok);
        t.set_cell(ZQTableEntry("cell text"), 1, 0);
        std::ostringstream s;
        t.dump(s, 0);
        const std::string d = s.str();
        // Each part is looked up by itself, so the order and layout of the dump may change without
        // breaking the test. Finding "ZQDataHandlerRange" shows that a handler is listed under its
        // real type.
        for (const char* part : {"ZQTable", "columnHeader[1]", "columnHandler[1]", "useColumnHeaders",
                                 "rowHandler[0]", "ZQDataHandlerRange", "useRowHeaders", "row[1]", "cell text",
                                 "ZQTableEntry", "colour"})
            QVERIFY2(d.find(part) != std::string::npos, part);
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
