// The main window's exchange of data files, its scripts, the command items
// of entries (and the chain that starts them), the query and search tabs.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/help/ZQHelpViewerQt.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/qt/ImportListQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryFormQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQUrlOpenerQt.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// The desktop's handler for every scheme the tests open: nothing leaves the
// test.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened, as QUrl::toString() spells them. init() empties the
    // list, so a test sees its own openings alone.
    QStringList urls;
    // One list serves both for setting the handlers in initTestCase() and for removing them in
    // cleanupTestCase(). A scheme used by a new test row has to be added here, or its address
    // would go to the real desktop.
    static QStringList schemes() { return {"http", "https", "mailto", "ftp", "file"}; }
public Q_SLOTS:
    // QDesktopServices finds this method by its name, "open", through the meta-object. It
    // therefore has to stay a slot that takes one QUrl, and a rename must be made in
    // initTestCase() too.
    void open(const QUrl& url) { urls << url.toString(); }
};

// Notes every status text the window shows.
class StatusApp : public ZQApplicationQt
{
public:
    // Holds repeated texts as well, and grows until a test or init() clears it.
    QStringList statuses;
    StatusApp()
        : ZQApplicationQt(0, nullptr, "demo", "", ".zqd", "", "", "", "", "", "", "", "", "", "", "", "")
    {
    }
    // The text is noted first and then passed to the base class, so current_status() and the
    // window behave as they would without the recorder.
    void set_status(const std::string& status, double percentage, bool foreground, int delayMicro) override
    {
        statuses << QString::fromStdString(status);
        ZQApplicationQt::set_status(status, percentage, foreground, delayMicro);
    }
};

// What a message or question box showed: its title, its text and its buttons.
struct BoxSeen {
    // Stays 0 when no box came up, which lets a test tell "no question asked" from "question asked
    // and closed".
    int count = 0;
    QString title;
    QString text;
    QStringList buttons;
};

// Answers the next box with the button of that text (none: the box is closed
// unanswered).
void answer_box(BoxSeen& seen, const QString& button)
{
    // This only arms the answer. It must be called before the step that opens the box, because a
    // modal box holds up its caller until it is closed. The lambda keeps a reference to seen, so
    // that object has to outlive the box, while the button text is copied.
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, button](ZQMessageBoxQt* box) {
        ++seen.count;
        seen.title = box->windowTitle();
        // A box may hold several labels, for instance one without text for its icon. Empty ones
        // are skipped, and of the others the last one found is kept.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                seen.text = label->text();
        seen.buttons = zq_button_texts(box);
        // A button that is not found is treated like an empty name: the box is closed. The test
        // then fails on its comparisons instead of hanging in a modal box.
        if (QPushButton* b = button.isEmpty() ? nullptr : zq_bar_button(box, button))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            box->close();
    });
}

} // namespace

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows for the
// slot of the same name. Around each row init() opens a window through the fixture and cleanup()
// closes it, so no row relies on what another did to the window. A test acts through menu actions
// or direct calls, then compares the window and its data with what the recorders noted: m_urls for
// opened addresses, m_app for status texts, m_choosers for file dialogs and BoxSeen for message
// boxes.
class TestZuvorMainExchange : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Owns the way to the window, its data and the ids of its sample tasks. f.tasks and f.task(i)
    // count from 0: "Design the hull", "Order the timber", "Launch".
    ZuvorMainWindowFixture f;
    // Null until initTestCase() creates it; init() and the tests use it without a check.
    StatusApp* m_app = nullptr;
    UrlRecorder m_urls;
    // The file dialogs asked for since init(), with their title and filter. No real dialog opens
    // while the handler set in init() is in place.
    QList<ZQFileSelectQt::StandardRequest> m_choosers;
    // The path the replaced file dialog answers with. It is empty after init(), so a test that
    // needs a file sets it before triggering the action.
    QString m_chosen;

    // Reads the fixture anew at each call, since the window is another one for each test row. Do
    // not keep the returned pointer beyond a row.
    ZuvorMainQt* w() { return f.window; }
    void select(std::initializer_list<ZQId> ids) { w()->set_selection(f.ids_of(ids), ZQDate()); }

    void add_query(const char* name, const char* text)
    {
        // A QCOMPARE that fails in a helper leaves the helper, not the test that called it. The
        // test is still reported as failed, but its next lines run without the query.
        std::unique_ptr<ZQQuery> query(f.zuvor().new_query());
        query->set_name(name);
        query->set_text(text);
        QCOMPARE(f.zuvor().add_query(query), int(ZQErrC_ok));
    }

    // The window open on the file, if any.
    static ZuvorMainQt* window_on(const QString& file)
    {
        // An import opens its copy in a further window that the fixture does not hold, so the
        // search goes through all top-level widgets. The names are compared as plain text, so the
        // path has to be spelled just as the database reports it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<ZuvorMainQt*>(top))
                if (QString::fromStdString(window->database()->file_name()) == file)
                    return window;
        return nullptr;
    }
    static QStringList root_summaries(const Zuvor& zuvor)
    {
        // Left in the order of the file, not sorted, so a comparison also checks that the order of
        // the entries was kept.
        QStringList summaries;
        for (int i = 0; i < zuvor.root_entry_count(); ++i)
            summaries << QString::fromStdString(zuvor.get_root_entry(i)->summary());
        return summaries;
    }

    void set_commands(ZuvorEntry* e, const QString& commands)
    {
        e->get_command().set_commands(commands.toStdString());
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
    }

    // The run marks of the entry's commands, in order.
    static QList<bool> executed(ZuvorEntry* e)
    {
        QList<bool> marks;
        // A text that does not parse gives an empty list. That differs from the expected marks of
        // every test here, so it shows up as a failure.
        if (e->get_command().parse() != ZQErrC_ok)
            return marks;
        const auto& list = e->get_command().get_commands();
        for (int i = 0; i < list.count(); ++i)
            marks << list.get(i)->is_executed();
        return marks;
    }

    int run_command(ZuvorEntry* e, int index)
    {
        // Runs the command the way the window's own action does. The entry is named by its id, so
        // the caller need not select it first. The index counts from 0 and travels as a ZQId in a
        // list, as entry ids do.
        ZuvorActionParam param = w()->make_action_param();
        param.m_selectedCmd = f.ids_of({ZQId(index)});
        bool stop = false;
        return w()->do_ui_action("CommandRun", param, ZQId(e->id()), true, stop);
    }

    static QStringList first_column(ZQQueryResultQt* view)
    {
        QStringList texts;
        QTableWidget* table = view->table();
        // A result can show its first field in the vertical header instead of in column 0. Reading
        // whichever is in use keeps the callers independent of that layout.
        const bool headers = !table->verticalHeader()->isHidden();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* cell = headers ? table->verticalHeaderItem(row) : table->item(row, 0);
            // A missing cell adds an empty text, so the list is as long as the table has rows and
            // an unexpected blank row is noticed.
            texts << (cell ? cell->text() : QString());
        }
        // Sorting frees the tests from the order of the result rows. Expected lists must therefore
        // be written in alphabetical order: "Launch" comes before "Order the timber", though it is
        // the later task.
        texts.sort();
        return texts;
    }

    int query_tab_count()
    {
        // Stored queries and searches both show their result in a ZQQueryResultQt, so tabs of
        // either kind are counted.
        int n = 0;
        for (int i = 0; i < w()->mainTab->count(); ++i)
            if (qobject_cast<ZQQueryResultQt*>(w()->mainTab->widget(i)))
                ++n;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        m_app = new StatusApp;
        QVERIFY(test_install_settings_store("tst_zuvormainexchange"));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        // The opener hands addresses to QDesktopServices, and the handlers set next catch them
        // there. Together they make an opened address end up in m_urls.
        ZQUrlOpenerQt::install();
        for (const QString& scheme : UrlRecorder::schemes())
            QDesktopServices::setUrlHandler(scheme, &m_urls, "open");
        // Has to be set before the first init(), which opens the fixture's window.
        f.home = &m_home;
    }

    void init()
    {
        // The window is opened first and the recorders are emptied afterwards, so status texts
        // from opening it do not count as results of the test.
        QVERIFY(f.open());
        m_urls.urls.clear();
        m_app->statuses.clear();
        m_choosers.clear();
        m_chosen.clear();
        // The lambda reads m_chosen when a dialog is asked for, not now, so a test can set or
        // change the path at any time before that.
        ZQFileSelectQt::set_standard_dialog([this](const ZQFileSelectQt::StandardRequest& r) {
            m_choosers << r;
            return m_chosen.toStdString();
        });
    }

    void cleanup()
    {
        // An empty function takes the replacement out again; the lambda refers to this object and
        // should not stay behind it.
        ZQFileSelectQt::set_standard_dialog({});
        f.close_with_dialogs();
    }

    void cleanupTestCase()
    {
        // The handlers point at m_urls, a member of this object, so they are removed before it
        // goes away.
        for (const QString& scheme : UrlRecorder::schemes())
            QDesktopServices::unsetUrlHandler(scheme);
        ZQUrlOpener::install(nullptr);
        ZuvorMainWindowFixture::end_suite();
    }

    // Over three selected entries the script runs where an entry has it; a
    // failing run ends the loop, the entries done keeping their change.
    void script_over_the_selection_data()
    {
        // An empty "second" means that the second task gets no script at all; any other text
        // becomes the body of its own Stamp script.
        QTest::addColumn<QString>("entryText");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("statuses");
        const QStringList firstAndThird = {"Running Stamp for Design the hull...", "Running Stamp for Launch..."};
        QTest::newRow("second lacks it") << "Stamp" << QString()
                                         << QStringList({"Stamped", "Order the timber", "Stamped"}) << firstAndThird;
        // The status is set before the script runs, so the failing second task still appears in
        // the list. The third is not reached: it keeps the title "Launch" and has no status line.
        QTest::newRow("second fails") << "Stamp" << "throw 1;"
                                      << QStringList({"Stamped", "Order the timber", "Launch"})
                                      << QStringList({"Running Stamp for Design the hull...",
                                                 "Running Stamp for Order the timber..."});
        // The menu entry as a desktop theme may show it.
        QTest::newRow("accelerator") << "St&amp" << QString()
                                     << QStringList({"Stamped", "Order the timber", "Stamped"}) << firstAndThird;
    }

    void script_over_the_selection()
    {
        QFETCH(QString, entryText);
        QFETCH(QString, second);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, statuses);
        // The first and third tasks have the script in every row; what differs is the one between
        // them.
        for (int i : {0, 2})
            QCOMPARE(f.task(i)->add_script(new ZQDBScript("Stamp", "ZQSet('Title', 'Stamped');")), int(ZQErrC_ok));
        if (!second.isEmpty())
            QCOMPARE(f.task(1)->add_script(new ZQDBScript("Stamp", second.toStdString())), int(ZQErrC_ok));
        QCOMPARE(ZQScriptTrust::trust(f.zuvor()), 0);
        select({ZQId(f.tasks[0]), ZQId(f.tasks[1]), ZQId(f.tasks[2])});
        // The script's name is carried by the action's text alone, so run_script has to be reached
        // through a triggered action. A direct call would give it no name.
        QAction entry(entryText);
        connect(&entry, &QAction::triggered, w(), &ZuvorMainQt::run_script);
        entry.trigger();
        QStringList now;
        for (int i = 0; i < 3; ++i)
            now << QString::fromStdString(f.task(i)->summary());
        QCOMPARE(now, titles);
        // The window may set other status texts during the run; only those of the script loop are
        // compared, with their order.
        QStringList running = m_app->statuses.filter("Running ");
        QCOMPARE(running, statuses);
    }

    // "macro:" runs the entry's script and marks the command; an unknown
    // name changes nothing but still updates and redraws the window.
    void macro_command_data()
    {
        QTest::addColumn<QString>("script");
        // Serves two checks: the command's mark, and whether the title became "Stamped".
        QTest::addColumn<bool>("ran");
        QTest::newRow("known") << "Stamp" << true;
        QTest::newRow("unknown") << "Nope" << false;
    }

    void macro_command()
    {
        QFETCH(QString, script);
        QFETCH(bool, ran);
        QCOMPARE(f.task(0)->add_script(new ZQDBScript("Stamp", "ZQSet('Title', 'Stamped');")), int(ZQErrC_ok));
        QCOMPARE(ZQScriptTrust::trust(f.zuvor()), 0);
        set_commands(f.task(0), "Run,macro:" + script);
        // The tree is made current and brought up to date first. The summary changed after that is
        // then stale in the tree, and the later check of the row proves that the command itself
        // caused a redraw.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        // Behind the window's back: only a redraw shows it in the tree.
        f.task(1)->set_summary("Order the oak");
        // An unknown script name is no error for the caller: both rows expect ok, and they differ
        // in the mark and the title.
        QCOMPARE(run_command(f.task(0), 0), int(ZQErrC_ok));
        QCOMPARE(executed(f.task(0)), QList<bool>({ran}));
        QCOMPARE(f.task(0)->summary() == "Stamped", ran);
        QTreeWidgetItem* row = w()->treeView->find_item(ZQId(f.tasks[1]));
        QVERIFY(row);
        QCOMPARE(row->text(0), QString("Order the oak"));
        // "macro:" has the look of an address scheme, but must not reach the URL opener.
        QVERIFY(m_urls.urls.isEmpty());
    }

    // Web and plain mail addresses open at once; any other address asks
    // first; a reminder is only marked; a text that is no address is refused.
    void entry_command_data()
    {
        // In the rows, "press" is the button to click, with an empty text for closing the box. An
        // empty "title" means that no box is expected, and an empty "opened" that no address may
        // be opened.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("reminder") << "reminder:x"
                                  << "" << true << ""
                                  << ""
                                  << "";
        QTest::newRow("web") << "https://example.org/plan"
                             << "" << true << "https://example.org/plan"
                             << ""
                             << "";
        QTest::newRow("mail") << "mailto:ann@example.org"
                              << "" << true << "mailto:ann@example.org"
                              << ""
                              << "";
        QTest::newRow("no address") << "x"
                                    << "OK" << false << ""
                                    << "Invalid URL"
                                    << "The URL \"x\" is not valid.";
        QTest::newRow("other, yes") << "ftp://example.org/hull.pdf"
                                    << "Yes" << true << "ftp://example.org/hull.pdf"
                                    << "Open Link"
                                    << "Open ftp://example.org/hull.pdf?";
        QTest::newRow("local file, no") << "file:///etc/passwd"
                                        << "No" << false << ""
                                        << "Open Link"
                                        << "Open file:///etc/passwd?";
        QTest::newRow("mail with attachment, closed") << "mailto:ann@example.org?attach=/etc/passwd"
                                                      << "" << false << ""
                                                      << "Open Link"
                                                      << "Open mailto:ann@example.org?attach=/etc/passwd?";
    }

    void entry_command()
    {
        QFETCH(QString, command);
        QFETCH(QString, press);
        QFETCH(bool, marked);
        QFETCH(QString, opened);
        QFETCH(QString, title);
        QFETCH(QString, text);
        set_commands(f.task(0), "Go," + command);
        BoxSeen seen;
        // Armed only for rows that expect a box. In the others seen keeps its initial values,
        // which the comparisons below rely on.
        if (!title.isEmpty())
            answer_box(seen, press);
        // A refused address or a No is not an error either; the outcome shows in the mark and in
        // the recorded addresses.
        QCOMPARE(run_command(f.task(0), 0), int(ZQErrC_ok));
        QCOMPARE(executed(f.task(0)), QList<bool>({marked}));
        QCOMPARE(m_urls.urls, opened.isEmpty() ? QStringList() : QStringList({opened}));
        QCOMPARE(seen.count, title.isEmpty() ? 0 : 1);
        // An untouched BoxSeen holds null strings. QString treats null and empty as equal, so
        // these lines hold for the rows without a box too.
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        if (title == "Open Link")
            QCOMPARE(seen.buttons, QStringList({"No", "Yes"}));
    }

    // Starting a session runs the auto-start commands: a web page at once,
    // another address once the user agreed (asked once only); a No ends the
    // chain.
    void auto_start_chain_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("yes") << "Yes"
                             << QStringList({"https://example.org/a", "ftp://example.org/b", "mailto:ann@example.org"})
                             << QList<bool>({true, true, true});
        // Web opens without a question and is marked. The No at Files leaves that one unmarked and
        // ends the chain, so Mail is not opened, though a plain mail address needs no consent.
        QTest::newRow("no") << "No" << QStringList({"https://example.org/a"}) << QList<bool>({true, false, false});
    }

    void auto_start_chain()
    {
        QFETCH(QString, press);
        QFETCH(QStringList, opened);
        QFETCH(QList<bool>, marks);
        // "@AUTOSTART" is a switch and not a command: three marks are expected, for Web, Files and
        // Mail.
        set_commands(f.task(0), "@AUTOSTART;Web,https://example.org/a;Files,ftp://example.org/b;"
                                "Mail,mailto:ann@example.org");
        select({ZQId(f.tasks[0])});
        BoxSeen seen;
        // One answer is armed because only the ftp address may ask; the web and mail addresses go
        // through without a box.
        answer_box(seen, press);
        ZuvorActionParam param = w()->make_action_param();
        QCOMPARE(w()->execute("StartSession", &param, std::string()), int(ZQErrC_ok));
        QCOMPARE(m_urls.urls, opened);
        QCOMPARE(executed(f.task(0)), marks);
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString("Open ftp://example.org/b?"));
        // No second question was left waiting (nothing to wait for: a while proves it).
        QTest::qWait(50);
        QCOMPARE(seen.count, 1);
    }

    // A query opened twice keeps one tab, recorded once, whose rows select
    // in the window; the prompt values given reach the query.
    void query_tab_is_reused()
    {
        // The condition "ID greater than 0" lets all three sample tasks through. The Id field
        // gives a result row its link to an entry, which the selection check at the end depends
        // on.
        add_query("Titles", "Condition: From=e, Value=ID, GreaterThan=0;\n"
                            "Field: Title=Title, From=e, Value=Title;\n"
                            "Field: Title=Id, From=e, Value=ID;\n");
        // Counted beforehand, so the later check speaks of one tab more and not of a fixed total.
        const int before = query_tab_count();
        QCOMPARE(w()->open_query_tab("Titles", {}), int(ZQErrC_ok));
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Launch", "Order the timber"}));
        QCOMPARE(w()->tab_history().count(view), 1);
        // Leaving the tab replaces its place in the history; coming back
        // to the kept tab records it no second time.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(w()->open_query_tab("Titles", {}), int(ZQErrC_ok));
        QCOMPARE(query_tab_count(), before + 1);
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(view));
        QVERIFY(w()->tab_history().count(view) <= 1);
        QVERIFY(!w()->mainTab->tabIcon(w()->mainTab->indexOf(view)).pixmap(16, 16).isNull());

        // A row picked in the result is the window's selection.
        view->table()->selectRow(0);
        QCOMPARE(w()->selection().size(), 1);
        // The expected title is read from the picked row itself, so the check holds whichever task
        // the query lists first.
        const QString picked = view->table()->item(0, 0)->text();
        QCOMPARE(QString::fromStdString(f.zuvor().find_entry(w()->selection().first_id())->summary()), picked);
        zq_save_screen(w(), "zuvormain_exchange_query_tab");
    }

    // Recalculate says so while it runs, recalculates, runs the shown query
    // again and ends with the done picture on its button.
    void recalculate_runs_everything_again()
    {
        add_query("Titles", "Condition: From=e, Value=ID, GreaterThan=0;\n"
                            "Field: Title=Title, From=e, Value=Title;\n"
                            "Field: Title=Id, From=e, Value=ID;\n");
        QCOMPARE(w()->open_query_tab("Titles", {}), int(ZQErrC_ok));
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Launch", "Order the timber"}));
        // Changed directly in the data, so the result on show still says "Design the hull" until
        // the query runs again.
        f.task(0)->set_summary("Paint the deck");
        const int runs = f.zuvor().get_recalculate_mgr().recalc_count();
        // Cleared so that the text looked for below can only come from this recalculation.
        m_app->statuses.clear();
        w()->actionRecalculate->trigger();
        QVERIFY2(m_app->statuses.contains("Full Recalculate..."), qPrintable(m_app->statuses.join(" | ")));
        QVERIFY(m_app->current_status() != "Full Recalculate...");
        // Asks for at least one further run and not for exactly one, so extra recalculations do
        // not fail the test.
        QVERIFY(f.zuvor().get_recalculate_mgr().recalc_count() > runs);
        QCOMPARE(first_column(view),
                 QStringList({"Launch", "Order the timber", "Paint the deck"}));
        // QIcon has no comparison of its own, so both icons are drawn at the same size and
        // compared as images.
        QCOMPARE(w()->recalc_button()->icon().pixmap(24).toImage(),
                 QIcon(":/images/32/CalculateDone.png").pixmap(24).toImage());
    }

    // Without values the form asks the prompts; values given answer them,
    // with no form. A cancelled form leaves the tab and what it showed.
    void query_prompts()
    {
        // The condition takes the prompt's answer in place of $<Name>. With the preset "Launch"
        // left as it is, one task matches; with "Order the timber" given, the other one does.
        const char* text = "Prompt: Title=Name, Value=Launch;\n"
                           "Field: Title=Title, From=e, Value=Title;\n"
                           "Field: Title=Id, From=e, Value=ID;\n"
                           "Condition: From=e, Value=Title, Text=$<Name>;\n";
        add_query("Named", text);
        // The same text under a second name, so that it gets a tab of its own beside "Named".
        add_query("Other", text);
        int forms = 0;
        // Arms the answer to the next prompt form, so it has to be called before the query is
        // opened. forms is captured by reference and counts the forms that really came up.
        auto answer = [&forms](bool ok) {
            zq_when_modal_shown<ZQQueryFormQt>([&forms, ok](ZQQueryFormQt* d) {
                ++forms;
                ok ? d->ok_pressed() : d->cancel_pressed();
            });
        };
        answer(true);
        QCOMPARE(w()->open_query_tab("Named", {}), int(ZQErrC_ok));
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        // open_query_tab() may return before the form has been shown and answered, so the count
        // and the rows are waited for.
        QTRY_COMPARE(forms, 1);
        QTRY_COMPARE(first_column(view), QStringList({"Launch"}));

        // A value given is the answer: no form, and the query runs with it.
        QCOMPARE(w()->open_query_tab("Named", {"Order the timber"}), int(ZQErrC_ok));
        QTRY_COMPARE(first_column(view), QStringList({"Order the timber"}));
        QCOMPARE(forms, 1);
        zq_save_screen(w(), "zuvormain_exchange_prompted_query");

        // The form's cancel answer keeps the rows shown.
        w()->complete_query(ZQErrC_okCancel);
        QCOMPARE(first_column(view), QStringList({"Order the timber"}));

        // Cancelled at once, a new query's tab stays, current.
        answer(false);
        QCOMPARE(w()->open_query_tab("Other", {}), int(ZQErrC_ok));
        QTRY_COMPARE(forms, 2);
        // The form gone and its answer arrived.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The form's answer may still be queued when the form is gone. Delivering posted events
        // makes sure that the checks below see the state after the cancel.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        auto* other = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(other && other != view);
        QCOMPARE(w()->query_tab_name(other), std::string("Other"));
        // The two tabs are "Named", opened twice, and "Other".
        QCOMPARE(query_tab_count(), 2);
        QCOMPARE(first_column(view), QStringList({"Order the timber"}));
    }

    // With "results page" ticked a search opens a tab of its own, retitled
    // with the phrase, recorded as the newest tab.
    void search_opens_a_results_tab()
    {
        const int tabs = w()->mainTab->count();
        // Sets what is searched, the Title of "e", with no phrase yet. The phrase is typed
        // afterwards, and Return starts the search.
        QCOMPARE(w()->searchField->start_search(&f.zuvor(), "e", "Title", std::string()), int(ZQErrC_ok));
        w()->searchField->tab_check_box()->setChecked(true);
        w()->searchField->search_field()->setText("the");
        QTest::keyClick(w()->searchField->search_field(), Qt::Key_Return);
        QCOMPARE(w()->mainTab->count(), tabs + 1);
        auto* view = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(view);
        const int index = w()->mainTab->indexOf(view);
        QCOMPARE(w()->mainTab->tabText(index), QString("the"));
        QVERIFY(!w()->mainTab->tabIcon(index).pixmap(16, 16).isNull());
        // "the" occurs in two of the three titles; "Launch" does not contain it.
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Order the timber"}));
        QCOMPARE(w()->tab_history().last(), static_cast<QWidget*>(view));
        // A redraw runs no stored query over it.
        QCOMPARE(w()->do_update_display(), int(ZQErrC_ok));
        QCOMPARE(first_column(view), QStringList({"Design the hull", "Order the timber"}));
    }

    // The export choosers: the whole file anywhere, or a zuvor file.
    void export_choosers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("filter");
        QTest::newRow("data file") << "actionExportEntries"
                                   << "*";
        QTest::newRow("zuvor file") << "actionVEDariruZozod"
                                    << "*.zqd";
    }

    void export_choosers()
    {
        QFETCH(QString, action);
        QFETCH(QString, filter);
        m_chosen = m_home.path("files/exported.zqd");
        // A file left by the row before would satisfy the wait below even if this export wrote
        // nothing.
        QFile::remove(m_chosen);
        // The action is looked up by its object name, so renaming it in the window's form breaks
        // the row.
        w()->findChild<QAction*>(action)->trigger();
        QCOMPARE(m_choosers.size(), 1);
        QCOMPARE(QString::fromStdString(m_choosers[0].title), QString("Export As"));
        QCOMPARE(QString::fromStdString(m_choosers[0].filter), filter);
        QTRY_VERIFY(QFile::exists(m_chosen));
        // Existing is not enough: a file that was created but never filled must fail as well.
        QVERIFY(QFile(m_chosen).size() > 0);
    }

    void export_to_the_buffer_only_reports()
    {
        // The box must be armed first, since the export call does not return until it is closed.
        BoxSeen seen;
        answer_box(seen, "OK");
        w()->export_diaryapp_selected();
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Export"));
        QCOMPARE(seen.text, QString("Export to ZQTarvel Zuvor complete.\nYou can "
                                    "now load this data into ZQTarvel Zuvor"));
        QVERIFY(m_choosers.isEmpty());
    }

    void save_and_save_as()
    {
        // Gives the file something to save; without a change the check after the save would prove
        // nothing.
        f.task(1)->set_summary("Order the oak");
        QVERIFY(w()->database()->has_unsaved_changes());
        w()->actionSave->trigger();
        QVERIFY(!w()->database()->has_unsaved_changes());
        // A file that already has a name is saved in place, with no question for a path.
        QVERIFY(m_choosers.isEmpty());

        // The blank in the name is part of the test: the path must come through whole.
        m_chosen = m_home.path("files/saved as.zqd");
        w()->actionSaveAs->trigger();
        QCOMPARE(m_choosers.size(), 1);
        QCOMPARE(QString::fromStdString(m_choosers[0].title), QString("New File Name"));
        QTRY_VERIFY(QFile::exists(m_chosen));
        // After "Save As" the window works on the new file, so later saves go there.
        QCOMPARE(QString::fromStdString(w()->database()->file_name()), m_chosen);
    }

    // "Open" copies the import file into the data folder under its own name,
    // a free one when taken; the loaded file stays as it was.
    void import_opens_a_copy_in_the_data_folder()
    {
        const QString loaded = QString::fromStdString(w()->database()->file_name());
        // Taken before the import, to compare the loaded file byte for byte at the end.
        const QByteArray loadedBytes = test_read_file(loaded);
        m_chosen = f.make_file();
        QVERIFY(!m_chosen.isEmpty());
        const QString folder = QString::fromStdString(ZQApplication::instance()->data_dir());
        const QString name = QString::fromStdString(file_name_part(m_chosen.toStdString()));
        // Cuts the four characters of ".zqd": "plan.zqd" gives "plan", and the second copy is then
        // expected as "plan 2.zqd".
        const QString stem = name.left(name.size() - 4);
        // Both names are freed first. The first pass then gets the plain name, and the second
        // finds it taken by the first and must move on to " 2".
        QFile::remove(folder + "/" + name);
        QFile::remove(folder + "/" + stem + " 2.zqd");
        for (const QString& expected : {folder + "/" + name, folder + "/" + stem + " 2.zqd"}) {
            // Emptied in each pass, as the size check below expects exactly one dialog per import.
            m_choosers.clear();
            BoxSeen seen;
            answer_box(seen, "Open");
            w()->actionImportZuvor->trigger();
            QCOMPARE(m_choosers.size(), 1);
            QCOMPARE(QString::fromStdString(m_choosers[0].title), QString("Zuvor to import"));
            QCOMPARE(QString::fromStdString(m_choosers[0].filter), QString("*.zqd"));
            QCOMPARE(seen.title, QString("Import Type"));
            QTRY_VERIFY(QFile::exists(expected));
            // The copy's window may have started and saved it already: its
            // entries are the chosen file's.
            ZuvorMainQt* opened = nullptr;
            // Tried again until the copy's window exists and has started. The assignment is part
            // of the condition, so opened is the window found by the last try; window_on() gives
            // null before that.
            QTRY_VERIFY((opened = window_on(expected)) && opened->started());
            QCOMPARE(root_summaries(opened->zuvor()), QStringList({"Design the hull", "Order the timber", "Launch"}));
        }
        QCOMPARE(test_read_file(loaded), loadedBytes);
        QCOMPARE(QString::fromStdString(w()->database()->file_name()), loaded);
    }

    // "Merge" brings the other file's entries in and the tree shows them.
    void import_merge_redraws()
    {
        // Another sample file with three top-level entries, which is where the + 3 below comes
        // from: three roots before the merge would make six.
        m_chosen = f.make_file();
        const int roots = f.zuvor().root_entry_count();
        // Makes the tree the shown tab, so that its redraw after the merge can be observed.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        BoxSeen seen;
        answer_box(seen, "Merge");
        w()->actionImportZuvor->trigger();
        QTRY_COMPARE(f.zuvor().root_entry_count(), roots + 3);
        QTRY_COMPARE(w()->treeView->topLevelItemCount(), roots + 3);
    }

    void import_tasks_opens_the_template_list()
    {
        bool shown = false;
        // The list is modal, so the handler has to close it or the test would not go on. Closing
        // it with cancel leaves the data without an import.
        zq_when_modal_shown<ImportListQt>([&shown](ImportListQt* d) {
            shown = true;
            d->close_dialog(ZQErrC_okCancel);
        });
        w()->actionImportTasks->trigger();
        QTRY_VERIFY(shown);
    }

    void manual_opens_over_the_window()
    {
        // Makes sure that the viewer found later was opened by the action. It is looked for among
        // the window's children, so a viewer without this parent would not be found.
        QVERIFY(!w()->findChild<ZQHelpViewerQt*>());
        w()->actionManual->trigger();
        QTRY_VERIFY(w()->findChild<ZQHelpViewerQt*>());
        w()->findChild<ZQHelpViewerQt*>()->close();
    }

    // Only the timesheet tab, when shown, is rebuilt: time recorded meanwhile
    // shows there then.
    void timesheet_tab_refreshes_when_shown()
    {
        // Reads the titles from the row headers at each call, so a result is never older than the
        // check that uses it.
        auto rows = [this] {
            QStringList titles;
            QTableWidget* table = w()->timesheet().table();
            for (int r = 0; r < table->rowCount(); ++r)
                if (QTableWidgetItem* head = table->verticalHeaderItem(r))
                    titles << head->text();
            return titles;
        };
        w()->actionTimesheet->trigger();
        QCOMPARE(w()->mainTab->currentWidget(), static_cast<QWidget*>(&w()->timesheet()));
        QVERIFY(!rows().contains("Order the timber"));
        const ZQDate now = date_now();
        QCOMPARE(f.task(1)->get_spent().record_time(now, ZQDuration(3600), w()->qt_data().user()), int(ZQErrC_ok));

        // With the tree in front, the refresh reports ok but leaves the timesheet alone: the time
        // just recorded for "Order the timber" does not show yet.
        w()->mainTab->setCurrentWidget(w()->treeTab);
        QCOMPARE(w()->refresh_timesheet_tab(), int(ZQErrC_ok));
        QVERIFY(!rows().contains("Order the timber"));
        w()->mainTab->setCurrentWidget(&w()->timesheet());
        QCOMPARE(f.task(2)->get_spent().record_time(now, ZQDuration(1800), w()->qt_data().user()), int(ZQErrC_ok));
        // Recording time does not change the table by itself, even with the timesheet in front. It
        // takes the refresh that follows.
        QVERIFY(!rows().contains("Launch"));
        QCOMPARE(w()->refresh_timesheet_tab(), int(ZQErrC_ok));
        // One refresh brings in both tasks, including the time recorded while the tab was hidden.
        QVERIFY2(rows().contains("Launch") && rows().contains("Order the timber"), qPrintable(rows().join(", ")));
    }

    // A changed schema fills the Query and Script menus again.
    void schema_change_rebuilds_the_menus()
    {
        // Without a stored query the whole Query menu is hidden, so the later check shows a real
        // change.
        QVERIFY(!w()->menuQuery->menuAction()->isVisible());
        add_query("Titles", "Field: Title=Title, From=e, Value=Title;\n");
        QCOMPARE(f.task(0)->add_script(new ZQDBScript("Stamp", "ZQSet('Title', 'x');")), int(ZQErrC_ok));
        // The script belongs to the first task, so that task is selected before the menus are
        // filled.
        select({ZQId(f.tasks[0])});
        // Sent by hand: the changes above were made directly in the data, and the menus are looked
        // at after this signal.
        Q_EMIT w()->schema_changed();
        QVERIFY(w()->menuQuery->menuAction()->isVisible());
        QCOMPARE(w()->menuQuery->actions().size(), 1);
        QCOMPARE(w()->menuQuery->actions().at(0)->text(), QString("Titles"));
        QCOMPARE(w()->menuScript->actions().size(), 1);
        QCOMPARE(w()->menuScript->actions().at(0)->text(), QString("Stamp"));
    }
};

// Supplies main(). The .moc include below it is needed because classes with Q_OBJECT are defined
// in this source file and not in a header.
QTEST_MAIN(TestZuvorMainExchange)
#include "tst_zuvormainexchange.moc"
