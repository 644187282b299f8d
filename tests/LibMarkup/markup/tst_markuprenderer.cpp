/*
 * Checks how a page is turned into plain text, with tables drawn as columns between bars, and how
 * an error stops the work. Most tests build a page, render it to a string stream and compare the
 * exact text, newlines included. One renderer subclass fails on purpose, to show that its error
 * code travels back up to the caller and that output stops at that point.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupRenderer.h"
#include "LibMarkup/markup/ZQMarkupSettings.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

std::string plain(const ZQMarkupPage& page)
{
    std::ostringstream out;
    ZQMarkupRenderer r(page);
    // A failure becomes a text that no expected value contains, so the caller's comparison fails
    // visibly.
    if (r.render(out) != ZQErrC_ok)
        return "render failed";
    return out.str();
}

// Fails on the first picture it meets.
class PictureRefuser : public ZQMarkupRenderer
{
public:
    using ZQMarkupRenderer::ZQMarkupRenderer;
    // The reported code is returned as the status, which is how the failure reaches the calling
    // walk.
    [[nodiscard]] int render_image(const ZQMarkupImage& image, std::ostream&) override
    {
        return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "no picture %s", image.image_name().c_str());
    }
};

} // namespace

class TestMarkupRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ZQError::instance()->clear();
        ZQMarkupSettings::instance()->reset();
    }

    void pages_as_plain_text()
    {
        ZQMarkupPage empty;
        empty.set_title("Not written");
        // The newline that ends a page is written even when there is no content.
        QCOMPARE(qs(plain(empty)), QString("\n"));

        ZQMarkupPage one;
        one.add_element(new ZQMarkupParagraph("Hello <b>", 2, 3));
        // One newline ends the paragraph and the other ends the page. The angle brackets pass
        // through unchanged.
        QCOMPARE(qs(plain(one)), QString("Hello <b>\n\n"));

        // Styles, levels and nesting leave no trace; a nested paragraph is not written.
        ZQMarkupPage mixed;
        auto* p = new ZQMarkupParagraph("a", 0, 0);
        p->set_bold(true);
        p->set_link("x");
        p->add_element(new ZQMarkupImage("pic.png"));
        p->add_element(new ZQMarkupParagraph("nested", 0, 0));
        p->add_element(new ZQMarkupTextElement("b", true));
        mixed.add_element(p);
        mixed.add_element(new ZQMarkupParagraph());
        mixed.add_element(new ZQMarkupTextElement("loose"));
        mixed.add_element(new ZQMarkupPage());
        // The empty paragraph gives just its newline, the loose text gets none of its own, and the
        // inner page adds nothing. The last newline ends the outer page.
        QCOMPARE(qs(plain(mixed)), QString("apic.pngb\n\nloose\n"));
    }

    void bar_tables_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("expected");
        // A column is as wide as its widest entry, header included: 5 for "Alpha" and 2 for "Id".
        // Without the header the second column shrinks to 1.
        QTest::newRow("with header") << true << "|Name |Id|\n|Alpha|7 |\n|Bo   |  |\n\n";
        QTest::newRow("without header") << false << "|Alpha|7|\n|Bo   | |\n\n";
    }
    void bar_tables()
    {
        QFETCH(bool, header);
        QFETCH(QString, expected);
        auto* t = new ZQMarkupTable();
        if (header) {
            t->set_header("Name", 0);
            t->set_header("Id", 1);
        }
        t->set_cell("Alpha", 0, 0);
        t->set_cell("7", 1, 0);
        // The cell at column 1, row 1 is never set, so it must come out as blanks of the column's
        // width.
        t->set_cell("Bo", 0, 1);
        ZQMarkupPage page;
        page.add_element(t);
        QCOMPARE(qs(plain(page)), expected);
    }

    void bar_table_widths_count_bytes_and_pictures()
    {
        auto* t = new ZQMarkupTable();
        t->set_header("\xc3\xa9", 0); // two bytes, one character
        t->set_cell("", 0, 0)->paragraph().add_element(new ZQMarkupImage("ab.png"));
        t->set_cell("x", 0, 1);
        ZQMarkupPage page;
        page.add_element(t);
        // The picture name sets the width at 6. The accented letter counts as 2 bytes and gets 4
        // spaces, and "x" gets 5.
        QCOMPARE(qs(plain(page)), QString("|\xc3\xa9    |\n|ab.png|\n|x     |\n\n"));

        ZQMarkupParagraph p("abc", 0, 0);
        p.add_element(new ZQMarkupImage("d"));
        p.add_element(new ZQMarkupParagraph("ignored", 0, 0));
        // Three letters plus the one-letter picture name make 4; the nested paragraph counts for
        // nothing.
        QCOMPARE(ZQMarkupRenderer::paragraph_width(p), 4);

        // A table inside a cell is written where it stands and adds no width.
        auto* outer = new ZQMarkupTable();
        outer->set_cell("ab", 0, 0);
        auto* inner = new ZQMarkupTable();
        inner->set_cell("in", 0, 0);
        outer->set_cell("", 0, 1)->paragraph().add_element(inner);
        ZQMarkupPage nested;
        nested.add_element(outer);
        // The inner table appears right after the outer bar with its own newline. The outer cell
        // still counts as empty, so its two blanks of padding follow on the next line.
        QCOMPARE(qs(plain(nested)), QString("|ab|\n||in|\n  |\n\n"));
    }

    void render_error_writes_the_user_message()
    {
        ZQErrDetails report;
        report.set_detail("technical", 0);
        // Index 1 holds the message for the user, and index 0 the technical text that must not be
        // written.
        report.set_detail("Could not open the file.", 1);
        ZQMarkupPage page;
        ZQMarkupRenderer r(page);
        std::ostringstream out;
        QCOMPARE(r.render_error(report, out), ZQErrC_ok);
        QCOMPARE(qs(out.str()), QString("Could not open the file.\n\n"));
    }

    void a_failing_step_ends_the_walk()
    {
        ZQMarkupPage page;
        auto* p = new ZQMarkupParagraph("before", 0, 0);
        p->add_element(new ZQMarkupImage("pic.png"));
        p->add_element(new ZQMarkupTextElement("after"));
        page.add_element(p);
        page.add_element(new ZQMarkupParagraph("next", 0, 0));

        ZQErrorCapture capture;
        PictureRefuser r(page);
        std::ostringstream out;
        int status = r.render(out);
        QVERIFY(error_is_failure(status));
        QCOMPARE(error_current_code(), status);
        // Text written before the failure stays in the stream. Neither the rest of the paragraph,
        // nor the next one, nor the closing newlines follow.
        QCOMPARE(qs(out.str()), QString("before"));
        // Each walk level added its location.
        const ZQErrDetails* top = ZQError::instance()->top();
        QVERIFY(top);
        // The error is reported from this test file, so the renderer's file name can only have
        // been added as the status was passed back up.
        QVERIFY(top->location().find("ZQMarkupRenderer.cpp") != std::string::npos);
    }

    void dump_holds_the_page()
    {
        ZQMarkupPage page;
        page.set_title("T");
        ZQMarkupRenderer r(page);
        std::ostringstream out;
        r.dump(out, 0);
        // Only the start is compared, since the page's own dump format is covered by other tests.
        QVERIFY(qs(out.str()).startsWith("ZQMarkupRenderer\n page\n    ZQMarkupPage\n     title: T\n"));
    }
};

QTEST_GUILESS_MAIN(TestMarkupRenderer)
#include "tst_markuprenderer.moc"
