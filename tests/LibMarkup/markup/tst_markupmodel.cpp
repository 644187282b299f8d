/*
 * Checks the tree of markup elements and the settings that supply its default style: construction,
 * copying, insertion, splitting text into paragraphs, and the dumped text. Containers take over
 * the heap elements added to them and make their own copies through clone(), so several tests
 * compare texts after a copy or after the source is gone. The error log and the settings are
 * shared by the whole process, so both are put back to a known state before each test. Calls
 * expected to fail run inside zq_caught_code, which turns the outcome into a number to compare.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupSettings.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The plain texts of a paragraph's elements joined with "|".
std::string element_texts(const ZQMarkupParagraph& p)
{
    std::string out;
    for (int i = 0; i < p.element_count(); ++i) {
        // The separator goes in before every element but the first, so an empty text still leaves
        // a trace, as in "a||b". A single empty element and no elements both give "", so tests
        // that care also check the count.
        if (i)
            out += "|";
        out += p.element(i)->plain_text();
    }
    return out;
}

// The plain texts of a page's body elements joined with "|".
std::string body_texts(const ZQMarkupPage& page)
{
    std::string out;
    for (int i = 0; i < page.element_count(); ++i) {
        if (i)
            out += "|";
        out += page.element(i)->plain_text();
    }
    return out;
}

// An element whose copy cannot be made.
class Uncopyable : public ZQMarkupElement
{
public:
    // False means the element does not pick up the current base style from the settings.
    Uncopyable() : ZQMarkupElement(false) {}
    ZQMarkupElement* clone() const override { return nullptr; }
};

// Added to an error code to form the result expected from zq_caught_code when the call fails with
// that code. A call that succeeds is expected to give 0.
const int AssertThrown = 300000;

} // namespace

class TestMarkupModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Both singletons outlive a test, so errors or styles left by one would change the results
        // of the next.
        ZQError::instance()->clear();
        ZQMarkupSettings::instance()->reset();
    }
    // A failed check returns from the test at once, so the style is put back here and not at the
    // end of the test body.
    void cleanup() { ZQMarkupSettings::instance()->reset(); }

    void new_elements_take_the_current_base_style()
    {
        {
            // With untouched settings a new element has no style, which shows that the values
            // found further down come from the changes to the base.
            ZQMarkupTextElement t("x");
            QVERIFY(t.foreground_colour().empty() && t.background_colour().empty());
            QVERIFY(!t.bold() && !t.italics() && t.link().empty());
        }
        // This is the settings' own element, not a copy, so the changes made through it reach
        // whatever is constructed afterwards.
        ZQMarkupElement* base = ZQMarkupSettings::instance()->current_base();
        QVERIFY(base);
        base->set_foreground_colour("#FF0000");
        base->set_background_colour("#00FF00");
        base->set_bold(true);
        base->set_italics(true);
        base->set_link("x.html");

        ZQMarkupTextElement text("t");
        ZQMarkupImage image("i.png");
        ZQMarkupParagraph para("p", 0, 0);
        ZQMarkupTableCell cell;
        ZQMarkupTable table;
        ZQMarkupPage styledPage(true);
        // The list includes parts that the constructors make themselves, the text inside the
        // paragraph and the paragraph inside the cell, since these must take the style too.
        for (const ZQMarkupElement* e : std::initializer_list<const ZQMarkupElement*>{
                 &text, &image, &para, para.element(0), &cell, &cell.paragraph(), &table, &styledPage}) {
            QCOMPARE(qs(e->foreground_colour()), QString("#FF0000"));
            QCOMPARE(qs(e->background_colour()), QString("#00FF00"));
            QVERIFY(e->bold());
            QVERIFY(e->italics());
            QCOMPARE(qs(e->link()), QString("x.html"));
        }
        // Screens build their pages without the base style, and copies keep
        // their source's style rather than the settings'.
        ZQMarkupPage screenPage;
        // The base style is still set at this point, so empty values prove that the default page
        // constructor ignores it, unlike the one called with true.
        QVERIFY(screenPage.foreground_colour().empty());
        QVERIFY(!screenPage.bold());
        ZQMarkupElement plain(false);
        QVERIFY(plain.link().empty());

        ZQMarkupSettings::instance()->reset();
        // The settings are already reset, so the style of the copy can only have come from its
        // source.
        ZQMarkupTextElement copy(text);
        QCOMPARE(qs(copy.link()), QString("x.html"));
        QVERIFY(copy.bold());
        ZQMarkupTextElement fresh("f");
        QVERIFY(fresh.link().empty() && !fresh.bold() && fresh.foreground_colour().empty());
    }

    void settings_reset_and_named_entries()
    {
        ZQMarkupSettings* s = ZQMarkupSettings::instance();
        // After a reset each list holds one entry, and that entry is also the current one.
        QCOMPARE(s->base_style_count(), 1);
        QCOMPARE(s->page_template_count(), 1);
        QCOMPARE(s->find_base_style("SystemDefault"), s->current_base());
        QCOMPARE(s->find_page_template("SystemDefault"), s->current_page());

        ZQMarkupElement* first = new ZQMarkupElement(false);
        ZQMarkupElement* second = new ZQMarkupElement(false);
        s->add_base_style("Warn", first);
        // A repeated name does not replace the earlier entry: the count goes from 1 to 3, and a
        // lookup finds the one added last. The test leaves both elements to the settings and does
        // not delete them.
        s->add_base_style("Warn", second);
        QCOMPARE(s->base_style_count(), 3);
        QCOMPARE(s->find_base_style("Warn"), second);

        {
            ZQErrorCapture capture;
            // The null must be refused before anything is stored, so the count checked next is
            // still 3.
            QCOMPARE(zq_caught_code([&] { s->add_base_style("Null", nullptr); }), AssertThrown + ZQErrC_Assert);
        }
        QCOMPARE(s->base_style_count(), 3);

        s->reset();
        QCOMPARE(s->base_style_count(), 1);
        QVERIFY(!s->find_base_style("Warn"));
    }

    void settings_dump()
    {
        ZQMarkupSettings* s = ZQMarkupSettings::instance();
        std::ostringstream out;
        s->dump(out, 0);
        // The comparison is exact, so the space after the colon of an empty value counts. A named
        // style continues on the line of its name, with its fields lined up below it, while a
        // named page shows its name alone.
        const std::string expected = "ZQMarkupSettings\n"
                                     " _base[0]: SystemDefault=ZQMarkupElement\n"
                                     "            foregroundColour: \n"
                                     "            backgroundColour: \n"
                                     "            bold:             0\n"
                                     "            italics:          0\n"
                                     "            anchor:           \n"
                                     " _current_base\n"
                                     "    ZQMarkupElement\n"
                                     "     foregroundColour: \n"
                                     "     backgroundColour: \n"
                                     "     bold:             0\n"
                                     "     italics:          0\n"
                                     "     anchor:           \n"
                                     " _page[0]: SystemDefault=\n"
                                     " _current_page\n"
                                     "    ZQMarkupPage\n"
                                     "     title: \n"
                                     "     Base Class\n"
                                     "        ZQMarkupElement\n"
                                     "         foregroundColour: \n"
                                     "         backgroundColour: \n"
                                     "         bold:             0\n"
                                     "         italics:          0\n"
                                     "         anchor:           \n";
        QCOMPARE(qs(out.str()), qs(expected));
    }

    void paragraph_dump_and_stream_forms()
    {
        ZQMarkupParagraph p("Hi", 2, 1);
        std::ostringstream out;
        // The overload for the static type is used here, and it starts four columns in.
        out << p;
        const std::string expected = "    ZQMarkupParagraph\n"
                                     "     element[0]\n"
                                     "        ZQMarkupTextElement\n"
                                     "         text:         Hi\n"
                                     "         preformatted: 0\n"
                                     "         Base Class\n"
                                     "            ZQMarkupElement\n"
                                     "             foregroundColour: \n"
                                     "             backgroundColour: \n"
                                     "             bold:             0\n"
                                     "             italics:          0\n"
                                     "             anchor:           \n"
                                     "     headerLevel: 2\n"
                                     "     indentLevel: 1\n"
                                     "     Base Class\n"
                                     "        ZQMarkupElement\n"
                                     "         foregroundColour: \n"
                                     "         backgroundColour: \n"
                                     "         bold:             0\n"
                                     "         italics:          0\n"
                                     "         anchor:           \n";
        QCOMPARE(qs(out.str()), qs(expected));

        // A paragraph seen as a plain element is written at indent 0.
        std::ostringstream asElement;
        asElement << static_cast<const ZQMarkupElement&>(p);
        // The cast selects the overload for plain elements, yet the name written is that of the
        // real type, so the dump is still dispatched virtually. 18 is the length of
        // "ZQMarkupParagraph" plus its newline.
        QVERIFY(asElement.str().compare(0, 18, "ZQMarkupParagraph\n") == 0);
    }

    void paragraph_construction()
    {
        // An empty text still creates one text element, whereas the default constructor below
        // creates none.
        ZQMarkupParagraph empty("", 0, 0);
        QCOMPARE(empty.element_count(), 1);
        QVERIFY(dynamic_cast<ZQMarkupTextElement*>(empty.element(0)));
        QVERIFY(!static_cast<ZQMarkupTextElement*>(empty.element(0))->preformatted());

        ZQMarkupParagraph none;
        QCOMPARE(none.element_count(), 0);
        QCOMPARE(none.header_level(), 0);
        QCOMPARE(none.indent_level(), 0);
        // Asking for an element that does not exist gives null and does not raise an error.
        QVERIFY(!none.element(0));

        ZQMarkupParagraph mixed("a", 3, 2);
        mixed.add_element(new ZQMarkupImage("pic.png"));
        mixed.add_element(new ZQMarkupTextElement("b", true));
        // The picture between the two texts adds nothing to the plain text.
        QCOMPARE(qs(mixed.plain_text()), QString("ab"));
        QCOMPARE(mixed.header_level(), 3);
        QCOMPARE(mixed.indent_level(), 2);
    }

    void paragraph_assignment_appends()
    {
        ZQMarkupParagraph target("old", 0, 0);
        ZQMarkupParagraph source("new", 4, 2);
        source.add_element(new ZQMarkupTextElement("er", false));
        source.set_bold(true);
        source.set_link("l");

        // Assignment adds the source's elements after those already in the target, so one plus two
        // makes three, but it overwrites the levels, the style and the link.
        target = source;
        QCOMPARE(qs(element_texts(target)), QString("old|new|er"));
        QCOMPARE(target.header_level(), 4);
        QCOMPARE(target.indent_level(), 2);
        QVERIFY(target.bold());
        QCOMPARE(qs(target.link()), QString("l"));
        // The appended elements are copies.
        QVERIFY(target.element(1) != source.element(0));
    }

    void insert_element_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("code");
        QTest::newRow("front") << 0 << "x|a|b" << 0;
        QTest::newRow("middle") << 1 << "a|x|b" << 0;
        // The paragraph starts with two elements, so positions 0 to 2 are valid and 2, the count
        // itself, appends. -1 and 3 are out of bounds.
        QTest::newRow("end") << 2 << "a|b|x" << 0;
        QTest::newRow("negative") << -1 << "a|b" << AssertThrown + ZQErrC_ArrayBounds;
        QTest::newRow("past end") << 3 << "a|b" << AssertThrown + ZQErrC_ArrayBounds;
    }
    void insert_element()
    {
        QFETCH(int, position);
        QFETCH(QString, after);
        QFETCH(int, code);
        ZQMarkupParagraph p("a", 0, 0);
        p.add_element(new ZQMarkupTextElement("b"));
        ZQErrorCapture capture;
        // A throwing call skips the assignment, so status is checked only on rows that expect
        // success.
        int status = -1;
        int caught = zq_caught_code([&] { status = p.insert_element(new ZQMarkupTextElement("x"), position); });
        QCOMPARE(caught, code);
        if (!code)
            QCOMPARE(status, ZQErrC_ok);
        // This runs for failing rows as well: a refused insertion must leave the paragraph as
        // "a|b".
        QCOMPARE(qs(element_texts(p)), after);
    }

    void null_elements_are_refused()
    {
        ZQErrorCapture capture;
        ZQMarkupParagraph p("a", 0, 0);
        ZQMarkupPage page;
        QCOMPARE(zq_caught_code([&] { (void)p.add_element(nullptr); }), AssertThrown + ZQErrC_Assert);
        QCOMPARE(zq_caught_code([&] { (void)p.insert_element(nullptr, 0); }), AssertThrown + ZQErrC_Assert);
        QCOMPARE(zq_caught_code([&] { (void)page.add_element(nullptr); }), AssertThrown + ZQErrC_Assert);
        // The one element is the text made by the constructor; the refused nulls left nothing
        // behind.
        QCOMPARE(p.element_count(), 1);
        QCOMPARE(page.element_count(), 0);
        // The message quotes the failed condition word for word, so renaming that variable in the
        // library changes the text expected here.
        QVERIFY(capture.text().find("Assertion Failed: nentry != nullptr") != std::string::npos);
    }

    void add_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("paragraphs");
        // A newline ends a paragraph and does not merely separate two. So "a\nb\n" gives two
        // paragraphs and not three, a lone newline gives one empty paragraph, and an empty text
        // gives none.
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("lone newline") << "\n" << 1 << "";
        QTest::newRow("one line") << "one" << 1 << "one";
        QTest::newRow("two lines") << "a\nb" << 2 << "a|b";
        QTest::newRow("trailing newline") << "a\nb\n" << 2 << "a|b";
        QTest::newRow("blank line between") << "a\n\nb" << 3 << "a||b";
        QTest::newRow("carriage return stays") << "a\r\nb" << 2 << "a\r|b";
    }
    void add_text()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, paragraphs);
        ZQMarkupPage page;
        QCOMPARE(page.add_text(text.toStdString()), ZQErrC_ok);
        // The count tells the empty text from the lone newline, as both join to "".
        QCOMPARE(page.element_count(), count);
        QCOMPARE(qs(body_texts(page)), paragraphs);
        for (int i = 0; i < page.element_count(); ++i) {
            auto* p = dynamic_cast<ZQMarkupParagraph*>(page.element(i));
            QVERIFY(p);
            QCOMPARE(p->header_level(), 0);
            QCOMPARE(p->indent_level(), 0);
            // Even a blank line yields a paragraph holding one text element, which is empty.
            QCOMPARE(p->element_count(), 1);
        }
    }

    void clones_share_nothing()
    {
        auto* page = new ZQMarkupPage();
        page->set_title("T");
        page->set_background_colour("#FFFFFF");
        auto* para = new ZQMarkupParagraph("first", 1, 0);
        para->add_element(new ZQMarkupImage(":image/a.png"));
        page->add_element(para);
        auto* table = new ZQMarkupTable();
        table->set_header("H", 0);
        // The arguments after the text are column and row. Setting a cell beyond the current size
        // makes the table grow to hold it.
        table->set_cell("c", 1, 1)->set_background_colour("#00FF00");
        page->add_element(table);

        std::unique_ptr<ZQMarkupElement> copied(page->clone());
        std::unique_ptr<ZQMarkupElement> paraCopy(para->clone());
        std::unique_ptr<ZQMarkupElement> tableCopy(table->clone());
        // The paragraph and the table belong to the page and go with it, so page, para and table
        // must not be used from here on. Everything below reads the copies, and a copy that still
        // shared a child with its source would be reading freed memory.
        delete page;

        // The cast succeeds only if clone() kept the real type, which the base pointer it returns
        // does not show.
        auto* pc = dynamic_cast<ZQMarkupPage*>(copied.get());
        QVERIFY(pc);
        QCOMPARE(qs(pc->title()), QString("T"));
        QCOMPARE(qs(pc->background_colour()), QString("#FFFFFF"));
        QCOMPARE(pc->element_count(), 2);
        auto* p0 = dynamic_cast<ZQMarkupParagraph*>(pc->element(0));
        QVERIFY(p0);
        QCOMPARE(p0->header_level(), 1);
        QCOMPARE(p0->element_count(), 2);
        auto* img = dynamic_cast<ZQMarkupImage*>(p0->element(1));
        QVERIFY(img);
        QCOMPARE(qs(img->image_name()), QString(":image/a.png"));
        auto* t1 = dynamic_cast<ZQMarkupTable*>(pc->element(1));
        QVERIFY(t1);
        // The highest cell set is at column 1, row 1, which gives two columns and two rows. The
        // header is not counted as a row.
        QCOMPARE(t1->column_count(), 2);
        QCOMPARE(t1->row_count(), 2);
        QCOMPARE(qs(t1->header_cell(0)->paragraph().plain_text()), QString("H"));
        QCOMPARE(qs(t1->cell(1, 1)->paragraph().plain_text()), QString("c"));
        QCOMPARE(qs(t1->cell(1, 1)->background_colour()), QString("#00FF00"));

        QCOMPARE(qs(paraCopy->plain_text()), QString("first"));
        auto* tc = dynamic_cast<ZQMarkupTable*>(tableCopy.get());
        QVERIFY(tc);
        QCOMPARE(qs(tc->cell(1, 1)->paragraph().plain_text()), QString("c"));
    }

    void a_child_that_cannot_be_copied_is_reported()
    {
        ZQMarkupPage page;
        page.add_element(new Uncopyable());
        ZQMarkupParagraph para;
        para.add_element(new Uncopyable());
        ZQErrorCapture capture;
        // Copying a container clones its children, so the null from Uncopyable must raise the
        // assertion during construction and not end up as a null child in the copy.
        QCOMPARE(zq_caught_code([&] { ZQMarkupPage copy(page); }), AssertThrown + ZQErrC_Assert);
        QCOMPARE(zq_caught_code([&] { ZQMarkupParagraph copy(para); }), AssertThrown + ZQErrC_Assert);
    }
};

QTEST_GUILESS_MAIN(TestMarkupModel)
#include "tst_markupmodel.moc"
