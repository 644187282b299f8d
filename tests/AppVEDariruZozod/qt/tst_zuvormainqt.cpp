// The planner's main window as the factory makes it on a data file: what
// construction leaves, the buttons each tab shows, the start after the
// load, the notification kinds, the application menu and closing.
#include "tests/support/ZQTestSupport.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/db/ZQLoadProgress.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QtTest>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A desktop's screen, 1600 x 1000 in the window's pixels at any
// QT_SCALE_FACTOR, the primary one while the scope lives (the offscreen one
// is 800 x 600 device pixels, smaller than the window's form). It has no
// cursor: QTest::mouseMove does nothing on it.
class DesktopScreen : public QPlatformScreen
{
public:
    // The platform plugin interface wants device pixels, which Qt divides by the scale factor.
    // With QT_SCALE_FACTOR=1.5 this returns 2400 x 1500, and windows see 1600 x 1000 again.
    QRect geometry() const override
    {
        bool set = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        // An unset variable, text that is no number, zero or a negative factor counts as 1, so the
        // screen cannot come out empty or inverted.
        const double scale = set && factor > 0 ? factor : 1.0;
        return QRect(0, 0, qRound(1600 * scale), qRound(1000 * scale));
    }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
};

// Scope guard for the screen. It has to exist before the window is opened, since the start fits
// the window to its screen, and the tests close the window before the scope ends. Qt takes the raw
// pointer over, so there is no delete here.
struct DesktopScreenScope {
    DesktopScreen* screen = new DesktopScreen;
    // The second argument makes the screen the primary one, where a window with no stored position
    // opens.
    DesktopScreenScope() { QWindowSystemInterface::handleScreenAdded(screen, true); }
    // Deletes the screen; its windows go to the offscreen one.
    ~DesktopScreenScope() { QWindowSystemInterface::handleScreenRemoved(screen); }
    // A copy would hold the same pointer and hand the screen to handleScreenRemoved() a second
    // time.
    DesktopScreenScope(const DesktopScreenScope&) = delete;
    DesktopScreenScope& operator=(const DesktopScreenScope&) = delete;
};

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

// Writes to the one ZQParam instance that the tests share, so a value stays in force for later
// tests until it is written again. A test that depends on a setting therefore sets it first. A
// failed QCOMPARE returns from this helper, not from the test that called it, which goes on marked
// as failed.
void set(const std::string& key, const std::string& value)
{
    QCOMPARE(ZQParam::instance()->set_system(key, value), int(ZQErrC_ok));
}

// The fallback is a text that no test here stores, so a key that was not written shows up as a
// mismatch instead of passing for an empty value.
std::string stored(const std::string& key)
{
    return ZQParam::instance()->get_system(key, "<none>");
}

// No geometry from an earlier window: the test's size holds.
void forget_geometry(const std::string& name)
{
    // The keys are the window's name with the suffix, such as "ZuvorMainQt.width". They are
    // overwritten with an empty text, which the tests use to mean nothing stored.
    for (const char* key : {".x", ".y", ".width", ".height", ".max"})
        set(name + key, "");
}

// What make_file() varies. The defaults describe a file already set up for one person, so opening
// it brings no welcome dialog; a test changes just the field it is about.
struct FileShape {
    bool setUp = true;
    bool severalPeople = false;
};

// Stands in for a tray that can show messages. It is a plain function because its address is
// passed to set_tray_messages_check(), where nullptr means no such check.
bool tray_shows_messages()
{
    return true;
}

} // namespace

// The tests build windows in two ways. Some put a ZuvorMainQt on the stack over a Zuvor and see
// what construction or one call does. The others write a file with make_file(), let open_window()
// take it through the factory and the load, and end with close_window(), which deletes the window.
// The home folder, the clock and the stored settings are shared by all tests, so what one test
// leaves there the next one meets.
class TestZuvorMainQt : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // Optional so that the test clock begins in initTestCase(), after the home folder is checked,
    // and ends in cleanupTestCase(), after the last windows are gone.
    std::optional<ZQTestClock> m_clock;
    // Raised before each use, so the first file is plan1.zqd and no test opens a file that another
    // one has changed.
    int m_files = 0;

    // A data file with an owner, one task and the shape's settings.
    QString make_file(const FileShape& shape)
    {
        const QString path = m_home.path(QString("files/plan%1.zqd").arg(++m_files));
        QDir().mkpath(m_home.path("files"));
        // Lives until the function returns, so the file is written and let go before open_window()
        // reads it. Any failure on the way gives an empty path, which callers check with isEmpty()
        // or notice when the window does not open.
        PlannerTestZuvor db(path);
        if (db.status != ZQErrC_ok)
            return QString();
        // The first person in the file. started_window() expects the window to take resource 0 as
        // its current user, and no_user_shuts_down() shows what happens without one.
        if (!db.resource("Ann"))
            return QString();
        if (!db.entry_of_kind("Design the hull", ZQKindTask))
            return QString();
        ZuvorSettings& settings = db.zuvor.get_settings();
        settings.set_is_set_up(shape.setUp);
        settings.set_feature(ZuvorSettings::FeatureMultiplePeople, shape.severalPeople);
        // Comes after the settings are changed: the factory reads the file from disk and would not
        // see what was set after the save.
        if (db.zuvor.save(ZQSave::Stamp) != ZQErrC_ok)
            return QString();
        return path;
    }

    // The factory's window once its file has loaded; null when it did not.
    ZuvorMainQt* open_window(const QString& path, QSize size = QSize(1431, 743))
    {
        forget_geometry("ZuvorMainQt");
        // A known file: the first-run set-up does not ask.
        if (ZQApplication::instance()->add_recent_file(path.toStdString(), 0) != ZQErrC_ok)
            return nullptr;
        ZuvorMainQt* window = nullptr;
        // The window comes back through the last argument. Both a failing code and a null window
        // end the attempt here, before anything is called on it.
        if (ZuvorMainQt::create(path.toStdString(), 0, std::string(), 0, 0, &window) != ZQErrC_ok || !window)
            return nullptr;
        window->set_test_mode(true);
        // Done after create() and before the wait, while the load is still to finish in the event
        // loop. The start then works with this width, on which the details panel depends.
        window->resize(size);
        // The window can delete itself while the loop runs. The guard then turns null and the
        // condition stays false, so the wait ends in a null result instead of a call on a deleted
        // window.
        QPointer<ZuvorMainQt> guard(window);
        if (!QTest::qWaitFor([&] { return guard && guard->started(); }, 20000))
            return nullptr;
        return window;
    }

    // Closes the window as the user does; true when it went.
    static bool close_window(ZuvorMainQt* window)
    {
        // The factory's windows have WA_DeleteOnClose, so an accepted close posts a deferred
        // delete. If the close is refused, nothing is posted, the guard still points at the window
        // and the result is false; the timesheet and session tests rely on that.
        QPointer<ZuvorMainQt> guard(window);
        window->close();
        // Qt holds deferred deletes back until control returns to the event loop. Sending them
        // here makes the window go before the guard is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(zq_start_dialog_tests("tst_zuvormainqt"));
        // Fixes the time for the whole suite. The session test moves the clock half an hour on and
        // sets it back to Noon afterwards.
        m_clock.emplace(Noon);
        // Under offscreen no tray shows messages; the tests say so whatever the desktop.
        ZQNotifyScheme::set_tray_messages_check(nullptr);
    }

    void cleanupTestCase()
    {
        // Windows already closed go first, then whatever zuvors are left, and the test clock last,
        // so that the clean-up still runs on the test's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZuvorMainQt::delete_zuvors();
        m_clock.reset();
    }

    // Checks the state that construction alone leaves: there is no file, and start_gui() is not
    // called, so started() has to be false at the end.
    void built_window_waits_closed()
    {
        // Declared before the window that points to it, so it is destroyed after the window.
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        window.resize(1431, 743);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mainTab->currentWidget(), static_cast<QWidget*>(window.monthTab));
        QVERIFY(!window.details_wanted());
        // QSplitter reports a collapsed pane with size 0. The panel is thus closed by the
        // splitter, while the tab pane beside it keeps its width.
        QCOMPARE(window.splitter->sizes().value(1), 0);
        QVERIFY(window.splitter->sizes().value(0) > 0);
        // isHidden() reads the widget's own state, so a widget counts as hidden here because it
        // was hidden itself, not because a parent is out of sight.
        for (QWidget* w : std::initializer_list<QWidget*>{window.notifyBar, window.guideForm, window.searchField,
                                                          window.notesBar, window.focusButtonBox, window.buttonBox})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(!window.actionExportBuffer->isVisible());
        QVERIFY(!window.actionImportBuffer->isVisible());
        QVERIFY(window.actionExportEntries->isVisible());
        QVERIFY(window.active_timer().isActive());
        QVERIFY(!window.active_timer().isSingleShot());
        QCOMPARE(window.active_timer().interval(), 1000);
        // The share that applies when none is stored. splitter_share() sees the same value written
        // as "0.650000".
        QCOMPARE(window.splitter_ratio(), 0.65);
        QVERIFY(!window.test_mode());
        QVERIFY(window.can_open_in_new_window());
        QVERIFY(!window.started());
        // The calendar views are the manager's, in this order.
        QCOMPARE(window.calendar_mgr().views(),
                 (std::vector<QObject*>{window.dayView, window.weekView, window.monthView}));
        // The data file's help entries follow the form's.
        QStringList help;
        // Separators are put down as "-", so the comparison covers where the groups divide as well
        // as the order of the entries.
        for (QAction* a : window.menuHelp->actions())
            help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"&About", "-", "User Manual", "New Features", "Feedback"}));
        // The focus bar starts with its label, which has no tip.
        QLabel* label = window.focusButtonBox->findChild<QLabel*>("focusLabel");
        // Ends the test when the label is missing, before the next line would call toolTip() on
        // null.
        QVERIFY(label);
        QVERIFY(label->toolTip().isEmpty());
    }

    void buttons_per_tab_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("daySort");
        QTest::addColumn<bool>("shown");
        // Names a row after its action and tab, and adds the sort order when it is not 0. Without
        // that, the two actionSortDayTime rows for dayTab would share one name. The values are
        // streamed in the order of the columns above, which differs from the order of the
        // parameters: daySort comes last here so that it can have a default.
        auto row = [](const char* action, const char* tab, bool shown, int daySort = 0) {
            QTest::newRow((QString(action) + " in " + tab + (daySort ? " by time" : "")).toUtf8().constData())
                << action << tab << daySort << shown;
        };
        row("actionCut", "treeTab", true);
        row("actionCut", "monthTab", false);
        row("actionPasteAs", "dayTab", false);
        row("actionCollapseTree", "treeTab", true);
        row("actionCollapseTree", "focusTab", false);
        row("actionFirstTask", "focusTab", true);
        row("actionPreviousTask", "treeTab", true);
        row("actionNextTask", "dayTab", false);
        row("actionCalNextDay", "journalTab", true);
        row("actionCalPrevDay", "weekTab", false);
        row("actionMovePlanDown", "dayTab", true);
        row("actionMovePlanUp", "treeTab", false);
        row("actionCalNextWeek", "weekTab", true);
        row("actionCalPrevWeek", "monthTab", false);
        row("actionCalNextMonth", "monthTab", true);
        row("actionCalPrevMonth", "journalTab", false);
        row("actionEditEntry", "weekTab", true);
        row("actionEditEntry", "monthTab", false);
        row("actionCalToday", "monthTab", true);
        row("actionCalToday", "summaryTab", false);
        row("actionCalGoDate", "journalTab", true);
        row("actionCalGoDate", "dayTab", false);
        row("actionPlanMenu", "dayTab", true);
        row("actionPlanMenu", "journalTab", false);
        // The day tab offers the order that is not in force. At 0 the button for sorting by time
        // shows and the one by type does not; at 2 it is the other way round. The treeTab row
        // shows that the order alone is not enough: the tab must fit too.
        row("actionSortDayTime", "dayTab", true, 0);
        row("actionSortDayTime", "dayTab", false, 2);
        row("actionSortDayType", "dayTab", false, 0);
        row("actionSortDayType", "dayTab", true, 2);
        row("actionSortDayType", "treeTab", false, 2);
        // No window has a queryTab from the start; buttons_per_tab() adds one for these rows.
        row("actionCloseTab", "queryTab", true);
        row("actionCloseTab", "treeTab", false);
        row("actionShowHTML", "queryTab", true);
        row("actionShowHTML", "projectTab", false);
        row("actionComplete", "focusTab", false);
        row("actionComplete", "planningTab", true);
        row("actionDetails", "focusTab", false);
        row("actionDetails", "queryTab", true);
        // Not in the table: shown everywhere.
        row("actionDelete", "focusTab", true);
        row("actionRefresh", "queryTab", true);
    }

    // The answer asked by every bar's button of an action.
    void buttons_per_tab()
    {
        QFETCH(QString, action);
        QFETCH(QString, tab);
        QFETCH(int, daySort);
        QFETCH(bool, shown);
        Zuvor zuvor;
        zuvor.get_settings().set_day_sort_order(daySort);
        ZuvorMainQt window(&zuvor);
        // A tab added at run time, as a query's results are.
        auto* queryTab = new QWidget;
        // A bare widget will do, since findChild() below looks the page up by object name.
        // addTab() makes it a child of the tab widget, which then deletes it.
        queryTab->setObjectName("queryTab");
        window.mainTab->addTab(queryTab, "Query");
        QWidget* page = window.mainTab->findChild<QWidget*>(tab);
        // A misspelt tab name in the table stops here, instead of leaving the window on its first
        // tab and testing the wrong page.
        QVERIFY(page);
        window.mainTab->setCurrentWidget(page);
        QAction* a = window.findChild<QAction*>(action);
        QVERIFY(a);
        // Asks the window directly, with no button bar involved. That a bar acts on the answer is
        // checked in bar_button_follows_the_tab().
        QCOMPARE(window.action_visible(a), shown);
    }

    // A bar's button follows the tab: the tree-only Cut hides in the month tab.
    void bar_button_follows_the_tab()
    {
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        window.resize(1431, 743);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ZQButtonQt* cut =
            window.mButtonBox->add_action_button(window.actionCut, ZQButton::AtStart | ZQButton::IconOnly);
        window.mainTab->setCurrentWidget(window.treeTab);
        // The layout is updated by hand after each change of tab, so the check does not depend on
        // when the window would do it by itself.
        QCOMPARE(window.mButtonBox->update_layout(), int(ZQErrC_ok));
        QVERIFY(!cut->isHidden());
        window.mainTab->setCurrentWidget(window.monthTab);
        QCOMPARE(window.mButtonBox->update_layout(), int(ZQErrC_ok));
        QVERIFY(cut->isHidden());
    }

    // An empty store gets the planner's defaults; a stored value stays.
    void factory_writes_defaults_and_intervals()
    {
        // Empty texts stand for settings never stored, while PlanDays gets a real value. After the
        // start the first three have to hold defaults and PlanDays still has to read 14.
        for (const char* key : {"ReminderTime", "EditPasteAs", "DisplayAllSlots"})
            set(key, "");
        set("PlanDays", "14");
        const QString path = make_file(FileShape());
        QVERIFY(!path.isEmpty());
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        QCOMPARE(stored("ReminderTime"), std::string("15"));
        QCOMPARE(stored("PlanDays"), std::string("14"));
        QCOMPARE(stored("EditPasteAs"), std::string("1"));
        QCOMPARE(stored("DisplayAllSlots"), std::string("0"));
        QCOMPARE(window->objectName(), QString("ZuvorMainQt"));
        // close_window() depends on this attribute: without it the closed window would stay alive
        // and each close would look refused.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->mode(), 0);
        QCOMPARE(QString::fromStdString(window->file_name()), path);
        // In milliseconds: 60000 is one minute, and the quiet timer's 300000 below is five
        // minutes.
        QCOMPARE(window->periodic_timer().interval(), 60000);
        QVERIFY(window->periodic_timer().isActive());
        // The first step after the load took the full path and started the quiet timer.
        QCOMPARE(window->quiet_timer().interval(), 300000);
        QCOMPARE(window->interact_interval(), 15000);
        // The window is the action manager of its file and of its actions.
        QCOMPARE(window->zuvor().action_manager(), static_cast<ZQActionMgr*>(window));
        QCOMPARE(window->qt_actions().action_manager(), static_cast<ZQActionMgr*>(window));
        QVERIFY(!window->actionVEDariruZozod->isVisible());
        QVERIFY(!window->actionVEDariruZozodApp->isVisible());
        QVERIFY(close_window(window));
        // Read once more after closing, because the window also writes settings when it closes.
        QCOMPARE(stored("PlanDays"), std::string("14"));
    }

    void started_window_data()
    {
        QTest::addColumn<QString>("storedTab");
        QTest::addColumn<bool>("severalPeople");
        QTest::addColumn<QString>("shownTab");
        QTest::addColumn<int>("tabs");
        // A window for one person has 8 tabs and lacks the project tab; with several people it is
        // the ninth. A stored name that fits no tab falls back to treeTab, just as an empty one
        // does.
        QTest::newRow("no stored tab") << "" << false << "treeTab" << 8;
        QTest::newRow("stored week") << "weekTab" << false << "weekTab" << 8;
        QTest::newRow("stored tab not there") << "noSuchTab" << false << "treeTab" << 8;
        QTest::newRow("several people keep the project tab") << "projectTab" << true << "projectTab" << 9;
    }

    void started_window()
    {
        QFETCH(QString, storedTab);
        QFETCH(bool, severalPeople);
        QFETCH(QString, shownTab);
        QFETCH(int, tabs);
        set("ZuvorMainQt.mainTab.selectedTab", storedTab.toStdString());
        FileShape shape;
        shape.severalPeople = severalPeople;
        const QString path = make_file(shape);
        QVERIFY(!path.isEmpty());
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        QCOMPARE(window->mainTab->currentWidget()->objectName(), shownTab);
        // The history begins with the tab that is shown. The tab that was current during
        // construction, monthTab, has left no trace in it.
        QCOMPARE(window->tab_history(), QList<QWidget*>{window->mainTab->currentWidget()});
        QCOMPARE(window->mainTab->count(), tabs);
        // indexOf() gives -1 for a widget that is not a page, so this checks that the project tab
        // is taken out of the tab widget for one person, not merely disabled.
        QCOMPARE(window->mainTab->indexOf(window->projectTab) >= 0, severalPeople);
        QCOMPARE(window->windowTitle(), QString("VEDariruZozod"));
        QVERIFY(!window->windowIcon().isNull());
        QVERIFY(window->isVisible());
        QVERIFY(!window->buttonBox->isHidden());
        QVERIFY(window->searchField->isHidden());
        QVERIFY(window->notifyBar->isHidden());
        QCOMPARE(window->get_notes_toolbar(), static_cast<ZQNotesToolbarQt*>(window->notesBar));
        // The file's owner is the current user.
        QCOMPARE(window->qt_data().user(), window->zuvor().get_resource(0)->id());
        QCOMPARE(window->treeView->columns(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(window->treeView->m_colSpec.mode(), 1);
        // One picture is enough, so it is saved for a single row. The comparison with a QString
        // goes by the text of the tag, not by its address.
        if (QTest::currentDataTag() == QString("no stored tab"))
            save_screen(window, "zuvormain_started");
        QVERIFY(close_window(window));
        // Has to follow the close, which is what writes the key. For the row "stored tab not
        // there" the unknown name has been replaced by "treeTab".
        QCOMPARE(QString::fromStdString(stored("ZuvorMainQt.mainTab.selectedTab")), shownTab);
    }

    void details_panel_by_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("shown");
        // The panel opens when it is both wanted and there is room for it: 1431 pixels are enough,
        // exactly 1000 are not. An empty setting counts as not wanted.
        QTest::newRow("wide") << 1431 << "1" << true;
        QTest::newRow("1000 pixels") << 1000 << "1" << false;
        QTest::newRow("wide, not wanted") << 1431 << "0" << false;
        // The panel that construction closed stays closed.
        QTest::newRow("wide, nothing stored") << 1431 << "" << false;
    }

    void details_panel_by_width()
    {
        QFETCH(int, width);
        QFETCH(QString, wanted);
        QFETCH(bool, shown);
        set("DetailsView", wanted.toStdString());
        set("SplitterPercentage", "");
        const QString path = make_file(FileShape());
        // Needed for the wide rows: the offscreen screen would cut the window down below the width
        // that the row asks for.
        DesktopScreenScope desktop;
        ZuvorMainQt* window = open_window(path, QSize(width, 743));
        QVERIFY(window);
        // If the window did not keep the width, the row would be testing some other case.
        QCOMPARE(window->width(), width);
        // The flag follows what is shown, not what is stored: in the 1000 pixel row the setting is
        // "1" and details_wanted() is false all the same.
        QCOMPARE(window->details_wanted(), shown);
        QCOMPARE(window->splitter->sizes().value(1) > 0, shown);
        QVERIFY(window->splitter->sizes().value(0) > 0);
        if (shown) {
            const QList<int> sizes = window->splitter->sizes();
            // The share is taken of the two panes together, without the handle, and the fraction
            // is cut off. Panes that add up to 1401 pixels give 910.65, so the left one has 910
            // and the right one 491.
            QCOMPARE(sizes[0], int((sizes[0] + sizes[1]) * 0.65));
        }
        QVERIFY(close_window(window));
    }

    void start_keeps_the_window_within_the_screen_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("800 x 600") << false;
        QTest::newRow("1600 x 1000") << true;
    }

    // With no geometry stored the window opens at its form's size where the
    // screen holds it, else within the screen's available area.
    void start_keeps_the_window_within_the_screen()
    {
        QFETCH(bool, desktop);
        // The pointer makes the screen optional; in the other row it stays null and the offscreen
        // screen is used. It is declared before the window is opened and so outlives it.
        std::unique_ptr<DesktopScreenScope> screen(desktop ? new DesktopScreenScope : nullptr);
        const QString path = make_file(FileShape());
        // The default size of 1431 x 743 is asked for in both rows, so on the small screen it is
        // the start that has to bring the window back inside.
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        const QRect area = window->screen()->availableGeometry();
        // The offscreen screen is smaller than the form at every scale.
        if (desktop)
            QCOMPARE(area.size(), QSize(1600, 1000));
        else
            QVERIFY(area.width() < 1431 && area.height() <= 600);
        // frameGeometry() includes the title bar and borders, so the frame has to fit as well as
        // the content. The message gives position and size when it does not.
        QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                        .arg(window->frameGeometry().x())
                                                                        .arg(window->frameGeometry().y())
                                                                        .arg(window->frameGeometry().width())
                                                                        .arg(window->frameGeometry().height())));
        if (desktop)
            QCOMPARE(window->size(), QSize(1431, 743));
        QVERIFY(close_window(window));
    }

    // The welcome comes with the file's first start only.
    void fresh_file_welcomes_once()
    {
        FileShape shape;
        shape.setUp = false;
        const QString path = make_file(shape);
        int welcomes = 0;
        // Arms a handler that counts the welcome and presses its Start button. It has to be armed
        // before the window is opened, because the dialog is modal and comes up inside
        // open_window()'s wait.
        auto answer = [&welcomes] {
            zq_when_modal_shown<WelcomeQt>([&welcomes](WelcomeQt* dialog) {
                ++welcomes;
                QTest::mouseClick(zq_bar_button(dialog, "Start"), Qt::LeftButton);
            });
        };
        answer();
        // A screen that holds the form: the panel opens after the welcome.
        DesktopScreenScope desktop;
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        QCOMPARE(welcomes, 1);
        QVERIFY(window->zuvor().get_settings().is_set_up());
        QCOMPARE(window->mainTab->currentWidget(), static_cast<QWidget*>(window->treeTab));
        QVERIFY(window->details_wanted());
        QVERIFY(close_window(window));
        // Armed again although no welcome is expected: if one came, it would be counted and
        // answered, and the count below would fail instead of the test hanging on a dialog.
        answer();
        window = open_window(path);
        QVERIFY(window);
        // The file is the same as before, so the mark that it is set up must have reached the disk
        // when the first window closed.
        QCOMPARE(welcomes, 1);
        QVERIFY(close_window(window));
    }

    // While the file loads the loop runs (every mark is a step here): a
    // redraw asked meanwhile shows nothing of the file not yet whole, and the
    // window starts as ever once it is in.
    void a_redraw_during_the_load_shows_nothing_of_it()
    {
        // The steps of open_window() are repeated here because the test has to act between
        // create() and the end of the load, which that helper waits through.
        const QString path = make_file(FileShape());
        QVERIFY(ZQApplication::instance()->add_recent_file(path.toStdString(), 0) == ZQErrC_ok);
        forget_geometry("ZuvorMainQt");
        StepBudgetClock clock(ZQWindowHoldQt::StepMs);
        QPointer<ZuvorMainQt> window;
        int readDuring = 0;
        int rowsShown = 0;
        QTimer ticks;
        // A zero interval fires on each pass through the event loop, which gives the redraw a
        // chance to land between the steps of the load.
        ticks.setInterval(0);
        connect(&ticks, &QTimer::timeout, [&] {
            // Picks the stretch in which the file already counts as loaded but its load is still
            // running. Before create() has returned, the pointer is null and the tick does
            // nothing.
            if (!window || !window->zuvor().load_progress().running() || !window->zuvor().is_loaded())
                return;
            // Counts the redraws that hit that stretch. The test requires at least one, or it
            // would pass without having tried anything.
            ++readDuring;
            window->mainTab->setCurrentWidget(window->treeTab);
            QCOMPARE(window->do_update_display(), int(ZQErrC_ok));
            // Keeps the largest count seen, so rows that appeared in one redraw and were gone in
            // the next still fail the test.
            rowsShown = std::max(rowsShown, window->treeView->topLevelItemCount());
        });
        ticks.start();
        ZuvorMainQt* made = nullptr;
        QCOMPARE(ZuvorMainQt::create(path.toStdString(), 0, std::string(), 0, 0, &made), int(ZQErrC_ok));
        window = made;
        window->set_test_mode(true);
        // A window that deletes itself ends the wait at once; the QVERIFY on the pointer below
        // then reports it.
        QTRY_VERIFY_WITH_TIMEOUT(!window || window->started(), 20000);
        ticks.stop();
        QVERIFY(window);
        QVERIFY(readDuring > 0);
        QCOMPARE(rowsShown, 0);
        // The counterpart of the zero above: the tree does fill once the start is done, so it was
        // empty because of the load and not for want of entries.
        QVERIFY(window->treeView->topLevelItemCount() > 0);
        QVERIFY(close_window(window));
    }

    // A file without a person has nobody to start as.
    void no_user_shuts_down()
    {
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        // Takes the first person away until none is left. A delete that fails returns from the
        // test through QCOMPARE, so the loop cannot spin on it.
        while (db.zuvor.resource_count() > 0)
            QCOMPARE(db.zuvor.delete_object(db.zuvor.get_resource(0)->id(), "Delete"), int(ZQErrC_ok));
        ZuvorMainQt window(&db.zuvor);
        window.set_test_mode(true);
        // Called directly rather than through the factory, so the code it returns can be compared.
        QCOMPARE(window.start_gui(), ZQErrC_okShutdown);
        QCOMPARE(window.qt_data().user(), -1);
    }

    void notify_kinds_data()
    {
        QTest::addColumn<bool>("trayMessages");
        // The responses of the kinds with ids below 1000, in list order: 900, 800, 600, 400, 700,
        // 300, 500, 200. The two rows differ at the sixth and seventh place, so a tray that shows
        // messages raises 300 and 500 from 40 to 80 and leaves the rest alone.
        QTest::addColumn<QList<int>>("responses");
        QTest::newRow("no tray messages") << false << QList<int>{100, 100, 100, 40, 100, 40, 40, 40};
        QTest::newRow("tray messages") << true << QList<int>{100, 100, 100, 40, 100, 80, 80, 40};
    }

    void notify_kinds()
    {
        QFETCH(bool, trayMessages);
        QFETCH(QList<int>, responses);
        // Set before the registration, which is where the responses are chosen. It is taken back
        // straight after, so the later tests run without a tray again.
        ZQNotifyScheme::set_tray_messages_check(trayMessages ? &tray_shows_messages : nullptr);
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        // Construction leaves the bar hidden. Showing it first makes the isHidden() check below
        // prove that the registration hides it.
        window.notifyBar->show();
        QCOMPARE(window.register_notify_schemes(), int(ZQErrC_ok));
        // Once more, as a later start does: nothing doubles.
        QCOMPARE(window.register_notify_schemes(), int(ZQErrC_ok));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        QVERIFY(window.notifyBar->isHidden());
        ZQNotifyList& list = window.get_notify_list();
        QList<int> ids, shownResponses;
        QStringList names, icons;
        for (int i = 0; i < list.scheme_count(); ++i) {
            const ZQNotifyScheme* s = list.scheme_at(i);
            ids << s->id();
            names << QString::fromStdString(s->name());
            // The two kinds from 1000 up are compared by id and name alone; response, icon and
            // list are checked for the others.
            if (s->id() < 1000) {
                shownResponses << s->response();
                icons << QString::fromStdString(s->icon());
                QVERIFY(s->has_list());
            }
        }
        // The order of the list, which is not the order of the ids: 700 stands after 400.
        // Comparing the whole list also catches a kind that the second registration had added
        // twice.
        QCOMPARE(ids, (QList<int>{1000, 1001, 900, 800, 600, 400, 700, 300, 500, 200}));
        QCOMPARE(names, (QStringList{"Database error", "Notes", "Item overdue", "Clashing plans", "Item urgent",
                                     "Item delayed", "Reminder", "Should start now", "Over-spent time",
                                     "May over-spend"}));
        QCOMPARE(shownResponses, responses);
        const QString alert = ":images/32/ZuvorAlertW.png", warning = ":images/32/ZuvorWarningW.png",
                      due = ":images/32/ZuvorDueW.png";
        QCOMPARE(icons, (QStringList{alert, alert, warning, due, warning, due, warning, due}));
        for (const QString& icon : {alert, warning, due})
            QVERIFY(!QIcon(icon).isNull());
        const ZQColour& urgent = list.find_scheme(600)->colour();
        QCOMPARE(urgent.red(), 100.0);
        QCOMPARE(urgent.green(), 75.0);
        QCOMPARE(urgent.blue(), 40.0);
    }

    void stored_response_is_in_force_at_once()
    {
        set("NotifyScheme700", "40");
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        QCOMPARE(window.register_notify_schemes(), int(ZQErrC_ok));
        set("NotifyScheme700", "");
        // Kind 700 has 100 when nothing is stored, as notify_kinds() shows, so 40 comes from the
        // setting. The setting has been emptied again by now, which means the value was taken over
        // during the registration.
        QCOMPARE(window.get_notify_list().find_scheme(700)->response(), 40);
        QCOMPARE(window.get_notify_list().find_scheme(900)->response(), 100);
    }

    void splitter_share_data()
    {
        QTest::addColumn<QString>("storedShare");
        QTest::addColumn<QString>("written");
        QTest::newRow("never stored") << "" << "0.650000";
        QTest::newRow("a share") << "0.4" << "0.400000";
        QTest::newRow("not a number") << "abc" << "0.650000";
        QTest::newRow("zero") << "0" << "0.650000";
        QTest::newRow("one") << "1" << "0.650000";
        QTest::newRow("above one") << "1.5" << "0.650000";
        QTest::newRow("negative") << "-0.2" << "0.650000";
        // The text has to be a number to its end. Reading as far as possible would give 0.5 here,
        // while the default is expected.
        QTest::newRow("trailing text") << "0.5x" << "0.650000";
    }

    // Only a share strictly between 0 and 1 comes back; closing writes it with six decimals.
    void splitter_share()
    {
        QFETCH(QString, storedShare);
        QFETCH(QString, written);
        set("SplitterPercentage", storedShare.toStdString());
        set("DetailsView", "1");
        const QString path = make_file(FileShape());
        // Gives the window room for the details panel, so the share is applied to two open panes
        // and DetailsView can still be "1" after the close.
        DesktopScreenScope desktop;
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        QVERIFY(window->splitter->sizes().value(0) > 0);
        QVERIFY(close_window(window));
        QCOMPARE(QString::fromStdString(stored("SplitterPercentage")), written);
        QCOMPARE(stored("DetailsView"), std::string("1"));
    }

    // Unsubmitted timesheet figures keep the window open; the settings are written all the same.
    void timesheet_keeps_the_window_open()
    {
        set("SplitterPercentage", "");
        set("DetailsView", "1");
        const QString path = make_file(FileShape());
        // Too narrow for the details panel, although DetailsView asks for it.
        ZuvorMainQt* window = open_window(path, QSize(900, 743));
        QVERIFY(window);
        Timesheet& sheet = window->timesheet().timesheet();
        auto* row = new TimesheetRow(ZQId(5, -1, -1), sheet.day_count());
        // A figure changed on the first day and not submitted is what makes the close ask its
        // question.
        row->m_updated[0] = ZQDuration(3600);
        sheet.m_row.add(row);
        QString question;
        // Armed before the close, which waits inside the modal box. Escape answers it by taking
        // the close back.
        zq_when_modal_shown<ZQMessageBoxQt>([&question](ZQMessageBoxQt* box) {
            question = box->windowTitle() + ": " + box->findChild<QLabel*>("messageField")->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        set("SplitterPercentage", "<old>");
        set("DetailsView", "<old>");
        // Both settings were overwritten with "<old>" after the start, so the values read below
        // can only have been written by this refused close.
        QVERIFY(!close_window(window));
        QVERIFY(window->isVisible());
        QCOMPARE(question, QString("Submit Timesheet: The timesheet has been changed. Do you want to:"));
        QCOMPARE(stored("SplitterPercentage"), std::string("0.650000"));
        // Narrower than 1,000 pixels: the panel stayed closed.
        QCOMPARE(stored("DetailsView"), std::string("0"));
        QVERIFY(window->zuvor().is_loaded());
        // With the change dropped there is nothing left to ask about, and the second close goes
        // through.
        sheet.discard_changes();
        QVERIFY(close_window(window));
    }

    void application_menu_page()
    {
        Zuvor zuvor;
        ZuvorMainQt window(&zuvor);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList titles, members;
        QList<QMenu*> menus;
        // The handler runs while appButton_pressed() is still waiting in the page, so the local
        // lists it fills by reference are alive, and they are complete when that call returns.
        zq_when_modal_shown<ZQAppPageQt>([&](ZQAppPageQt* page) {
            bool own = false;
            for (const ZQAppPageItem& item : page->items()) {
                // The window's entries follow the page's shared ones in the right column.
                if (!own) {
                    // Items are skipped up to and including the one that starts the right column.
                    // From the next one on they are the window's own.
                    own = item.m_newColumn;
                    continue;
                }
                titles << QString::fromStdString(item.m_title);
                members << QString::fromStdString(item.m_member);
                menus << item.m_menu;
                QVERIFY(item.m_icon.empty());
                QVERIFY(!item.m_newColumn);
                QCOMPARE(item.m_id, -1);
                // An entry that calls a slot names the window as receiver; one that has no slot
                // has no receiver either.
                QCOMPARE(item.m_receiver, item.m_member.empty() ? nullptr : static_cast<QObject*>(&window));
            }
            save_screen(page, "zuvormain_app_page");
            // Closes the page from inside the handler, which lets appButton_pressed() return.
            page->close_pressed();
        });
        window.appButton_pressed();
        QCOMPARE(titles, (QStringList{"Search", "Link", "&Sort Tree By", "Sort Day By", "Sort Summary By", "Query",
                                      "", "&Tools", "Timesheet"}));
        // The three lists run in parallel: the third entry, "&Sort Tree By", has no slot here and
        // menu_Sort_By in the list below. The leading 1 is what Qt's SLOT() macro puts before a
        // signature. The seventh entry has no title, no slot and no menu.
        QCOMPARE(members, (QStringList{"1do_search()", "1do_link()", "", "", "", "", "", "",
                                       "1on_actionTimesheet_triggered()"}));
        QCOMPARE(menus, (QList<QMenu*>{nullptr, nullptr, window.menu_Sort_By, window.menuSort_Day_By,
                                       window.menuSort_Summary_By, window.menuQuery, nullptr, window.menuTools,
                                       nullptr}));
    }

    void session_stops_only_when_the_close_goes_on_data()
    {
        QTest::addColumn<bool>("autoSave");
        QTest::newRow("asked, cancelled, then saved") << false;
        QTest::newRow("saved without asking") << true;
    }

    // A close the user takes back leaves the session running; one that goes
    // on records its time in the file before the file closes.
    void session_stops_only_when_the_close_goes_on()
    {
        QFETCH(bool, autoSave);
        const QString path = make_file(FileShape());
        ZuvorMainQt* window = open_window(path);
        QVERIFY(window);
        Zuvor& zuvor = window->zuvor();
        zuvor.set_auto_save(autoSave);
        ZuvorEntry* task = zuvor.get_root_entry(0);
        QVERIFY(task);
        // Kept as a number because the task goes away with the window, and the id is needed to
        // find it in the file read again below.
        const int taskId = task->id();
        QCOMPARE(zuvor.start_session(taskId, zuvor.get_resource(0)->id()), int(ZQErrC_ok));
        // Half an hour passes in the session, as the clock counts seconds.
        m_clock->set(Noon + 1800);
        // Without auto-save the close asks first. The first close is cancelled and must leave the
        // session as it was; the second is answered with Save. With auto-save a single close goes
        // straight through.
        if (!autoSave) {
            QString question;
            zq_when_modal_shown<ZQMessageBoxQt>([&question](ZQMessageBoxQt* box) {
                question = box->findChild<QLabel*>("messageField")->text();
                QTest::mouseClick(zq_bar_button(box, "Cancel"), Qt::LeftButton);
            });
            QVERIFY(!close_window(window));
            // Waits for the text, so the check also holds when the box comes up after close() has
            // returned.
            QTRY_VERIFY(question.endsWith("has changes and needs to be saved."));
            QVERIFY(window->isVisible());
            QVERIFY(zuvor.is_loaded());
            QVERIFY(zuvor.get_session_entry());
            QCOMPARE(zuvor.get_session_entry()->id(), taskId);
            zq_when_modal_shown<ZQMessageBoxQt>(
                [](ZQMessageBoxQt* box) { QTest::mouseClick(zq_bar_button(box, "Save"), Qt::LeftButton); });
            QPointer<ZuvorMainQt> guard(window);
            window->close();
            // The guard is tested first because the file object may be gone together with the
            // window; is_loaded() is asked only while the window still exists.
            QTRY_VERIFY(guard.isNull() || !zuvor.is_loaded());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            QVERIFY(close_window(window));
        }
        m_clock->set(Noon);
        // A second object reads the file from disk, so the checks below see what was saved and not
        // what the closed window held in memory. It opens read-only and leaves the file as it is.
        Zuvor reread;
        QCOMPARE(reread.open_read_only(path.toStdString(), ZQFlags<ZQSession>()), int(ZQErrC_ok));
        ZuvorEntry* saved = reread.find_entry(taskId);
        QVERIFY(saved);
        QVERIFY(!saved->get_spent().is_running());
        QVERIFY(!reread.get_session_entry());
        // Exactly one session: the cancelled close has not stopped and recorded one of its own
        // ahead of the close that went on.
        QCOMPARE(saved->get_spent().get_sessions().count(), 1);
        ZQ_EXPECT_OK(reread.close());
    }
};

// Supplies main() with a QApplication. The class with Q_OBJECT is defined in this source file and
// not in a header, so moc's output has to be included below it.
QTEST_MAIN(TestZuvorMainQt)
#include "tst_zuvormainqt.moc"
