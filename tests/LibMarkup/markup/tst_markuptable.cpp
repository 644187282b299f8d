/*
 * Drives ZQMarkupTable through its public calls and checks how it grows, what it hands out for
 * places outside the grid, how texts and styles build up, and how it copies, sorts and dumps. Qt
 * Test runs the private slots one by one, and init() puts the process-wide error object and
 * settings back before each, so no test sees what another left there. A slot whose name ends in
 * _data fills the rows that the slot without that ending fetches, one run per row. Cell positions
 * are given column first, then row.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupSettings.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The given column of every row, top to bottom, joined with ",".
QString column_texts(const ZQMarkupTable& t, int column)
{
    // The header is not part of the result. A cell without text still adds an empty piece, so
    // "r0," means two rows of which the second is empty. No rows and one empty row both give "",
    // which is why callers compare row_count() as well.
    QStringList out;
    for (int r = 0; r < t.row_count(); ++r)
        out << qs(t.cell(column, r)->paragraph().plain_text());
    return out.join(",");
}

} // namespace

class TestMarkupTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each data row of a
    // data-driven one.
    void init()
    {
        ZQError::instance()->clear();
        // Cell paragraphs take their style from these settings, so the check for a paragraph that
        // is not bold depends on this reset.
        ZQMarkupSettings::instance()->reset();
    }

    void set_cell_grows_the_table()
    {
        ZQMarkupTable t;
        ZQMarkupTableCell* c = t.set_cell("x", 2, 3);
        QVERIFY(c);
        // The counts are the highest index plus one: column 2 and row 3 give 3 columns and 4 rows.
        QCOMPARE(t.column_count(), 3);
        QCOMPARE(t.row_count(), 4);
        QVERIFY(!t.has_header());
        QCOMPARE(t.cell(2, 3), static_cast<const ZQMarkupTableCell*>(c));
        QCOMPARE(qs(c->paragraph().plain_text()), QString("x"));
        QCOMPARE(c->paragraph().element_count(), 1);

        // Counts over all 12 cells, so that a text landing in a second cell or in a cell created
        // by the growth would show.
        int withContent = 0;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col)
                withContent += t.cell(col, r)->has_content() ? 1 : 0;
        QCOMPARE(withContent, 1);
        for (int col = 0; col < 3; ++col)
            QVERIFY(!t.header_cell(col)->has_content());

        // Outside the table: the one blank cell.
        const ZQMarkupTableCell* blank = t.cell(3, 3);
        QVERIFY(blank != c);
        QVERIFY(!blank->has_content());
        QCOMPARE(t.cell(2, -1), blank);
        QCOMPARE(t.cell(2, 4), blank);
        QCOMPARE(t.cell(-1, 0), blank);
        QCOMPARE(t.header_cell(3), blank);
        QCOMPARE(t.header_cell(-1), blank);
        // Cell (0, 0) is as empty as the blank one but is an object of its own. has_content()
        // therefore cannot tell a place inside the table from one outside; the address can.
        QVERIFY(t.cell(0, 0) != blank);
    }

    void later_columns_reach_every_row()
    {
        ZQMarkupTable t;
        t.set_cell("a", 0, 1);
        // The header widens the table from one column to four while two rows already exist. Column
        // 4 lies outside, so cell(4, r) serves below as the blank cell to compare with.
        t.set_header("H", 3);
        QCOMPARE(t.column_count(), 4);
        QCOMPARE(t.row_count(), 2);
        // Each row grew with the header: its cells are its own, not the blank one.
        for (int r = 0; r < 2; ++r)
            QVERIFY(t.cell(3, r) != t.cell(4, r));
        // A row made after the widening has to start with all four columns.
        t.ensure_rows(3);
        QCOMPARE(t.row_count(), 3);
        QVERIFY(t.cell(3, 2) != t.cell(4, 2));
        // The ensure calls only grow: a negative count, or 2 when there are already 4 columns,
        // leaves the size alone.
        t.ensure_columns(-1);
        t.ensure_rows(-1);
        t.ensure_columns(2);
        QCOMPARE(t.column_count(), 4);
        QCOMPARE(t.row_count(), 3);
    }

    void an_empty_header_text_counts_as_header()
    {
        ZQMarkupTable t;
        QVERIFY(!t.has_header());
        // has_header() tells whether a header was set, not whether it has text. Column 1 brings
        // column 0 with it, and the header does not count as a row.
        t.set_header("", 1);
        QVERIFY(t.has_header());
        QCOMPARE(t.column_count(), 2);
        QCOMPARE(t.row_count(), 0);
    }

    void setting_a_cell_twice_keeps_both_texts()
    {
        ZQMarkupTable t;
        ZQMarkupTableCell* first = t.set_cell("one", 0, 0);
        // This bold is what the second set_cell() has to undo.
        first->paragraph().set_bold(true);
        // Setting the same position again returns the same cell and adds a second text element to
        // its paragraph; it does not replace the first text.
        ZQMarkupTableCell* second = t.set_cell("two", 0, 0);
        QCOMPARE(first, second);
        QCOMPARE(second->paragraph().element_count(), 2);
        QCOMPARE(qs(second->paragraph().plain_text()), QString("onetwo"));
        // Each setting restyles the paragraph from the settings.
        QVERIFY(!second->paragraph().bold());

        ZQMarkupTableCell* h = t.set_header("A", 0);
        t.set_header("B", 0);
        QCOMPARE(qs(h->paragraph().plain_text()), QString("AB"));
    }

    void negative_positions_change_nothing()
    {
        ZQMarkupTable t;
        t.set_cell("a", 0, 0);
        // A refused call returns null and must refuse before growing: the valid 0 in the other
        // position may not add a row or column either.
        QVERIFY(!t.set_header("x", -1));
        QVERIFY(!t.set_cell("x", -1, 0));
        QVERIFY(!t.set_cell("x", 0, -1));
        QCOMPARE(t.column_count(), 1);
        QCOMPARE(t.row_count(), 1);
        QCOMPARE(qs(t.cell(0, 0)->paragraph().plain_text()), QString("a"));
        QVERIFY(!t.has_header());
    }

    void assignment_replaces_and_copies_deeply()
    {
        // Lives on the heap so that it can be deleted before the target is read. A copy that
        // shared cells with it would then point at freed memory.
        auto* source = new ZQMarkupTable();
        source->set_header("H0", 0);
        source->set_header("H1", 1);
        source->set_cell("r0", 0, 0)->set_foreground_colour("#FF0000");
        source->set_cell("r1", 1, 1);
        source->set_italics(true);

        ZQMarkupTable target;
        // Starts out at 5 by 5, larger than the source, so leftovers would show in the counts.
        target.set_cell("old", 4, 4);
        target = *source;
        delete source;

        QVERIFY(target.italics());
        QCOMPARE(target.column_count(), 2);
        QCOMPARE(target.row_count(), 2);
        QCOMPARE(qs(target.header_cell(1)->paragraph().plain_text()), QString("H1"));
        QCOMPARE(column_texts(target, 0), QString("r0,"));
        QCOMPARE(column_texts(target, 1), QString(",r1"));
        QCOMPARE(qs(target.cell(0, 0)->foreground_colour()), QString("#FF0000"));
        QCOMPARE(target.cell(0, 0)->paragraph().element_count(), 1);

        // Assigns the table to itself through a reference. An assignment that emptied its target
        // before copying would lose the rows here.
        ZQMarkupTable& self = target;
        target = self;
        QCOMPARE(target.row_count(), 2);
        QCOMPARE(column_texts(target, 0), QString("r0,"));
    }

    void sort_by_column_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("sorted");
        QTest::newRow("empty first") << QStringList{"b", "a", ""} << 0 << ",a,b";
        QTest::newRow("upper case first") << QStringList{"a", "B"} << 0 << "B,a";
        QTest::newRow("prefix first") << QStringList{"abc", "ab"} << 0 << "ab,abc";
        QTest::newRow("digits as text") << QStringList{"10", "9", "1"} << 0 << "1,10,9";
        // Text is compared as UTF-8 bytes. The first byte, 0xC3, is 195 and follows 'z' at 122;
        // read as a signed char it would be -61 and come first.
        QTest::newRow("bytes unsigned") << QStringList{"\xc3\xa9", "z", "a"} << 0 << "a,z,\xc3\xa9";
        // The table has columns 0 and 1, so -1 and 2 are both out of range. The sort then keeps
        // the row order and still reports ZQErrC_ok.
        QTest::newRow("negative column") << QStringList{"b", "a"} << -1 << "b,a";
        QTest::newRow("column count") << QStringList{"b", "a"} << 2 << "b,a";
        QTest::newRow("one row") << QStringList{"x"} << 0 << "x";
    }
    void sort_by_column()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, column);
        QFETCH(QString, sorted);
        ZQMarkupTable t;
        t.set_header("Key", 0);
        t.set_header("Tag", 1);
        for (int r = 0; r < keys.size(); ++r) {
            t.set_cell(keys[r].toStdString(), 0, r);
            // The tag column and a colour travel with their row.
            t.set_cell(keys[r].toStdString(), 1, r)->set_background_colour(keys[r].toStdString());
        }
        QCOMPARE(t.sort_by_column(column), ZQErrC_ok);
        QCOMPARE(column_texts(t, 0), sorted);
        QCOMPARE(column_texts(t, 1), sorted);
        // The colour was set to the row's own key, so a sort that moved the texts but left the
        // cell attributes behind would fail here.
        for (int r = 0; r < t.row_count(); ++r)
            QCOMPARE(qs(t.cell(1, r)->background_colour()), qs(t.cell(0, r)->paragraph().plain_text()));
        QCOMPARE(qs(t.header_cell(0)->paragraph().plain_text()), QString("Key"));
        QCOMPARE(t.row_count(), keys.size());
    }

    void images_sort_as_equal_keys()
    {
        // Pictures have no plain text, so every key in column 1 is empty.
        ZQMarkupTable t;
        const char* tags[] = {"c", "a", "b"};
        for (int r = 0; r < 3; ++r) {
            t.set_cell(tags[r], 0, r);
            // The empty text becomes element 0 of the paragraph, which puts the picture at element
            // 1, where it is read back below.
            t.set_cell("", 1, r)->paragraph().add_element(new ZQMarkupImage(std::string(tags[r]) + ".png"));
        }
        QCOMPARE(t.sort_by_column(1), ZQErrC_ok);
        QCOMPARE(t.row_count(), 3);
        // The order among equal keys is left open: the tags are sorted before comparing, so the
        // test asks only that no row is lost or doubled.
        QStringList seen = column_texts(t, 0).split(",");
        seen.sort();
        QCOMPARE(seen.join(","), QString("a,b,c"));
        for (int r = 0; r < 3; ++r) {
            auto* img = dynamic_cast<ZQMarkupImage*>(t.cell(1, r)->paragraph().element(1));
            QVERIFY(img);
            QCOMPARE(qs(img->image_name()), qs(t.cell(0, r)->paragraph().plain_text()) + ".png");
        }
    }

    void dump_shows_the_header_row_only()
    {
        ZQMarkupTable t;
        t.set_header("H", 0);
        t.set_cell("body text", 0, 0);
        std::ostringstream out;
        t.dump(out, 0);
        const QString d = qs(out.str());
        // Start and end of the dump are compared exactly. What lies between is checked only for
        // the absence of the body text.
        QVERIFY(d.startsWith("ZQMarkupTable\n title[0]\n    ZQMarkupTableCell\n     paragraph: ZQMarkupParagraph\n"
                             "                 element[0]\n                    ZQMarkupTextElement\n"
                             "                     text:         H\n"));
        QVERIFY(d.endsWith(" Base Class\n    ZQMarkupElement\n     foregroundColour: \n     backgroundColour: \n"
                           "     bold:             0\n     italics:          0\n     anchor:           \n"));
        QVERIFY(!d.contains("body text"));
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMarkupTable)
#include "tst_markuptable.moc"
