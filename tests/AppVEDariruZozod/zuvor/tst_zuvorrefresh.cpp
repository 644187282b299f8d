/*
 * Checks what a refresh of a zuvor does: the ids it fills into top-level entries, whether it finds
 * planned sessions, how often the recalculation runs and where a repeating task's due date moves.
 * Every test builds and loads its own RecalcTestZuvor, edits entries directly, makes the call and
 * compares the state left behind. The tests share a clock, set anew before each one, and the error
 * instance, cleared after each one. For planned sessions the reference is a plain walk over the
 * tree, and the answers of has_plans and of the planned list must agree with it after every kind
 * of edit.
 */
#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibComms/thread/ZQThread.h"
#include "LibDatabase/db/ZQDBChildChoice.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPlanList.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "LibZuvor/zuvor/ZQDEvent.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace ZQTarvel;

namespace {

// Days from the test clock's Monday 2026-06-08.
ZQDate day(int offset, int hour, int minute = 0)
{
    // Month and day count from zero: month 5 is June and day index 7 is the 8th, so day(1, 9) is
    // Tuesday 9 June 2026 at 09:00. The largest offset in use, 21, gives index 28, the 29th, which
    // is still inside June.
    return ZQDate(2026, 5, 7 + offset, hour, minute, 0, 0, 0);
}

// Gives the added resource, or null when the add fails, so a test can check the result with
// QVERIFY.
Resource* add_resource(Zuvor& zuvor, const std::string& name)
{
    std::unique_ptr<ZQDBObject> object(new Resource);
    // add_object gets the unique_ptr by reference and may empty it, so the pointer to hand back is
    // taken first.
    Resource* r = static_cast<Resource*>(object.get());
    r->set_user_name(name);
    return error_is_failure(zuvor.add_object(object, &zuvor, ZuvorResourceTag, "", -1, "Add")) ? nullptr : r;
}

// A weekly rule due on Mondays at 09:00.
void repeat_weekly(ZuvorEntry& e)
{
    ZQDateRepeat& rule = e.get_repeat_rule();
    // An empty rule always prepares.
    (void)rule.set_config(&e);
    rule.set_type(ZQDateRepeat::Weeks);
    rule.set_interval(1);
    // Day 1 is Monday, and the time below is a length from midnight: 9 * 3600 = 32400 seconds is
    // 09:00.
    rule.set_days({1});
    rule.set_times({ZQDuration(9 * 3600)});
}

// Whether any entry of the tree has planned sessions, by the walk from the
// top-level entries through every child.
bool walk_finds_sessions(const Zuvor& zuvor)
{
    // Asking the top-level entries is enough because has_planned_sessions answers for everything
    // below an entry too: a session on a grandchild is found at its top-level ancestor.
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        if (const ZuvorEntry* entry = zuvor.get_root_entry(i))
            if (entry->get_plan().has_planned_sessions())
                return true;
    return false;
}

std::vector<ZuvorEntry*> tree_entries(Zuvor& zuvor)
{
    std::vector<ZuvorEntry*> all;
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        all.push_back(zuvor.get_root_entry(i));
    // The vector grows while it is walked, which visits the tree level by level. The walk goes by
    // index because push_back may move the elements, and an iterator kept across it would then be
    // invalid.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (int c = 0; c < all[i]->child_count(); ++c)
            all.push_back(all[i]->get_child(c));
    return all;
}

// A cut or a copy of the entries, as the window's clipboard takes them.
class SessionsBoard : public ZQDBClipboard
{
public:
    using ZQDBClipboard::ZQDBClipboard;
    // Fills the inherited selection directly: copied false stands for a cut, true for a copy. The
    // ids must belong to the database the board was made for.
    void take(const ZQIdList& ids, bool copied)
    {
        m_id = ids;
        m_wereCopied = copied;
    }
};

// The edits that give entries planned sessions, take them away, or bring
// entries into the tree and out of it.
enum SessionEdit {
    AddSession,
    ClearSessions,
    DropSessions,
    LockPredicted,
    UnlockAll,
    PutBackCopy,
    KeepCopy,
    AddTask,
    Move,
    Delete,
    CutPaste,
    CopyPaste,
    Undo,
    Redo,
    Refresh,
    // The kinds count from 0 without gaps, so this last name equals their number, 15, and serves
    // as the divisor of the random draw. A new kind belongs above it and needs its own case in the
    // switch; adding or moving one changes the edits that each seed runs.
    SessionEditCount
};

} // namespace

class TestZuvorRefresh : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_zuvorrefresh")); }
    // Each test gets a fresh clock because some of them advance it. Four hours on is noon, so a
    // test starts at 08:00.
    void init() { m_clock.emplace(recalc_test_start()); }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void a_zuvor_without_entries_stops_after_the_settings()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        // Set by hand although nothing is planned. A refresh that went on to look for sessions
        // would turn it off, so the flag still being set shows that the refresh stopped before
        // that.
        f.zuvor.set_has_plans(true);
        f.zuvor.mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.zuvor.has_plans());
        // No recalculation ran, so the requests made above are not used up and still stand.
        QCOMPARE(f.manager().recalc_count(), 0);
        QVERIFY(f.manager().needs_availability());
        QVERIFY(f.manager().is_immediate());
    }

    // Top-level entries name the only resource and the first time type.
    void top_level_entries_get_the_only_resource_data()
    {
        QTest::addColumn<int>("resources");
        QTest::addColumn<int>("enteredType");
        QTest::addColumn<bool>("takesResource");
        QTest::newRow("one resource, parent's type") << 1 << -2 << true;
        QTest::newRow("one resource, no type") << 1 << -1 << true;
        QTest::newRow("one resource, unassigned type") << 1 << -3 << true;
        QTest::newRow("two resources") << 2 << -1 << false;
    }
    void top_level_entries_get_the_only_resource()
    {
        QFETCH(int, resources);
        QFETCH(int, enteredType);
        QFETCH(bool, takesResource);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        // A loaded zuvor already has one resource, so adding one makes two; the count is checked
        // before anything relies on it.
        if (resources == 2)
            QVERIFY(add_resource(f.zuvor, "Second"));
        QCOMPARE(f.zuvor.resource_count(), resources);
        ZuvorEntry* top = f.task("Top", 2);
        ZuvorEntry* child = f.task("Child", 1, top);
        // The row names give the codes: -2 takes the parent's type, -1 is no type and -3 is
        // unassigned. A top-level entry has no parent entry to inherit from, so the refresh
        // replaces each of the three with the first time type.
        top->get_properties().set_time_type_id(enteredType);
        QCOMPARE(top->get_properties().get_resource_id_orig(), -2);
        QCOMPARE(child->get_properties().get_time_type_id_orig(), -2);
        QCOMPARE(f.zuvor.refresh(0), 0);
        // With two resources there is no single one to choose, and the entry keeps -2. The time
        // type is filled in either way.
        QCOMPARE(top->get_properties().get_resource_id_orig(), takesResource ? f.zuvor.get_resource(0)->id() : -2);
        QCOMPARE(top->get_properties().get_time_type_id_orig(), f.zuvor.get_time_type(0)->id());
        // Children inherit: they keep what they entered.
        QCOMPARE(child->get_properties().get_resource_id_orig(), -2);
        QCOMPARE(child->get_properties().get_time_type_id_orig(), -2);
    }

    void has_plans_follows_the_planned_sessions()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* top = f.task("Top", 2);
        ZuvorEntry* grandchild = f.task("Grandchild", 1, f.task("Child", 1, top));
        f.task("Other", 1);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.zuvor.has_plans());
        // The session sits two levels down, so a refresh that read the top-level entries' own
        // plans alone would miss it.
        grandchild->get_plan().edit_planned().insert(ZQDateSlot(day(1, 9), day(1, 10), false), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.zuvor.has_plans());
        grandchild->get_plan().edit_planned().clear();
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.zuvor.has_plans());
    }

    // One task alone has sessions; they go, then come back in another way.
    void sessions_come_back_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a backup put back") << "backup";
        QTest::newRow("the undo of their end") << "undo";
        QTest::newRow("the undo of its delete") << "delete";
    }
    void sessions_come_back()
    {
        QFETCH(QString, how);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* project = f.task("Project", 0);
        ZuvorEntry* task = f.task("Task", 2, project);
        f.task("Other", 1);
        task->get_plan().edit_planned().insert(ZQDateSlot(day(1, 9), day(1, 10), false), 0);
        // Records the session as a step of the history. Without it, the undo in the later branches
        // would have no earlier state holding the session to go back to.
        QCOMPARE(f.zuvor.write_session("Planned"), 0);
        // Refreshes first, then asks both has_plans and the walk, so the two must agree with each
        // other as well as with the expected value.
        const auto answers = [&f](bool expected) {
            return f.zuvor.refresh(0) == 0 && f.zuvor.has_plans() == expected &&
                   walk_finds_sessions(f.zuvor) == expected;
        };
        QVERIFY(answers(true));
        if (how == "backup") {
            // The copy is taken before the sessions are cleared and is assigned back without a
            // history step, so the assignment alone has to make the sessions count again.
            ZuvorEntry backup(*task);
            task->get_plan().edit_planned().clear();
            QVERIFY(answers(false));
            *task = backup;
        } else if (how == "undo") {
            // With a default date as the limit the session of day 1 goes as well, which the check
            // after the write confirms.
            task->get_plan().drop_planned_until(ZQDate());
            QCOMPARE(f.zuvor.write_session("Dropped"), 0);
            QVERIFY(answers(false));
            QCOMPARE(f.zuvor.step_history_keeping_plans(true), 0);
        } else {
            QCOMPARE(f.zuvor.delete_object(task->id(), "Delete"), 0);
            QVERIFY(answers(false));
            QCOMPARE(f.zuvor.step_history_keeping_plans(true), 0);
        }
        QVERIFY(answers(true));
    }

    // The list of plans that may hold sessions answers as the walk over
    // every entry does, after seeded random edits of every kind.
    void the_planned_list_answers_as_the_walk_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("seed 4") << 4u;
    }
    void the_planned_list_answers_as_the_walk()
    {
        QFETCH(unsigned, seed);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        // Makes 20 entries on three levels: four projects, three tasks in each, and one step below
        // the first task of each project.
        for (int p = 0; p < 4; ++p) {
            ZuvorEntry* project = f.task("Project " + std::to_string(p), 0);
            for (int t = 0; t < 3; ++t) {
                ZuvorEntry* task = f.task("Task " + std::to_string(p) + "." + std::to_string(t), 2, project);
                if (t == 0)
                    f.task("Step " + std::to_string(p), 1, task);
            }
        }
        // Names the finished tree in the history. The undo case below stops at this label, so
        // random undos never take the starting tree apart.
        QCOMPARE(f.zuvor.write_session("Built"), 0);
        EntryPlanList& list = *f.zuvor.planned_list();
        // The standard fixes the numbers mt19937 gives for a seed, and the draws below use a plain
        // remainder, so a failing seed can be run again with the same edits.
        std::mt19937 random(seed);
        // Declared after f and so destroyed before it: the kept copies go while the zuvor still
        // exists.
        std::vector<std::unique_ptr<ZuvorEntry>> copies;
        int found = 0;
        for (int step = 0; step < 120; ++step) {
            // Collected anew in each step, because the edit before may have added, moved or
            // removed entries.
            const std::vector<ZuvorEntry*> all = tree_entries(f.zuvor);
            QVERIFY(!all.empty());
            ZuvorEntry* e = all[random() % all.size()];
            ZuvorEntry* other = all[random() % all.size()];
            const int edit = static_cast<int>(random() % SessionEditCount);
            // Gives 1 to 5, so the slot runs from 09:00 to 10:00 on a day from Tuesday 9 to
            // Saturday 13 June.
            const int d = 1 + static_cast<int>(random() % 5);
            const ZQDateSlot slot(day(d, 9), day(d, 10), false);
            switch (edit) {
            case AddSession:
                e->get_plan().edit_planned().insert(slot, 0);
                break;
            case ClearSessions:
                e->get_plan().edit_planned().clear();
                break;
            case DropSessions:
                e->get_plan().drop_planned_until(ZQDate());
                break;
            // Brings in sessions without edit_planned: the entry gets a prediction of one slot,
            // and lock_sessions is then called with a span that begins and ends at that slot's
            // 09:00.
            case LockPredicted: {
                ZQDateSet predicted;
                predicted.insert(slot, 0);
                e->get_plan().add_prediction(day(d, 9), day(d, 9), predicted, day(d, 9), -1, day(d, 17), -1,
                                             ZQDuration());
                QCOMPARE(e->get_plan().lock_sessions(ZQDateSlot(day(d, 9), day(d, 9), false)), 0);
                break;
            }
            case UnlockAll:
                QCOMPARE(f.zuvor.unlock_sessions(ZQDateSlot(day(d, 9), day(d, 9), false)), 0);
                break;
            case PutBackCopy: {
                // An edit's backup put back over the entry: the sessions as they were.
                ZuvorEntry backup(*e);
                // Turns the entry's own state round, so that putting the backup back is a real
                // change whichever state it was in.
                if (e->get_plan().get_planned().count() > 0)
                    e->get_plan().edit_planned().clear();
                else
                    e->get_plan().edit_planned().insert(slot, 0);
                // The backup is alive at this point and may hold sessions the entry has just lost.
                // It is outside the tree, so its sessions must not count.
                QCOMPARE(list.any_in_tree(f.zuvor), walk_finds_sessions(f.zuvor));
                *e = backup;
                break;
            }
            case KeepCopy:
                // A copy of an entry of the tree is no part of it.
                copies.emplace_back(new ZuvorEntry(*e));
                // Keeps the three newest copies and destroys the oldest, so the list also has to
                // stay right when a copy outside the tree goes away.
                if (copies.size() > 3)
                    copies.erase(copies.begin());
                break;
            case AddTask:
                QVERIFY(f.task("Added " + std::to_string(step), 1, random() % 2 ? e : nullptr));
                break;
            case Move:
                // An entry cannot go below itself or below one of its own descendants, as that
                // would close the tree into a ring.
                if (e != other && !f.zuvor.is_descendant(other->id(), e->id()))
                    QCOMPARE(f.zuvor.reparent_object(e, other, ""), 0);
                break;
            case Delete:
                // Asks for three top-level entries or more, so two are left even when the deleted
                // one is itself at the top.
                if (f.zuvor.root_entry_count() > 2)
                    QCOMPARE(f.zuvor.delete_object(e->id(), "Delete"), 0);
                break;
            case CutPaste:
            case CopyPaste: {
                // Takes only entries that have a parent entry, and leaves out the same targets as
                // the move does. A step skipped here still goes through the checks after the
                // switch.
                if (!e->parent_entry() || e == other || f.zuvor.is_descendant(other->id(), e->id()))
                    break;
                SessionsBoard board(&f.zuvor);
                ZQIdList ids;
                ids.add_id(e->id());
                board.take(ids, edit == CopyPaste);
                const std::vector<ZQDBChildChoice> choices = board.paste_choices(other);
                ZQPtrArray<ZQDBObject> pasted;
                if (!choices.empty())
                    QCOMPARE(board.paste(other, pasted, choices.front().m_memberTag), 0);
                break;
            }
            case Undo:
                if (f.zuvor.can_undo() && f.zuvor.undo_label() != "Built")
                    QCOMPARE(f.zuvor.step_history_keeping_plans(true), 0);
                break;
            case Redo:
                if (f.zuvor.can_redo())
                    QCOMPARE(f.zuvor.step_history_keeping_plans(false), 0);
                break;
            case Refresh:
                QCOMPARE(f.zuvor.refresh(0), 0);
                QCOMPARE(f.zuvor.has_plans(), walk_finds_sessions(f.zuvor));
                break;
            default:
                break;
            }
            // An undo or a redo moves within the recorded history, so it records no step of its
            // own.
            if (edit != Undo && edit != Redo)
                QCOMPARE(f.zuvor.write_session("Edit " + std::to_string(step)), 0);
            const bool walked = walk_finds_sessions(f.zuvor);
            // Compared after every step and without a refresh, so the list must be right as soon
            // as an edit is done.
            QCOMPARE(list.any_in_tree(f.zuvor), walked);
            found += walked ? 1 : 0;
        }
        // The edits took the tree both ways.
        QVERIFY(found > 10);
        // Of the 120 steps at least 11 must end with sessions and at least 11 without, or the
        // comparison would have tested little more than one constant answer.
        QVERIFY(found < 110);
    }

    void the_entry_passes_take_one_generation()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        f.zuvor.record_resource_date(99, day(3, 9));
        // Day 2 lies before the recorded day 3, hence true. The same question after the passes
        // gives false, as the recorded date does not outlive recalculate_entries.
        QVERIFY(f.zuvor.before_resource_date(99, day(2, 9)));
        // The counter is not tied to one zuvor, so the tests compare it with a value read just
        // before and not with a fixed number.
        const int before = zuvor_recalc_generation();
        QCOMPARE(f.zuvor.recalculate_entries(), 0);
        QCOMPARE(zuvor_recalc_generation(), before + 1);
        QVERIFY(!f.zuvor.before_resource_date(99, day(2, 9)));
        QCOMPARE(f.zuvor.recalculate_entries(), 0);
        QCOMPARE(zuvor_recalc_generation(), before + 2);
    }

    // A stop request before the entry passes ends the run: no new plans to show.
    void a_stop_request_ends_the_recalculation_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("running") << false;
        QTest::newRow("stopped") << true;
    }
    void a_stop_request_ends_the_recalculation()
    {
        QFETCH(bool, stop);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        ZQThread worker;
        f.manager().set_worker_copy(&worker);
        if (stop)
            worker.request_stop();
        QVERIFY(f.zuvor.recalc_done());
        const int before = zuvor_recalc_generation();
        QCOMPARE(f.zuvor.recalculate_now(), 0);
        // A stopped run also returns 0, so the return value does not tell the two apart;
        // recalc_done does. A full run takes two generations and a stopped one takes none.
        QCOMPARE(f.zuvor.recalc_done(), !stop);
        QCOMPARE(zuvor_recalc_generation(), before + (stop ? 0 : 2));
    }

    void rebuild_asks_for_everything()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        // Sets the requests, which the next refresh carries out: the two calls together raise the
        // count by one, from 1 to 2.
        QCOMPARE(f.zuvor.rebuild(), 0);
        QVERIFY(f.manager().needs_availability());
        QVERIFY(f.manager().needs_time_slots());
        QVERIFY(f.manager().needs_calendar());
        QVERIFY(f.manager().is_immediate());
        QVERIFY(!f.manager().is_foreground());
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 2);
    }

    // A weekly task completed on day 0 at 10:30, with the clock at noon.
    void refresh_repeats_moves_back_data()
    {
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("expectedDay");
        // The move is one occurrence back, 21 - 7 = 14, and not on to day 7, although that day
        // also follows the completion.
        QTest::newRow("due on day 21 moves to day 14") << 21 << "open" << 14;
        // One week before day 7 is day 0 at 09:00, which is earlier than the completion at 10:30,
        // so there is nothing to move back to.
        QTest::newRow("due on day 7 stays") << 7 << "open" << 7;
        QTest::newRow("due today is passed over") << 0 << "open" << 0;
        QTest::newRow("complete is never moved") << 21 << "complete" << 21;
        QTest::newRow("deleted is never moved") << 21 << "deleted" << 21;
    }
    void refresh_repeats_moves_back()
    {
        QFETCH(int, dueDay);
        QFETCH(QString, state);
        QFETCH(int, expectedDay);
        m_clock->advance_seconds(4 * 3600);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* e = f.task("Weekly", 1);
        repeat_weekly(*e);
        e->get_due().set_start_after(day(dueDay, 9));
        e->get_due().set_due(day(dueDay, 9));
        e->get_spent().set_completed_date(day(0, 10, 30));
        if (state == "complete")
            e->duration_pair().orig.set_percent(100.0);
        if (state == "deleted")
            QCOMPARE(f.zuvor.delete_object(e->id(), "Delete"), 0);
        QCOMPARE(f.zuvor.refresh_repeats(), 0);
        // The deleted row reads the entry here too, so the test relies on the object outliving its
        // delete.
        QCOMPARE(e->get_due().get_due_orig(), day(expectedDay, 9));
    }

    // The window starts a year back at the time of day now; that day's later
    // occurrence is in it. Every two years on 8 June at 13:00, due two years
    // after it, the task moves back to it.
    void refresh_repeats_keeps_the_first_days_occurrence()
    {
        m_clock->advance_seconds(4 * 3600);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* e = f.task("Biennial", 1);
        ZQDateRepeat& rule = e->get_repeat_rule();
        // An empty rule always prepares.
        (void)rule.set_config(e);
        rule.set_type(ZQDateRepeat::Years);
        rule.set_interval(2);
        // Day and month count from zero as in ZQDate: 7 and 5 are 8 June, the same day the dates
        // below name.
        rule.set_days({date_repeat_month_code(7, 5)});
        rule.set_times({ZQDuration(13 * 3600)});
        // The clock stands at 12:00 on 8 June 2026, so the window opens at 12:00 on 8 June 2025
        // and this occurrence lies one hour inside it.
        const ZQDate yearBack = ZQDate(2025, 5, 7, 13, 0, 0, 0, 0);
        e->get_due().set_start_after(ZQDate(2027, 5, 7, 13, 0, 0, 0, 0));
        e->get_due().set_due(ZQDate(2027, 5, 7, 13, 0, 0, 0, 0));
        // This is 2 January 2025, before the occurrence a year back, so the completion does not
        // rule that one out.
        e->get_spent().set_completed_date(ZQDate(2025, 0, 1, 10, 0, 0, 0, 0));
        QCOMPARE(f.zuvor.refresh_repeats(), 0);
        QCOMPARE(e->get_due().get_due_orig().utc_text(), yearBack.utc_text());
    }

    void advance_repeat_makes_a_sequence_of_planner_entries_only()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* project = f.task("Project", 0);
        ZuvorEntry* e = f.task("Step", 1, project);
        QCOMPARE(f.zuvor.advance_repeat(*e, 3, ZQFlags<ZQSequence>()), 0);
        // The entry itself counts towards the three: the project had one child and gains two.
        QCOMPARE(project->child_count(), 3);
        // A zuvor event is no planner entry: nothing happens.
        ZQDEvent event;
        const int objects = f.zuvor.object_count();
        QCOMPARE(f.zuvor.advance_repeat(event, 3, ZQFlags<ZQSequence>()), 0);
        QCOMPARE(f.zuvor.object_count(), objects);
    }
};

// Runs without a GUI application, so no display is needed. The test class is declared in a source
// file and not in a header, so its moc code has to be included after it.
QTEST_GUILESS_MAIN(TestZuvorRefresh)
#include "tst_zuvorrefresh.moc"
