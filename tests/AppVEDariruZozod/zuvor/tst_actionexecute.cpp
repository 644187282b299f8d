/*
 * Runs actions by name on an ActionZuvor made anew for each test, then compares three things: the
 * entries themselves, the interface hooks that were called, and the undo labels. The manager's
 * label names what the action did, while the zuvor's label shows what was last committed, or
 * PendingOperation while changes wait for a commit. Selections are written as titles, with "#s0",
 * "#p0" or "#r0" added for a recorded, planned or predicted session by its index. A commit named
 * "Setup" marks the starting point, so finding that label again shows that an action wrote
 * nothing.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Looks at direct dependencies only: after linking A, B and C in a chain, C depends on B here but
// not on A.
bool depends(const ActionZuvor& z, const std::string& title, const std::string& on)
{
    const EntryDepend& d = z.entry(title)->get_depend();
    for (int i = 0; i < d.dependency_count(); ++i)
        if (d.get_dependency_id(i) == z.id(on))
            return true;
    return false;
}

// An entry whose completion fails, as a refusing trigger would make it.
class RefusingEntry : public ZuvorEntry
{
public:
    // Returns the failure without calling the base method, so the entry itself is left unchanged.
    [[nodiscard]] int mark_done(const ZQDate&) override
    {
        return error_report_user(ZQErrC_Error, ZQ_HERE, "Cannot complete");
    }
};

void add_refusing(ActionZuvor& z, const std::string& title)
{
    std::unique_ptr<ZQDBObject> object(new RefusingEntry);
    ZuvorEntry* e = static_cast<ZuvorEntry*>(object.get());
    QCOMPARE(zq_read_object_text("{ZuvorEntry\n!et!T\n}\n", *e, 15), 0);
    e->set_summary(title);
    QCOMPARE(z.zuvor.add_object(object, &z.zuvor, ZuvorEntryTag, "", -1, "", -1), 0);
    // This entry does not come from z.add, so its id is registered by hand; the tests then select
    // it by title like the others.
    z.ids[title] = e->id();
}

// "s: ... | p: ..." the entry's recorded and planned sessions.
QString sessions_of(const ActionZuvor& z, const std::string& title)
{
    // An empty list leaves nothing between the label and what follows, so an entry with a single
    // plan gives "s:  | p: 05 09:00-10:00", with two blanks after "s:".
    const ZuvorEntry* e = z.entry(title);
    return "s: " + slots_text(e->get_spent().get_sessions()) + " | p: " + slots_text(e->get_plan().get_planned());
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data supplies the
// rows for the slot of the same name without the ending, which then runs once per row.
class TestActionExecute : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    // As a member it exists before the first slot runs, and so before initTestCase installs the
    // settings store.
    ActionTestHome m_home;

    std::unique_ptr<ActionZuvor> fresh(const QStringList& titles) { return m_home.fresh(titles, true); }

private slots:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_actionexecute"));
        // Held in an optional so that the clock starts here, at 10 June 12:00, and is released in
        // cleanupTestCase rather than when the test object is destroyed.
        m_clock.emplace(june(10, 12));
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs after every test and every data row, so errors left in the shared ZQError instance do
    // not carry over into the next one.
    void cleanup() { ZQError::instance()->clear(); }

    void complete_over_three_entries_commits_once()
    {
        auto z = fresh({"A", "B", "C", "D"});
        QVERIFY(z);
        QCOMPARE(z->run("Complete", {"A", "B", "C"}), 0);
        QVERIFY(z->complete("A") && z->complete("B") && z->complete("C"));
        // D was not selected; it shows that the action keeps to its selection.
        QVERIFY(!z->complete("D"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Complete Task"));
        QCOMPARE(z->mgr.undo_label(), std::string("Complete Task"));
        // One step back takes all three back.
        QCOMPARE(z->zuvor.undo(), 0);
        QVERIFY(!z->complete("A") && !z->complete("B") && !z->complete("C"));
        // A single undo leads straight back to the setup, which proves that the three completions
        // were one commit and not three.
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));
    }

    void an_outer_label_leaves_the_commit_to_the_caller()
    {
        auto z = fresh({"A"});
        QVERIFY(z);
        // The third argument is the outer label. With it set, the action changes the entries but
        // leaves write_session to whoever started the sequence, so several actions can share one
        // undo step.
        QCOMPARE(z->run("Complete", {"A"}, "My Script"), 0);
        QVERIFY(z->complete("A"));
        // Pending, not committed: the journal still ends with the setup.
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
        QCOMPARE(z->zuvor.write_session("My Script"), 0);
        QCOMPARE(z->zuvor.undo_label(), std::string("My Script"));
    }

    void hook_actions_call_the_interface_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("selection");
        // Expected calls read as hook name, entry title or "-" for none, then "last" on the final
        // one. "Edit A, Edit B last" is thus one call per entry, while "Cut - last" is a single
        // call for the whole selection.
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("label");
        QTest::newRow("cut") << "Cut" << QStringList{"A", "B"} << "Cut - last" << "Cut Entry";
        QTest::newRow("edit an id") << "EditID" << QStringList{"B"} << "EditID B last" << "Edit Entry";
        QTest::newRow("edit per entry") << "Edit" << QStringList{"A", "B"} << "Edit A, Edit B last" << "Edit Entry";
        QTest::newRow("find") << "Find" << QStringList{} << "Find - last" << "";
        QTest::newRow("a view") << "JournalView" << QStringList{} << "JournalView - last" << "";
        QTest::newRow("create") << "AddTask" << QStringList{} << "AddTask - last" << "Create Entry";
        QTest::newRow("child") << "CreateChild" << QStringList{"A"} << "CreateChild A last" << "Create Child";
        // A sits directly under the zuvor and has no parent entry to create in, so no hook is
        // called and no label is set. For Kid in the next row the hook gets the parent, A.
        QTest::newRow("sibling at the top") << "CreateSibling" << QStringList{"A"} << "" << "";
        QTest::newRow("sibling below") << "CreateSibling" << QStringList{"Kid"} << "CreateSibling A last"
                                       << "Create Sibling";
        QTest::newRow("link mode") << "Link" << QStringList{"A"} << "Link - last" << "";
        // The session is handed over as an id: index 1 of the planned sessions gives 11200000 + 1
        // = 11200001.
        QTest::newRow("plan a session") << "Plan" << QStringList{"A#p1"} << QString("Plan A#%1 last").arg(11200001)
                                        << "Plan Time";
        // An unknown name is no error: the run still returns 0, with no call and no label.
        QTest::newRow("unknown name") << "Frobnicate" << QStringList{"A"} << "" << "";
    }
    void hook_actions_call_the_interface()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, selection);
        QFETCH(QString, calls);
        QFETCH(QString, label);
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        z->add("Kid", ZQKindTask, "A");
        // Commits Kid as part of the setup. Otherwise the last check would find PendingOperation
        // instead of "Setup", whatever the action did.
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->run(name.toStdString(), selection), 0);
        QCOMPARE(z->calls(), calls);
        QCOMPARE(qs(z->mgr.undo_label()), label);
        // Hooks of the base change nothing, so nothing reaches the journal.
        QCOMPARE(z->zuvor.undo_label(), std::string("Setup"));
    }

    void a_hook_stop_ends_the_loop()
    {
        auto z = fresh({"A", "B", "C", "D"});
        QVERIFY(z);
        z->mgr.stopAt = 2;
        QCOMPARE(z->run("Plan", {"A", "B", "C", "D"}), 0);
        // The second call asks for the stop, so C and D are never reached. B carries no "last"
        // because it was not the end of the selection, and the run still counts as a success.
        QCOMPARE(z->calls(), QString("Plan A, Plan B"));
    }

    void link_makes_a_chain_and_skips_loops()
    {
        auto z = fresh({"A", "B", "C", "X", "Y"});
        QVERIFY(z);
        // C already depends on B before the action runs, so linking A, B, C has only B -> A to
        // add. The count of 1 below shows that the existing link is not doubled.
        z->entry("C")->get_depend().add_dependency(z->id("B"));
        z->entry("X")->get_depend().add_dependency(z->id("Y"));
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->run("Link", {"A", "B", "C"}), 0);
        QVERIFY(depends(*z, "B", "A"));
        QVERIFY(depends(*z, "C", "B"));
        QCOMPARE(z->entry("C")->get_depend().dependency_count(), 1);
        QCOMPARE(z->zuvor.undo_label(), std::string("Link Tasks"));
        // Y depending on X would close the loop X -> Y -> X.
        QCOMPARE(z->run("Link", {"X", "Y"}), 0);
        // The pair is skipped without an error: the run returns 0 and Y stays free of
        // dependencies.
        QCOMPARE(z->entry("Y")->get_depend().dependency_count(), 0);
    }

    void a_note_is_stored_or_handed_over()
    {
        auto z = fresh({"A"});
        QVERIFY(z);
        ZuvorActionParam param;
        param.m_note = "Call back";
        QCOMPARE(z->mgr.execute("Note", &param, ""), 0);
        QCOMPARE(z->zuvor.note_count(), 1);
        QVERIFY(z->mgr.calls.empty());
        // The flag switches from storing the note to calling the hook; the count staying at 1
        // shows that the two ways exclude each other.
        param.m_action = true;
        QCOMPARE(z->mgr.execute("Note", &param, ""), 0);
        QCOMPARE(z->zuvor.note_count(), 1);
        QCOMPARE(z->calls(), QString("Note - last"));
    }

    void run_by_name_fills_stores_and_adds_the_id()
    {
        auto z = fresh({"A", "B"});
        QVERIFY(z);
        // A comes from the current selection and B from the id argument; both end up completed.
        // The label "Script" acts as an outer label, so the changes stay pending.
        z->mgr.current.m_selectedId.add_id(z->id("A"));
        QCOMPARE(z->mgr.run_by_name("Script", z->id("B"), "Complete", "", "", "", ""), 0);
        QCOMPARE(z->mgr.filled, 1);
        QVERIFY(z->complete("A") && z->complete("B"));
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
        // An id already selected is not added twice; the texts land in the parameter.
        z->mgr.current.m_selectedId.clear();
        z->mgr.current.m_selectedId.add_id(z->id("A"));
        QCOMPARE(z->mgr.run_by_name("", z->id("A"), "Edit", "", "", "", ""), 0);
        // Had A been added a second time, this would read "Edit A, Edit A last".
        QCOMPARE(z->calls(), QString("Edit A last"));
        // With -1 no id is added and the selection is not used: the hook is called for no entry.
        // The recorded calls add up over the test, so the earlier Edit is still listed.
        QCOMPARE(z->mgr.run_by_name("", -1, "GoID", std::to_string(z->id("B")), "", "", ""), 0);
        QCOMPARE(z->calls(), QString("Edit A last, GoID - last"));
    }

    // The action must clean up after itself whether a hook reports its failure by a return value
    // or by an exception, so both rows go through the same checks.
    void a_failure_takes_back_what_the_action_changed_data()
    {
        QTest::addColumn<bool>("throwing");
        QTest::newRow("a failure returned") << false;
        QTest::newRow("a failure thrown") << true;
    }
    void a_failure_takes_back_what_the_action_changed()
    {
        QFETCH(bool, throwing);
        {
            ActionZuvor z(m_home.next_path());
            QCOMPARE(z.status, 0);
            for (const char* t : {"A", "B", "C"}) {
                // Two commands per entry, which gives the hook the indexes cmd=0 and cmd=1.
                z.add(t)->get_command().set_commands("one,http://one;two,http://two");
                z.entry(t)->get_command().parse();
            }
            QCOMPARE(z.zuvor.write_session("Setup"), 0);
            z.add("Pending"); // not yet committed: the action must not take it back
            z.mgr.runCommands = true;
            // The failure is placed on the second entry so that A has already run both its
            // commands and there is something to take back.
            z.mgr.failTitle = "B";
            z.mgr.throwing = throwing;
            {
                ZQErrorCapture capture;
                int status = 0;
                // When the hook throws, the assignment never happens and status stays 0, so the
                // thrown code has to be checked separately from the returned one.
                const int thrown = zq_caught_code([&] { status = z.run("CommandRunAll", {"A", "B"}); });
                QVERIFY(throwing ? thrown != 0 : error_is_failure(status));
            }
            // A runs both commands, B fails on its first, and B's cmd=1 is never tried.
            QCOMPARE(z.calls(), QString("CommandRun A cmd=0, CommandRun A cmd=1, CommandRun B cmd=0 last"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
            QVERIFY(z.entry("Pending"));
            // Still pending because of the entry added before the action. The rollback goes back
            // to where the action began, not to the last commit.
            QCOMPARE(z.zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
            // The next action's commit carries only its own change.
            z.mgr.failTitle.clear();
            QCOMPARE(z.run("Complete", {"C"}), 0);
            QCOMPARE(z.zuvor.undo_label(), std::string("Complete Task"));
            // What the journal holds: A's run commands never reached it.
            QCOMPARE(z.zuvor.reload_from_journal(), 0);
            QVERIFY(z.complete("C"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
            QCOMPARE(z.zuvor.undo(), 0);
            QVERIFY(!z.complete("C"));
            QCOMPARE(z.entry("A")->get_command().get_executed_text(), std::string());
        }
    }

    void a_failed_completion_is_passed_up_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("complete") << "Complete";
        QTest::newRow("complete the session") << "CompleteSession";
    }
    void a_failed_completion_is_passed_up()
    {
        QFETCH(QString, name);
        auto z = fresh({"A"});
        QVERIFY(z);
        add_refusing(*z, "Refuses");
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        // Gives "CompleteSession" a running session to complete. It is started after the setup
        // commit and stays uncommitted on purpose, as the last check relies on it.
        QCOMPARE(z->zuvor.start_session(z->id("Refuses"), z->zuvor.get_resource(0)->id()), 0);
        int status = 0;
        {
            ZQErrorCapture capture;
            status = z->run(name.toStdString(), {"A", "Refuses"});
        }
        QVERIFY(error_is_failure(status));
        // A comes first and can be completed, yet it is open again afterwards: one refusal takes
        // back the whole action.
        QVERIFY(!z->complete("A") && !z->complete("Refuses"));
        QVERIFY(z->mgr.calls.empty());
        // The pending change is the session started above, which the rollback leaves alone.
        QCOMPARE(z->zuvor.undo_label(), std::string(ZQDatabase::PendingOperation));
    }

    void delete_removes_sessions_and_hands_entries_over_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("instance");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("left");
        // The untouched sessions of S; rows that expect this text must not have removed any of
        // them.
        const QString all = "s: 01 09:00-10:00, 02 09:00-10:00, 03 09:00-10:00 | p: 04 09:00-10:00, 05 09:00-10:00";
        QTest::newRow("a whole entry") << QStringList{"N"} << false << "Delete - last" << "Delete Entry" << all;
        // Both go, not the first and the one that moved into the second's place.
        QTest::newRow("two recorded sessions, no entry")
            << QStringList{"S#s0", "S#s1"} << false << "" << "Delete Entry"
            << "s: 03 09:00-10:00 | p: 04 09:00-10:00, 05 09:00-10:00";
        // Mixes recorded and planned sessions out of order. Removing s2 and both plans leaves 01
        // and 02 whatever order the ids arrive in.
        QTest::newRow("sessions in either order")
            << QStringList{"S#p0", "S#s2", "S#p1"} << false << "" << "Delete Entry"
            << "s: 01 09:00-10:00, 02 09:00-10:00 | p: ";
        // The session is removed by the action itself, while the entry N is left to the hook.
        QTest::newRow("a session and an entry") << QStringList{"S#p1", "N"} << false << "Delete - last"
                                                << "Delete Entry"
                                                << "s: 01 09:00-10:00, 02 09:00-10:00, 03 09:00-10:00 | p: 04 09:00-10:00";
        // N does not repeat, so there is no single occurrence to take out and it is not handed to
        // the hook; the session is still removed.
        QTest::newRow("one occurrence of no repeat") << QStringList{"S#s1", "N"} << true << "" << "Delete Entry"
                                                     << "s: 01 09:00-10:00, 03 09:00-10:00 | p: 04 09:00-10:00, 05 09:00-10:00";
        QTest::newRow("one occurrence, no sessions") << QStringList{"N"} << true << "" << "" << all;
        // Once a repeating entry is involved, only its date is excluded: S#s0 is selected too but
        // stays.
        QTest::newRow("one occurrence of a repeat") << QStringList{"N", "R", "S#s0"} << true << "" << "Exclude Date"
                                                    << all;
    }
    void delete_removes_sessions_and_hands_entries_over()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, instance);
        QFETCH(QString, calls);
        QFETCH(QString, label);
        QFETCH(QString, left);
        const QString all = "s: 01 09:00-10:00, 02 09:00-10:00, 03 09:00-10:00 | p: 04 09:00-10:00, 05 09:00-10:00";
        auto z = fresh({"N", "S", "R"});
        QVERIFY(z);
        ZuvorEntry* s = z->entry("S");
        for (int day : {1, 2, 3})
            s->get_spent().edit_sessions().insert(ZQDateSlot(june(day, 9), june(day, 10), false), 1);
        for (int day : {4, 5})
            s->get_plan().edit_planned().insert(ZQDateSlot(june(day, 9), june(day, 10), false), 1);
        ZuvorEntry* r = z->entry("R");
        // The first occurrence is on 8 June, 09:00-10:00. With a weekly rule the next falls on 8 +
        // 7 = 15 June, the date given to the action below.
        r->get_due().set_start_after(june(8, 9));
        r->get_due().set_due(june(8, 10));
        r->get_repeat_rule().set_type(ZQDateRepeat::Weeks);
        // Sessions and the rule must be committed first, so that a later label other than "Setup"
        // can only come from the action.
        QCOMPARE(z->zuvor.write_session("Setup"), 0);

        ZuvorActionParam param = z->select(selection);
        param.m_instance = instance;
        param.m_date = june(15, 9);
        QCOMPARE(z->mgr.execute("Delete", &param, ""), 0);
        QCOMPARE(z->calls(), calls);
        QCOMPARE(qs(z->mgr.undo_label()), label);
        QCOMPARE(sessions_of(*z, "S"), left);
        // Checked in every row: the date may be excluded in the "Exclude Date" case and in no
        // other.
        QCOMPARE(z->entry("R")->get_repeat_rule().is_excluded(june(15, 9)), label == "Exclude Date");
        // The base hook deletes nothing; the changes made here are committed.
        QCOMPARE(qs(z->zuvor.undo_label()), left == all && label != "Exclude Date" ? "Setup" : label);
    }

    void compact_folds_a_completed_entry()
    {
        auto z = fresh({"P", "Open"});
        QVERIFY(z);
        z->add("K", ZQKindTask, "P");
        z->add("L", ZQKindTask, "Open");
        // L is complete but its parent Open is not. This shows that the state of the selected
        // entry decides, not that of its children.
        for (const char* t : {"P", "K", "L"})
            z->entry(t)->get_due().set_progress(100.0);
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        QCOMPARE(z->run("Compact", {"P", "Open"}), 0);
        // P is complete and loses its child K, while Open keeps L although both were selected.
        QCOMPARE(z->entry("P")->child_count(), 0);
        QCOMPARE(z->entry("Open")->child_count(), 1);
        QCOMPARE(z->zuvor.undo_label(), std::string("Compact Entry"));
    }

    void postpone_moves_a_session_or_the_whole_entry()
    {
        auto z = fresh({"S"});
        QVERIFY(z);
        ZuvorEntry* s = z->entry("S");
        s->get_spent().edit_sessions().insert(ZQDateSlot(june(1, 9), june(1, 10), false), 1);
        s->get_due().set_start_after(june(8, 9));
        s->get_due().set_due(june(9, 17));
        QCOMPARE(z->zuvor.write_session("Setup"), 0);
        // With a recorded session selected, only that session moves, from 1 to 2 June; the entry's
        // due date stays at 9 June 17:00.
        ZuvorActionParam param = z->select({"S#s0"});
        param.set_from_args("Postpone", "+1 day", "+1 day", "", "");
        QCOMPARE(z->mgr.execute("Postpone", &param, ""), 0);
        QCOMPARE(slots_text(z->entry("S")->get_spent().get_sessions()), QString("02 09:00-10:00"));
        QCOMPARE(date_text(z->entry("S")->get_due().get_due_orig()), QString("09 17:00"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Postpone"));
        // A predicted session stands for its entry.
        QCOMPARE(z->run("PostponeDay", {"S#r0"}), 0);
        QCOMPARE(date_text(z->entry("S")->get_due().get_start_after_orig()), QString("09 09:00"));
        QCOMPARE(date_text(z->entry("S")->get_due().get_due_orig()), QString("10 17:00"));
        QCOMPARE(slots_text(z->entry("S")->get_spent().get_sessions()), QString("02 09:00-10:00"));
        QCOMPARE(z->zuvor.undo_label(), std::string("Postpone 1 Day"));
    }

    void plan_can_clear_the_selected_plans_first()
    {
        auto z = fresh({"S"});
        QVERIFY(z);
        for (int day : {4, 5, 6})
            z->entry("S")->get_plan().edit_planned().insert(ZQDateSlot(june(day, 9), june(day, 10), false), 1);
        ZuvorActionParam param = z->select({"S#p0", "S#p2"});
        // The "1" asks for the selected plans to be cleared before the hooks are called.
        param.set_from_args("Plan", "1", "", "", "");
        QCOMPARE(z->mgr.execute("Plan", &param, ""), 0);
        // Only the middle plan, p1 on 5 June, is left. Removing p0 first must not shift p2 onto
        // another plan.
        QCOMPARE(sessions_of(*z, "S"), QString("s:  | p: 05 09:00-10:00"));
        // The hooks still receive the ids as they were selected, 11200000 and 11200002, although
        // those plans are already gone.
        QCOMPARE(z->calls(), QString("Plan S#%1, Plan S#%2 last").arg(11200000).arg(11200002));
        QCOMPARE(z->zuvor.undo_label(), std::string("Plan Time"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it; without that the meta-object code would be missing at link time.
QTEST_MAIN(TestActionExecute)
#include "tst_actionexecute.moc"
