/*
 * Drives an entry's repeat handling: advancing to the next occurrence, caching slots, finding the
 * last completion, moving dates, and turning occurrences into separate entries. Each test builds
 * its own EntryDb, sets up a rule and compares the dates, progress and children that result. The
 * clock is pinned before every test, so the day offsets given to march5 count from a fixed today.
 * Tests that need copies use DailyAppointment, which also lists the rule's occurrences up front so
 * that copies can be checked against them.
 */
#include "tests/AppVEDariruZozod/zuvor/AspectTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Passes for any status that is not a failure, not just for 0. QVERIFY normally leaves by a plain
// return, so use this only in void functions and constructors.
#define QCOMPARE_STATUS(call) QVERIFY(!error_is_failure(call))

// Noon on day 0, used as the start of the windows that slot caches are built for.
const ZQDate kNow = march5(0, 12);

// An hour from 09:00 on the day.
ZQDateSlot nine(int dayOffset)
{
    return ZQDateSlot(march5(dayOffset, 9), march5(dayOffset, 10), false);
}

// A daily rule whose occurrences last an hour, the last one lastDay days from today.
void repeat_daily(ZuvorEntry& e, int lastDay)
{
    ZQDateRepeat& rule = e.get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
    // The length of an occurrence in seconds. No time of day is set on the rule, so the 09:00
    // start has to come from the slot the caller supplies.
    rule.set_offset_duration(ZQDuration(3600));
    // A negative lastDay leaves the rule without an end. Otherwise the end is at noon, after the
    // 09:00-10:00 slot, so the last day still has its occurrence: lastDay 3 gives days 0, 1, 2 and
    // 3.
    if (lastDay >= 0)
        rule.set_end(march5(lastDay, 12), false);
}

// A project with one daily appointment today 09:00-10:00 whose repeats end in three days.
struct DailyAppointment {
    // Declared before db so that it is destroyed after it: the directory must still exist while
    // the database has its file there.
    QTemporaryDir dir;
    EntryDb db;
    // Both entries come from db.add and are not deleted here. Use them only while db is alive.
    ZuvorEntry* project = nullptr;
    ZuvorEntry* daily = nullptr;
    explicit DailyAppointment(int lastDay = 3, char kind = ZQKindEvent)
    {
        // Copies are taken from a loaded file.
        QCOMPARE_STATUS(db.create_file(dir.filePath("plan.zqd").toStdString(), true));
        project = db.add("Project");
        daily = db.add("Daily", project, false, kind);
        // Set for every kind. For a task this fills only the time slot; its start-after and due
        // dates stay unset, which the task test relies on.
        daily->get_time().set_time_slot(nine(0));
        repeat_daily(*daily, lastDay);
        // What the rule lists from the entry's slot: the current occurrence first.
        ZQDateRepeat rule(daily->get_repeat_rule());
        // Works on a copy of the rule, so the entry's own rule is left as it was. The range
        // reaches 3650 days ahead, far past the ends used here (3 and 30 days), so the rule's end
        // decides how many slots are listed.
        rule.occurrences(nine(0), ZQDateSlot(march5(0, 9), march5(3650, 0), false), 10000, daily, occurrences);
    }
    // Index 0 is today's slot, and each index after it is one day later. With the default end
    // there are four.
    std::vector<ZQDateSlot> occurrences;
    // Index 0 is the daily entry itself, the first child added to the project. Copies follow from
    // index 1.
    ZuvorEntry* child(int index) const { return project->get_child(index); }
};

} // namespace

// Lets ZQDate be used as a test data column and fetched again. The macro has to stand at global
// scope, hence the full name and its place after the unnamed namespace.
Q_DECLARE_METATYPE(ZQTarvel::ZQDate)

class TestEntryRepeat : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // QtTest calls init and cleanup around every test function and every data row, so each row
    // gets a fresh clock and none leaks into the next.
    void init() { m_clock.emplace(march5_noon()); }
    void cleanup() { m_clock.reset(); }

    void advance_data()
    {
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("lastDay"); // -99: open
        QTest::addColumn<double>("progressAfter");
        QTest::addColumn<bool>("commandsCleared");
        QTest::newRow("completed occurrence reopens") << true << 100.0 << -99 << 0.0 << true;
        // The task starts after day 2 at 08:00. An end on day 5 leaves further occurrences, so the
        // finished one goes back to 0 percent; an end on day 1 is already behind the start, so
        // nothing is left to reopen.
        QTest::newRow("completed, repeats go on past its start") << true << 100.0 << 5 << 0.0 << true;
        QTest::newRow("open occurrence stays") << true << 40.0 << -99 << 40.0 << false;
        // With no occurrence left, advancing finishes the entry: 40 becomes 100. The executed
        // marks on its commands stay, as they do whenever no new occurrence is opened.
        QTest::newRow("ended rule completes") << true << 40.0 << 1 << 100.0 << false;
        QTest::newRow("ended rule keeps it complete") << true << 100.0 << 1 << 100.0 << false;
        QTest::newRow("not repeating") << false << 100.0 << -99 << 100.0 << false;
    }
    void advance()
    {
        QFETCH(bool, repeats);
        QFETCH(double, progress);
        QFETCH(int, lastDay);
        QFETCH(double, progressAfter);
        QFETCH(bool, commandsCleared);
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        if (repeats)
            repeat_daily(*e, -1);
        // The rule was made without an end, so it stays open unless the row sets one here.
        if (lastDay != -99)
            e->get_repeat_rule().set_end(march5(lastDay, 12), false);
        e->get_due().set_start_after(march5(2, 8));
        e->get_due().set_progress(progress);
        e->get_command().set_commands("reminder:one;reminder:two");
        // Marks command 0 as executed. Both texts are set before parse, so the parsed list starts
        // with that mark.
        e->get_command().set_executed_text("0;");
        QCOMPARE(e->get_command().parse(), 0);
        QCOMPARE(e->get_repeat().advance(e->get_due(), e->get_command()), 0);
        QCOMPARE(e->get_due().get_progress(), progressAfter);
        // The stored text and the flag on the parsed command must change together. Clearing only
        // one of them would fail here.
        QCOMPARE(e->get_command().get_executed_text().empty(), commandsCleared);
        QCOMPARE(e->get_command().get_commands().get(0)->is_executed(), !commandsCleared);
    }

    void advance_onto_the_first_cached_slot_before_the_repeats_begin()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        repeat_daily(*e, -1);
        ZQDateRepeat& rule = e->get_repeat_rule();
        // The repeats begin on day 2, later than the pinned now, which is the case in which
        // advance gives the entry its first dates.
        rule.set_begin(march5(2, 0), false);
        // The cache has to be built before advance, because the dates the entry is expected to get
        // are those of its first slot.
        QCOMPARE(rule.build_slots(true, nine(2), e, ZQDateSlot(kNow, march5(10, 0), false), 10), 0);
        QVERIFY(!rule.cached_slots().empty());
        const ZQDateSlot first = rule.cached_slots().front();
        QCOMPARE(e->get_repeat().advance(e->get_due(), e->get_command()), 0);
        QCOMPARE(e->start_pair().orig, first.start());
        QCOMPARE(e->due_pair().orig, first.end());

        // Once begun the entry keeps its dates.
        rule.set_begin(march5(-1, 0), false);
        // Rebuilds the cache from day 3, so an advance that still took the first cached slot would
        // move the start and be noticed below.
        QCOMPARE(rule.build_slots(true, nine(3), e, ZQDateSlot(kNow, march5(10, 0), false), 10), 0);
        QCOMPARE(e->get_repeat().advance(e->get_due(), e->get_command()), 0);
        QCOMPARE(e->start_pair().orig, first.start());
    }

    void caches_from_the_entry_dates()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        repeat_daily(*e, -1);
        // A task's cache starts from its inherited start-after and due dates, put in order.
        e->start_pair().calc = march5(1, 10);
        e->due_pair().calc = march5(1, 9);
        // The window is static, shared by all rules and not tied to this entry. That is why it is
        // replaced again once the cache checks are done.
        ZQDateRepeat::set_window(ZQDateSlot(kNow, march5(5, 0), false), 10);
        QCOMPARE(e->get_repeat().build_slots(true, ZQDateSlot::END_OF_TIME), 0);
        const std::vector<ZQDateSlot>& cached = e->get_repeat_rule().cached_slots();
        QVERIFY(cached.size() >= 3);
        // Start-after 10:00 and due 09:00 on day 1 are swapped into 09:00-10:00, which is nine(1).
        QCOMPARE(cached.front(), nine(1));
        // The interval is measured between the ends of the first two cached slots, here 10:00 on
        // day 1 to 10:00 on day 2, one day.
        QCOMPARE(e->get_repeat().interval(), cached[1].end() - cached[0].end());
        QVERIFY(e->get_repeat().interval() > 0);
        const ZQDate secondEnd = cached[1].end();
        // The second occurrence ends on day 2 at 10:00. The minute up to that moment counts as
        // having an occurrence, while a range that begins one second later does not.
        QVERIFY(e->get_repeat().has_occurrence_in(ZQDateSlot(secondEnd - ZQDuration(60), secondEnd, false)));
        QVERIFY(!e->get_repeat().has_occurrence_in(ZQDateSlot(secondEnd + ZQDuration(1), secondEnd + ZQDuration(60), false)));

        // Without force a built cache stays.
        e->start_pair().calc = march5(3, 9);
        e->due_pair().calc = march5(3, 10);
        QCOMPARE(e->get_repeat().build_slots(false, ZQDateSlot::END_OF_TIME), 0);
        QCOMPARE(e->get_repeat_rule().cached_slots().front(), nine(1));
        QCOMPARE(e->get_repeat().build_slots(true, ZQDateSlot::END_OF_TIME), 0);
        QCOMPARE(e->get_repeat_rule().cached_slots().front(), nine(3));
        ZQDateRepeat::set_window(ZQDateSlot(ZQDate::StartOfTime), -1);

        // With an empty cache there are no two ends to subtract, so the interval is zero.
        e->get_repeat_rule().clear_slots();
        QCOMPARE(e->get_repeat().interval(), ZQDuration::ZERO);
    }

    void last_completed()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Task");
        // Nothing recorded and no occurrence: today.
        QCOMPARE(e->get_repeat().last_completed(false), march5(0, 0));
        e->get_time().set_time_slot(nine(-2));
        QCOMPARE(e->get_repeat().last_completed(false), march5(-2, 9));
        // A recorded completion wins over the entry's slot: day -1 at 17:00 is returned, not day
        // -2 at 09:00.
        e->get_spent().set_completed_date(march5(-1, 17));
        QCOMPARE(e->get_repeat().last_completed(false), march5(-1, 17));
        // Passing true skips both the recorded date and the slot and gives the start of today.
        QCOMPARE(e->get_repeat().last_completed(true), march5(0, 0));
    }

    // Without a recorded completion, the day of the last occurrence before today.
    void last_completed_from_the_rule_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<ZQDate>("expected");
        // The enum is cast because QtTest checks each streamed value against the type of its
        // column. Today's 08:00 is already past at noon, yet yesterday is expected, since only
        // days before today count. The expected hour is 02:00 in every row, so only the day
        // depends on the rule.
        QTest::newRow("daily at 08:00") << int(ZQDateRepeat::Days) << QList<int>{} << QList<int>{8} << march5(-1, 2);
        QTest::newRow("daily at 01:00") << int(ZQDateRepeat::Days) << QList<int>{} << QList<int>{1} << march5(-1, 2);
        QTest::newRow("twice a day") << int(ZQDateRepeat::Days) << QList<int>{} << QList<int>{8, 12} << march5(-1, 2);
        // Today is a Tuesday: the last Monday is one day back and the last Friday four.
        QTest::newRow("Mondays at 08:00") << int(ZQDateRepeat::Weeks) << QList<int>{1} << QList<int>{8}
                                          << march5(-1, 2);
        QTest::newRow("Fridays at 08:00") << int(ZQDateRepeat::Weeks) << QList<int>{5} << QList<int>{8}
                                          << march5(-4, 2);
    }
    void last_completed_from_the_rule()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, days);
        QFETCH(QList<int>, hours);
        QFETCH(ZQDate, expected);
        EntryDb db;
        // The meeting gets neither a slot nor a completed date, so the rule is the only source for
        // the answer.
        ZuvorEntry* e = db.add("Meeting", nullptr, false, ZQKindEvent);
        ZQDateRepeat& rule = e->get_repeat_rule();
        rule.set_type(type);
        rule.set_interval(1);
        rule.set_days(std::vector<int>(days.begin(), days.end()));
        std::vector<ZQDuration> times;
        // Times are given as seconds since midnight: 8 becomes 28800.
        for (int h : hours)
            times.push_back(ZQDuration(h * 3600));
        rule.set_times(times);
        QCOMPARE(e->get_repeat().last_completed(false).utc_text(), expected.utc_text());
    }

    void moving_by_kind()
    {
        EntryDb db;
        ZuvorEntry* task = db.add("Task");
        ZuvorEntry* meeting = db.add("Meeting", nullptr, false, ZQKindEvent);
        task->get_repeat().move_to(march5(1, 9), ZQDate::END_OF_TIME);
        QCOMPARE(task->start_pair().orig, march5(1, 9));
        QVERIFY(task->due_pair().orig.is_end_of_time());
        // UNSET means keep what is there, so the start stays on day 1. END_OF_TIME, as in the move
        // before, is stored as a value and leaves the task without a due date.
        task->get_repeat().move_to(ZQDate::UNSET, march5(2, 17));
        QCOMPARE(task->start_pair().orig, march5(1, 9));
        QCOMPARE(task->due_pair().orig, march5(2, 17));
        QCOMPARE(task->get_repeat().instance_slot(), ZQDateSlot(march5(1, 9), march5(2, 17), false));

        // The ends arrive in reverse and are put in order: 11:00 and 10:00 become 10:00-11:00.
        meeting->get_repeat().move_to(march5(1, 11), march5(1, 10));
        QCOMPARE(meeting->get_time().get_time_slot(), ZQDateSlot(march5(1, 10), march5(1, 11), false));
        // One end missing: an appointment stays where it is.
        meeting->get_repeat().move_to(march5(2, 10), ZQDate::END_OF_TIME);
        QCOMPARE(meeting->get_repeat().instance_slot(), ZQDateSlot(march5(1, 10), march5(1, 11), false));
    }

    void no_instance_without_a_parent_entry()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("Daily", nullptr, false, ZQKindEvent);
        e->get_time().set_time_slot(nine(0));
        repeat_daily(*e, 3);
        // Starts at a value that is neither -1 nor a likely id, so the check shows that
        // make_instance writes -1 itself. Finding nothing to do is still status 0.
        int out = 7;
        QCOMPARE(e->get_repeat().make_instance(db, march5(1, 0), out), 0);
        QCOMPARE(out, -1);
        QVERIFY(e->get_repeat_rule().is_repeating());
        // A copy becomes a sibling under the same parent, so at the top level a sequence adds
        // nothing either. The count below finds only the original entry.
        QCOMPARE(e->get_repeat().create_sequence(db, 3, ZQFlags<ZQSequence>()), 0);
        int entries = 0;
        db.each_pre_order([&](ZuvorEntry&) { ++entries; });
        QCOMPARE(entries, 1);
    }

    void no_instance_on_a_day_without_an_occurrence()
    {
        DailyAppointment f;
        int out = 7;
        // Day 5 is past the rule's end on day 3. The entry must come out untouched: same slot,
        // still repeating and no exclusion added.
        QCOMPARE(f.daily->get_repeat().make_instance(f.db, march5(5, 0), out), 0);
        QCOMPARE(out, -1);
        QCOMPARE(f.project->child_count(), 1);
        QVERIFY(f.daily->get_repeat_rule().is_repeating());
        QCOMPARE(f.daily->get_repeat_rule().exclusions().count(), 0);
        QCOMPARE(f.daily->get_time().get_time_slot(), nine(0));
    }

    void instance_of_the_last_occurrence_is_the_entry()
    {
        DailyAppointment f;
        int out = -1;
        // Asked for at 15:00, after that day's slot has ended at 10:00: the occurrence is found by
        // its day, not by its time.
        QCOMPARE(f.daily->get_repeat().make_instance(f.db, march5(3, 15), out), 0);
        QCOMPARE(out, f.daily->id());
        QCOMPARE(f.project->child_count(), 1);
        // Nothing would be left to repeat, so instead of making a copy the entry stops repeating
        // and returns its own id.
        QVERIFY(!f.daily->get_repeat_rule().is_repeating());
    }

    void instance_of_the_first_occurrence_data()
    {
        QTest::addColumn<bool>("withDate");
        QTest::newRow("its day") << true;
        QTest::newRow("no date") << false;
    }
    void instance_of_the_first_occurrence()
    {
        QFETCH(bool, withDate);
        DailyAppointment f;
        int out = -1;
        // An unset date stands for the current occurrence, so both rows must give the same result.
        QCOMPARE(f.daily->get_repeat().make_instance(f.db, withDate ? march5(0, 0) : ZQDate::UNSET, out), 0);
        QCOMPARE(f.project->child_count(), 2);
        ZuvorEntry* copy = f.child(1);
        QCOMPARE(out, copy->id());
        QVERIFY(copy->id() != f.daily->id());
        QCOMPARE(copy->summary(), std::string("Daily"));
        QCOMPARE(copy->get_time().get_time_slot(), nine(0));
        QVERIFY(!copy->get_repeat_rule().is_repeating());
        // The entry goes on with the next occurrence.
        QCOMPARE(f.occurrences.size(), std::size_t(4));
        QCOMPARE(f.daily->get_time().get_time_slot(), f.occurrences[1]);
        QVERIFY(f.daily->get_repeat_rule().is_repeating());
        // No exclusion is needed here, because the entry's own slot has moved past the day that
        // was split off.
        QCOMPARE(f.daily->get_repeat_rule().exclusions().count(), 0);
    }

    void instance_of_a_middle_occurrence()
    {
        DailyAppointment f;
        // The entry's children come with the copy.
        ZuvorEntry* step = f.db.add("Step", f.daily);
        int out = -1;
        QCOMPARE(f.daily->get_repeat().make_instance(f.db, march5(2, 23), out), 0);
        QCOMPARE(f.project->child_count(), 2);
        ZuvorEntry* copy = f.child(1);
        QCOMPARE(out, copy->id());
        QCOMPARE(copy->get_time().get_time_slot(), f.occurrences[2]);
        QVERIFY(!copy->get_repeat_rule().is_repeating());
        QCOMPARE(copy->child_count(), 1);
        // A different object with the same summary: the child was copied, not moved away from the
        // entry.
        QVERIFY(copy->get_child(0) != step);
        QCOMPARE(copy->get_child(0)->summary(), std::string("Step"));
        // The entry keeps its dates and leaves the day out.
        QCOMPARE(f.daily->get_time().get_time_slot(), nine(0));
        QVERIFY(f.daily->get_repeat_rule().is_repeating());
        // 09:30 lies inside the 09:00-10:00 occurrence that was split off. The same time on day 1
        // shows that neighbouring days stay in the rule.
        QVERIFY(f.daily->get_repeat_rule().is_excluded(march5(2, 9, 30)));
        QVERIFY(!f.daily->get_repeat_rule().is_excluded(march5(1, 9, 30)));
    }

    void instance_of_a_task_moves_its_dates()
    {
        DailyAppointment f(3, ZQKindTask);
        int out = -1;
        QCOMPARE(f.daily->get_repeat().make_instance(f.db, march5(1, 0), out), 0);
        ZuvorEntry* copy = f.child(1);
        QCOMPARE(out, copy->id());
        // A task's occurrence is its start-after and due date.
        const ZQDateSlot occurrence(copy->start_pair().orig, copy->due_pair().orig, false);
        // Only the end, the due date, has to fall on the requested day.
        QVERIFY(ZQDateSlot::for_day(march5(1, 0)).contains(occurrence.end()));
        // The entry's own dates were never set, and making the copy must not fill them in.
        QVERIFY(f.daily->start_pair().orig.is_end_of_time());
        QVERIFY(f.daily->due_pair().orig.is_end_of_time());
    }

    void sequence_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("useRepeats");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QList<int>>("copyDays"); // -1: the entry's own slot
        QTest::addColumn<bool>("stillRepeats");
        QTest::newRow("count 1 makes no copy") << 1 << false << 3 << QList<int>{} << true;
        // Without UseRepeats the count includes the entry itself, so 3 gives two copies. They
        // share its slot, and the rule stays on both the entry and the copies.
        QTest::newRow("plain copies") << 3 << false << 3 << QList<int>{-1, -1} << true;
        // With UseRepeats the count limits the copies alone: 10 is cut to the three occurrences
        // after today, and 2 gives two copies. The rule is used up, so neither the entry nor the
        // copies repeat afterwards.
        QTest::newRow("repeats: every occurrence left") << 10 << true << 3 << QList<int>{1, 2, 3} << false;
        QTest::newRow("repeats: at most count copies") << 2 << true << 30 << QList<int>{1, 2} << false;
    }
    void sequence()
    {
        QFETCH(int, count);
        QFETCH(bool, useRepeats);
        QFETCH(int, lastDay);
        QFETCH(QList<int>, copyDays);
        QFETCH(bool, stillRepeats);
        // The fixture gets the same end as the row, so its occurrence list reaches every index in
        // copyDays.
        DailyAppointment f(lastDay);
        QCOMPARE(f.daily->get_repeat().create_sequence(
                     f.db, count, zq_flag_if(useRepeats, ZQSequence::UseRepeats) | ZQSequence::Depend),
                 0);
        QCOMPARE(f.project->child_count(), 1 + copyDays.size());
        QCOMPARE(f.daily->get_repeat_rule().is_repeating(), stillRepeats);
        // The entry keeps today's slot in every row; the copies take the later ones.
        QCOMPARE(f.daily->get_time().get_time_slot(), nine(0));
        int previous = f.daily->id();
        for (int i = 0; i < copyDays.size(); ++i) {
            ZuvorEntry* copy = f.child(i + 1);
            QCOMPARE(copy->get_time().get_time_slot(),
                     copyDays[i] < 0 ? nine(0) : f.occurrences[static_cast<std::size_t>(copyDays[i])]);
            QCOMPARE(copy->get_repeat_rule().is_repeating(), stillRepeats);
            // Each copy waits for the one before.
            QCOMPARE(copy->get_depend().get_dependency_id(copy->get_depend().dependency_count() - 1), previous);
            // Moves the chain on: the first copy waits for the entry, the second for the first
            // copy.
            previous = copy->id();
        }
    }
};

// Runs without a window system. The moc include after it is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestEntryRepeat)
#include "tst_entryrepeat.moc"
