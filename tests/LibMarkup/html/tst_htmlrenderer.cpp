/*
 * Renders markup pages to HTML and compares the output character by character, so spacing and line
 * breaks are part of what is fixed here. Elements are made with new and handed to a page or
 * paragraph; the tests never delete them. Escaping is tested on its own first, for text, where an
 * ESC character lets the next one through, and for attribute values, where it does not. The later
 * slots check how paragraphs, styles, images and tables nest and how they use that escaping. Most
 * of them strip the fixed page frame and compare the body alone.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupSettings.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Start of a page with no title and no colours: the title tag is written even when there is
// nothing in it.
const std::string Head = "<html lang=\"en\">\n<head>\n<title></title>\n</head>\n<body>\n";
const std::string Tail = "</body>\n</html>\n";

// The body of an untitled page holding the element.
std::string body_of(ZQMarkupElement* element)
{
    ZQMarkupPage page;
    page.add_element(element);
    std::string html = zq_render_html(page);
    // The size check makes sure that Head and Tail do not overlap, as the length handed to substr
    // below is unsigned and would wrap. A wrong frame is returned as text, so the failing
    // comparison in the caller prints it.
    if (html.compare(0, Head.size(), Head) != 0 || html.size() < Head.size() + Tail.size() ||
        html.compare(html.size() - Tail.size(), Tail.size(), Tail) != 0)
        return "unexpected frame: " + html;
    return html.substr(Head.size(), html.size() - Head.size() - Tail.size());
}

// Style flags by letter: l link, f foreground, g background, b bold, i italics, p preformatted.
ZQMarkupTextElement* styled_text(const std::string& text, const QString& flags)
{
    // Whether text is preformatted is given at construction, while the other styles are set
    // afterwards. The order of the letters in flags has no influence on the result.
    auto* t = new ZQMarkupTextElement(text, flags.contains('p'));
    if (flags.contains('l'))
        t->set_link("x.html");
    if (flags.contains('f'))
        t->set_foreground_colour("#FF0000");
    if (flags.contains('g'))
        t->set_background_colour("#00FF00");
    t->set_bold(flags.contains('b'));
    t->set_italics(flags.contains('i'));
    return t;
}

} // namespace

class TestHtmlRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every slot and every data row. The error state and the settings are single
    // shared objects, so what one test changes would otherwise reach the next.
    void init()
    {
        ZQError::instance()->clear();
        ZQMarkupSettings::instance()->reset();
    }

    void titled_one_paragraph_page()
    {
        ZQMarkupPage page;
        page.set_title("Plan for today");
        page.add_element(new ZQMarkupParagraph("Hello", 0, 0));
        QCOMPARE(qs(zq_render_html(page)), QString("<html lang=\"en\">\n"
                                                   "<head>\n"
                                                   "<title>Plan for today</title>\n"
                                                   "</head>\n"
                                                   "<body>\n"
                                                   "<p>Hello</p>\n"
                                                   "</body>\n"
                                                   "</html>\n"));
        ZQMarkupPage empty;
        // Also proves the two constants that body_of() relies on: an empty page is nothing but
        // Head and Tail.
        QCOMPARE(qs(zq_render_html(empty)), qs(Head + Tail));
    }

    // Colours set on the page become attributes of the body tag, background first. Bold and link
    // can be set on a page as well but leave no trace in the output.
    void page_colours_go_on_the_body()
    {
        ZQMarkupPage page;
        page.set_background_colour("#FFFFCC");
        page.set_foreground_colour("#000080");
        page.set_bold(true);
        page.set_link("ignored");
        const std::string html = zq_render_html(page);
        QVERIFY(html.find("<body bgcolor=\"#FFFFCC\" text=\"#000080\">\n") != std::string::npos);
        QVERIFY(html.find("<b>") == std::string::npos);
        QVERIFY(html.find("ignored") == std::string::npos);
    }

    void escape_text_data()
    {
        // Byte arrays instead of strings, because one row holds the byte 0xff, which never occurs
        // in valid UTF-8 and would not survive a QString.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("specials") << QByteArray("a<b>c&d\ne") << QByteArray("a&lt;b&gt;c&amp;d<br>e");
        QTest::newRow("esc passes each") << QByteArray("\x1b<\x1b>\x1b&\x1b\n") << QByteArray("<>&\n");
        // The literal is split before the a because a hex escape takes every hex digit that
        // follows: "\x1ba" would be one character.
        QTest::newRow("embedded closing anchor") << QByteArray("x\x1b<\x1b/\x1b" "a\x1b>") << QByteArray("x</a>");
        // The first ESC lets the second through as an ordinary character, so two of them write
        // one.
        QTest::newRow("two esc write one") << QByteArray("a\x1b\x1b" "b") << QByteArray("a\x1b" "b");
        QTest::newRow("esc at end dropped") << QByteArray("a\x1b") << QByteArray("a");
        // An ESC covers one character: the first < is written as it is, the second becomes &lt;.
        QTest::newRow("esc only once") << QByteArray("\x1b<<") << QByteArray("<&lt;");
        QTest::newRow("quotes unchanged") << QByteArray("\"q\" 'r'") << QByteArray("\"q\" 'r'");
        QTest::newRow("high bytes unchanged") << QByteArray("\xc3\xa9\xff") << QByteArray("\xc3\xa9\xff");
        // Only the line feed turns into a tag, so a Windows line end keeps its carriage return in
        // front of <br>.
        QTest::newRow("carriage return unchanged") << QByteArray("a\r\nb") << QByteArray("a\r<br>b");
    }
    void escape_text()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escaped);
        QCOMPARE(QByteArray::fromStdString(ZQHtmlRenderer::escape_text(text.toStdString())), escaped);
    }

    // Stored text loses every ESC, so escaping it afterwards escapes all markup.
    void page_text_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("Rent <May>") << QByteArray("Rent &lt;May&gt;");
        QTest::newRow("embedded link")
            << QByteArray("\x1b<a href=x\x1b>Pay") << QByteArray("&lt;a href=x&gt;Pay");
        // All three ESC characters go, the doubled one too, leaving "a<b". escape_text() on the
        // original would have written one ESC and then escaped the <.
        QTest::newRow("doubled and trailing esc") << QByteArray("a\x1b\x1b<b\x1b") << QByteArray("a&lt;b");
    }
    void page_text()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        const std::string plain = ZQHtmlRenderer::page_text(text.toStdString());
        // With no ESC left, nothing in the text can ask escape_text() to let markup through.
        QVERIFY(plain.find('\x1b') == std::string::npos);
        QCOMPARE(QByteArray::fromStdString(ZQHtmlRenderer::escape_text(plain)), shown);
    }

    // Attribute values differ from text in three ways: a double quote is escaped, a newline stays
    // a newline, and an ESC is dropped without protecting what follows.
    void escape_attribute_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("#FF0000") << QByteArray("#FF0000");
        QTest::newRow("specials") << QByteArray("a\"b<c>d&e") << QByteArray("a&quot;b&lt;c&gt;d&amp;e");
        QTest::newRow("esc cannot smuggle a quote") << QByteArray("\x1b\"\x1b>") << QByteArray("&quot;&gt;");
        QTest::newRow("single quote and newline kept") << QByteArray("it's\n") << QByteArray("it's\n");
    }
    void escape_attribute()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escaped);
        QCOMPARE(QByteArray::fromStdString(ZQHtmlRenderer::escape_attribute(text.toStdString())), escaped);
    }

    // Levels 1 to 7 give h1 to h7, and any other level gives a plain p. Each step of indent adds
    // one UL inside that tag, and a negative indent adds none.
    void paragraph_levels_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << 0 << 0 << "<p>t</p>\n";
        QTest::newRow("heading 2 in a list") << 2 << 1 << "<h2><UL>t</UL></h2>\n";
        QTest::newRow("heading 1") << 1 << 0 << "<h1>t</h1>\n";
        QTest::newRow("heading 7") << 7 << 0 << "<h7>t</h7>\n";
        QTest::newRow("level 8 is plain") << 8 << 0 << "<p>t</p>\n";
        QTest::newRow("level -1 is plain") << -1 << 0 << "<p>t</p>\n";
        QTest::newRow("two list levels") << 0 << 2 << "<p><UL><UL>t</UL></UL></p>\n";
        QTest::newRow("negative indent") << 0 << -1 << "<p>t</p>\n";
    }
    void paragraph_levels()
    {
        QFETCH(int, header);
        QFETCH(int, indent);
        QFETCH(QString, html);
        QCOMPARE(qs(body_of(new ZQMarkupParagraph("t", header, indent))), html);
    }

    // The nesting is fixed whatever order the styles are set in: link outside, then font, bold,
    // italics. Both colours share one font tag.
    void styles_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("html");
        QTest::newRow("none") << "" << "t";
        QTest::newRow("all but background")
            << "lfbi" << "<a href=\"x.html\"><font  color=\"#FF0000\"><b><i>t</i></b></font></a>";
        // Each attribute brings its own leading space, and the tag has one too, hence the two
        // spaces after font.
        QTest::newRow("both colours") << "fg" << "<font  color=\"#FF0000\" bgcolor=\"#00FF00\">t</font>";
        QTest::newRow("background only") << "g" << "<font  bgcolor=\"#00FF00\">t</font>";
        QTest::newRow("italics only") << "i" << "<i>t</i>";
        // The pre tag encloses the bold one.
        QTest::newRow("preformatted") << "pb" << "<pre><b>t</b></pre>";
    }
    void styles()
    {
        QFETCH(QString, flags);
        QFETCH(QString, html);
        auto* p = new ZQMarkupParagraph();
        p->add_element(styled_text("t", flags));
        QCOMPARE(qs(body_of(p)), "<p>" + html + "</p>\n");
    }

    // The paragraph's own style goes inside the heading and the list and around all its elements,
    // the constructor's text and the added one alike. A newline becomes <br> even within pre.
    void paragraph_style_wraps_its_elements()
    {
        auto* p = new ZQMarkupParagraph("Due", 3, 1);
        p->set_foreground_colour("#FF0000");
        p->set_bold(true);
        p->add_element(new ZQMarkupTextElement("\nline &", true));
        QCOMPARE(qs(body_of(p)),
                 QString("<h3><UL><font  color=\"#FF0000\"><b>Due<pre><br>line &amp;</pre></b></font></UL></h3>\n"));
    }

    void images_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("html");
        // A name that begins with ":image" is a compiled-in resource and gets "qrc" put in front;
        // the next row shows that the same letters further in do not count.
        QTest::newRow("compiled-in") << ":image/done.png" << "" << "<img src=\"qrc:image/done.png\">\n";
        QTest::newRow(":image further in") << "pics/:image.png" << "" << "<img src=\"pics/:image.png\">\n";
        QTest::newRow("file") << "/tmp/a b.png" << "" << "<img src=\"/tmp/a b.png\">\n";
        QTest::newRow("empty") << "" << "l.html" << "";
        // The line break after the image belongs to the image, so it comes before the closing
        // anchor.
        QTest::newRow("linked") << "p.png" << "l.html" << "<a href=\"l.html\"><img src=\"p.png\">\n</a>";
        QTest::newRow("quote in name") << "a\"onerror=\"x.png" << ""
                                       << "<img src=\"a&quot;onerror=&quot;x.png\">\n";
    }
    void images()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(QString, html);
        auto* image = new ZQMarkupImage(name.toStdString());
        image->set_link(link.toStdString());
        // The colour and the bold style are set in every row and appear in none: of the styles an
        // image keeps only its link.
        image->set_foreground_colour("#FF0000");
        image->set_bold(true);
        auto* p = new ZQMarkupParagraph();
        p->add_element(image);
        QCOMPARE(qs(body_of(p)), "<p>" + html + "</p>\n");
    }

    void tables_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("html");
        const QString open = "<table border cellpadding=5>\n";
        // Header and data cells hold a full paragraph, so each cell's text is followed by the
        // paragraph's own line break.
        const QString head = "<tr>\n<th><p>Name</p>\n</th>\n<th><p>Id</p>\n</th>\n</tr>\n";
        // The text colour is written as a style and the background as bgcolor, in that order. The
        // last cell was never set but is still written, with an empty paragraph, so the row keeps
        // its two columns.
        const QString body = "<tr>\n<td  style=\"color:#FF0000\"><p><b>Alpha</b></p>\n</td>\n"
                             "<td  bgcolor=\"#CCFFCC\"><p>7</p>\n</td>\n</tr>\n"
                             "<tr>\n<td  style=\"color:#0000FF\" bgcolor=\"#FFFFFF\"><p>B &amp; C</p>\n</td>\n"
                             "<td><p></p>\n</td>\n</tr>\n";
        const QString close = "</table>\n";
        QTest::newRow("header and rows") << true << true << open + head + body + close;
        QTest::newRow("rows only") << false << true << open + body + close;
        QTest::newRow("header only") << true << false << open + head + close;
        QTest::newRow("columns, nothing set") << false << false << open + close;
    }
    void tables()
    {
        QFETCH(bool, header);
        QFETCH(bool, rows);
        QFETCH(QString, html);
        auto* t = new ZQMarkupTable();
        if (header) {
            ZQMarkupTableCell* h = t->set_header("Name", 0);
            h->set_background_colour("#000000"); // header colours are not written
            t->set_header("Id", 1);
        } else {
            // Without a header the number of columns is given here, which also allows a table with
            // columns and no rows.
            t->ensure_columns(2);
        }
        if (rows) {
            ZQMarkupTableCell* a = t->set_cell("Alpha", 0, 0);
            a->set_foreground_colour("#FF0000");
            a->paragraph().set_bold(true);
            // The column comes before the row: (1, 0) is the second cell of the first row, and (0,
            // 1) below is the first cell of the second.
            t->set_cell("7", 1, 0)->set_background_colour("#CCFFCC");
            ZQMarkupTableCell* b = t->set_cell("B & C", 0, 1);
            b->set_foreground_colour("#0000FF");
            b->set_background_colour("#FFFFFF");
        }
        QCOMPARE(qs(body_of(t)), html);
    }

    // Puts quotes and tags into every value that a page, a paragraph and a cell write. A double
    // quote becomes &quot;, so it cannot end an attribute early and start another one.
    void user_text_cannot_break_out_of_attributes()
    {
        ZQMarkupPage page;
        // The title is escaped like an attribute value: its double quotes turn into &quot;, which
        // ordinary text would leave alone.
        page.set_title("Notes </title><script>x()</script> & \"more\"");
        page.set_background_colour("#FFF\" onload=\"x()");
        auto* p = new ZQMarkupParagraph("name", 0, 0);
        p->set_link("entry:12\"><script>x()</script>");
        p->set_foreground_colour("red\"><b");
        page.add_element(p);
        auto* t = new ZQMarkupTable();
        ZQMarkupTableCell* c = t->set_cell("v", 0, 0);
        c->set_foreground_colour("red\" onclick=\"x()");
        c->set_background_colour("<x>");
        page.add_element(t);

        QCOMPARE(qs(zq_render_html(page)),
                 QString("<html lang=\"en\">\n<head>\n"
                         "<title>Notes &lt;/title&gt;&lt;script&gt;x()&lt;/script&gt; &amp; &quot;more&quot;</title>\n"
                         "</head>\n"
                         "<body bgcolor=\"#FFF&quot; onload=&quot;x()\">\n"
                         "<p><a href=\"entry:12&quot;&gt;&lt;script&gt;x()&lt;/script&gt;\">"
                         "<font  color=\"red&quot;&gt;&lt;b\">name</font></a></p>\n"
                         "<table border cellpadding=5>\n<tr>\n"
                         "<td  style=\"color:red&quot; onclick=&quot;x()\" bgcolor=\"&lt;x&gt;\"><p>v</p>\n</td>\n"
                         "</tr>\n</table>\n"
                         "</body>\n</html>\n"));
    }

    // ESC before each character of "</a>" lets the tag through, while the & in the same text is
    // still escaped. Text prepared by page_text() could not do this, since it has lost every ESC.
    void page_builders_embed_tags_with_esc()
    {
        // A link row: the text carries its own closing anchor.
        auto* p = new ZQMarkupParagraph();
        p->add_element(new ZQMarkupTextElement("Open & see\x1b<\x1b/\x1b" "a\x1b>"));
        QCOMPARE(qs(body_of(p)), QString("<p>Open &amp; see</a></p>\n"));
    }

    void dump_names_the_base()
    {
        ZQMarkupPage page;
        // The page is declared first, so it outlives the renderer made on it.
        ZQHtmlRenderer r(page);
        std::ostringstream out;
        r.dump(out, 0);
        // Compares the beginning alone, so whatever the dump prints after the page line may change
        // without failing here.
        QVERIFY(qs(out.str()).startsWith("ZQHtmlRenderer\n Base Class\n    ZQMarkupRenderer\n     page\n"));
    }
};

// Creates an application without a GUI, so these tests need no display; a slot that used widgets
// or pixmaps would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestHtmlRenderer)
#include "tst_htmlrenderer.moc"
