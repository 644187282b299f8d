#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQMenuListQt.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// What every window was asked to do, "name:command", in order.
QStringList g_calls;

} // namespace

// A database window that records the commands the page sends it.
class RecordingWindow : public ZQMainWindowQt, public ZQDBManager
{
    Q_OBJECT
public:
    // The base is given a new database and m_db then takes that same pointer from database(), so
    // the window owns it. The application object must already exist, because the body registers
    // the window with it.
    RecordingWindow(const QString& name, const QString& file)
        : ZQDBManager(new ZQDatabase("Plain")), m_name(name), m_db(database())
    {
        // Only the name is set and no file is written. The page shows its last part: a window on
        // "plans/mine.zqd" would be known as "mine.zqd".
        m_db->set_file_name(file.toStdString());
        setCentralWidget(new QWidget);
        ZQ_EXPECT_OK(ZQApplicationQt::instance()->add_db_manager(this));
    }
    // Runs before the members are destroyed, so the window leaves the application's list while its
    // database still exists, and the next test starts without it.
    ~RecordingWindow() override { ZQApplicationQt::instance()->remove_db_manager(this); }

    void about_selected() override { g_calls << m_name + ":about"; }
    void features_selected() override { g_calls << m_name + ":features"; }
    void feedback_selected() override { g_calls << m_name + ":feedback"; }
    void manual_selected() override { g_calls << m_name + ":manual"; }
    int update_now() override
    {
        g_calls << m_name + ":update";
        return ZQErrC_ok;
    }

public Q_SLOTS:
    // Reached by its text "1preferences( )", where the leading 1 is the mark that Qt's SLOT() puts
    // before a slot's signature. It must therefore stay a slot with this exact name and no
    // arguments.
    void preferences() { g_calls << m_name + ":preferences"; }

protected:
    // QWidget::raise() sends ZOrderChange, which makes raising visible in the log. Showing a
    // window may log it as well, so a test that counts raises clears the log after its show()
    // calls.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ZOrderChange)
            g_calls << m_name + ":raised";
        return ZQMainWindowQt::event(e);
    }

private:
    QString m_name;
    std::unique_ptr<ZQDatabase> m_db;
};

namespace {

// A column's contents in order: button texts ("[icon ID]" for an icon-only
// one) and "---" for a line.
QStringList column(const ZQAppPageQt& page, const char* name)
{
    // A missing frame or layout gives an empty list. Layout items without a widget, such as
    // spacers, fail both casts and are left out. A frame that is no horizontal line, which
    // includes a QLabel, gives "?", so an unexpected widget spoils the comparison instead of
    // passing unnoticed.
    QStringList out;
    QFrame* list = page.findChild<QFrame*>(name);
    if (!list || !list->layout())
        return out;
    for (int i = 0; i < list->layout()->count(); ++i) {
        QWidget* w = list->layout()->itemAt(i)->widget();
        if (QPushButton* b = qobject_cast<QPushButton*>(w))
            out << (b->text().isEmpty() ? QString("[icon %1]").arg(b->property("ID").toInt()) : b->text());
        else if (QFrame* f = qobject_cast<QFrame*>(w))
            out << (f->frameShape() == QFrame::HLine ? "---" : "?");
    }
    return out;
}

// Searches the left column before the right and answers the first button whose text matches
// exactly, or null. Both frames must exist, even when the right one is hidden.
QPushButton* entry(const ZQAppPageQt& page, const QString& text)
{
    for (const char* name : {"leftList", "rightList"})
        for (QPushButton* b : page.findChild<QFrame*>(name)->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
    return nullptr;
}

// The tail of the expected left column, whatever windows or settings come before it.
const QStringList Shared = {"About", "New Features", "Feedback", "User Manual"};

} // namespace

class TestAppPageQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first RecordingWindow, whose constructor and destructor both use
        // the instance. The name given here is the one that left_column expects in the page's
        // label.
        new ZQApplicationQt(0, nullptr, "VEDariruZozod", "", ".zqd", "1.2.03", "", "", "", "", "", "", "",
                            ":/LibGui/images/128/ZQTarvel.png", "", "", "");
        QVERIFY(test_install_settings_store("tst_apppageqt", ".zqd") != nullptr);
    }
    void init() { g_calls.clear(); }

    // The expected order is other windows, settings, shared entries, with a line after each of the
    // first two groups that is present. Two windows with settings thus give other.zqd, a line,
    // Settings, a line and the four shared entries: eight in all. The opener's own mine.zqd is not
    // listed.
    void left_column_data()
    {
        QTest::addColumn<bool>("twoWindows");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one window, settings")
            << false << "1preferences( )" << (QStringList{"Settings", "---"} + Shared);
        QTest::newRow("one window, no settings") << false << "" << Shared;
        QTest::newRow("two windows, settings")
            << true << "1preferences( )" << (QStringList{"other.zqd", "---", "Settings", "---"} + Shared);
        QTest::newRow("two windows, no settings") << true << "" << (QStringList{"other.zqd", "---"} + Shared);
    }
    void left_column()
    {
        QFETCH(bool, twoWindows);
        QFETCH(QString, settings);
        QFETCH(QStringList, left);
        RecordingWindow w1("w1", m_home.path("plans/mine.zqd"));
        // Held by pointer so that the second window exists only in the rows that ask for it, and
        // declared before the page so that it outlives it.
        std::unique_ptr<RecordingWindow> w2;
        if (twoWindows)
            w2.reset(new RecordingWindow("w2", m_home.path("other.zqd")));
        // The page is a child of w1 but lives on the stack, so it must be declared after the
        // window. It is then destroyed first and detaches itself, and w1 does not try to delete
        // it.
        ZQAppPageQt page(settings.toStdString(), {}, &w1, &w1);
        QCOMPARE(page.windowTitle(), QString("Application Menu"));
        QCOMPARE(page.findChild<QLabel*>("appLabel")->text(), QString("VEDariruZozod"));
        QCOMPARE(page.findChild<QLabel*>("appIcon")->pixmap(Qt::ReturnByValue).size(), QSize(30, 30));
        QCOMPARE(column(page, "leftList"), left);
        // No entries of the window's own: no right column.
        QVERIFY(page.findChild<QScrollArea*>("rightScroll")->isHidden());
        // isHidden() is asked because the page is not shown here: isVisible() would be false for
        // every part of it.
        QVERIFY(page.findChild<ZQButtonBoxQt*>("extraButtons")->isHidden());
        QCOMPARE(page.parentWidget(), &w1);
    }

    void caller_entries_fill_the_right_column()
    {
        RecordingWindow w1("w1", m_home.path("mine.zqd"));
        QMenu menu("Reports");
        menu.addAction("Weekly");
        QAction action("Search", nullptr);
        QSignalSpy triggered(&action, &QAction::triggered);
        QMenu ignored("Ignored");
        std::vector<ZQAppPageItem> entries;
        // Carries a title, an action and a menu at once to settle which one wins. The column shows
        // "Search" and not "Find" or "Ignored", so the action decides the text, and the click must
        // trigger it.
        ZQAppPageItem withAction("Find", "", nullptr, "");
        withAction.m_action = &action;
        withAction.m_menu = &ignored;
        entries.push_back(withAction);
        // An entry with nothing set becomes a separating line.
        entries.emplace_back();
        // Without a title of its own, the entry takes the menu's title, "Reports".
        ZQAppPageItem menuOnly;
        menuOnly.m_menu = &menu;
        entries.push_back(menuOnly);
        // No text, only an image. The id 7 reaches the button's "ID" property, which column()
        // prints as "[icon 7]".
        ZQAppPageItem iconOnly("", ":/LibGui/images/32/Find.png", &w1, "1preferences( )");
        iconOnly.m_id = 7;
        entries.push_back(iconOnly);
        entries.emplace_back("Timesheet", "", &w1, "1preferences( )");

        ZQAppPageQt page("", entries, &w1, &w1);
        QCOMPARE(column(page, "leftList"), Shared);
        QCOMPARE(column(page, "rightList"), QStringList({"Search", "---", "Reports", "[icon 7]", "Timesheet"}));
        QVERIFY(!page.findChild<QScrollArea*>("rightScroll")->isHidden());
        // The icon button left the extra bar for the column: the bar stays hidden.
        QVERIFY(page.findChild<ZQButtonBoxQt*>("extraButtons")->isHidden());

        page.show();
        QTest::mouseClick(entry(page, "Search"), Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        QVERIFY(!page.isVisible());

        // A second showing rebuilds the columns from the same entries.
        QCOMPARE(page.do_update_display(), ZQErrC_ok);
        QCOMPARE(column(page, "rightList"), QStringList({"Search", "---", "Reports", "[icon 7]", "Timesheet"}));
        page.show();
        QTest::mouseClick(entry(page, "Timesheet"), Qt::LeftButton);
        // The whole log holds one call, so the earlier click on Search sent the window nothing.
        QCOMPARE(g_calls, QStringList{"w1:preferences"});
        QVERIFY(!page.isVisible());
    }

    void settings_runs_the_windows_slot()
    {
        RecordingWindow w1("w1", m_home.path("mine.zqd"));
        RecordingWindow w2("w2", m_home.path("other.zqd"));
        QMenu menu("Reports");
        menu.addAction("Weekly");
        std::vector<ZQAppPageItem> entries(1);
        entries[0].m_menu = &menu;
        entries.emplace_back("Timesheet", "", &w1, "1preferences( )");
        entries.emplace_back();
        entries.emplace_back("Link to Outline", "", &w1, "1preferences( )");
        RecordingWindow* opener = &w1;
        // Armed before show_app_page, which returns only after the page has closed; the click
        // inside the step is what closes it.
        zq_when_modal_shown<ZQAppPageQt>([&](ZQAppPageQt* page) {
            QVERIFY(zq_save_screen(page, "apppage_two_windows"));
            QTest::mouseClick(entry(*page, "Settings"), Qt::LeftButton);
        });
        QCOMPARE(ZQAppPageQt::show_app_page("1preferences( )", entries, opener, opener->centralWidget()), ZQErrC_ok);
        // Only the opener runs its slot, although w2 is registered too.
        QCOMPARE(g_calls, QStringList{"w1:preferences"});
        QCOMPARE(zq_alive<ZQAppPageQt>(), 0);
    }

    void a_menu_entry_opens_the_menu_as_a_list()
    {
        RecordingWindow w1("w1", m_home.path("mine.zqd"));
        QMenu menu("Reports");
        QAction* weekly = menu.addAction("Weekly");
        QSignalSpy triggered(weekly, &QAction::triggered);
        std::vector<ZQAppPageItem> entries(1);
        entries[0].m_menu = &menu;
        QString listTitle;
        zq_when_modal_shown<ZQAppPageQt>([&](ZQAppPageQt* page) {
            // The inner step is armed before the click on Reports, because that click opens the
            // list as a second modal dialog. The click on Weekly then closes the list, and the
            // page follows. The title is copied out since the list is gone by the time it is
            // compared.
            zq_when_modal_shown<ZQMenuListQt>([&](ZQMenuListQt* list) {
                listTitle = list->windowTitle();
                QTest::mouseClick(zq_bar_button(list, "Weekly"), Qt::LeftButton);
            });
            QTest::mouseClick(entry(*page, "Reports"), Qt::LeftButton);
        });
        QCOMPARE(ZQAppPageQt::show_app_page("", entries, &w1, &w1), ZQErrC_ok);
        QCOMPARE(listTitle, QString("Reports"));
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(zq_alive<ZQAppPageQt>(), 0);
    }

    void a_window_entry_raises_every_window_of_that_name()
    {
        RecordingWindow w1("w1", m_home.path("a/plan.zqd"));
        RecordingWindow w2("w2", m_home.path("b/plan.zqd"));
        RecordingWindow w3("w3", m_home.path("c/other.zqd"));
        for (QWidget* w : {static_cast<QWidget*>(&w1), static_cast<QWidget*>(&w2), static_cast<QWidget*>(&w3)})
            w->show();
        ZQAppPageQt page("", {}, &w1, &w1);
        // Two windows share the name plan.zqd and get a single entry. The first three items are
        // enough here, as the shared entries follow them.
        QCOMPARE(column(page, "leftList").mid(0, 3), QStringList({"plan.zqd", "other.zqd", "---"}));
        page.show();
        // Drops whatever showing the windows and the page has logged, so that only the raises
        // caused by the click remain.
        g_calls.clear();
        QTest::mouseClick(entry(page, "plan.zqd"), Qt::LeftButton);
        QCOMPARE(g_calls, QStringList({"w1:raised", "w2:raised"}));
        QVERIFY(!page.isVisible());
    }

    void shared_entries_run_later_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("About") << "About" << "w1:about";
        QTest::newRow("New Features") << "New Features" << "w1:features";
        QTest::newRow("Feedback") << "Feedback" << "w1:feedback";
        QTest::newRow("User Manual") << "User Manual" << "w1:manual";
    }
    void shared_entries_run_later()
    {
        QFETCH(QString, button);
        QFETCH(QString, call);
        RecordingWindow w1("w1", m_home.path("mine.zqd"));
        // The click closes the page and only starts the delay; the command itself must not run
        // before show_app_page has returned.
        zq_when_modal_shown<ZQAppPageQt>(
            [&](ZQAppPageQt* page) { QTest::mouseClick(entry(*page, button), Qt::LeftButton); });
        QCOMPARE(ZQAppPageQt::show_app_page("", {}, &w1, &w1), ZQErrC_ok);
        // The page is closed and gone; the command waits for its delay.
        QCOMPARE(zq_alive<ZQAppPageQt>(), 0);
        QVERIFY(g_calls.isEmpty());
        // The timer is a child of the window, not of the page, which no longer exists at this
        // point.
        QTimer* delay = w1.findChild<QTimer*>("appPageDelay");
        QVERIFY(delay);
        QVERIFY(delay->isActive());
        QVERIFY(delay->isSingleShot());
        QCOMPARE(delay->interval(), 500);
        QSignalSpy fired(delay, &QTimer::timeout);
        // The timer needs 500 ms; the bound of 5000 leaves room for a slow machine.
        QVERIFY(fired.wait(5000));
        QCOMPARE(g_calls, QStringList{call});
        // Polled, because the timer may be deleted only in a later round of the event loop.
        QTRY_VERIFY(!w1.findChild<QTimer*>("appPageDelay"));
    }

    void a_window_gone_before_the_delay_gets_nothing()
    {
        // On the heap, so that the test can destroy the window while the delay is still running.
        std::unique_ptr<RecordingWindow> w1(new RecordingWindow("w1", m_home.path("mine.zqd")));
        zq_when_modal_shown<ZQAppPageQt>(
            [&](ZQAppPageQt* page) { QTest::mouseClick(entry(*page, "About"), Qt::LeftButton); });
        QCOMPARE(ZQAppPageQt::show_app_page("", {}, w1.get(), w1.get()), ZQErrC_ok);
        // A QPointer turns null when its object is deleted, which shows below that the timer went
        // with its parent window.
        QPointer<QTimer> delay = w1->findChild<QTimer*>("appPageDelay");
        QVERIFY(delay);
        w1.reset();
        QVERIFY(delay.isNull());
        // Well past the delay: still nothing (nothing to wait for: a while proves it).
        QTest::qWait(2 * ZQAppPageQt::CommandDelayMs);
        QVERIFY(g_calls.isEmpty());
    }

    void refresh_updates_every_window()
    {
        RecordingWindow w1("w1", m_home.path("mine.zqd"));
        RecordingWindow w2("w2", m_home.path("other.zqd"));
        // Opened from w2, yet both windows are expected to update, in the order in which they were
        // registered.
        ZQAppPageQt page("", {}, &w2, &w2);
        QPushButton* refresh = nullptr;
        for (QPushButton* b : page.button_box()->findChildren<QPushButton*>())
            if (b->toolTip().startsWith("Refresh the application state."))
                refresh = b;
        QVERIFY(refresh);
        QCOMPARE(refresh->shortcut(), QKeySequence("F5"));
        page.show();
        QTest::mouseClick(refresh, Qt::LeftButton);
        // The calls are already there when the click returns: refreshing does not go through the
        // delay of the shared entries.
        QCOMPARE(g_calls, QStringList({"w1:update", "w2:update"}));
        // Refreshing leaves the page open.
        QVERIFY(page.isVisible());
    }
};

// Creates the QApplication and runs the private slots in the order they are declared. The moc
// output is included after it because the classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(TestAppPageQt)
#include "tst_apppageqt.moc"
