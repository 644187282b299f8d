/*
 * Tests the viewer of the user manual and the lookup of its pages, partly on a small manual
 * written to a temporary folder and partly on the one installed beside the program. initTestCase()
 * writes the fixture pages once, and the tests after it only read them. A test hangs its viewer on
 * a parent widget on the stack, drives it through the buttons or the browser, and reads back the
 * source, title, selected text, history counts and search_index(). One group of tests takes its
 * rows from a scan of the program's own sources, so a page name added there is tested with no
 * change here.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibCore/help/ZQHelp.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QDirIterator>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Neither argument is escaped, so the body may hold markup such as the links of the fixture's home
// page. The title goes in the head: it reaches the viewer's title label but is not part of the
// page text that a search selects from.
QByteArray page(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>\n";
}

// The label is looked up by its object name and used without a null check, so renaming
// "titleLabel" in the viewer crashes these tests instead of failing a comparison.
QString title_of(const ZQHelpViewerQt& viewer)
{
    return viewer.findChild<QLabel*>("titleLabel")->text();
}

QString file_name_of(const QUrl& url)
{
    return QFileInfo(url.path()).fileName();
}

// Every page of the manual that the program's own sources name: help pages
// of the screens and the guides that panels show.
QStringList pages_named_in_the_sources()
{
    // ZQ_TEST_SOURCE_DIR has to name a folder whose parent holds the Lib* and App* folders;
    // absolutePath() resolves the "..".
    const QString root = QDir(qEnvironmentVariable("ZQ_TEST_SOURCE_DIR") + "/..").absolutePath();
    // Takes only a name that fills the whole string literal, in lower case letters, digits and
    // underscores. "quick_tour.html" is captured, while "sub/x.html" and the home page
    // "VEDariruZozod.html" are not.
    const QRegularExpression named("\"([a-z0-9_]+\\.html)\"");
    QStringList pages;
    for (const QString& top : QDir(root).entryList({"Lib*", "App*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDirIterator it(root + "/" + top, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile source(it.next());
            if (!source.open(QIODevice::ReadOnly))
                continue;
            auto match = named.globalMatch(QString::fromUtf8(source.readAll()));
            while (match.hasNext()) {
                const QString page = match.next().captured(1);
                // Several sources may name the same page; keeping it once gives one test row for
                // each page.
                if (!pages.contains(page))
                    pages << page;
            }
        }
    }
    // The directory walk promises no order, so sorting keeps the rows in the same order from run
    // to run.
    pages.sort();
    return pages;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, and QFETCH reads the current row by
// column name, so names and types must agree in both.
class TestHelpViewerQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Holds the fixture manual for the whole run; the folder and its pages are removed when the
    // test object is destroyed.
    QTemporaryDir m_manual;

    QString home() const { return m_manual.path() + "/VEDariruZozod.html"; }

    // On the home page of the fixture manual.
    ZQHelpViewerQt* open_fixture(QWidget* parent)
    {
        // The parent owns the viewer, so one left open goes when the test's stack widget does.
        // With WA_DeleteOnClose a closed viewer is deleted earlier, and a plain pointer to it then
        // dangles; a test that may close one holds it in a QPointer.
        ZQHelpViewerQt* viewer = new ZQHelpViewerQt(parent);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->open_page(home().toStdString(), home().toStdString());
        return viewer;
    }

    // Presses the real button, so the signal connection is tested along with the search. To go on
    // with the same word, the tests click the button directly and leave the field as it is.
    void find_next(ZQHelpViewerQt* viewer, const QString& word)
    {
        viewer->search_field()->setText(word);
        QTest::mouseClick(viewer->find_next_button(), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        // A check that fails in initTestCase() makes Qt Test skip all the other tests, so none of
        // them runs on a half-written fixture.
        QVERIFY(test_install_settings_store("tst_helpviewerqt") != nullptr);
        // Installed before any viewer exists; the search tests then read test_opened_urls() to see
        // that the web link was not opened.
        test_install_url_recorder();
        // The home page links to a web page (never opened by a search), to
        // three pages and to one that is missing; "zebra" is only on the
        // third page, "alpha" on the first and the second.
        QVERIFY(test_write_file(home(), page("Contents",
                                             "<p>Start here.</p>\n"
                                             "<a href=\"https://example.com/zebra\">site</a> <a href=\"a.html\">A</a>\n"
                                             "<a href=\"b.html\">B</a>\n<a href=\"c.html\">C</a> <a href=\"gone.html\">D</a>")));
        QVERIFY(test_write_file(m_manual.path() + "/a.html", page("Alpha page", "<p>alpha one</p>")));
        // "beta" is in the text of this page alone, and just once, which the test of the last page
        // relies on.
        QVERIFY(test_write_file(m_manual.path() + "/b.html", page("Beta page", "<p>beta and alpha</p>")));
        QVERIFY(test_write_file(m_manual.path() + "/c.html", page("Gamma page", "<p>a zebra here</p>")));
    }

    void pages_lie_in_the_doc_folder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        const QString doc = QCoreApplication::applicationDirPath() + "/Doc/";
        QTest::newRow("empty is the home page") << "" << doc + "VEDariruZozod.html";
        QTest::newRow("a page") << "zuvor_query.html" << doc + "zuvor_query.html";
        // Both kinds of untidy separator must come out as one forward slash, so that equal pages
        // get equal paths.
        QTest::newRow("backslashes") << "sub\\x.html" << doc + "sub/x.html";
        QTest::newRow("doubled separators") << "sub//x.html" << doc + "sub/x.html";
    }
    void pages_lie_in_the_doc_folder()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QCOMPARE(QString::fromStdString(ZQHelp::instance()->page_path(page.toStdString())), path);
        // Checked in every row, after page_path(), so asking for some other page must not change
        // the home path.
        QCOMPARE(QString::fromStdString(ZQHelp::instance()->home_path()),
                 QCoreApplication::applicationDirPath() + "/Doc/VEDariruZozod.html");
    }

    // The build puts the manual beside the program.
    void show_help_opens_the_installed_home_page_in_a_new_viewer()
    {
        QWidget parent;
        QVERIFY(QFile::exists(QString::fromStdString(ZQHelp::instance()->home_path())));
        // An empty name means the home page. The second call must open a window of its own and not
        // reuse the first, hence the two viewers below.
        QCOMPARE(ZQHelp::instance()->show_help("", &parent), ZQErrC_ok);
        QCOMPARE(ZQHelp::instance()->show_help("quick_tour.html", &parent), ZQErrC_ok);
        // Children are listed in the order they were added, so at(0) shows the home page and at(1)
        // the tour.
        QList<ZQHelpViewerQt*> viewers = parent.findChildren<ZQHelpViewerQt*>();
        QCOMPARE(viewers.size(), 2);
        ZQHelpViewerQt* first = viewers.at(0);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());
        QCOMPARE(first->windowTitle(), QString("VEDariruZozod Help"));
        QCOMPARE(first->browser()->source(), QUrl::fromLocalFile(QString::fromStdString(ZQHelp::instance()->home_path())));
        QCOMPARE(title_of(*first), QString("VEDariruZozod User Manual: Contents"));
        QVERIFY(first->search_bar()->isHidden());
        QCOMPARE(title_of(*viewers.at(1)), QString("VEDariruZozod User Manual: The quick tour of a screen"));

        // A closed viewer goes, and the other stays.
        QPointer<ZQHelpViewerQt> closed = first;
        ZQButtonBoxQt* bar = first->findChild<ZQButtonBoxQt*>("mButtonBox");
        // The close button is the last item of the bar's layout; counting from the end still finds
        // it when buttons are added before it.
        QWidget* close = bar->inner_layout()->itemAt(bar->inner_layout()->count() - 1)->widget();
        QTest::mouseClick(close, Qt::LeftButton);
        // Deletion on close is only posted as an event. No event loop runs here, so the event has
        // to be delivered by hand before the QPointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QCOMPARE(parent.findChildren<ZQHelpViewerQt*>().size(), 1);
        // So does one closed by the window's own close.
        QPointer<ZQHelpViewerQt> other = viewers.at(1);
        // This way round the button must delete the viewer too, or each manual closed from the
        // window frame would stay in memory until its parent goes.
        other->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(other.isNull());
    }

    void bars_read_left_to_right()
    {
        QWidget parent;
        ZQHelpViewerQt* viewer = open_fixture(&parent);
        ZQButtonBoxQt* bar = viewer->findChild<ZQButtonBoxQt*>("mButtonBox");
        QStringList tips;
        // Layout items that hold no widget, such as a stretch, are passed over, so the list has
        // just the tips of the buttons in their order.
        for (int i = 0; i < bar->inner_layout()->count(); ++i)
            if (QWidget* w = bar->inner_layout()->itemAt(i)->widget())
                tips << w->toolTip();
        QCOMPARE(tips, QStringList({"Go back to the last page.\n(Left)", "Go forward to before you pressed back.\n(Right)",
                                    "Go to the index page.\n(Alt+Home)", "Search in the user manual.\n(Ctrl+F)",
                                    "Close the user manual\n(Esc)"}));
        QCOMPARE(viewer->search_bar()->inner_layout()->itemAt(0)->widget(), viewer->search_field());
        QCOMPARE(viewer->search_bar()->inner_layout()->itemAt(1)->widget(), viewer->find_next_button());
        QVERIFY(viewer->search_field()->clear_button() != nullptr);
    }

    void history_sets_the_buttons_and_the_title()
    {
        QWidget parent;
        ZQHelpViewerQt* viewer = open_fixture(&parent);
        QCOMPARE(title_of(*viewer), QString("VEDariruZozod User Manual: Contents"));
        // On the home page the home button would lead nowhere, so it is off. Back and forward are
        // off as well, because opening the first page leaves no history behind it.
        QVERIFY(!viewer->home_button()->isEnabled());
        QVERIFY(!viewer->back_button()->isEnabled());
        QVERIFY(!viewer->forward_button()->isEnabled());

        // What a click on a link does.
        viewer->browser()->setSource(QUrl("a.html"));
        // The link is relative and is resolved against the page being shown, so only the file name
        // is compared.
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("a.html"));
        QCOMPARE(title_of(*viewer), QString("VEDariruZozod User Manual: Alpha page"));
        QVERIFY(viewer->home_button()->isEnabled());
        QVERIFY(viewer->back_button()->isEnabled());
        QVERIFY(!viewer->forward_button()->isEnabled());

        QTest::mouseClick(viewer->back_button(), Qt::LeftButton);
        QCOMPARE(title_of(*viewer), QString("VEDariruZozod User Manual: Contents"));
        QVERIFY(!viewer->home_button()->isEnabled());
        QVERIFY(viewer->forward_button()->isEnabled());
        QTest::mouseClick(viewer->forward_button(), Qt::LeftButton);
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("a.html"));
        QTest::mouseClick(viewer->home_button(), Qt::LeftButton);
        // Here the whole URL is compared, which shows that home is the page given to open_page()
        // and not another file of that name.
        QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(home()));
        QVERIFY(!viewer->home_button()->isEnabled());
    }

    void a_missing_page_shows_nothing()
    {
        QWidget parent;
        ZQHelpViewerQt* viewer = new ZQHelpViewerQt(&parent);
        const std::string missing = (m_manual.path() + "/none.html").toStdString();
        // A missing file is no error for open_page(). The tests of installed pages therefore also
        // check that the file exists, since ZQErrC_ok alone does not prove it.
        QCOMPARE(viewer->open_page(missing, missing), ZQErrC_ok);
        // With no page title to show, the ": " goes too. The later tests use this: a title that
        // starts with the prefix and its colon belongs to a page that has one.
        QCOMPARE(title_of(*viewer), QString("VEDariruZozod User Manual"));
        QVERIFY(viewer->browser()->toPlainText().isEmpty());
        find_next(viewer, "zebra");
        // The start page is listed even when it cannot be read, and with no links to follow it
        // stays the only entry, so the search ends.
        QCOMPARE(viewer->help_files(), QStringList({QString::fromStdString(missing)}));
    }

    void search_goes_on_through_the_linked_pages()
    {
        QWidget parent;
        ZQHelpViewerQt* viewer = open_fixture(&parent);
        // Item 3 of the bar is the search button; back, forward and home take 0 to 2. A button put
        // in before it would shift this number.
        QTest::mouseClick(viewer->findChild<ZQButtonBoxQt*>("mButtonBox")->inner_layout()->itemAt(3)->widget(),
                          Qt::LeftButton);
        QVERIFY(!viewer->search_bar()->isHidden());
        // The recorded list is shared by all tests, so it is emptied before the searches whose
        // effect is checked.
        test_opened_urls().clear();
        find_next(viewer, "zebra");
        // The start page is listed by the path it was opened with, and links as they are written
        // in the page. The web page and the missing page have entries too, so search_index()
        // counts them.
        QCOMPARE(viewer->help_files(),
                 QStringList({home(), "https://example.com/zebra", "a.html", "b.html", "c.html", "gone.html"}));
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("c.html"));
        QCOMPARE(viewer->browser()->textCursor().selectedText(), QString("zebra"));
        // The index is that of c.html: home 0, web page 1, a.html 2, b.html 3, c.html 4. The
        // search stops there and does not get to gone.html.
        QCOMPARE(viewer->search_index(), 4);
        // Only the page found stays in the history.
        QCOMPARE(viewer->browser()->backwardHistoryCount(), 1);
        QCOMPARE(viewer->browser()->forwardHistoryCount(), 0);
        QVERIFY(test_opened_urls().empty());
        QCOMPARE(title_of(*viewer), QString("VEDariruZozod User Manual: Gamma page"));

        // A word on the current page is found there first, then on the next pages.
        QTest::mouseClick(viewer->home_button(), Qt::LeftButton);
        // The home page has no "alpha", so the first match is on a.html. That page has it once, so
        // the next press has to move on to b.html.
        find_next(viewer, "alpha");
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("a.html"));
        QTest::mouseClick(viewer->find_next_button(), Qt::LeftButton);
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("b.html"));
        QCOMPARE(viewer->browser()->textCursor().selectedText(), QString("alpha"));
        // Home, the zebra page, home again, then the two pages that matched.
        QCOMPARE(viewer->browser()->backwardHistoryCount(), 4);

        // A word that no page has leaves the reader where it was.
        QTest::mouseClick(viewer->home_button(), Qt::LeftButton);
        // Going home again makes this 5. The failed search goes through the whole list, and the
        // same count afterwards shows that no page it tried was left in the history.
        const int back = viewer->browser()->backwardHistoryCount();
        find_next(viewer, "nowhere");
        QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(home()));
        QCOMPARE(viewer->browser()->backwardHistoryCount(), back);
        QVERIFY(test_opened_urls().empty());

        // An empty field searches nothing.
        find_next(viewer, "");
        QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(home()));

        QHBoxLayout* searchRow = viewer->search_bar()->inner_layout();
        QWidget* closeSearch = searchRow->itemAt(searchRow->count() - 1)->widget();
        // The tip proves that the last item is the close button before it is clicked.
        QCOMPARE(closeSearch->toolTip(), QString("Close the search bar.\n(Ctrl+Alt+F)"));
        QTest::mouseClick(closeSearch, Qt::LeftButton);
        QVERIFY(viewer->search_bar()->isHidden());
    }

    void after_the_last_page_only_a_navigation_searches_again_data()
    {
        QTest::addColumn<QString>("navigation");
        QTest::newRow("back") << "back";
        QTest::newRow("home") << "home";
        QTest::newRow("search") << "search";
        QTest::newRow("forward") << "forward";
    }
    // Checks that a search which has run out stays at its end until the reader navigates or starts
    // a search anew. Each row brings the viewer to that end in the same way, then resets it by its
    // own route.
    void after_the_last_page_only_a_navigation_searches_again()
    {
        QFETCH(QString, navigation);
        QWidget parent;
        ZQHelpViewerQt* viewer = open_fixture(&parent);
        viewer->search_pressed();
        find_next(viewer, "beta");
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("b.html"));
        // Nothing further on this page or the pages after it.
        QTest::mouseClick(viewer->find_next_button(), Qt::LeftButton);
        // An index equal to the size of the list, here 6, means that all pages have been tried.
        QCOMPARE(viewer->search_index(), viewer->help_files().size());
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("b.html"));
        // Pressed again: nothing more is searched, still no move.
        QTest::mouseClick(viewer->find_next_button(), Qt::LeftButton);
        // The index must stay at 6 and not grow or wrap round. "beta" stands before the cursor on
        // this very page, so a search that wrapped would find it again.
        QCOMPARE(viewer->search_index(), viewer->help_files().size());
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("b.html"));

        if (navigation == "back") {
            QTest::mouseClick(viewer->back_button(), Qt::LeftButton);
        } else if (navigation == "home") {
            QTest::mouseClick(viewer->home_button(), Qt::LeftButton);
        } else if (navigation == "forward") {
            QTest::mouseClick(viewer->back_button(), Qt::LeftButton);
            // Moves the cursor on the home page, which forward then leaves. The move after forward
            // is the one that counts: from the end of b.html no "beta" lies ahead, so the last
            // find can succeed only by going through the pages from the start.
            viewer->browser()->moveCursor(QTextCursor::End);
            QTest::mouseClick(viewer->forward_button(), Qt::LeftButton);
            viewer->browser()->moveCursor(QTextCursor::End);
        } else {
            viewer->search_pressed();
            // Called directly, so this row does not depend on the window system giving the field
            // the focus.
            viewer->search_focused();
            viewer->browser()->moveCursor(QTextCursor::End);
        }
        // -1 means that no pass through the list is under way, so the next press begins one at the
        // first page.
        QCOMPARE(viewer->search_index(), -1);
        QTest::mouseClick(viewer->find_next_button(), Qt::LeftButton);
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("b.html"));
        QCOMPARE(viewer->browser()->textCursor().selectedText(), QString("beta"));
        QVERIFY(viewer->search_index() >= 0);
    }

    // Return in the search field finds, as Find Next does, and the manual stays open.
    void return_in_the_search_field_finds()
    {
        QWidget parent;
        // Had Return closed the manual, the viewer would be deleted; the QPointer then reads as
        // null and the test fails cleanly instead of using freed memory.
        QPointer<ZQHelpViewerQt> viewer = open_fixture(&parent);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        viewer->activateWindow();
        // A widget gets keyboard focus only in an active window, so the test waits for that before
        // it looks at the focus and types.
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::mouseClick(viewer->findChild<ZQButtonBoxQt*>("mButtonBox")->inner_layout()->itemAt(3)->widget(),
                          Qt::LeftButton);
        QVERIFY(!viewer->search_bar()->isHidden());
        // The focus may come later, through the event loop, so this check is repeated until it
        // holds or times out.
        QTRY_VERIFY(viewer->search_field()->hasFocus());
        QTest::keyClicks(viewer->search_field(), "zebra");
        QTest::keyClick(viewer->search_field(), Qt::Key_Return);
        // Carries out a deletion that Return may have posted. Without this a viewer already closed
        // would still look alive to the check of the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(file_name_of(viewer->browser()->source()), QString("c.html"));
        QCOMPARE(viewer->browser()->textCursor().selectedText(), QString("zebra"));
        // Again on the last page: nothing more is found, and the window still stays.
        QTest::keyClick(viewer->search_field(), Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(viewer && viewer->isVisible());
    }

    // Every page that the program's screens open by name is in the manual
    // installed beside the program, titled, with a text of its own, and
    // reached from the contents, so that a search finds what it says.
    void the_pages_the_screens_name_are_installed_data()
    {
        QTest::addColumn<QString>("page");
        // A fixed list, apart from the scan of the sources below, so these pages stay tested even
        // if the scan no longer finds their names.
        for (const char* name :
             {"zuvor_intro.html",       "project_intro.html",   "zuvor_treeview.html",     "zuvor_dayview.html",
              "zuvor_journalview.html", "zuvor_weekview.html",  "zuvor_monthview.html",    "zuvor_summaryview.html",
              "zuvor_projectview.html", "zuvor_itemview.html",  "zuvor_entryedit.html",    "zuvor_manualplanning.html",
              "zuvor_import.html",      "zuvor_workhours.html", "zuvor_people.html",       "zuvor_dbschema.html",
              "zuvor_spec.html",        "zuvor_query.html",     "zuvor_script.html",       "quick_tour.html",
              "manual_viewer.html",     "prayer_view.html",     "prayer_group_prayer.html"})
            QTest::newRow(name) << name;
    }
    void the_pages_the_screens_name_are_installed()
    {
        QFETCH(QString, page);
        QWidget parent;
        QCOMPARE(ZQHelp::instance()->show_help(page.toStdString(), &parent), ZQErrC_ok);
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        QVERIFY2(QFile::exists(viewer->browser()->source().toLocalFile()), qPrintable(viewer->browser()->source().toString()));
        const QString text = viewer->browser()->toPlainText();
        // A page must have more than 200 characters of visible text, so a stub with just a heading
        // fails; the text is printed with the failure.
        QVERIFY2(text.size() > 200, qPrintable(text));
        QVERIFY2(title_of(*viewer).startsWith("VEDariruZozod User Manual: "), qPrintable(title_of(*viewer)));
        QVERIFY(title_of(*viewer).size() > QString("VEDariruZozod User Manual: ").size());
        // Reached from the contents: the search walks the pages the contents link to.
        QFile contents(QString::fromStdString(ZQHelp::instance()->home_path()));
        QVERIFY(contents.open(QIODevice::ReadOnly));
        // Looks for the exact attribute, as in href="quick_tour.html". A link with an anchor after
        // the name or with single quotes does not count.
        QVERIFY2(contents.readAll().contains("href=\"" + page.toUtf8() + "\""), qPrintable(page));
        if (page == "zuvor_intro.html" || page == "zuvor_entryedit.html") {
            viewer->resize(760, 720);
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QVERIFY(zq_save_screen(viewer, "helpviewer_" + QFileInfo(page).baseName()));
        }
    }

    // Every page named anywhere in the program's sources is installed and has
    // a text: a help page is titled and reached from the contents, a guide
    // fills its pink panel.
    void every_page_the_sources_name_is_there_data()
    {
        QTest::addColumn<QString>("page");
        // The first row checks the scan itself.
        QTest::newRow("the scan") << QString();
        for (const QString& name : pages_named_in_the_sources())
            QTest::newRow(qPrintable(name)) << name;
    }
    void every_page_the_sources_name_is_there()
    {
        QFETCH(QString, page);
        if (page.isEmpty()) {
            const QStringList pages = pages_named_in_the_sources();
            // These names must be among those found, so a wrong root folder or a pattern that no
            // longer matches shows up here.
            for (const char* known : {"prayer_guide_urgency.html", "person_edit.html", "cal_meals.html", "fin_balance.html",
                                      "zuvor_intro.html", "guide_select.html"})
                QVERIFY2(pages.contains(known), known);
            return;
        }
        const QFileInfo file(QString::fromStdString(ZQHelp::instance()->page_path(page.toStdString())));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        // The word may stand anywhere in the name: both "prayer_guide_urgency.html" and
        // "guide_select.html" are guides. They are shown in a panel, so the checks of title and
        // contents link below do not apply to them.
        if (page.contains("guide")) {
            ZQGuideFormQt guide;
            QCOMPARE(guide.show_guide(page.toStdString(), false), ZQErrC_ok);
            // Runs of spaces and line breaks are reduced to one space before counting, so layout
            // alone cannot reach the 60 characters.
            const QString text = guide.guide_text()->toPlainText().simplified();
            QVERIFY2(text.size() > 60, qPrintable(page + ": " + text));
            return;
        }
        QWidget parent;
        QCOMPARE(ZQHelp::instance()->show_help(page.toStdString(), &parent), ZQErrC_ok);
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        // Canonical paths resolve links and "..", so two spellings of one file compare equal. A
        // missing file would give an empty path on both sides, but isFile() above has ruled that
        // out.
        QCOMPARE(QFileInfo(viewer->browser()->source().toLocalFile()).canonicalFilePath(), file.canonicalFilePath());
        const QString text = viewer->browser()->toPlainText();
        QVERIFY2(text.size() > 200, qPrintable(text));
        QVERIFY2(title_of(*viewer).size() > QString("VEDariruZozod User Manual: ").size(), qPrintable(title_of(*viewer)));
        QFile contents(QString::fromStdString(ZQHelp::instance()->home_path()));
        QVERIFY(contents.open(QIODevice::ReadOnly));
        QVERIFY2(contents.readAll().contains("href=\"" + page.toUtf8() + "\""), qPrintable(page));
        if (page == "prayer_edit.html" || page == "cal_meals.html" || page == "fin_accounts.html") {
            viewer->resize(760, 720);
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QVERIFY(zq_save_screen(viewer, "helpviewer_" + QFileInfo(page).baseName()));
        }
    }

    // A word of the installed manual is found from its contents page.
    void the_installed_manual_is_searched()
    {
        QWidget parent;
        QCOMPARE(ZQHelp::instance()->show_help("", &parent), ZQErrC_ok);
        ZQHelpViewerQt* viewer = parent.findChild<ZQHelpViewerQt*>();
        QVERIFY(viewer);
        viewer->search_pressed();
        // The two words are looked for as one phrase, space included, and the selection must cover
        // all of it.
        find_next(viewer, "Create Sibling");
        QVERIFY(viewer->search_index() >= 0);
        QCOMPARE(viewer->browser()->textCursor().selectedText(), QString("Create Sibling"));
    }

    void picture_with_the_search_bar_open()
    {
        QWidget parent;
        ZQHelpViewerQt* viewer = open_fixture(&parent);
        viewer->resize(640, 420);
        viewer->search_pressed();
        // Only fills the field and does not press Find Next, so the picture shows the home page
        // with the search bar open above or below it.
        viewer->search_field()->setText("zebra");
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY(zq_save_screen(viewer, "helpviewer_search"));
    }
};

QTEST_MAIN(TestHelpViewerQt)
#include "tst_helpviewerqt.moc"
