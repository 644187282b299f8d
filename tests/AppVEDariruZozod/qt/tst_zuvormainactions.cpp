// The main window's named actions on a data file: which action runs which
// name, what the runner hands the engine, links, the Note link command and
// the window's own part of the actions.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "AppVEDariruZozod/qt/AdjustCompleteQt.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include <QCalendarWidget>
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "LibCore/textstr/ZQTagValue.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"
#include "LibGui/base/ZQActionParam.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateNow.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestValues.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t Noon = 1781092800;

// Each row of the tree, however deep, as the text given for it, sorted.
template <typename Text>
QStringList sorted_rows(const QTreeWidget& tree, Text text)
{
    QStringList shown;
    std::vector<const QTreeWidgetItem*> walk;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk.push_back(tree.topLevelItem(i));
    while (!walk.empty()) {
        const QTreeWidgetItem* item = walk.back();
        walk.pop_back();
        shown << text(*item);
        for (int c = 0; c < item->childCount(); ++c)
            walk.push_back(item->child(c));
    }
    shown.sort();
    return shown;
}

} // namespace

class TestZuvorMainActions : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;
    // Short names for the fixture's window and tasks.
    ZuvorMainQt*& m_window = f.window;
    std::vector<int>& m_tasks = f.tasks;

    Zuvor& zuvor() { return f.zuvor(); }
    ZuvorEntry* task(int i) { return f.task(i); }
    static ZQIdList ids_of(std::initializer_list<ZQId> ids) { return ZuvorMainWindowFixture::ids_of(ids); }

    // The entry passes run over the whole tree in slices of one top-level
    // entry, one an update step, as the program's window runs them.
    ZuvorEntryPasses& sliced_passes()
    {
        ZuvorEntryPasses& passes = zuvor().get_recalculate_mgr().entry_passes();
        passes.set_sliced_updates(true);
        passes.set_slice(1000000, 1);
        return passes;
    }
    // Update steps until no run is under way (at least one).
    bool settle_passes()
    {
        const ZuvorEntryPasses& passes = zuvor().get_recalculate_mgr().entry_passes();
        for (int i = 0; i < 200 && (i == 0 || passes.whole_under_way()); ++i)
            if (m_window->update_now() != ZQErrC_ok)
                return false;
        return !passes.whole_under_way();
    }
    // Update steps while a run is under way, `still` asked after each step
    // that leaves it so; how many did, or -1 on a failed step or check.
    template <typename Still> int steps_under_way(Still still)
    {
        const ZuvorEntryPasses& passes = zuvor().get_recalculate_mgr().entry_passes();
        int between = 0;
        for (int i = 0; i < 200; ++i) {
            if (m_window->update_now() != ZQErrC_ok)
                return -1;
            if (!passes.whole_under_way())
                break;
            ++between;
            if (!still())
                return -1;
        }
        return between;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(f.begin_suite(m_home, "tst_zuvormainactions", Noon));
    }

    // Each test gets a fresh window on a fresh file.
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void cleanupTestCase()
    {
        ZuvorMainWindowFixture::end_suite();
    }

    void binding_names_each_action()
    {
        ZQActionMapperQt& mapper = m_window->qt_actions();
        QCOMPARE(mapper.count(), 85);
        QCOMPARE(mapper.action_name(m_window->actionStopSession), std::string("StopSession"));
        QCOMPARE(mapper.action_name(m_window->actionStopSessionDetails), std::string("StopSession"));
        QCOMPARE(mapper.action_name(m_window->actionViewJournal), std::string("JournalView"));
        QCOMPARE(mapper.action_name(m_window->actionViewDay), std::string("DayView"));
        QCOMPARE(mapper.action_name(m_window->actionCalPrevWeek), std::string("CalLastWeek"));
        QCOMPARE(mapper.action_name(m_window->actionPlanTime), std::string("Plan"));
        QCOMPARE(mapper.action_name(m_window->actionNew), std::string());
    }

    // The actions with slots of their own run their names there, never a
    // second time through action_called; every other named action reaches it.
    void named_actions_reach_action_called()
    {
        const QStringList ownSlot = {
            "actionCut",         "actionCopy",          "actionPaste",       "actionPasteAs",
            "actionDelete",      "actionEdit",          "actionEditEntry",   "actionComplete",
            "actionPostpone",    "actionCreateChild",   "actionCreateSibling", "actionStartSession",
            "actionPlanTime",    "actionMovePlanDown",  "actionCommandRun",  "actionCommandRunAll",
            "actionCommandSkip", "actionCommandClear"};
        QStringList connected;
        QStringList wrong;
        for (QAction* action : m_window->findChildren<QAction*>()) {
            const bool named = !m_window->qt_actions().action_name(action).empty();
            // A disconnect answers whether there was a connection to take away.
            const bool reaches = QObject::disconnect(action, &QAction::triggered, m_window, &ZuvorMainQt::action_called);
            if (reaches)
                connected << action->objectName();
            if (reaches != (named && !ownSlot.contains(action->objectName())))
                wrong << action->objectName();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        QCOMPARE(connected.size(), 67);
        QVERIFY(connected.contains("actionImportTasks"));
        QVERIFY(connected.contains("actionStopSessionDetails"));
    }

    void both_stop_session_actions_stop_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("menu") << "actionStopSession";
        QTest::newRow("details") << "actionStopSessionDetails";
    }

    void both_stop_session_actions_stop()
    {
        QFETCH(QString, action);
        QCOMPARE(zuvor().start_session(m_tasks[0], m_window->qt_data().user()), int(ZQErrC_ok));
        QVERIFY(zuvor().get_session_entry());
        QString opened;
        zq_when_modal_shown<AdjustCompleteQt>([&opened](AdjustCompleteQt* dialog) {
            opened = dialog->objectName();
            dialog->reject();
        });
        m_window->findChild<QAction*>(action)->trigger();
        QCOMPARE(opened, QString("AdjustCompleteQt"));
        QVERIFY(!zuvor().get_session_entry());
        // The stopped session's entry is the one selected.
        QCOMPARE(m_window->selection().first_id(), m_tasks[0]);
    }

    // A given parameter replaces the window's selection; a nameless action runs nothing.
    void given_parameter_replaces_selection()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[2])}), ZQDate());
        ZuvorActionParam param(ids_of({ZQId(m_tasks[0]), ZQId(m_tasks[1])}), ZQIdList(),
                               m_window->qt_data().user(), ZQDateSlot());
        QCOMPARE(m_window->run_action(m_window->actionLink, false, &param), int(ZQErrC_ok));
        QCOMPARE(task(1)->get_depend().dependency_count(), 1);
        QCOMPARE(task(1)->get_depend().get_dependency_id(0), m_tasks[0]);
        QCOMPARE(task(2)->get_depend().dependency_count(), 0);

        QAction stranger("Stranger");
        QCOMPARE(m_window->run_action(&stranger, true, &param), int(ZQErrC_ok));
        QCOMPARE(m_window->link_source(), -1);
    }

    // The commands picked in the pane of the shown tab are the ones an action runs.
    void picked_commands_come_from_the_shown_pane_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("run");
        QTest::newRow("focus tab: the focus pane") << "focusTab" << 1;
        QTest::newRow("week tab: the side pane") << "weekTab" << 0;
        QTest::newRow("tree tab: the side pane") << "treeTab" << 0;
    }

    void picked_commands_come_from_the_shown_pane()
    {
        QFETCH(QString, tab);
        QFETCH(int, run);
        ZuvorEntry* e = task(0);
        e->get_command().set_commands("Call,reminder:ring;Mail,reminder:write");
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        m_window->mainTab->setCurrentWidget(m_window->findChild<QWidget*>(tab));
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        EntryDetailsQt* side = m_window->entryDisplay;
        EntryDetailsQt* focus = m_window->Ui::ZuvorMainQt::focusWidget;
        for (auto pick : {std::make_pair(side, 0), std::make_pair(focus, 1)}) {
            pick.first->command_strip()->command_list()->clear_selection();
            pick.first->command_strip()->command_list()->m_selected.add(ZQId(pick.second));
        }
        QCOMPARE(m_window->run_action(m_window->actionCommandRun, false), int(ZQErrC_ok));
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        const auto& commands = e->get_command().get_commands();
        QCOMPARE(commands.get(run)->is_executed(), true);
        QCOMPARE(commands.get(1 - run)->is_executed(), false);
    }

    // The URL commands are offered only for an entry that has URLs: one
    // without any shows them disabled, with the reason in the tip.
    void url_commands_need_urls()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->selection().first_id() == m_tasks[0], 20000);
        QVERIFY(m_window->update_now() == ZQErrC_ok);
        for (QAction* action : {m_window->actionCommandRun, m_window->actionCommandRunAll}) {
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
            QVERIFY2(action->toolTip().contains("There are no commands for this task."), qPrintable(action->toolTip()));
        }
        ZuvorEntry* e = task(0);
        e->get_command().set_commands("Call,reminder:ring;Mail,reminder:write");
        QCOMPARE(e->get_command().parse(), int(ZQErrC_ok));
        m_window->set_selection(ids_of({ZQId(m_tasks[1])}), ZQDate());
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        QVERIFY(m_window->update_now() == ZQErrC_ok);
        QVERIFY(m_window->actionCommandRunAll->isEnabled());
    }

    void close_tab_waits_for_the_event()
    {
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        m_window->record_current_tab(true);
        auto* query = new ZQQueryResultQt;
        QPointer<ZQQueryResultQt> guard(query);
        m_window->mainTab->addTab(query, "Overdue");
        m_window->mainTab->setCurrentWidget(query);
        m_window->record_current_tab(true);
        m_window->actionCloseTab->trigger();
        QCOMPARE(m_window->mainTab->currentWidget(), static_cast<QWidget*>(query));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_window->mainTab->currentWidget(), static_cast<QWidget*>(m_window->weekTab));
        // A fixed tab stays.
        const int tabs = m_window->mainTab->count();
        m_window->actionCloseTab->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_window->mainTab->count(), tabs);
    }

    void link_completes_on_the_next_selection()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->actionLink->trigger();
        QCOMPARE(m_window->link_source(), m_tasks[0]);
        m_window->set_selection(ids_of({ZQId(m_tasks[2])}), ZQDate());
        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        QCOMPARE(m_window->link_source(), -1);
        QCOMPARE(task(2)->get_depend().dependency_count(), 1);
        QCOMPARE(task(2)->get_depend().get_dependency_id(0), m_tasks[0]);

        // The source picked again: one id, no link to itself.
        m_window->set_selection(ids_of({ZQId(m_tasks[1])}), ZQDate());
        m_window->actionLink->trigger();
        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        QCOMPARE(m_window->link_source(), -1);
        QCOMPARE(task(1)->get_depend().dependency_count(), 0);
    }

    // A link whose commit fails keeps its source, so the next selection tries again.
    void failed_link_keeps_its_source()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->actionLink->trigger();
        QCOMPARE(m_window->link_source(), m_tasks[0]);
        // A folder where the session file should be: the commit cannot append.
        const QString session = QString::fromStdString(zuvor().session_file());
        QFile::remove(session);
        QVERIFY(QDir().mkpath(session));
        m_window->set_selection(ids_of({ZQId(m_tasks[2])}), ZQDate());
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        const int thrown = zq_caught_code([&] { status = m_window->complete_link(); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QCOMPARE(m_window->link_source(), m_tasks[0]);
        QDir(session).removeRecursively();
        // Seen here: the update step of the next link would show it to the user.
        while (ZQError::instance()->pending_count() > 0)
            ZQError::instance()->pop();

        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        QCOMPARE(m_window->link_source(), -1);
        QCOMPARE(task(2)->get_depend().dependency_count(), 1);
        QCOMPARE(task(2)->get_depend().get_dependency_id(0), m_tasks[0]);
    }

    void link_pressed_twice_cancels()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->actionLink->trigger();
        m_window->actionLink->trigger();
        QCOMPARE(m_window->link_source(), -1);
        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(task(i)->get_depend().dependency_count(), 0);
    }

    void note_link_command_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("added");
        QTest::newRow("Note") << "Note" << 1;
        QTest::newRow("NOTE") << "NOTE" << 1;
        QTest::newRow("note") << "note" << 1;
        QTest::newRow("other") << "Task" << 0;
    }

    void note_link_command()
    {
        QFETCH(QString, command);
        QFETCH(int, added);
        const int before = zuvor().note_count();
        QCOMPARE(m_window->handle_url_command(command.toStdString(), "Ring the yard", ZQTagValue()), int(ZQErrC_ok));
        QCOMPARE(zuvor().note_count(), before + added);
    }

    void cut_twice_clears()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        ZuvorActionParam param = m_window->make_action_param();
        QCOMPARE(m_window->execute("Cut", &param, std::string()), int(ZQErrC_ok));
        QVERIFY(m_window->clipboard()->has_cut());
        QCOMPARE(m_window->execute("Cut", &param, std::string()), int(ZQErrC_ok));
        QVERIFY(!m_window->clipboard()->has_cut());
    }

    // A menu's action is followed by one update step, also when the action
    // ran one itself and changed nothing after it.
    void an_action_runs_one_update_step_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("steps");
        QTest::newRow("cut, whose own step is the one") << "actionCut" << 1;
        QTest::newRow("cut again, clearing") << "actionCut" << 1;
        QTest::newRow("copy") << "actionCopy" << 1;
        QTest::newRow("postpone, a change") << "actionPostponeDay" << 1;
        QTest::newRow("without the update") << "actionCopy" << 0;
    }
    void an_action_runs_one_update_step()
    {
        QFETCH(QString, action);
        QFETCH(int, steps);
        m_window->set_selection(ids_of({ZQId(m_tasks[0]), ZQId(m_tasks[1])}), ZQDate());
        QAction* a = m_window->findChild<QAction*>(action);
        QVERIFY(a);
        if (QByteArray(QTest::currentDataTag()).startsWith("cut again"))
            QCOMPARE(m_window->run_action(a, false), int(ZQErrC_ok));
        QTRY_COMPARE(m_window->update_holds(), 0);
        const int before = m_window->update_step_count();
        QCOMPARE(m_window->run_action(a, steps > 0), int(ZQErrC_ok));
        // Cut's own step comes after the action's, the window waiting.
        QTRY_COMPARE(m_window->update_holds(), 0);
        QCOMPARE(m_window->update_step_count(), before + steps);
    }

    // Cut shows its rows as cut, and Cut again as they were, in an update
    // step of its own: until then the window waits (no update step, the
    // tree as it was, a click set aside).
    void a_cut_waits_for_its_update_step_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("cut") << false;
        QTest::newRow("cut again, clearing") << true;
    }
    void a_cut_waits_for_its_update_step()
    {
        QFETCH(bool, again);
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        m_window->set_selection(ids_of({ZQId(m_tasks[1])}), ZQDate());
        if (again) {
            QCOMPARE(m_window->run_action(m_window->actionCut, true), int(ZQErrC_ok));
            QTRY_COMPARE(m_window->update_holds(), 0);
        }
        QCOMPARE(m_window->update_now(), int(ZQErrC_ok));
        const auto rows = [&] {
            return sorted_rows(*m_window->treeView, [](const QTreeWidgetItem& item) {
                return QString("%1 %2").arg(item.text(0), item.background(0).color().name());
            });
        };
        const QStringList before = rows();
        const int steps = m_window->update_step_count();
        QCOMPARE(m_window->run_action(m_window->actionCut, true), int(ZQErrC_ok));
        QCOMPARE(m_window->clipboard()->has_cut(), !again);
        QVERIFY(m_window->update_holds() > 0);
        QCOMPARE(m_window->update_step_count(), steps);
        QCOMPARE(rows(), before);
        QCOMPARE(m_window->cursor().shape(), Qt::WaitCursor);
        // The user's click on another row selects nothing meanwhile.
        for (int i = 0; i < m_window->treeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_window->treeView->topLevelItem(i);
            if (item->text(0) == QString::fromStdString(task(2)->summary()))
                QTest::mouseClick(m_window->treeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  m_window->treeView->visualItemRect(item).center());
        }
        QTRY_COMPARE(m_window->update_holds(), 0);
        QCOMPARE(m_window->update_step_count(), steps + 1);
        QVERIFY(rows() != before);
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_window->make_action_param().m_selectedId.ids(), std::vector<int>{m_tasks[1]});
    }

    // A paste ends in steps of its own: the specs, values and commit that
    // follow the moves, then the refresh of every value (in slices where
    // the store slices it). The window waits for them (no update step, the
    // tree as it was, a click set aside), then runs the action's update
    // step once, as a step of its own.
    void a_paste_waits_for_its_refresh_in_slices_data()
    {
        QTest::addColumn<int>("slice");
        QTest::newRow("refresh at once") << 0;
        QTest::newRow("slices of two") << 2;
    }
    void a_paste_waits_for_its_refresh_in_slices()
    {
        QFETCH(int, slice);
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        QCOMPARE(m_window->update_now(), int(ZQErrC_ok));
        const auto rows = [&] {
            return sorted_rows(*m_window->treeView, [](const QTreeWidgetItem& item) {
                return QString("%1 under %2").arg(item.text(0), item.parent() ? item.parent()->text(0) : "-");
            });
        };
        zuvor().set_value_slice(slice);
        QCOMPARE(m_window->clipboard()->cut(ids_of({ZQId(m_tasks[1])}), false), int(ZQErrC_ok));
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        const QStringList before = rows();
        const int steps = m_window->update_step_count();
        QCOMPARE(m_window->run_action(m_window->actionPaste, true), int(ZQErrC_ok));
        QVERIFY(m_window->update_holds() > 0);
        bool sliced = false;
        int waited = 0;
        for (; waited < 10000 && m_window->update_holds() > 0; ++waited) {
            sliced = sliced || zuvor().values_under_way();
            QCOMPARE(m_window->update_step_count(), steps);
            QCOMPARE(rows(), before);
            // The user's click on another row selects nothing meanwhile.
            for (int i = 0; i < m_window->treeView->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = m_window->treeView->topLevelItem(i);
                if (item->text(0) == QString::fromStdString(task(2)->summary()))
                    QTest::mouseClick(m_window->treeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      m_window->treeView->visualItemRect(item).center());
            }
            QCoreApplication::processEvents();
        }
        QVERIFY2(waited >= (slice > 0 ? 2 : 1), qPrintable(QString::number(waited)));
        QCOMPARE(sliced, slice > 0);
        QVERIFY(!zuvor().values_under_way());
        QCOMPARE(m_window->update_step_count(), steps + 1);
        QCOMPARE(zuvor().find_entry(m_tasks[1])->parent_entry(), task(0));
        QVERIFY(rows() != before);
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_window->make_action_param().m_selectedId.ids(), std::vector<int>{m_tasks[0]});
        zuvor().set_value_slice(0);
    }

    // A paste through the window, its values and commit a step after its
    // moves and its refresh in slices, leaves what a plain paste with its
    // refresh at once leaves: twins of one file, a task whose value reads
    // the room of its parent pasted under another task.
    void a_paste_through_the_window_is_a_plain_one()
    {
        const QString twinPath = QString::fromStdString(zuvor().file_name()) + ".twin.zqd";
        QVERIFY(QFile::copy(QString::fromStdString(zuvor().file_name()), twinPath));
        PlannerTestZuvor plain;
        Zuvor& twin = plain.zuvor;
        QCOMPARE(twin.open(twinPath.toStdString(), ZQOpen::CleanLeftovers, std::string()), int(ZQErrC_ok));
        // Both as a whole run of the passes and a refresh at once leave
        // them; the window's update steps stay out of the comparison.
        m_window->hold_updates(true);
        QCOMPARE(twin.refresh(1), int(ZQErrC_ok));
        for (Zuvor* z : {&twin, &zuvor()}) {
            QCOMPARE(z->define_spec("Part", "inherits Default;\n$<Where> = eval(\"at $<Room>\");\n", true),
                     int(ZQErrC_ok));
            QCOMPARE(z->resolve_specs(false), int(ZQErrC_ok));
            QCOMPARE(z->set_variable("Room", "Shed"), int(ZQErrC_ok));
            QCOMPARE(z->find_entry(m_tasks[0])->set_variable("Room", "Dock"), int(ZQErrC_ok));
            for (int i : {1, 2})
                QCOMPARE(z->apply_spec(z->find_entry(m_tasks[size_t(i)]), z->spec_id_for_name("Part"), false),
                         int(ZQErrC_ok));
            QCOMPARE(z->write_session("Rooms"), int(ZQErrC_ok));
            QCOMPARE(z->recalculate_entries(), int(ZQErrC_ok));
            QCOMPARE(z->recalculate_variables(-1, true), int(ZQErrC_ok));
        }
        const QStringList before = zq_test_values_of(twin);
        QCOMPARE(zq_test_values_of(zuvor()), before);
        QVERIFY(before.contains(QString("%1 Where=at Shed").arg(m_tasks[1])));

        ZQDBClipboardQt board(&twin);
        QCOMPARE(board.cut(ids_of({ZQId(m_tasks[1])}), false), int(ZQErrC_ok));
        ZQDBObject* under = twin.find_object(m_tasks[0]);
        const std::vector<ZQDBChildChoice> choices = board.paste_choices(under);
        QCOMPARE(choices.size(), std::size_t(1));
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(board.paste(under, pasted, choices.front().m_memberTag), int(ZQErrC_ok));
        QCOMPARE(twin.refresh_every_variable(true), int(ZQErrC_ok));
        const QStringList want = zq_test_values_of(twin);
        QVERIFY(want.contains(QString("%1 Where=at Dock").arg(m_tasks[1])));

        zuvor().set_value_slice(2);
        QCOMPARE(m_window->clipboard()->cut(ids_of({ZQId(m_tasks[1])}), false), int(ZQErrC_ok));
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        QCOMPARE(m_window->run_action(m_window->actionPaste, true), int(ZQErrC_ok));
        QTRY_COMPARE(m_window->update_holds(), 1);
        QVERIFY(!zuvor().values_under_way());
        const QStringList got = zq_test_values_of(zuvor());
        QVERIFY2(got == want, qPrintable(zq_test_first_difference(got, want)));
        QCOMPARE(zuvor().find_entry(m_tasks[1])->parent_entry(), task(0));
        QCOMPARE(zuvor().undo_label(), twin.undo_label());
        QCOMPARE(zuvor().undo_label(), std::string(ZQDBClipboard::PasteOperation));
        m_window->hold_updates(false);
        zuvor().set_value_slice(0);
        QCOMPARE(twin.close(), int(ZQErrC_ok));
    }

    // A run of the entry passes over the whole tree in slices of one
    // top-level entry: between two slices the tree shows every row as it
    // was before the run, never part of it; the update that ends it shows
    // the new values. A task put under another turns it into a group whose
    // row takes its child's totals.
    void the_tree_never_shows_part_of_a_run()
    {
        ZuvorEntryPasses& passes = sliced_passes();
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        QVERIFY(settle_passes());
        const auto rows = [&] {
            return sorted_rows(*m_window->treeView, [](const QTreeWidgetItem& item) {
                QStringList cells;
                for (int c = 0; c < item.columnCount(); ++c)
                    cells << item.text(c);
                return cells.join('|');
            });
        };
        const QStringList before = rows();
        ZuvorEntry* hull = task(0);
        ZuvorEntry* ribs = add_test_entry(zuvor(), hull, "Shape the ribs", ZQKindTask);
        QVERIFY(ribs);
        ribs->duration_pair().orig.set_duration(ZQDuration(5 * 3600));
        const int between = steps_under_way([&] { return rows() == before; });
        QVERIFY(!passes.whole_under_way());
        QVERIFY2(between >= 3, qPrintable(QString::number(between)));
        QVERIFY(settle_passes());
        const QStringList after = rows();
        // The group's row is new: its totals are its child's.
        const auto hull_row = [](const QStringList& shown) {
            const QStringList found = shown.filter("Design the hull");
            return found.size() == 1 ? found.first() : QString();
        };
        QVERIFY(!hull_row(before).isEmpty());
        QVERIFY(!hull_row(after).isEmpty());
        QVERIFY2(hull_row(after) != hull_row(before), qPrintable(hull_row(after)));
    }

    // The calendar the day, week and month views read, between two slices
    // of a run: it holds what it held before the run, never part of it (an
    // appointment made with the run's start comes with its end); the update
    // that ends the run fills it as a fill after the whole run does.
    void the_calendar_never_holds_part_of_a_run()
    {
        ZuvorEntryPasses& passes = sliced_passes();
        const auto items = [](const ZQCalendar& calendar) {
            QStringList out;
            for (int i = 0; i < calendar.count(); ++i) {
                const ZQCalendarEntry& item = *calendar.entry(i);
                out << QString::fromStdString(item.id().to_text() + " " + item.summary() + " " +
                                              std::to_string(item.time().start().to_time_t()) + " " +
                                              std::to_string(item.time().end().to_time_t()));
            }
            out.sort();
            return out;
        };
        const ZQCalendar& shown = m_window->calendar_mgr().get_calendar();
        QVERIFY(settle_passes());
        const QStringList before = items(shown);
        ZuvorEntry* meeting = add_test_entry(zuvor(), &zuvor(), "Review the hull", ZQKindEvent);
        QVERIFY(meeting);
        meeting->set_calc_entry_type(ZQKindEvent);
        meeting->get_properties().set_resource_id(m_window->qt_data().user());
        const ZQDate tomorrow = date_now() + ZQDuration(24 * 3600);
        meeting->get_time().set_time_slot(ZQDateSlot(tomorrow, tomorrow + ZQDuration(3600), true));
        ZuvorEntry* ribs = add_test_entry(zuvor(), task(0), "Shape the ribs", ZQKindTask);
        QVERIFY(ribs);
        ribs->duration_pair().orig.set_duration(ZQDuration(5 * 3600));
        const int between = steps_under_way([&] { return items(shown) == before; });
        QVERIFY(!passes.whole_under_way());
        QVERIFY2(between >= 3, qPrintable(QString::number(between)));
        QVERIFY(settle_passes());
        ZQCalendar whole;
        QCOMPARE(m_window->display().fill_calendar(whole, ZQIdList(), m_window->qt_data().user()), int(ZQErrC_ok));
        QCOMPARE(items(shown), items(whole));
        QVERIFY(!items(shown).filter("Review the hull").isEmpty());
    }

    // A click between two slices of a run: the details pane keeps the entry
    // it showed, read before the run, and shows the clicked one with the
    // update that ends the run.
    void the_details_pane_waits_for_the_end_of_a_run()
    {
        ZuvorEntryPasses& passes = sliced_passes();
        m_window->selected_ids(ids_of({ZQId(m_tasks[0])}));
        QVERIFY(settle_passes());
        ZQTextBrowserQt* field = m_window->entryDisplay->details_field();
        const QString before = field->toPlainText();
        QVERIFY2(before.contains("Design the hull"), qPrintable(before));
        ZuvorEntry* ribs = add_test_entry(zuvor(), task(0), "Shape the ribs", ZQKindTask);
        QVERIFY(ribs);
        ribs->duration_pair().orig.set_duration(ZQDuration(5 * 3600));
        QCOMPARE(m_window->update_now(), int(ZQErrC_ok));
        QVERIFY(passes.whole_under_way());
        m_window->selected_ids(ids_of({ZQId(m_tasks[1])}));
        QCOMPARE(m_window->entryDisplay->entry_id(), m_tasks[1]);
        QCOMPARE(field->toPlainText(), before);
        QVERIFY(settle_passes());
        QVERIFY2(field->toPlainText().contains("Order the timber"), qPrintable(field->toPlainText()));
    }

    // The update that ends a run of the values in slices refreshes every
    // open planner entry: a run of the passes under way takes no slice in
    // it, so the same edit's run takes one update more.
    void the_update_that_ends_a_values_run_takes_no_slice_of_a_run()
    {
        (void)sliced_passes();
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        // The user at work throughout: no full update (which the first
        // quiet update after an edit is) starts a run anew meanwhile.
        m_window->set_intervals(10000, 300000, 3600 * 1000);
        QTest::keyRelease(m_window, Qt::Key_Shift);
        QVERIFY(settle_passes());
        const auto add_child = [&](const char* title) {
            ZuvorEntry* child = add_test_entry(zuvor(), task(0), title, ZQKindTask);
            if (child)
                child->duration_pair().orig.set_duration(ZQDuration(3600));
            return child != nullptr;
        };
        QVERIFY(add_child("Shape the ribs"));
        const int alone = steps_under_way([] { return true; });
        QVERIFY2(alone >= 2, qPrintable(QString::number(alone)));
        QVERIFY(settle_passes());

        QVERIFY(add_child("Bend the frames"));
        // All but one object in the first slice (the count holds the zuvor
        // too): the next update takes the last, the one after ends the run.
        QVERIFY(zuvor().object_count() > 3);
        zuvor().set_value_slice(zuvor().object_count() - 2);
        QCOMPARE(zuvor().refresh_every_variable(true), int(ZQErrC_ok));
        QVERIFY(zuvor().values_under_way());
        bool endedInRun = false;
        const int withValues = steps_under_way([&] {
            endedInRun = endedInRun || !zuvor().values_under_way();
            return true;
        });
        zuvor().set_value_slice(0);
        QVERIFY(endedInRun);
        QVERIFY(!zuvor().values_under_way());
        QCOMPARE(withValues, alone + 1);
        QVERIFY(settle_passes());
    }

    void delete_with_only_sessions_keeps_entries()
    {
        QCOMPARE(zuvor().start_session(m_tasks[0], m_window->qt_data().user()), int(ZQErrC_ok));
        QCOMPARE(zuvor().stop_session(), int(ZQErrC_ok));
        ZQIdList sessions;
        sessions.add_id(m_tasks[0], 1);
        m_window->set_selection(sessions, ZQDate());
        ZuvorActionParam param = m_window->make_action_param();
        QCOMPARE(m_window->execute("Delete", &param, std::string()), int(ZQErrC_ok));
        QVERIFY(task(0));
    }

    void export_query_elsewhere_explains()
    {
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        QString title;
        QString text;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            for (QLabel* label : box->findChildren<QLabel*>())
                text += label->text();
            box->close();
        });
        ZuvorActionParam param = m_window->make_action_param();
        QCOMPARE(m_window->execute("ExportQuery", &param, std::string()), int(ZQErrC_ok));
        QCOMPARE(title, QString("Export CSV"));
        QVERIFY2(text.contains("You need to be viewing the query you wish to export."), qPrintable(text));
    }

    void view_actions_show_their_tabs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tab");
        QTest::newRow("day") << "actionViewDay" << "dayTab";
        QTest::newRow("journal") << "actionViewJournal" << "journalTab";
        QTest::newRow("week") << "actionViewWeek" << "weekTab";
        QTest::newRow("tree") << "actionViewTree" << "treeTab";
        QTest::newRow("focus") << "actionViewFocus" << "focusTab";
    }

    void view_actions_show_their_tabs()
    {
        QFETCH(QString, action);
        QFETCH(QString, tab);
        m_window->mainTab->setCurrentWidget(m_window->summaryTab);
        m_window->findChild<QAction*>(action)->trigger();
        QCOMPARE(m_window->mainTab->currentWidget()->objectName(), tab);
    }

    void calendar_actions_move_the_date_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("days");
        QTest::newRow("next day") << "actionCalNextDay" << 1;
        QTest::newRow("previous day") << "actionCalPrevDay" << -1;
        QTest::newRow("next week") << "actionCalNextWeek" << 7;
        QTest::newRow("previous week") << "actionCalPrevWeek" << -7;
    }

    void calendar_actions_move_the_date()
    {
        QFETCH(QString, action);
        QFETCH(int, days);
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        ZQDate expected = m_window->calendar_mgr().current_date();
        expected.add(days, 0, 0);
        m_window->findChild<QAction*>(action)->trigger();
        QVERIFY(m_window->calendar_mgr().current_date() == expected);
    }

    // The date chooser opens on the shown range; the chosen day is shown.
    void go_date_moves_to_the_chosen_day()
    {
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        const ZQDate rangeStart = m_window->calendar_mgr().get_range().start();
        bool opened = false;
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            opened = picker->start_date() == rangeStart && !picker->edits_time();
            picker->calendar()->setSelectedDate(QDate(2026, 7, 5));
            picker->ok_pressed();
        });
        m_window->go_date();
        QVERIFY(opened);
        const ZQDate chosen(2026, 6, 4, 12, 0, 0, 0, ZONE_LOCAL);
        QCOMPARE(qs(m_window->calendar_mgr().current_date().format("%D")), qs(chosen.format("%D")));
    }

    void compact_leaves_the_window_alone()
    {
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        m_window->set_selection(ids_of({ZQId(m_tasks[1])}), ZQDate());
        bool stop = false;
        ZuvorActionParam param = m_window->make_action_param();
        QCOMPARE(m_window->do_ui_action("Compact", param, ZQId(m_tasks[1]), true, stop), int(ZQErrC_ok));
        QCOMPARE(m_window->mainTab->currentWidget(), static_cast<QWidget*>(m_window->weekTab));
        QCOMPARE(m_window->selection().first_id(), m_tasks[1]);
        QVERIFY(!stop);
    }

    // The engine takes only its own parameter class.
    void another_parameter_class_is_refused()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        ZQActionParam other;
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] { (void)m_window->execute("Cut", &other, std::string()); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast % 100000);
        QVERIFY2(QString::fromStdString(capture.text()).contains("Could not cast to ZuvorActionParam"),
                 capture.text().c_str());
        QVERIFY(!m_window->clipboard()->has_cut());
    }

    // A link that would close a loop is not made; the link mode still ends.
    void link_closing_a_loop_is_not_made()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->actionLink->trigger();
        m_window->set_selection(ids_of({ZQId(m_tasks[1])}), ZQDate());
        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        m_window->actionLink->trigger();
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        QCOMPARE(m_window->complete_link(), int(ZQErrC_ok));
        QCOMPARE(m_window->link_source(), -1);
        QCOMPARE(task(0)->get_depend().dependency_count(), 0);
        QCOMPARE(task(1)->get_depend().dependency_count(), 1);
    }

    // The panel's Close folds it away for good and offers Details again; the
    // timesheet's close takes its tab away, once.
    void panel_and_timesheet_close()
    {
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->set_details_panel(DetailsPanel::Show);
        m_window->update_actions();
        QVERIFY(m_window->details_shown());
        QVERIFY(!m_window->actionDetails->isEnabled());
        Q_EMIT m_window->entryDisplay->close_details();
        QVERIFY(!m_window->details_shown());
        QVERIFY(!m_window->details_wanted());
        QVERIFY(m_window->actionDetails->isEnabled());

        const int tabs = m_window->mainTab->count();
        m_window->actionTimesheet->trigger();
        QCOMPARE(m_window->mainTab->count(), tabs + 1);
        Q_EMIT m_window->timesheet().closed();
        QCOMPARE(m_window->mainTab->count(), tabs);
        QCOMPARE(m_window->mainTab->indexOf(&m_window->timesheet()), -1);
        Q_EMIT m_window->timesheet().closed();
        QCOMPARE(m_window->mainTab->count(), tabs);
    }

    // The notification list's choice becomes the selection, with no date.
    void notifications_select_and_fill()
    {
        QCOMPARE(m_window->notify_ids_selected(ids_of({ZQId(m_tasks[2])})), int(ZQErrC_ok));
        QCOMPARE(m_window->selection().size(), 1);
        QCOMPARE(m_window->selection().first_id(), m_tasks[2]);
        QVERIFY(m_window->selected_date().is_end_of_time());
        QCOMPARE(m_window->add_notifications(m_window->get_notify_list()), int(ZQErrC_ok));
    }

    // The first planned item two weeks on: the week view moves there and
    // the planned item, not only its entry, is selected.
    void first_plan_in_the_week_tab()
    {
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        const ZQDate start = date_now() + ZQDuration(14 * 86400 - 3 * 3600);
        m_window->calendar_mgr().get_calendar().add_entry(new ZQCalendarEntry(
            ZQId(m_tasks[1], 11200000, -1), 'p', 7, "", "", "", ZQDateSlot(start, start + ZQDuration(3600), false)));
        m_window->set_selection(ids_of({ZQId(m_tasks[0])}), ZQDate());
        m_window->actionFirstPlan->trigger();
        QCOMPARE(m_window->selection().first_id(), m_tasks[1]);
        QCOMPARE(m_window->selection().first_seq(), 11200000);
        // The week shown is the plan's.
        const ZQDateSlot shown = m_window->calendar_mgr().get_range();
        QVERIFY(!(start < shown.start()) && start < shown.end());
    }

    // Task navigation selects whole entries in the renderer's order and
    // leaves the week shown when the task has no date.
    void task_navigation_follows_the_order()
    {
        m_window->mainTab->setCurrentWidget(m_window->weekTab);
        // Nobody's tasks in particular: every task of the file counts.
        m_window->qt_data().set_user(-1);
        const std::vector<int> order = m_window->display().task_order(-1, false, 1);
        QCOMPARE(order.size(), size_t(3));
        const ZQDate shown = m_window->calendar_mgr().current_date();
        m_window->actionFirstTask->trigger();
        QCOMPARE(m_window->selection().first_id(), order[0]);
        m_window->actionNextTask->trigger();
        QCOMPARE(m_window->selection().first_id(), order[1]);
        QCOMPARE(m_window->selection().first_seq(), -1);
        m_window->actionPreviousTask->trigger();
        QCOMPARE(m_window->selection().first_id(), order[0]);
        QVERIFY(m_window->calendar_mgr().current_date() == shown);
    }
};

QTEST_MAIN(TestZuvorMainActions)
#include "tst_zuvormainactions.moc"
