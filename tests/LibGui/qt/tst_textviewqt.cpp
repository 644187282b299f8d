/*
 * Drives the text browser, the HTML item delegate and the label through real widgets and synthetic
 * input. Links are the main concern: a click may end at the installed opener, at the desktop
 * handler after a question, in the browser itself or nowhere. Two recorders take the place of the
 * opener and the desktop; they are installed once for the whole run and emptied before each test,
 * so a test can compare their full lists. The other cases cover scroll position, tag detection,
 * context requests, selection, clipboard and cell sizes.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "LibGui/qt/ZQHtmlDelegateQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Global because the opener is installed as a plain function pointer, which cannot carry a pointer
// to the test object.
QStringList g_opened;

// Returning true reports the link as opened, while nothing leaves the test process.
bool record_open(const std::string& url)
{
    g_opened << qs(url);
    return true;
}

// Builds count paragraphs numbered from 0, so a count of 300 with "Entry" runs from "Entry 0" to
// "Entry 299". The caller owns the returned page.
ZQMarkupPage* lines_page(int count, const std::string& first = "Line")
{
    ZQMarkupPage* page = new ZQMarkupPage;
    for (int i = 0; i < count; ++i)
        page->add_element(new ZQMarkupParagraph(first + " " + std::to_string(i), 0, 0));
    return page;
}

// The middle of the first occurrence of the text, in viewport coordinates.
QPoint point_of(QTextEdit* view, const QString& text)
{
    // A missing text gives a null cursor and the point (-1, -1), which lies outside the viewport,
    // so a click there hits no link.
    QTextCursor found = view->document()->find(text);
    if (found.isNull())
        return QPoint(-1, -1);
    QTextCursor at(view->document());
    // Aiming at the middle character keeps the point off the edges of a link: for "the link", 8
    // characters long, it is 4 past the start. The text should sit on one line and be scrolled
    // into view, as the result is not clipped to the viewport.
    at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    return view->cursorRect(at).center();
}

} // namespace

// Stands in for the desktop's handler of other schemes.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name, given as a string in initTestCase(), so it must
    // remain a slot that takes one QUrl. A rename would compile and fail only at run time.
    void record(const QUrl& url) { urls << url.toString(); }
};

class TestTextViewQt : public QObject
{
    Q_OBJECT
    DesktopRecorder m_desktop;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Both recorders must be in place before the first click. The web and mail schemes get a
        // desktop handler too, so a link that bypassed the opener would show up in m_desktop.urls
        // instead of starting a real program.
        ZQUrlOpener::install(&record_open);
        for (const char* scheme : {"vedariruzozod", "ftp", "mailto", "https", "http"})
            QDesktopServices::setUrlHandler(scheme, &m_desktop, "record");
        QVERIFY(m_dir.isValid());
        // The file is closed, and its content flushed to disk, when this local object is destroyed
        // at the end of the function. file_links_load_in_place() reads it later.
        QFile page(m_dir.path() + "/second.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>The second page</p></body></html>");
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase() while m_desktop still exists, so no handler is left pointing at a
        // destroyed object. The list of schemes must match the one used there.
        ZQUrlOpener::install(nullptr);
        for (const char* scheme : {"vedariruzozod", "ftp", "mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init()
    {
        // Qt Test runs init() before each test function and before each row of a data table, so
        // the links of one row cannot reach the comparison of the next.
        g_opened.clear();
        m_desktop.urls.clear();
    }

    void rerender_keeps_the_scroll_position()
    {
        ZQTextBrowserQt browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        std::unique_ptr<ZQMarkupPage> longPage(lines_page(300));
        zq_browser_show_markup(&browser, *longPage);
        QScrollBar* bar = browser.verticalScrollBar();
        QVERIFY(bar->maximum() > 1000);
        // Half of the range leaves room on both sides, so a jump to the top or to the end would be
        // noticed.
        const int middle = bar->maximum() / 2;
        bar->setSliderPosition(middle);
        // The same number of one-line paragraphs keeps the range alike, so the position must come
        // back exactly, not merely clamped.
        std::unique_ptr<ZQMarkupPage> changed(lines_page(300, "Entry"));
        zq_browser_show_markup(&browser, *changed);
        QVERIFY(browser.toPlainText().startsWith("Entry 0"));
        QCOMPARE(bar->sliderPosition(), middle);
        zq_browser_set_text(&browser, std::string("<p>") + std::string(3000, 'x') + " <b>y</b></p>");
        // The new range depends on how the long word is laid out, so the expected value allows for
        // both cases: the old position if it still fits, otherwise the new maximum.
        QCOMPARE(bar->sliderPosition(), std::min(middle, bar->maximum()));
        // A shorter page clamps the position to its range.
        std::unique_ptr<ZQMarkupPage> shortPage(lines_page(20));
        zq_browser_show_markup(&browser, *shortPage);
        QVERIFY(bar->maximum() < middle);
        QCOMPARE(bar->sliderPosition(), bar->maximum());
    }

    void set_text_formats_only_tagged_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("bold");
        QTest::newRow("tags") << "<b>Buy</b> milk" << "Buy milk" << true;
        // A lone "<" or "&" does not make a text HTML. Read as HTML, the part after "<" could be
        // lost.
        QTest::newRow("plain") << "if a < b then c & d" << "if a < b then c & d" << false;
        // Without a tag the entity stays literal; decoding it would show "Fish & chips".
        QTest::newRow("entity-like") << "Fish &amp; chips" << "Fish &amp; chips" << false;
        QTest::newRow("utf-8") << "Caf\u00e9 \u2013 ok" << "Caf\u00e9 \u2013 ok" << false;
    }
    void set_text_formats_only_tagged_text()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(bool, bold);
        ZQTextBrowserQt browser;
        zq_browser_set_text(&browser, text.toStdString());
        QCOMPARE(browser.toPlainText(), plain);
        QTextCursor first(browser.document());
        // charFormat() describes the character before the cursor, so one step right reads the
        // format of the first character.
        first.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(first.charFormat().fontWeight() == QFont::Bold, bold);
    }

    void context_request_names_the_link()
    {
        ZQTextBrowserQt browser;
        // Under this policy Qt hands the event to the widget's contextMenuEvent(); other policies
        // would emit a signal, show actions or pass the event on.
        browser.setContextMenuPolicy(Qt::DefaultContextMenu);
        browser.resize(400, 200);
        browser.setHtml("<p>Plain words here</p><p><a href=\"https://example.org/plan\">the plan</a></p>");
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QStringList anchors;
        connect(&browser, &ZQTextBrowserQt::contextRequested,
                [&anchors](const QString& anchor, const QPoint&) { anchors << anchor; });
        for (const QString& at : {QString("words"), QString("the plan")}) {
            const QPoint p = point_of(&browser, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, p, browser.viewport()->mapToGlobal(p));
            // The event goes to the viewport, as real mouse events do in a scroll area, and its
            // position is in viewport coordinates.
            QApplication::sendEvent(browser.viewport(), &event);
        }
        // The signal comes for plain words too, with an empty anchor, so a receiver has to test
        // for that before using it as a link.
        QCOMPARE(anchors, (QStringList{"", "https://example.org/plan"}));
    }

    void links_go_where_they_belong_data()
    {
        QTest::addColumn<QString>("href");
        // The answer names the way the question box is closed and is empty where none should
        // appear. The opener and desktop columns hold the URL each recorder should receive, empty
        // for nothing.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("desktop");
        // The escape %20 must reach the opener still encoded, as a decoded blank would change the
        // address.
        QTest::newRow("https") << "https://example.org/a%20b" << "" << false << "https://example.org/a%20b" << "";
        QTest::newRow("http") << "http://example.org/" << "" << false << "http://example.org/" << "";
        QTest::newRow("mailto") << "mailto:me@example.org?subject=Hi" << "" << false
                                << "mailto:me@example.org?subject=Hi" << "";
        // QUrl lowercases the host, so "Note" arrives as "note", while the path "Buy" keeps its
        // case.
        QTest::newRow("own scheme, yes") << "vedariruzozod://Note/Buy" << "yes" << true << ""
                                         << "vedariruzozod://note/Buy";
        QTest::newRow("own scheme, no") << "vedariruzozod://Note/Buy" << "no" << true << "" << "";
        QTest::newRow("own scheme, escape") << "vedariruzozod://Note/Buy" << "escape" << true << "" << "";
        QTest::newRow("ftp, yes") << "ftp://example.org/f" << "yes" << true << "" << "ftp://example.org/f";
        // An ordinary mailto link opens unasked, but one with an attach parameter must ask first,
        // and the answer no opens nothing.
        QTest::newRow("mail with attachment") << "mailto:me@example.org?attach=/home/me/.ssh/id" << "no" << true
                                              << "" << "";
    }
    void links_go_where_they_belong()
    {
        QFETCH(QString, href);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QString, opener);
        QFETCH(QString, desktop);
        ZQTextBrowserQt browser;
        browser.resize(400, 200);
        browser.setHtml(QString("<p>Open <a href=\"%1\">the link</a> now</p>").arg(href));
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QString question;
        // The timer is set before the click because a modal box holds up the click until it is
        // closed. The callback then runs inside the box's event loop, notes the message and
        // answers it. If no box is up, question stays empty, which is what the rows with asked set
        // to false expect.
        QTimer::singleShot(50, [&] {
            ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->findChild<QLabel*>("messageField")->text();
            if (answer == "yes")
                QTest::mouseClick(box->findChild<QPushButton*>("button1"), Qt::LeftButton);
            else if (answer == "no")
                QTest::mouseClick(box->findChild<QPushButton*>("button2"), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, point_of(&browser, "the link"));
        QCOMPARE(!question.isEmpty(), asked);
        // The question has to show the address in QUrl's display form, so the comparison uses that
        // form and not the raw href; for the own scheme it contains "note", not "Note".
        if (asked)
            QVERIFY2(question.contains(QUrl(href).toDisplayString()), qPrintable(question));
        // Whole lists are compared, so a link opened twice, or by both ways at once, fails as
        // well.
        QCOMPARE(g_opened, opener.isEmpty() ? QStringList() : QStringList{opener});
        QCOMPARE(m_desktop.urls, desktop.isEmpty() ? QStringList() : QStringList{desktop});
        // The page itself stays.
        QVERIFY(browser.toPlainText().contains("the link"));
    }

    void file_links_load_in_place()
    {
        ZQTextBrowserQt browser;
        browser.resize(400, 200);
        const QUrl target = QUrl::fromLocalFile(m_dir.path() + "/second.html");
        browser.setHtml(QString("<p>Read <a href=\"%1\">the next page</a></p>").arg(target.toString()));
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, point_of(&browser, "the next page"));
        // A file link replaces the page and becomes the browser's source, and neither recorder may
        // see it.
        QCOMPARE(browser.source(), target);
        QCOMPARE(browser.toPlainText(), QString("The second page"));
        QVERIFY(g_opened.isEmpty() && m_desktop.urls.isEmpty());
    }

    void a_receiver_may_keep_the_link()
    {
        ZQTextBrowserQt browser;
        browser.resize(400, 200);
        browser.setHtml("<p><a href=\"https://example.org/x\">Show Details</a></p>");
        // A receiver that replaces the page during anchorClicked has dealt with the link itself.
        // The https address would otherwise go to the opener, as the "https" row above shows, so
        // an empty g_opened proves that this step was skipped.
        connect(&browser, &QTextBrowser::anchorClicked, &browser,
                [&browser](const QUrl&) { browser.setHtml("<p>Details shown</p>"); });
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, point_of(&browser, "Show Details"));
        QCOMPARE(browser.toPlainText(), QString("Details shown"));
        QVERIFY(g_opened.isEmpty());
    }

    void selection_keeps_read_only_and_the_keyboard_free()
    {
        QWidget window;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        // The layout gives both widgets the window as parent, and the window deletes them.
        ZQTextBrowserQt* browser = new ZQTextBrowserQt;
        QLineEdit* field = new QLineEdit;
        layout->addWidget(browser);
        layout->addWidget(field);
        browser->setPlainText("Plan the week");
        window.show();
        // Keyboard focus needs an active window, not just an exposed one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(browser->focusPolicy(), Qt::ClickFocus);
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(browser->textCursor().hasSelection());
        QVERIFY(browser->isReadOnly());
        QVERIFY(QWidget::keyboardGrabber() == nullptr);
        // A known old value makes sure that the text compared below came from Ctrl+C and not from
        // an earlier copy.
        QApplication::clipboard()->setText("old");
        QTest::keyClick(browser, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("Plan the week"));
        field->setFocus();
        // The keys go to whichever widget has the focus, not directly to the field, so the check
        // fails if the browser holds on to it.
        QTest::keyClicks(QApplication::focusWidget(), "xy");
        QCOMPARE(field->text(), QString("xy"));
        QCOMPARE(browser->toPlainText(), QString("Plan the week"));
    }

    void rendered_page_picture()
    {
        ZQMarkupPage page;
        page.set_title("Write the report");
        page.add_element(new ZQMarkupParagraph("Write the report", 1, 0));
        ZQMarkupParagraph* line = new ZQMarkupParagraph;
        line->add_element(new ZQMarkupTextElement("Due "));
        ZQMarkupTextElement* due = new ZQMarkupTextElement("Friday 18 December");
        due->set_bold(true);
        line->add_element(due);
        line->add_element(new ZQMarkupTextElement(", planned for 2:30 of work. "));
        ZQMarkupTextElement* link = new ZQMarkupTextElement("Show Related");
        link->set_link("Show Related");
        line->add_element(link);
        page.add_element(line);
        ZQMarkupTable* table = new ZQMarkupTable;
        table->set_header("Session", 0);
        table->set_header("Planned", 1);
        // The numbers are column, then row: "Session" heads column 0, and the planned time of the
        // first row is at 1, 0.
        table->set_cell("Tue 15 Dec", 0, 0);
        table->set_cell("09:00 - 10:30", 1, 0);
        table->set_cell("Wed 16 Dec", 0, 1);
        table->set_cell("14:00 - 15:00", 1, 1);
        page.add_element(table);
        page.add_element(new ZQMarkupParagraph("Notes: ask <Anna> about the figures & the charts.", 0, 0));
        ZQTextBrowserQt browser;
        browser.resize(480, 300);
        zq_browser_show_markup(&browser, page);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // The angle brackets and the ampersand were added as plain text, so they must be escaped
        // on the way to HTML; otherwise "<Anna>" would vanish as an unknown tag.
        QVERIFY(browser.toPlainText().contains("ask <Anna> about"));
        zq_save_screen(&browser, "textbrowser_markup_page");
    }

    void delegate_sizes_rich_cells_unwrapped()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem("Buy milk"));
        model.appendRow(new QStandardItem("<b>Buy</b> milk and bread for the weekend"));
        ZQHtmlDelegateQt delegate;
        QStyledItemDelegate standard;
        QStyleOptionViewItem option;
        // The cell is only 40 pixels wide, much narrower than the rich text, so a size hint that
        // wrapped to the cell would give itself away.
        option.rect = QRect(0, 0, 40, 20);
        const QModelIndex plain = model.index(0, 0);
        const QModelIndex rich = model.index(1, 0);
        // Cells without tags must be sized exactly as by Qt's standard delegate.
        QCOMPARE(delegate.sizeHint(option, plain), standard.sizeHint(option, plain));
        QTextDocument laid;
        laid.setHtml(rich.data().toString());
        const QSize hint = delegate.sizeHint(option, rich);
        // No text width is set on the document, so its ideal width is that of the unwrapped line.
        // Both numbers are cut to whole pixels, and the expected value has to cut them the same
        // way.
        QCOMPARE(hint, QSize(int(laid.idealWidth()), int(laid.size().height())));
        QTextDocument oneLine;
        oneLine.setHtml("<b>Buy</b>");
        // Having the height of a single short bold word proves that the long text stayed on one
        // line.
        QCOMPARE(hint.height(), int(oneLine.size().height()));
        QVERIFY(hint.width() > 40);
        QVERIFY(zq_dump_object(delegate).find("ZQHtmlDelegateQt") != std::string::npos);
    }

    void label_copies_its_selection()
    {
        ZQLabelQt label;
        zq_label_set_text(&label, "Caf\xc3\xa9 opens at nine");
        QCOMPARE(label.text(), QString("Caf\u00e9 opens at nine"));
        QCOMPARE(label.textInteractionFlags(), Qt::TextSelectableByMouse);
        QApplication::clipboard()->setText("old");
        label.copy_pressed();
        // Copying with nothing selected empties the clipboard; it does not leave "old" in place.
        QCOMPARE(QApplication::clipboard()->text(), QString());
        label.select_all_pressed();
        label.copy_pressed();
        QCOMPARE(QApplication::clipboard()->text(), QString("Caf\u00e9 opens at nine"));
    }
};

QTEST_MAIN(TestTextViewQt)
#include "tst_textviewqt.moc"
