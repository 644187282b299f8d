#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include <QtTest/QtTest>
#include <optional>
#include <set>
#include <thread>

using namespace ZQTarvel;

namespace {

// 10 March 2024, 12:00 UTC.
// Where the tests hold the clock.
constexpr std::int64_t NowSeconds = 1710072000;

ZQDate day(int mday, int hour = 0)
{
    return ZQDate(2024, 2, mday - 1, hour, 0, 0, 0, 0);
}

ZQDuration hours(int h)
{
    return ZQDuration(h * 3600);
}

// Passes 0 to 5 over every top-level entry, with a generation of the test's choosing.
void run_passes(EntryDb& db, int generation)
{
    QCOMPARE(EntryDepend::run_pass(db), 0);
    for (int pass = 0; pass <= 5; ++pass)
        db.each_pre_order([&](ZuvorEntry& e) {
            if (!e.parent_entry())
                QCOMPARE(e.recalculate(pass, db, generation), 0);
        });
}

void run_pass(EntryDb& db, int pass, int generation)
{
    db.each_pre_order([&](ZuvorEntry& e) {
        if (!e.parent_entry())
            QCOMPARE(e.recalculate(pass, db, generation), 0);
    });
}

// A generation whose last digit differs from the id's.
int other_digit(int id) { return id + 3; }

} // namespace

class TestEntryRecalc : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase() { m_clock.emplace(NowSeconds); }
    void cleanupTestCase() { m_clock.reset(); }

    // Unchanged entries that nothing else selects get the full work when the
    // generation ends in their id's digit: every one within ten runs.
    void generation_digits()
    {
        EntryDb db;
        std::vector<ZuvorEntry*> people;
        for (int i = 0; i < 20; ++i)
            people.push_back(db.add("person " + std::to_string(i), nullptr, false, ZQKindPerson));
        run_passes(db, 0);
        std::set<int> reached;
        for (int generation = 1; generation <= 10; ++generation) {
            run_pass(db, 0, generation);
            int selected = 0;
            for (ZuvorEntry* p : people) {
                const bool same = p->id() % 10 == generation % 10;
                QCOMPARE(p->needs_recalculate(), same);
                if (p->needs_recalculate()) {
                    ++selected;
                    reached.insert(p->id());
                }
            }
            QCOMPARE(selected, 2);
            for (int pass = 1; pass <= 5; ++pass)
                run_pass(db, pass, generation);
            for (ZuvorEntry* p : people)
                QVERIFY(!p->needs_recalculate());
        }
        QCOMPARE(int(reached.size()), 20);
    }

    void needs_recalculation_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("repeatEnd"); // 0: no repeat, -1: repeats without end, else the end's day
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("sameDigit");
        QTest::addColumn<bool>("need");
        QTest::newRow("open task") << 'T' << false << 0 << false << false << true;
        QTest::newRow("open appointment") << 'A' << false << 0 << false << false << true;
        QTest::newRow("complete task skipped") << 'T' << true << 0 << false << false << false;
        QTest::newRow("complete appointment skipped") << 'A' << true << 0 << false << false << false;
        QTest::newRow("complete task, its tenth") << 'T' << true << 0 << false << true << true;
        QTest::newRow("complete task, changed") << 'T' << true << 0 << true << false << true;
        QTest::newRow("unchanged person") << 'P' << false << 0 << false << false << false;
        QTest::newRow("complete, repeats on") << 'T' << true << -1 << false << false << true;
        QTest::newRow("complete, due before the repeat's end") << 'T' << true << 25 << false << false << true;
        QTest::newRow("complete, repeats ended") << 'T' << true << 15 << false << false << false;
        QTest::newRow("complete appointment, slot before the end") << 'A' << true << 25 << false << false
                                                                   << true;
        QTest::newRow("complete appointment, repeats ended") << 'A' << true << 15 << false << false << false;
    }
    void needs_recalculation()
    {
        QFETCH(char, kind);
        QFETCH(bool, complete);
        QFETCH(int, repeatEnd);
        QFETCH(bool, changed);
        QFETCH(bool, sameDigit);
        QFETCH(bool, need);
        EntryDb db;
        ZuvorEntry* e = db.add("entry", nullptr, complete, kind);
        if (repeatEnd != 0) {
            e->repeat().set_type(ZQDateRepeat::Days);
            if (repeatEnd > 0)
                e->repeat().set_end(day(repeatEnd), false);
        }
        run_passes(db, other_digit(e->id()));
        QVERIFY(!e->needs_recalculate());
        e->due_pair().calc = day(20);
        e->time_pair().calc = ZQDateSlot(day(20, 9), day(20, 10), true);
        if (changed)
            e->mark_modified("test", true);
        QCOMPARE(e->check_needs_recalculation(sameDigit ? e->id() + 10 : other_digit(e->id())), 0);
        QCOMPARE(e->needs_recalculate(), need);
    }

    // A completed occurrence reopens while the rule has another one to come;
    // on the last one before the rule's end it stays complete.
    void completed_repeat_over_a_recalculation_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("lastDay"); // the day of March the repeats end; 0: open
        QTest::addColumn<double>("progress");
        QTest::newRow("task, repeats go on") << 'T' << 20 << 0.0;
        QTest::newRow("task, open rule") << 'T' << 0 << 0.0;
        QTest::newRow("task on its last occurrence") << 'T' << 14 << 100.0;
        QTest::newRow("appointment, repeats go on") << 'A' << 20 << 0.0;
        QTest::newRow("appointment on its last occurrence") << 'A' << 14 << 100.0;
    }
    void completed_repeat_over_a_recalculation()
    {
        QFETCH(char, kind);
        QFETCH(int, lastDay);
        QFETCH(double, progress);
        EntryDb db;
        ZuvorEntry* e = db.add("daily", nullptr, true, kind);
        if (kind == ZQKindTask) {
            e->get_due().set_start_after(day(14, 9));
            e->get_due().set_due(day(14, 10));
        } else {
            e->set_time_slot(ZQDateSlot(day(14, 9), day(14, 10), true));
        }
        e->repeat().set_type(ZQDateRepeat::Days);
        if (lastDay)
            e->repeat().set_end(day(lastDay, 12), false);
        run_passes(db, other_digit(e->id()));
        QCOMPARE(e->get_due().get_progress(), progress);
        // And so it stays.
        run_passes(db, other_digit(e->id()) + 1);
        QCOMPARE(e->get_due().get_progress(), progress);
    }

    // The time spent is totalled up the tree before the automatic progress
    // reads it, in the same walk.
    void time_spent_before_automatic_progress()
    {
        EntryDb db;
        ZuvorEntry* project = db.add("project");
        ZuvorEntry* task = db.add("task", project);
        task->get_due().set_duration(hours(4));
        task->get_due().set_auto_progress(EntryDue::ProgressFromSpent);
        task->get_spent().edit_sessions().insert(ZQDateSlot(day(9, 9), day(9, 10), true), 0);
        project->get_spent().edit_sessions().insert(ZQDateSlot(day(9, 14), day(9, 16), true), 0);
        run_passes(db, other_digit(task->id()));
        QVERIFY(task->get_spent().get_time_spent() == hours(1));
        QVERIFY(project->get_spent().get_time_spent() == hours(3));
        QCOMPARE(task->get_due().get_progress(), 25.0);
    }

    // Change stamps past 32 bits: an entry recalculated at such a stamp is
    // not taken for changed at the next run.
    void change_stamps_beyond_32_bits()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("done", nullptr, true);
        const int g = other_digit(e->id());
        e->set_last_update((std::int64_t(1) << 32) + 5);
        run_passes(db, g);
        QCOMPARE(e->last_recalculate(), e->last_update());
        run_pass(db, 0, g);
        QVERIFY(!e->needs_recalculate());
    }

    // The parent of an entry that needs the work needs it too; the gated
    // command parse runs only for entries that need the work.
    void children_and_gated_work()
    {
        EntryDb db;
        ZuvorEntry* group = db.add("group", nullptr, false, ZQKindPerson);
        ZuvorEntry* done = db.add("done", group, true);
        ZuvorEntry* quiet = db.add("quiet", nullptr, false, ZQKindPerson);
        const int g = 7;
        for (ZuvorEntry* e : {group, done, quiet})
            QVERIFY(e->id() % 10 != g % 10);
        run_passes(db, g);
        // A command text changed behind the stamps' back is parsed only with the full work.
        EntryCommand& commands = done->get_command();
        EntryCommand& quietCommands = quiet->get_command();
        commands.set_commands("a;b");
        quietCommands.set_commands("a;b");
        done->set_last_recalculate(done->last_update());
        quiet->set_last_recalculate(quiet->last_update());
        run_pass(db, 0, g);
        QVERIFY(!done->needs_recalculate());
        QVERIFY(!group->needs_recalculate());
        run_pass(db, 1, g);
        QCOMPARE(commands.get_commands().count(), 0);

        done->mark_modified("test", true);
        run_pass(db, 0, g);
        QVERIFY(done->needs_recalculate());
        QVERIFY(group->needs_recalculate());
        QVERIFY(!quiet->needs_recalculate());
        run_pass(db, 1, g);
        QCOMPARE(commands.get_commands().count(), 2);
        QCOMPARE(quietCommands.get_commands().count(), 0);
        for (int pass = 2; pass <= 5; ++pass)
            run_pass(db, pass, g);
        QVERIFY(!done->needs_recalculate());
        QVERIFY(!group->needs_recalculate());
    }

    void mutual_dependencies_end_definite()
    {
        EntryDb db;
        ZuvorEntry* a = db.add("a");
        ZuvorEntry* b = db.add("b");
        ZuvorEntry* c = db.add("c");
        a->get_depend().add_dependency(b->id());
        b->get_depend().add_dependency(a->id());
        c->get_depend().add_dependency(a->id());
        {
            ZQErrorCapture capture; // the dependency pass reports the circle
            QCOMPARE(EntryDepend::run_pass(db), 0);
        }
        run_pass(db, 1, 1);
        for (ZuvorEntry* e : {a, b, c})
            QCOMPARE(e->get_depend().get_active_depends(), -1);
        run_pass(db, 4, 1);
        for (ZuvorEntry* e : {a, b, c}) {
            const int active = e->get_depend().get_active_depends();
            QVERIFY2(active == 0 || active == 1, e->summary().c_str());
        }
    }

    // What depends on an appointment may start once its slot is over; on a
    // task, once its remaining work is done; a complete leaf pushes nothing.
    void pushes_along_dependencies_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("pushedHours"); // -1: not pushed
        QTest::newRow("appointment: its slot's length") << 'A' << false << 2;
        QTest::newRow("task: its remaining work") << 'T' << false << 5;
        QTest::newRow("complete task") << 'T' << true << -1;
    }
    void pushes_along_dependencies()
    {
        QFETCH(char, kind);
        QFETCH(bool, complete);
        QFETCH(int, pushedHours);
        EntryDb db;
        ZuvorEntry* first = db.add("first", nullptr, false, kind);
        ZuvorEntry* then = db.add("then");
        first->get_due().set_start_after(day(11, 9));
        first->get_due().set_duration(hours(5));
        if (kind == ZQKindEvent)
            first->set_time_slot(ZQDateSlot(day(11, 9), day(11, 11), true));
        if (complete)
            first->get_due().set_progress(100.0);
        then->get_depend().add_dependency(first->id());
        run_passes(db, 1);
        const ZQDate pushed = then->get_due().get_start_after();
        if (pushedHours < 0)
            QVERIFY(pushed.is_end_of_time());
        else
            QVERIFY2(pushed == day(11, 9) + hours(pushedHours), pushed.utc_text().c_str());
    }

    void startable_through_dependencies_data()
    {
        QTest::addColumn<bool>("prerequisiteDone");
        QTest::addColumn<int>("startAfter"); // day of March; 0 for none
        QTest::addColumn<bool>("startable");
        QTest::newRow("open prerequisite") << false << 0 << false;
        QTest::newRow("done, no start-after") << true << 0 << true;
        QTest::newRow("done, start-after reached") << true << 9 << true;
        QTest::newRow("done, start-after ahead") << true << 11 << false;
    }
    void startable_through_dependencies()
    {
        QFETCH(bool, prerequisiteDone);
        QFETCH(int, startAfter);
        QFETCH(bool, startable);
        EntryDb db;
        ZuvorEntry* first = db.add("first", nullptr, prerequisiteDone);
        ZuvorEntry* then = db.add("then");
        then->get_depend().add_dependency(first->id());
        run_passes(db, 1);
        QCOMPARE(then->get_depend().get_active_depends(), prerequisiteDone ? 0 : 1);
        then->start_pair().calc = startAfter ? day(startAfter) : ZQDate::END_OF_TIME;
        QCOMPARE(then->is_startable(), startable);
    }

    void parent_startable_through_a_child()
    {
        EntryDb db;
        ZuvorEntry* parent = db.add("parent");
        ZuvorEntry* one = db.add("one", parent);
        ZuvorEntry* two = db.add("two", parent);
        run_passes(db, 1);
        one->start_pair().calc = day(20);
        two->start_pair().calc = day(21);
        parent->start_pair().calc = ZQDate::END_OF_TIME;
        QVERIFY(!parent->is_startable());
        two->start_pair().calc = day(9);
        QVERIFY(parent->is_startable());
        two->duration_pair().orig.set_percent(100.0);
        QVERIFY(!parent->is_startable());
    }

    void baseline_roll_up()
    {
        EntryDb db;
        ZuvorEntry* parent = db.add("parent");
        ZuvorEntry* one = db.add("one", parent);
        ZuvorEntry* two = db.add("two", parent);
        one->get_baseline().set_duration(hours(2));
        one->get_baseline().set_start_end(ZQDateSlot(day(1), day(5), true));
        two->get_baseline().set_duration(hours(3));
        two->get_baseline().set_start_end(ZQDateSlot(day(3), day(9), true));
        run_passes(db, 1);
        QVERIFY(parent->get_baseline().get_duration() == hours(5));
        QVERIFY(parent->get_baseline().get_start_end() == ZQDateSlot(day(1), day(9), true));

        // An open end is passed over; an open start opens the whole span.
        two->get_baseline().set_start_end(ZQDateSlot(day(3), ZQDate::END_OF_TIME, false));
        run_passes(db, 1);
        QVERIFY(parent->get_baseline().get_start_end() == ZQDateSlot(day(1), day(5), true));
        two->get_baseline().set_start_end(ZQDateSlot(ZQDate::END_OF_TIME, day(9), false));
        run_passes(db, 1);
        QVERIFY(parent->get_baseline().get_start_end() == ZQDateSlot::END_OF_TIME);

        // The sum only when every child has hours.
        two->get_baseline().set_duration(ZQDuration::ZERO);
        run_passes(db, 1);
        QVERIFY(parent->get_baseline().get_duration() == ZQDuration::ZERO);
        QCOMPARE(parent->get_baseline().get_budget_state(), 0);
    }

    void automatic_baseline_stamps_the_entry()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("task");
        e->get_baseline().set_auto_baseline(EntryBaseline::AutoHours);
        run_passes(db, 1);
        e->duration_pair().calc.set_duration(hours(4));
        e->mark_modified("before", true);
        run_pass(db, 5, 1);
        QVERIFY(e->get_baseline().get_duration_orig() == hours(4));
        QVERIFY(e->modify_location() != "before");
        // Nothing to take the second time: no stamp.
        e->mark_modified("before", true);
        run_pass(db, 5, 1);
        QCOMPARE(e->modify_location(), std::string("before"));
    }

    void plan_start()
    {
        EntryDb db;
        ZuvorEntry* meeting = db.add("meeting", nullptr, false, ZQKindEvent);
        ZuvorEntry* planned = db.add("planned");
        ZuvorEntry* unplanned = db.add("unplanned");
        meeting->set_plan_start(day(1));
        unplanned->set_plan_start(day(1));
        planned->get_plan().edit_planned().insert(ZQDateSlot(day(14, 9), day(14, 11), true), 0);
        planned->get_plan().edit_planned().insert(ZQDateSlot(day(12, 9), day(12, 11), true), 0);
        run_passes(db, 1);
        meeting->time_pair().calc = ZQDateSlot(day(15, 10), day(15, 11), true);
        for (ZuvorEntry* e : {meeting, planned, unplanned})
            QCOMPARE(e->update_plan_start(), 0);
        QVERIFY(meeting->get_plan_start() == day(15, 10));
        QVERIFY(planned->get_plan_start() == day(12, 9));
        QVERIFY(unplanned->get_plan_start().is_end_of_time());
    }

    // Tags are listed once on their targets however often the passes run.
    void reverse_tags_rebuilt()
    {
        EntryDb db;
        ZuvorEntry* target = db.add("target", nullptr, false, ZQKindPerson);
        ZuvorEntry* tagger = db.add("tagger");
        QCOMPARE(tagger->add_tag(db, target->id()), 0);
        for (int generation = 0; generation < 3; ++generation) {
            run_passes(db, generation);
            QCOMPARE(target->reverse_tags(), std::vector<int>{tagger->id()});
            QCOMPARE(tagger->tags(), std::vector<int>{target->id()});
        }
    }

    // Results of a run on a copy are taken by the entries that did not change
    // since the hand-over; an entry edited meanwhile keeps its own. The entry
    // at the same place in the copy is only a hint: another entry there
    // must not hand over its results.
    void take_results_data()
    {
        QTest::addColumn<QString>("twin");
        QTest::newRow("found by id") << QString();
        QTest::newRow("the entry at the same place") << QString("project");
        QTest::newRow("another entry in its place") << QString("target");
    }
    void take_results()
    {
        QFETCH(QString, twin);
        EntryDb live;
        EntryDb copy;
        for (EntryDb* db : {&live, &copy}) {
            ZuvorEntry* p = db->add("project");
            db->add("kept", p);
            db->add("edited", p);
            db->add("target");
        }
        QCOMPARE(live["kept"]->id(), copy["kept"]->id());
        const int target = copy["target"]->id();
        copy["kept"]->get_depend().add_dependency(target);
        copy["edited"]->get_depend().add_dependency(target);
        QCOMPARE(EntryDepend::run_pass(copy), 0);
        copy["kept"]->repeat().set_type(ZQDateRepeat::Days);
        ZQDateSet sessions;
        sessions.insert(ZQDateSlot(day(12, 9), day(12, 11), true), 0);
        for (const char* t : {"kept", "edited"})
            copy[t]->get_plan().add_prediction(day(12, 9), ZQDate::END_OF_TIME, sessions, day(12, 9), -1,
                                               day(12, 11), -1, ZQDuration::ZERO);
        ZQDateSet own;
        own.insert(ZQDateSlot(day(13, 9), day(13, 10), true), 0);
        live["edited"]->get_plan().add_prediction(day(13, 9), ZQDate::END_OF_TIME, own, day(13, 9), -1,
                                                  day(13, 10), -1, ZQDuration::ZERO);

        const std::int64_t handOver = zq_change_counter(true);
        live["edited"]->mark_modified("edited meanwhile", true);
        ZuvorEntry* hint = twin.isEmpty() ? nullptr : copy[twin.toStdString()];
        QCOMPARE(live["project"]->take_results(copy, handOver, hint), 0);

        QCOMPARE(live["kept"]->get_depend().get_full_depend(), std::vector<int>{target});
        QVERIFY(live["edited"]->get_depend().get_full_depend().empty());
        QVERIFY(live["project"]->get_depend().get_depend_on_this().empty());
        // The predictions, and the plan start that follows them.
        QVERIFY(live["kept"]->get_plan().get_predicted().first_start() == day(12, 9));
        QVERIFY(live["kept"]->get_plan_start() == day(12, 9));
        QVERIFY(live["edited"]->get_plan().get_predicted().first_start() == day(13, 9));
    }

    // Two threads running recalculations never take the same generation.
    void generation_counter_is_shared_safely()
    {
        // Each thread has a database of its own, as the background copy has.
        const int before = zuvor_recalc_generation();
        const int runs = 20000;
        EntryDb mine;
        EntryDb theirs;
        auto work = [](EntryDb* db) {
            for (int i = 0; i < runs; ++i)
                zuvor_entry_recalculate_all(*db);
        };
        std::thread other(work, &theirs);
        work(&mine);
        other.join();
        QCOMPARE(zuvor_recalc_generation() - before, 2 * runs);
    }

    void full_recalculation_advances_the_generation()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("task");
        ZuvorEntry* child = db.add("child", e);
        const int before = zuvor_recalc_generation();
        QCOMPARE(zuvor_entry_recalculate_all(db), 0);
        QCOMPARE(zuvor_recalc_generation(), before + 1);
        for (ZuvorEntry* x : {e, child}) {
            QVERIFY(!x->needs_recalculate());
            QCOMPARE(x->last_recalculate(), x->last_update());
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryRecalc)
#include "tst_entryrecalc.moc"
