/*
 * Checks which named actions the planner's action manager allows for a given selection, and what
 * it does to the caller's reason text. Setup builds one planner whose entries each stand for a
 * case, such as complete, parent, running, planned or linked, and the table rows refer to them by
 * title. The rows ask can_execute and run nothing, so they can share that planner as long as each
 * test leaves it as it was. Tests that need another undo state build a planner of their own.
 * Verdict and reason are compared separately, because an action can be refused without a text.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/Resource.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A one-day slot from two full hours: hours(11, 9, 10) runs from june(11, 9) to june(11, 10).
ZQDateSlot hours(int day, int from, int to)
{
    return ZQDateSlot(june(day, from), june(day, to), false);
}

} // namespace

class TestActionRules : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    // Declared before m_z and therefore destroyed after it.
    ActionTestHome m_home;
    std::unique_ptr<ActionZuvor> m_z;

private slots:
    void initTestCase()
    {
        // A failed check in this function makes Qt Test skip the test functions, so the rows never
        // run on a half-built planner.
        QVERIFY(test_install_settings_store("tst_actionrules"));
        // Set before the planner exists. The sessions added below, on the 11th and 12th, lie after
        // this time.
        m_clock.emplace(june(10, 12));
        m_z.reset(new ActionZuvor(m_home.next_path()));
        ActionZuvor& z = *m_z;
        QCOMPARE(z.status, 0);

        // An object spec whose entries hold a list of children.
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec("Folder"));
        QCOMPARE(spec->add_child(new ZQObjectSpecChild("", "", "", ZQChildRule::Array, -1)), 0);
        // Taken before add_spec, which gets the unique_ptr itself and may leave it empty. The
        // pointer is read again for Parent's spec id.
        ZQObjectSpec* folder = spec.get();
        QCOMPARE(z.zuvor.add_spec(spec), 0);

        z.add("Task");
        // At 100 percent the entry counts as complete, which the "complete twice" and "plan a
        // complete task" rows rely on.
        z.add("Done")->duration_pair().orig.set_percent(100.0);
        // The Folder spec has the child list that lets Parent take children; Task, without it, is
        // refused.
        z.add("Parent")->set_spec_id(folder->id());
        z.add("Child", ZQKindTask, "Parent");
        z.add("Journal", ZQKindJournal);
        z.add("Appt", ZQKindEvent);
        z.add("Running");
        z.add("Repeats")->get_repeat_rule().set_type(ZQDateRepeat::Days);
        // One session stays open for the whole run. Rows on starting and stopping a session and on
        // GoSession depend on it.
        QCOMPARE(z.zuvor.start_session(z.id("Running"), z.zuvor.get_resource(0)->id()), 0);

        // Two commands, of which "0;" marks index 0 as run. One is left, index 1. TwoLeft has the
        // same commands and no mark, so both are left.
        give_commands(z.add("OneLeft"), "a,http://a;b,http://b", "0;");
        give_commands(z.add("TwoLeft"), "a,http://a;b,http://b", "");

        ZuvorEntry* planned = z.add("Planned");
        ZQDateSet predicted;
        // One predicted hour on the 11th is what rows address as "Planned#r0"; the planned hour
        // inserted on the 12th is "Planned#p0".
        predicted.insert(hours(11, 9, 10), 1);
        planned->get_plan().add_prediction(june(11, 9), june(11, 9), predicted, june(11, 9), -1, june(12), -1,
                                           ZQDuration());
        planned->get_plan().edit_planned().insert(hours(12, 9, 10), 1);
        // Done gets the same prediction, so a row can select a predicted session of an entry that
        // is complete.
        ZuvorEntry* done = z.entry("Done");
        done->get_plan().add_prediction(june(11, 9), june(11, 9), predicted, june(11, 9), -1, june(12), -1,
                                        ZQDuration());

        // L3 already depends on L2; C1 waits for C2 through M.
        z.add("L1");
        z.add("L2");
        z.add("L3")->get_depend().add_dependency(z.id("L2"));
        z.add("C2");
        z.add("M")->get_depend().add_dependency(z.id("C2"));
        z.add("C1")->get_depend().add_dependency(z.id("M"));
        // Commits the setup as one undoable step, which the Undo checks need.
        QCOMPARE(z.zuvor.write_session("Setup"), 0);
    }
    void cleanupTestCase()
    {
        // The planner goes first, so its shutdown still runs while the test clock exists.
        m_z.reset();
        m_clock.reset();
    }

    void rules_decide_in_order_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("selection");
        // An index into the entry's commands; -1 leaves the command selection empty.
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason"); // "keep" when the passed-in text stays

        QTest::newRow("nothing selected") << "Complete" << QStringList{} << -1 << false << "No item has been selected.";
        QTest::newRow("refresh needs nothing") << "Refresh" << QStringList{} << -1 << true << "keep";
        QTest::newRow("adding needs nothing") << "AddTask" << QStringList{} << -1 << true << "keep";
        QTest::newRow("a missing entry") << "Edit" << QStringList{"Nobody"} << -1 << false
                                         << "Could not find the entry in the zuvor.";
        // Refused without a text, so the caller's words stay. Planned does have a plan; what turns
        // this action on is the flag that enabled_keeps_the_callers_reason sets with
        // set_has_plans.
        QTest::newRow("plans exist or not") << "GoFirstPlan" << QStringList{} << -1 << false << "keep";
        QTest::newRow("a session runs") << "GoSession" << QStringList{} << -1 << true << "keep";
        QTest::newRow("children allowed") << "CreateChild" << QStringList{"Parent"} << -1 << true << "keep";
        QTest::newRow("no child list") << "Paste" << QStringList{"Task"} << -1 << false
                                       << "This object cannot have children.";
        // A sibling is a child of the same parent, so the parent decides: Task has none that
        // accepts children, while Child in the next row sits under Parent.
        QTest::newRow("sibling at the top") << "CreateSibling" << QStringList{"Task"} << -1 << false
                                            << "This object cannot have children.";
        QTest::newRow("sibling in a folder") << "CreateSibling" << QStringList{"Child"} << -1 << true << "keep";
        QTest::newRow("delete an entry") << "Delete" << QStringList{"Task"} << -1 << true << "keep";
        // In "Planned#p0" the letter gives the kind of session and the digit its index: p is
        // planned, r predicted and s recorded time.
        QTest::newRow("delete a planned session") << "Delete" << QStringList{"Planned#p0"} << -1 << true << "keep";
        QTest::newRow("delete a predicted session") << "Delete" << QStringList{"Planned#r0"} << -1 << false
                                                    << "You can only delete spent or planned time.";
        QTest::newRow("postpone recorded time") << "Postpone" << QStringList{"Task#s0"} << -1 << true << "keep";
        // The letter d is none of the session kinds the rule accepts, so the row reaches the
        // refusal for other items.
        QTest::newRow("postpone an odd item") << "PostponeDay" << QStringList{"Task#d0"} << -1 << false
                                              << "Must be either planned or spent time.";
        QTest::newRow("postpone a prediction of a complete task")
            << "Postpone" << QStringList{"Done#r0"} << -1 << false << "The task is complete.";
        QTest::newRow("postpone a journal") << "Postpone" << QStringList{"Journal"} << -1 << true << "keep";
        // The open session belongs to Running. It blocks a second start on that entry, not a start
        // on Task.
        QTest::newRow("start another entry") << "StartSession" << QStringList{"Task"} << -1 << true << "keep";
        QTest::newRow("start the running entry") << "StartSession" << QStringList{"Running"} << -1 << false
                                                 << "A session is already active.";
        QTest::newRow("stop") << "StopSession" << QStringList{"Task"} << -1 << true << "keep";
        QTest::newRow("no commands") << "CommandRun" << QStringList{"Task"} << -1 << false
                                     << "There are no commands for this task.";
        // Two commands less the one that ran leaves one, too few for running all.
        QTest::newRow("one command left") << "CommandRunAll" << QStringList{"OneLeft"} << -1 << false
                                          << "There is only one remaining command.";
        // With several entries selected the count of remaining commands no longer refuses, even
        // though Task has no commands at all.
        QTest::newRow("two entries") << "CommandRunAll" << QStringList{"OneLeft", "Task"} << -1 << true << "keep";
        QTest::newRow("two commands left") << "CommandRunAll" << QStringList{"TwoLeft"} << -1 << true << "keep";
        // Run and clear are opposites here: index 0 of OneLeft has run, so it can be cleared and
        // not run again; index 0 of TwoLeft can be run and not cleared.
        QTest::newRow("run a command that ran") << "CommandRun" << QStringList{"OneLeft"} << 0 << false
                                                << "The command has already been run.";
        QTest::newRow("skip the last one") << "CommandSkip" << QStringList{"OneLeft"} << 1 << true << "keep";
        QTest::newRow("clear one not run") << "CommandClear" << QStringList{"TwoLeft"} << 0 << false
                                           << "The command has not been run.";
        QTest::newRow("clear one that ran") << "CommandClear" << QStringList{"OneLeft"} << 0 << true << "keep";
        QTest::newRow("plan a journal") << "Plan" << QStringList{"Journal"} << -1 << false
                                        << "Must be a task or appointment.";
        QTest::newRow("complete a parent") << "Complete" << QStringList{"Parent"} << -1 << false
                                           << "Tasks with children cannot be signed off.";
        QTest::newRow("complete twice") << "Complete" << QStringList{"Done"} << -1 << false
                                        << "That entry is already complete.";
        // Complete empties the text when it allows the action, where most rows here expect "keep".
        QTest::newRow("complete empties the reason") << "Complete" << QStringList{"Task"} << -1 << true << "";
        QTest::newRow("complete the session's entry") << "CompleteSession" << QStringList{"Task"} << -1 << true << "";
        QTest::newRow("adjust a parent") << "AdjComplete" << QStringList{"Parent"} << -1 << false
                                         << "Tasks with children cannot have completion adjusted.";
        // Task has no repeat rule. The refusal comes without a text, so a caller cannot count on
        // finding a new reason after false.
        QTest::newRow("no repeat") << "RepeatInstance" << QStringList{"Task"} << -1 << false << "keep";
        // Each entry is linked to the one before it, so the pairs are L1 with L2 and L2 with Task,
        // and neither exists yet.
        QTest::newRow("link a chain") << "Link" << QStringList{"L1", "L2", "Task"} << -1 << true << "keep";
        // L1 with L2 is fine, but L3 already depends on L2. The message names the entry that
        // failed, not the first one selected.
        QTest::newRow("link again") << "Link" << QStringList{"L1", "L2", "L3"} << -1 << false
                                    << "\"L3\" cannot be linked to previous.";
        // C2 would have to wait for C1, while C1 waits for M and M for C2. The loop closes through
        // M, so looking at direct dependencies alone would miss it.
        QTest::newRow("link into a loop") << "Link" << QStringList{"C1", "C2"} << -1 << false
                                          << "\"C2\" cannot be linked to previous.";
        QTest::newRow("link a child to its parent") << "Link" << QStringList{"Parent", "Child"} << -1 << false
                                                    << "\"Child\" cannot be linked to previous.";
        // Locking wants a predicted session. The planned one in the next row is refused, the
        // reverse of the Delete rows.
        QTest::newRow("lock a prediction") << "LockSession" << QStringList{"Planned#r0"} << -1 << true << "keep";
        QTest::newRow("lock no prediction") << "LockSession" << QStringList{"Planned#p0"} << -1 << false
                                            << "No predicted session selected.";
        QTest::newRow("plan a parent") << "LockTaskAll" << QStringList{"Parent"} << -1 << false
                                       << "Tasks with children cannot have plans set.";
        QTest::newRow("plan a complete task") << "Plan" << QStringList{"Done"} << -1 << false
                                              << "You cannot plan complete tasks.";
        QTest::newRow("move a plan") << "MovePlanUp" << QStringList{"Planned#p0"} << -1 << true << "keep";
        // The entry alone is not enough, although it has a plan: the selection must point at the
        // planned session itself.
        QTest::newRow("move no plan") << "MovePlanDown" << QStringList{"Planned"} << -1 << false
                                      << "No plan selected.";
        QTest::newRow("unlock planned time") << "UnlockTaskAll" << QStringList{"Planned"} << -1 << true << "keep";
        QTest::newRow("unlock nothing") << "UnlockTaskDay" << QStringList{"Task"} << -1 << false
                                        << "No planned time for this task.";
        // A name that no earlier rule handles is allowed, and its reason is emptied.
        QTest::newRow("any other name") << "GoID" << QStringList{"Task"} << -1 << true << "";
    }
    void rules_decide_in_order()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, selection);
        QFETCH(int, command);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        ZuvorActionParam param = m_z->select(selection);
        // Index 0 is a real command, so the test is for not negative instead of not zero.
        if (command >= 0)
            param.m_selectedCmd.add_id(command);
        // A non-empty start value tells "left as it was" apart from "emptied"; starting with ""
        // would make the two look the same.
        std::string text = "keep";
        QCOMPARE(m_z->mgr.can_execute(name.toStdString(), ZQId(), &param, text), enabled);
        QCOMPARE(qs(text), reason);
    }

    // Every rule that enables without a text of its own leaves the caller's
    // text as it was; only the last rule empties it.
    void enabled_keeps_the_callers_reason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("selection");
        const QStringList none;
        const QStringList task{"Task"};
        // Redo is absent from this table because it needs an undone step, which the shared planner
        // does not have.
        QTest::newRow("Undo") << "Undo" << none;
        for (const char* name :
             {"CalNextDay", "CalLastDay", "CalNextWeek", "CalLastWeek", "CalNextMonth", "CalLastMonth", "CalNextYear",
              "CalLastYear", "CalToday", "CalGoDate", "LockDay", "LockAll", "UnlockDay", "UnlockAll", "Refresh",
              "Recalculate", "Details", "Collapse", "Expand", "TreeView", "DayView", "JournalView", "WeekView",
              "MonthView", "SummaryView", "PlanningView", "CloseTab", "ProjectView", "FocusView", "Query", "Find",
              "Note", "ExportQuery", "ExportTree", "ShowHTML", "ImportTasks"})
            QTest::newRow(name) << name << none;
        QTest::newRow("GoSession") << "GoSession" << none;
        // The plan names in this list are allowed just because the test switches the plans flag on
        // around the call.
        for (const char* name : {"GoFirstTask", "GoNextTask", "GoLastTask", "GoFirstPlan", "GoNextPlan", "GoLastPlan"})
            QTest::newRow(name) << name << none;
        for (const char* name : {"AddEntry", "AddTask", "AddAppointment", "AddJournal", "AddPerson", "AddAddress",
                                 "AddPlace"})
            QTest::newRow(name) << name << none;
        for (const char* name : {"Edit", "EditEntry", "EditID", "Copy", "Compact", "BaselineHours", "BaselineDate"})
            QTest::newRow(name) << name << task;
        QTest::newRow("AdjComplete") << "AdjComplete" << task;
        // Adjusting completion is open to an appointment as well as a task.
        QTest::newRow("AdjComplete on an appointment") << "AdjComplete" << QStringList{"Appt"};
        // Uses the entry with a Days rule; Task is refused for the same action in the other table.
        QTest::newRow("RepeatInstance") << "RepeatInstance" << QStringList{"Repeats"};
    }
    void enabled_keeps_the_callers_reason()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, selection);
        ZuvorActionParam param = m_z->select(selection);
        m_z->zuvor.set_has_plans(true);
        std::string text = "the caller's own words";
        const bool enabled = m_z->mgr.can_execute(name.toStdString(), ZQId(), &param, text);
        // Switched back before the checks, since a failing QVERIFY returns at once and would leave
        // the flag on in the shared planner for later tests.
        m_z->zuvor.set_has_plans(false);
        QVERIFY(enabled);
        QCOMPARE(text, std::string("the caller's own words"));
    }

    void redo_keeps_the_callers_reason()
    {
        // Uses a planner of its own, because undoing on the shared one would take back the Setup
        // step that other tests build on.
        ActionZuvor z(m_home.next_path());
        QCOMPARE(z.status, 0);
        z.add("Task");
        QCOMPARE(z.zuvor.write_session("Add"), 0);
        // Without this undo there would be nothing to redo and the action would be refused.
        QCOMPARE(z.zuvor.undo(), 0);
        ZuvorActionParam param;
        std::string text = "keep";
        QVERIFY(z.mgr.can_execute("Redo", ZQId(), &param, text));
        QCOMPARE(text, std::string("keep"));
    }

    void undo_follows_the_journal()
    {
        ZuvorActionParam param;
        std::string text = "keep";
        QVERIFY(m_z->mgr.can_execute("Undo", ZQId(), &param, text));
        // The same text goes through both calls, so the last comparison shows that neither the
        // allowed Undo nor the refused Redo wrote to it.
        QVERIFY(!m_z->mgr.can_execute("Redo", ZQId(), &param, text));
        QCOMPARE(text, std::string("keep"));
    }

    void undo_needs_a_journal()
    {
        const QString path = m_home.next_path();
        {
            ActionZuvor z(path);
            QCOMPARE(z.status, 0);
            z.add("Task");
            // Stored with save and without a write_session, so the reopened planner is expected to
            // have no step to undo. The block ends the first planner before the file is opened
            // again.
            QCOMPARE(z.zuvor.save(ZQSave::Stamp | ZQSave::Verify), 0);
        }
        Zuvor back;
        QCOMPARE(back.open(path.toStdString(), ZQOpen::CleanLeftovers, ""), 0);
        ZuvorActionMgr mgr(back);
        ZuvorActionParam param;
        std::string text = "keep";
        QVERIFY(!mgr.can_execute("Undo", ZQId(), &param, text));
        QCOMPARE(text, std::string("keep"));
        QCOMPARE(back.close(), ZQErrC_ok);
    }

    void a_set_id_replaces_the_selection()
    {
        ZuvorActionParam param = m_z->select({"Done"});
        std::string text;
        // Task is judged although the parameter selects Done. The next call, with an unset id,
        // gets Done's refusal, so the id did not overwrite the parameter's selection.
        QVERIFY(m_z->mgr.can_execute("Complete", ZQId(m_z->id("Task")), &param, text));
        QVERIFY(!m_z->mgr.can_execute("Complete", ZQId(), &param, text));
        QCOMPARE(text, std::string("That entry is already complete."));
        // The id's seq counts as the selection's.
        ZuvorActionParam none;
        // The parameter selects nothing here, so the verdict rests on the id alone: its seq says
        // planned, which may be deleted, and then predicted, which may not.
        QVERIFY(m_z->mgr.can_execute("Delete", ZQId(m_z->id("Planned"), zuvor_sub_item_id(0, 'p')), &none, text));
        QVERIFY(!m_z->mgr.can_execute("Delete", ZQId(m_z->id("Planned"), zuvor_sub_item_id(0, 'r')), &none, text));
        // The base class's entry point takes a plain id.
        QVERIFY(m_z->mgr.can_execute("Complete", m_z->id("Task"), &param, text));
    }

    void another_parameter_class_is_an_internal_error()
    {
        // The base class compiles as an argument, so the wrong type shows up only at run time, as
        // a thrown error code.
        ZQActionParam other;
        std::string text;
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] { m_z->mgr.can_execute("Complete", ZQId(), &other, text); });
        // Both sides are cut to their last five digits, which leaves the error number; the
        // severity carried by the code is compared on its own.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast % 100000);
        QCOMPARE(error_severity(code), ZQSevInternal);
        // execute has to reject the wrong class as well, not just the check that normally comes
        // before it.
        const int executed = zq_caught_code(
            [&] { (void)m_z->mgr.execute("Complete", &other, ""); }); // the report it throws is what the test looks at
        QCOMPARE(executed % 100000, ZQErrC_DynamicCast % 100000);
    }
};

QTEST_MAIN(TestActionRules)
#include "tst_actionrules.moc"
