// The menus the main window builds from the data file: the stored queries
// and the scripts of the selected entry, with the scripts' buttons.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQQuery.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <algorithm>

using namespace ZQTarvel;

namespace {

QStringList action_texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

// The script buttons in the order they stand: those of the details pane's
// bar, or the others (under the tabs, where a folded bar may have moved them).
QStringList button_order(QWidget* root, QWidget* pane, bool inPane)
{
    const QStringList scripts = {"One", "Two"};
    QList<QPushButton*> buttons = root->findChildren<QPushButton*>();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [&](QPushButton* b) {
                                     return !scripts.contains(b->text()) || b->isHidden() ||
                                            pane->isAncestorOf(b) != inPane;
                                 }),
                  buttons.end());
    auto position = [](QWidget* w) {
        QWidget* parent = w->parentWidget();
        return parent && parent->layout() ? parent->layout()->indexOf(w) : -1;
    };
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&](QPushButton* a, QPushButton* b) { return position(a) < position(b); });
    QStringList texts;
    for (QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

} // namespace

class TestZuvorMainMenus : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

    ZuvorMainQt* w() { return f.window; }

    void add_query(const char* name)
    {
        std::unique_ptr<ZQQuery> query(f.zuvor().new_query());
        query->set_name(name);
        query->set_text("Condition: From=e, Value=ID, GreaterThan=0;\nField: Title=Title, From=e, Value=Title;\n");
        QCOMPARE(f.zuvor().add_query(query), int(ZQErrC_ok));
    }

    void select_first()
    {
        w()->set_selection(f.ids_of({ZQId(f.tasks[0])}), ZQDate());
        QCOMPARE(w()->fill_script_menu(), int(ZQErrC_ok));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(zq_start_dialog_tests("tst_zuvormainmenus"));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        f.home = &m_home;
    }

    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    void query_menu_lists_the_stored_queries_in_byte_order()
    {
        QVERIFY(!w()->menuQuery->menuAction()->isVisible());
        add_query("beta");
        QCOMPARE(w()->fill_query_menu(), int(ZQErrC_ok));
        QVERIFY(w()->menuQuery->menuAction()->isVisible());
        add_query("Alpha");
        add_query("alpha");
        QCOMPARE(w()->fill_query_menu(), int(ZQErrC_ok));
        QCOMPARE(action_texts(w()->menuQuery), QStringList({"Alpha", "alpha", "beta"}));

        // The chosen entry runs the query of its name in a tab of its own.
        w()->menuQuery->actions().at(1)->trigger();
        auto* tab = qobject_cast<ZQQueryResultQt*>(w()->mainTab->currentWidget());
        QVERIFY(tab);
        QCOMPARE(w()->query_tab_name(tab), std::string("alpha"));
        QVERIFY(tab->table()->rowCount() >= 3);
    }

    void script_shortcuts_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("keys");
        QTest::newRow("none") << "" << "";
        QTest::newRow("lower case") << "ab" << "Shift+M, A, B";
        QTest::newRow("upper case") << "Rx" << "Shift+M, Shift+R, X";
    }

    // QKeySequence names a letter key in upper case; "Shift+" is what
    // tells an upper-case letter apart.
    void script_shortcuts()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, keys);
        QCOMPARE(f.task(0)->add_script(new ZQDBScript("Stamp", "ZQSet('Title', 'x');", shortcut.toStdString())),
                 int(ZQErrC_ok));
        select_first();
        QCOMPARE(action_texts(w()->menuScript), QStringList({"Stamp"}));
        QCOMPARE(w()->menuScript->actions().at(0)->shortcut().toString(), keys);
    }

    void script_key_sequence_text()
    {
        QCOMPARE(ZuvorMainQt::script_key_sequence("ab"), QString("Shift+M, a, b"));
        QCOMPARE(ZuvorMainQt::script_key_sequence("Rx"), QString("Shift+M, Shift+R, x"));
        QCOMPARE(ZuvorMainQt::script_key_sequence(""), QString("Shift+M"));
    }

    void script_buttons_follow_the_tab_pane()
    {
        for (const char* name : {"One", "Two"})
            QCOMPARE(f.task(0)->add_script(new ZQDBScript(name, "ZQSet('Title', 'x');")), int(ZQErrC_ok));
        ZQButtonBoxQt* paneBar = w()->entryDisplay->macro_box();
        w()->splitter->setSizes({900, 500});
        select_first();
        QVERIFY(w()->menuScript->menuAction()->isVisible());
        QCOMPARE(action_texts(w()->menuScript), QStringList({"One", "Two"}));
        QCOMPARE(button_order(w(), paneBar, false), QStringList({"Two", "One"}));
        QVERIFY(button_order(w(), paneBar, true).isEmpty());
        for (QPushButton* b : w()->findChildren<QPushButton*>())
            if (b->text() == "One")
                QCOMPARE(b->styleSheet(), QString("background: lightblue;"));
        zq_save_screen(w(), "ZuvorMainQt_script_buttons");

        // The tab pane collapsed: the buttons go to the front of the details pane's bar.
        w()->splitter->setSizes({0, 1400});
        QCOMPARE(w()->fill_script_menu(), int(ZQErrC_ok));
        // The old buttons go with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(button_order(w(), paneBar, false).isEmpty());
        QCOMPARE(button_order(w(), paneBar, true).mid(0, 2), QStringList({"One", "Two"}));

        // No selection: no entries and no buttons; the menu's visibility stays.
        w()->set_selection(ZQIdList(), ZQDate());
        QCOMPARE(w()->fill_script_menu(), int(ZQErrC_ok));
        QVERIFY(w()->menuScript->actions().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(button_order(w(), paneBar, true).isEmpty());
        QVERIFY(w()->menuScript->menuAction()->isVisible());

        // An entry without scripts hides the menu.
        w()->set_selection(f.ids_of({ZQId(f.tasks[1])}), ZQDate());
        QCOMPARE(w()->fill_script_menu(), int(ZQErrC_ok));
        QVERIFY(!w()->menuScript->menuAction()->isVisible());
    }

    void script_entry_runs_its_script_on_the_selection()
    {
        QCOMPARE(f.task(0)->add_script(new ZQDBScript("Rename", "ZQSet('Title', 'Renamed');")), int(ZQErrC_ok));
        // The user trusts the file's scripts.
        QCOMPARE(ZQScriptTrust::trust(f.zuvor()), 0);
        select_first();
        w()->menuScript->actions().at(0)->trigger();
        // Queued: nothing runs inside the trigger.
        QCOMPARE(f.task(0)->summary(), std::string("Design the hull"));
        QTRY_COMPARE(f.task(0)->summary(), std::string("Renamed"));
    }
};

QTEST_MAIN(TestZuvorMainMenus)
#include "tst_zuvormainmenus.moc"
