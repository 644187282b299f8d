/*
 * Drives a query result table the way a query run does and checks what comes out. fill() clears
 * the table, adds fields, stores an id list and the cells of every row, and finishes with
 * set_headers(); the test functions then sort, renumber, summarise, copy or clear that table.
 * row_text() and column_titles() turn rows and headers into short strings, so one comparison
 * covers a whole line. A function ending in _data supplies the data rows with which QtTest runs
 * the function of the same name.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Runs the steps of a query run: fields, one id list and one row of cells per
// row text ("a|b|c"), then the headers.
void fill(ZQQueryResult& result, const std::vector<std::string>& titles, const std::vector<std::string>& rows)
{
    // Clearing first lets a test fill the same result twice, as empty_result_has_no_rows() and
    // running_totals() do.
    ZQ_EXPECT_OK(result.clear_contents());
    for (const std::string& t : titles) {
        // f is destroyed at the end of this pass, so add_field() must not rely on the address
        // after it returns.
        ZQQueryField f(t, "e", t, "");
        ZQ_EXPECT_OK(result.add_field(&f));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The list is handed over to the result and not deleted here. Object ids start at 100, so
        // row 1 gets 101 and a mix-up of object ids with row numbers shows at once.
        ZQQueryId* ids = new ZQQueryId();
        ids->add(ZQId(100 + static_cast<int>(r), -1, -1));
        result.add_row_ids(ids);
        std::size_t start = 0;
        // The loop has no end condition because the last cell is known just by the missing bar. An
        // empty row text therefore still sets one empty cell.
        for (int c = 0;; ++c) {
            const std::size_t bar = rows[r].find('|', start);
            // For "x|1|2" the pairs of start and bar are 0 and 1, 2 and 3, then 4 and npos. In the
            // last case bar - start is a huge count, which substr() cuts at the end of the text.
            result.set_cell(ZQTableEntry(rows[r].substr(start, bar - start)), c, static_cast<int>(r));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
    }
    // Has to come after the cells: with row headers in use this step takes the first column out of
    // the table and makes its texts the row headers.
    ZQ_EXPECT_OK(result.set_headers());
}

// Writes the row header, a colon and the cells with commas between them, for example "y:5,6".
// Without row headers the part before the colon is empty, as in ":y,5,6".
std::string row_text(const ZQQueryResult& result, int r)
{
    std::string out = result.row_header(r).text() + ":";
    for (int c = 0; c < result.column_count(); ++c)
        out += (c ? "," : "") + result.cell(c, r).text();
    return out;
}

std::string column_titles(const ZQQueryResult& result)
{
    std::string out;
    for (int c = 0; c < result.column_count(); ++c)
        out += (c ? "," : "") + result.column_header(c).text();
    return out;
}

} // namespace

class TestQueryResult : public QObject
{
    Q_OBJECT
private slots:
    void headers_data()
    {
        QTest::addColumn<bool>("rowHeaders");
        QTest::addColumn<std::string>("titles");
        QTest::addColumn<std::string>("row1");
        // The row "y|5|6" loses its first cell to the header, so the titles shrink from A,B,C to
        // B,C and the row reads "y:5,6".
        QTest::newRow("first field names the rows") << true << std::string("B,C") << std::string("y:5,6");
        QTest::newRow("no row headers") << false << std::string("A,B,C") << std::string(":y,5,6");
    }
    void headers()
    {
        QFETCH(bool, rowHeaders);
        QFETCH(std::string, titles);
        QFETCH(std::string, row1);
        ZQQueryResult result;
        result.set_use_row_headers(rowHeaders);
        fill(result, {"A", "B", "C"}, {"x|1|2", "y|5|6"});
        QCOMPARE(column_titles(result), titles);
        // The field behind the row headers leaves the field list too, so a column number can also
        // be used as a field number.
        QCOMPARE(result.field_count(), result.column_count());
        QCOMPARE(result.row_count(), 2);
        QCOMPARE(row_text(result, 1), row1);
        QVERIFY(result.column_header(0).id() == ZQId(-1, -1, -1));
        // Headers and cells carry the row number as their id, not the object id from fill(). The
        // objects of a row are reached by passing that number to row_ids().
        for (int r = 0; r < result.row_count(); ++r) {
            QVERIFY(result.row_header(r).id() == ZQId(r, -1, -1));
            for (int c = 0; c < result.column_count(); ++c) {
                QVERIFY(result.cell(c, r).id() == ZQId(r, -1, -1));
                // fill() passes nothing but text, so the colour and unit seen here are the ones a
                // cell gets without being told.
                QCOMPARE(result.cell(c, r).colour().red(), 100.0);
                QCOMPARE(result.cell(c, r).colour().opacity(), 100.0);
                QCOMPARE(result.cell(c, r).unit(), -1);
            }
        }
    }

    void empty_result_has_no_rows()
    {
        ZQQueryResult result;
        QCOMPARE(result.row_count(), 0);
        fill(result, {"A", "B"}, {});
        QCOMPARE(result.row_count(), 0);
        QCOMPARE(result.row_id_count(), 0);
        // Field A becomes the row header even though there is no row to take a text from, which
        // leaves B as the single column.
        QCOMPARE(column_titles(result), std::string("B"));
        fill(result, {"A", "B"}, {"x|1"});
        QCOMPARE(result.clear_contents(), ZQErrC_ok);
        QCOMPARE(result.row_count(), 0);
        // Clearing drops the rows but leaves the row header setting on.
        QVERIFY(result.use_row_headers());
    }

    void ids_survive_sorting()
    {
        ZQQueryResult result;
        result.set_use_row_headers(false);
        fill(result, {"Name", "N"}, {"pear|1", "apple|2", "fig|3"});
        // The order becomes apple, fig, pear. Cell ids move with their rows, so the top row still
        // carries 1, the place apple had when it was filled in.
        QCOMPARE(result.sort_rows(0), 0);
        QCOMPARE(result.cell(0, 0).text(), std::string("apple"));
        const ZQId shown = result.cell(1, 0).id();
        QCOMPARE(shown.m_id, 1);
        // Between a sort and renumber_rows() the id lists keep their old order. They must be
        // looked up by the id in the cell, not by the position on screen: 1 leads to object 101.
        QVERIFY(result.row_ids(shown.m_id)->id_at(0) == ZQId(101, -1, -1));
        // Numbers outside the table answer null instead of failing. With three rows, 3 and -1 are
        // outside; with two fields, 2 is.
        QVERIFY(!result.row_ids(3));
        QVERIFY(!result.row_ids(-1));
        QVERIFY(!result.field(2));
        // From here on the ids match the positions again, so an id copied earlier, such as shown,
        // points to a different row.
        result.renumber_rows();
        QCOMPARE(result.cell(1, 0).id().m_id, 0);
    }

    // After a sort and the renumbering, the row at each position still names
    // its own objects, also for rows added after the run.
    void renumbered_rows_keep_their_ids_data()
    {
        QTest::addColumn<bool>("rowHeaders");
        QTest::addColumn<int>("column");
        // Column -1 stands for the row headers, which are no longer among the cells.
        QTest::newRow("by row header") << true << -1;
        QTest::newRow("by first column") << false << 0;
    }
    void renumbered_rows_keep_their_ids()
    {
        QFETCH(bool, rowHeaders);
        QFETCH(int, column);
        ZQQueryResult result;
        result.set_use_row_headers(rowHeaders);
        fill(result, {"Name", "N"}, {"pear|1", "apple|2", "fig|3"});
        // Added before the sort so that it takes part in it. Its object id 77 lies outside the 100
        // to 102 given by fill(), so it can't be confused with a filled row.
        QCOMPARE(result.add_row({"cherry"}, "%.0f", ZQTotalsRow::Add, 77), 0);
        QCOMPARE(result.sort_rows(column), 0);
        result.renumber_rows();
        // The object ids follow the names: pear was filled first and has 100, apple 101, fig 102,
        // and cherry brings its 77.
        const std::vector<std::pair<std::string, int>> expected = {{"apple", 101}, {"cherry", 77}, {"fig", 102},
                                                                   {"pear", 100}};
        QCOMPARE(result.row_id_count(), 4);
        for (int r = 0; r < 4; ++r) {
            const std::string name = rowHeaders ? result.row_header(r).text() : result.cell(0, r).text();
            QCOMPARE(name, expected[std::size_t(r)].first);
            // The last column is used because it exists in both modes: it is column 0 with row
            // headers and column 1 without.
            QCOMPARE(result.cell(result.column_count() - 1, r).id().m_id, r);
            QVERIFY(result.row_ids(r)->id_at(0) == ZQId(expected[std::size_t(r)].second, -1, -1));
        }
        // A second renumbering changes nothing.
        result.renumber_rows();
        // Had the second call moved the id lists once more, pear in the last row would no longer
        // lead to object 100.
        QVERIFY(result.row_ids(3)->id_at(0) == ZQId(100, -1, -1));
    }

    void series_columns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::string>("division");
        QTest::addColumn<std::string>("titles");
        // January to the start of April in steps of one month gives three columns. The title is
        // used as a date format and filled with the last second of each step, so February shows
        // 02-28 23:59:59.
        QTest::newRow("monthly") << 2 << std::string("1 month") << std::string("Name,01-31 23:59:59,02-28 23:59:59,03-31 23:59:59");
        // With kind 0 the series field yields no column at all.
        QTest::newRow("other kind") << 0 << std::string("1 month") << std::string("Name");
        // Without a division there are no steps to expand, so a single column remains and its
        // title is the bare format text.
        QTest::newRow("no division") << 2 << std::string() << std::string("Name,%m-%d %H:%M:%S");
    }
    void series_columns()
    {
        QFETCH(int, kind);
        QFETCH(std::string, division);
        QFETCH(std::string, titles);
        ZQQueryResult result;
        result.set_use_row_headers(false);
        QCOMPARE(result.clear_contents(), ZQErrC_ok);
        ZQQueryField name("Name", "e", "Name", "");
        ZQQueryField series("%m-%d %H:%M:%S", "e+b", "Cost", "Kind=x", kind, "2026-01-01 0:00", "2026-04-01 0:00", division);
        QCOMPARE(result.add_field(&name), 0);
        QCOMPARE(result.add_field(&series), 0);
        QCOMPARE(result.set_headers(), ZQErrC_ok);
        QCOMPARE(column_titles(result), titles);
        // Four fields are Name and three months, so this part runs for the monthly row alone.
        // Field 2 is then February.
        if (result.field_count() == 4) {
            QCOMPARE(result.field(2)->date_range().start().utc_text(), std::string("2026-02-01 00:00:00"));
            QCOMPARE(result.field(2)->from_text(), std::string("e+b"));
            QCOMPARE(result.field(2)->field(), std::string("Cost"));
            QCOMPARE(result.field(2)->qualifier_value("Kind"), std::string("x"));
            // The qualifier text passed in was just "Kind=x", yet a column made from the series
            // must also answer a Start.
            QVERIFY(!result.field(2)->qualifier_value("Start").empty());
        }
    }

    void add_row_data()
    {
        QTest::addColumn<bool>("rowHeaders");
        QTest::addColumn<std::vector<std::string>>("texts");
        QTest::addColumn<bool>("noTotals");
        QTest::addColumn<bool>("add");
        QTest::addColumn<std::string>("lastRow");
        QTest::addColumn<int>("rows");
        // The totals are 4 + 5 = 9 and 5 + 7 = 12; the given text becomes the row header.
        QTest::newRow("label and totals") << true << std::vector<std::string>{"Total"} << false << true
                                          << std::string("Total:9,12") << 3;
        // Without row headers the names form a column of their own. Since "a" and "b" are not
        // numbers, that column adds up to 0.
        QTest::newRow("no texts, totals") << false << std::vector<std::string>{} << false << true
                                          << std::string(":0,9,12") << 3;
        QTest::newRow("label in first column") << false << std::vector<std::string>{"Total"} << false << true
                                               << std::string(":Total,9,12") << 3;
        // Nothing before the colon and two empty cells around the comma: the row exists but holds
        // no text.
        QTest::newRow("no totals") << true << std::vector<std::string>{} << true << true << std::string(":,") << 3;
        QTest::newRow("not added") << true << std::vector<std::string>{"Total"} << false << false
                                   << std::string("b:5,7") << 2;
    }
    void add_row()
    {
        QFETCH(bool, rowHeaders);
        QFETCH(std::vector<std::string>, texts);
        QFETCH(bool, noTotals);
        QFETCH(bool, add);
        QFETCH(std::string, lastRow);
        QFETCH(int, rows);
        ZQQueryResult result;
        result.set_use_row_headers(rowHeaders);
        fill(result, {"Name", "X", "Y"}, {"a|4|5", "b|5|7"});
        QCOMPARE(result.add_row(texts, "%.0f",
                                zq_flag_if(noTotals, ZQTotalsRow::NoTotals) | zq_flag_if(add, ZQTotalsRow::Add), 77),
                 0);
        QCOMPARE(result.row_count(), rows);
        QCOMPARE(result.row_id_count(), rows);
        QCOMPARE(row_text(result, rows - 1), lastRow);
        // Without the Add flag there are just two rows, so row_ids(2) would have no list to look
        // into.
        if (add) {
            QVERIFY(result.row_ids(2)->id_at(0) == ZQId(77, -1, -1));
            QCOMPARE(result.cell(result.column_count() - 1, 2).id().m_id, 2);
        }
    }

    void running_totals()
    {
        ZQQueryResult result;
        fill(result, {"Name", "A", "B", "C"}, {"r|1|2|3", "s|10|20|30"});
        // The sums run along a row, not down a column: 1, 1 + 2 = 3, 3 + 3 = 6. The second row
        // starts afresh at 10.
        QCOMPARE(result.summarise(ZQQueryResult::RunningTotals, 0, "%.0f"), 0);
        QCOMPARE(row_text(result, 0), std::string("r:1,3,6"));
        QCOMPARE(row_text(result, 1), std::string("s:10,30,60"));
        QCOMPARE(result.cell(2, 1).id().m_id, 1);

        // The call above replaced the cell texts, so the table is filled again. Starting at column
        // 1 leaves the 1 untouched and gives 2, then 2 + 3 = 5.
        fill(result, {"Name", "A", "B", "C"}, {"r|1|2|3"});
        QCOMPARE(result.summarise(ZQQueryResult::RunningTotals, 1, "%.0f"), 0);
        QCOMPARE(row_text(result, 0), std::string("r:1,2,5"));
        // A kind the call does not know answers 0 and changes neither cells nor row count.
        QCOMPARE(result.summarise(5, 0, "%.0f"), 0);
        QCOMPARE(row_text(result, 0), std::string("r:1,2,5"));
        QCOMPARE(result.row_count(), 1);
    }

    void group_totals_data()
    {
        QTest::addColumn<std::vector<std::string>>("rows");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<std::vector<std::string>>("groups");
        // A-1 and A-2 share the prefix "A-", which gives 1 + 3 = 4 and 2 + 4 = 6. B stands alone
        // and gets no group row.
        QTest::newRow("A-1, A-2, B") << std::vector<std::string>{"A-1|1|2", "A-2|3|4", "B|5|6"} << 0
                                     << std::vector<std::string>{"A-:4,6"};
        // The label ends at the colon, without the space after it. The second colon in the
        // expected text comes from row_text().
        QTest::newRow("Food") << std::vector<std::string>{"Food: Bread|2|1", "Food: Milk|3|1", "Fuel|10|1"} << 0
                              << std::vector<std::string>{"Food::5,2"};
        // A row counts in each group it belongs to: B.x. is 1 + 2 = 3 and B. is 1 + 2 + 4 = 7. The
        // new rows are sorted by label, though the B rows were filled first.
        QTest::newRow("nested, sorted") << std::vector<std::string>{"B.x.1|1|0", "B.x.2|2|0", "B.y|4|0", "A.1|8|0", "A.2|16|0"}
                                        << 0 << std::vector<std::string>{"A.:24,0", "B.:7,0", "B.x.:3,0"};
        // Columns before the first summed one repeat the label instead of a total.
        QTest::newRow("label columns") << std::vector<std::string>{"A-1|1|2", "A-2|3|4"} << 1
                                       << std::vector<std::string>{"A-:A-,6"};
        // The accented letter takes two bytes and has to stay whole in the label. Cafe differs
        // from it and is left out of the sum.
        QTest::newRow("letters beyond ASCII") << std::vector<std::string>{"Caf\xc3\xa9 A|1|0", "Caf\xc3\xa9 B|2|0", "Cafe|4|0"}
                                              << 0 << std::vector<std::string>{"Caf\xc3\xa9 :3,0"};
        QTest::newRow("no shared prefix") << std::vector<std::string>{"A|1|1", "B|2|2", "C-1|3|3"} << 0
                                          << std::vector<std::string>{};
    }
    void group_totals()
    {
        QFETCH(std::vector<std::string>, rows);
        QFETCH(int, firstColumn);
        QFETCH(std::vector<std::string>, groups);
        ZQQueryResult result;
        fill(result, {"Name", "X", "Y"}, rows);
        const int before = result.row_count();
        QCOMPARE(result.summarise(ZQQueryResult::GroupTotals, firstColumn, "%.0f"), 0);
        QCOMPARE(result.row_count(), before + int(groups.size()));
        QCOMPARE(result.row_id_count(), result.row_count());
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const int r = before + static_cast<int>(k);
            QCOMPARE(row_text(result, r), groups[k]);
            // Group rows stand for no stored object, so their lists hold made-up ids: -10 for the
            // first, -20 for the second. Their cells still carry the row number like those of
            // other rows.
            QVERIFY(result.row_ids(r)->id_at(0) == ZQId(-10 * static_cast<int>(k + 1), -1, -1));
            QVERIFY(result.row_header(r).id() == ZQId(-1, -1, -1));
            QCOMPARE(result.cell(1, r).id().m_id, r);
        }
    }

    void copies_and_reset()
    {
        ZQQueryResult result;
        fill(result, {"Name", "X"}, {"a|1", "b|2"});
        result.set_prompts({"p1", "p2"});
        // Hands the object its own list; the two prompts must survive that.
        result.set_prompts(result.prompts());
        ZQQueryResult copy;
        copy = result;
        // Self-assignment must not release the id lists before they are copied.
        copy = copy;
        QCOMPARE(copy.field_count(), 1);
        QCOMPARE(copy.row_id_count(), 2);
        // The lists are duplicated, not shared. That is why clearing result further down leaves
        // the copy with its two lists.
        QVERIFY(copy.row_ids(1) != result.row_ids(1));
        QVERIFY(copy.row_ids(1)->id_at(0) == ZQId(101, -1, -1));
        QCOMPARE(copy.prompts().size(), std::size_t(2));
        QCOMPARE(row_text(copy, 1), std::string("b:2"));

        QCOMPARE(result.clear_contents(), ZQErrC_ok);
        QCOMPARE(result.prompts().size(), std::size_t(2)); // prompts outlive a clear
        QCOMPARE(copy.row_id_count(), 2);
        copy.set_use_row_headers(false);
        // Goes further than clear_contents(): the prompts are dropped as well and row headers are
        // switched back on.
        QCOMPARE(copy.reset(true), 0);
        QVERIFY(copy.use_row_headers());
        QCOMPARE(copy.field_count(), 0);
        QCOMPARE(copy.row_id_count(), 0);
        QVERIFY(copy.prompts().empty());

        ZQErrorCapture capture;
        // A null list is refused with a thrown assertion error, and nothing is added to the count.
        QCOMPARE(zq_caught_code([&] { result.add_row_ids(nullptr); }), 300000 + ZQErrC_Assert);
        QCOMPARE(result.row_id_count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestQueryResult)
#include "tst_queryresult.moc"
