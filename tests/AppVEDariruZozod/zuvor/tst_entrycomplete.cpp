/*
 * Tests how an entry is completed, reopened and postponed, along with baselines and the check for
 * a repeat occurrence. Triggers on the entry write their names to a variable, so the tests can see
 * which ones ran and in what order. A repeating entry that is marked done moves on to its next
 * occurrence with progress 0, while one without a further occurrence stays at 100. The clock and
 * the time zone are fixed for the whole run, and dates are built from helpers for March 2024.
 * Where a test must know whether a call changed the entry, it sets a stamp first and looks at it
 * afterwards.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QtTest/QtTest>
#include <ctime>
#include <optional>

using namespace ZQTarvel;

namespace {

// 10 March 2024, 12:00 UTC.
// Where the tests hold the clock.
constexpr std::int64_t NowSeconds = 1710072000;
// Month and day count from zero in this constructor, so 2 and 9 mean 10 March. The date must name
// the same instant as NowSeconds, or the tests would mix two ideas of now.
const ZQDate kNow(2024, 2, 9, 12, 0, 0, 0, 0);

ZQDate day(int mday, int hour = 0)
{
    // Takes the day as written in a calendar and shifts it to the zero-based day of the
    // constructor: day(11, 9) is 11 March 09:00.
    return ZQDate(2024, 2, mday - 1, hour, 0, 0, 0, 0);
}

ZQDateSlot hours_on(int mday, int from, int to)
{
    return ZQDateSlot(day(mday, from), day(mday, to), true);
}

// Same instant, whatever zone code each carries.
bool same(const ZQDate& a, const ZQDate& b)
{
    // Dates that are not valid have no instant to compare, so they match only if they agree on
    // being end of time and on being unset.
    if (!a.is_valid() || !b.is_valid())
        return a.is_end_of_time() == b.is_end_of_time() && a.is_unset() == b.is_unset();
    return a.to_time_t() == b.to_time_t();
}

// Shows both dates in UTC when the check fails. Each argument is used twice, so pass expressions
// without side effects.
#define QVERIFY_SAME(a, b) QVERIFY2(same((a), (b)), ((a).utc_text() + " / " + (b).utc_text()).c_str())

// An entry whose "complete", "reopen" and "stop" triggers append their names to its variable Log.
ZuvorEntry* logging_entry(EntryDb& db, const std::string& title, ZuvorEntry* parent = nullptr, char kind = ZQKindTask)
{
    ZuvorEntry* e = db.add(title, parent, false, kind);
    ZQ_EXPECT_OK(e->add_variable(new ZQVariable("Log", "", true)));
    // Each trigger appends to the text that is already there. A log of "stop;complete;" would thus
    // mean that the stop trigger ran before the complete trigger.
    for (const char* action : {"complete", "reopen", "stop"})
        ZQ_EXPECT_OK(e->add_script(new ZQDBScript(std::string("on_") + action,
                                                  std::string("ZQSet('Log', ZQGet('Log') + '") + action + ";');")));
    return e;
}

std::string log_of(ZuvorEntry& e)
{
    return e.variable_text("Log", ZQFlags<ZQVarText>());
}

// Every day at 00:00, an hour long.
void repeat_daily(ZuvorEntry& e, const ZQDate& end)
{
    ZQDateRepeat& rule = e.get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
    rule.set_offset_duration(ZQDuration(3600));
    // The end is set only when a valid date is given; otherwise the rule repeats without end. No
    // slots are built here, so a test that reads the cached slots has to build them itself.
    if (end.is_valid())
        rule.set_end(end, false);
}

} // namespace

class TestEntryComplete : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase()
    {
        // Relative texts are read back from the formatted date: one zone for both.
        qputenv("TZ", "UTC");
        // Makes the C library take up the TZ value set just before; the order of the two lines
        // matters.
        tzset();
        m_clock.emplace(NowSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void mark_done_data()
    {
        QTest::addColumn<int>("repeatEnd"); // -1: no repeat, 0: repeats without end, else the day of March
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("plain task") << -1 << false;
        QTest::newRow("repeating task") << 0 << true;
        QTest::newRow("repeats on to a later end") << 20 << true;
        // The rule ends on 10 March 18:00 and its next occurrence would be 11 March 00:00, so
        // there is nothing to move on to and the entry stays complete. With the end on 20 March
        // the same occurrence still fits.
        QTest::newRow("repeat ended") << 10 << false;
    }
    void mark_done()
    {
        QFETCH(int, repeatEnd);
        QFETCH(bool, movesOn);
        EntryDb db;
        ZuvorEntry* e = logging_entry(db, "task");
        EntryDue& due = e->get_due();
        due.set_start_after(day(10, 9));
        due.set_due(day(10, 17));
        if (repeatEnd >= 0)
            repeat_daily(*e, repeatEnd ? day(repeatEnd, 18) : ZQDate::END_OF_TIME);
        // One planned session lies before now and one after it, so that the test can tell dropping
        // the past ones from dropping all.
        e->get_plan().edit_planned().insert(hours_on(9, 9, 10), 0);
        e->get_plan().edit_planned().insert(hours_on(14, 9, 10), 0);
        e->get_command().set_commands("reminder:one;reminder:two");
        e->get_command().set_executed_text("0;");
        QCOMPARE(e->get_command().parse(), 0);
        e->get_spent().edit_sessions().insert(hours_on(9, 14, 15), 0);

        QCOMPARE(e->mark_done(kNow), 0);
        QCOMPARE(log_of(*e), std::string("complete;"));
        // These results are the same with and without a repeat: the slot shrinks to the moment of
        // completion, that moment is the completed date, and the recorded session is kept.
        QVERIFY(e->get_time().get_time_slot() == ZQDateSlot(kNow, kNow, false));
        QVERIFY(e->get_spent().get_completed_date() == kNow);
        QCOMPARE(e->get_spent().get_sessions().count(), 1);
        if (movesOn) {
            QCOMPARE(due.get_progress(), 0.0);
            // The new due date is the next occurrence, 11 March 00:00. The start lies one hour
            // before it, which equals the rule's offset duration and not the eight hours between
            // the old start and the old due date.
            QVERIFY_SAME(due.get_start_after_orig(), day(10, 23));
            QVERIFY_SAME(due.get_due_orig(), day(11));
            // The future session stays, the past one goes.
            QCOMPARE(e->get_plan().get_planned().count(), 1);
            QVERIFY(e->get_plan().get_planned().entry(0)->slot() == hours_on(14, 9, 10));
            // The next occurrence begins with none of its commands run, whereas an entry that
            // stays complete keeps its list of executed tags.
            QVERIFY(e->get_command().get_executed_text().empty());
        } else {
            QCOMPARE(due.get_progress(), 100.0);
            QVERIFY_SAME(due.get_start_after_orig(), day(10, 9));
            // Nothing is left to plan for an entry that stays complete, so the future session goes
            // as well.
            QCOMPARE(e->get_plan().get_planned().count(), 0);
            QCOMPARE(e->get_command().get_executed_text(), std::string("0;"));
        }
        // The next recalculation keeps what marking done left.
        const double progress = due.get_progress();
        QCOMPARE(zuvor_entry_recalculate_all(db), 0);
        QCOMPARE(due.get_progress(), progress);
    }

    // A daily task due at 08:00 done at 07:00: an overdue one moves to the
    // same day's occurrence, today's own occurrence moves on past itself.
    void mark_done_takes_the_same_days_occurrence_data()
    {
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<int>("doneHour");
        QTest::addColumn<int>("nextDay");
        // All three rows fit one rule: the next due date is the first 08:00 strictly after the
        // later of the old due date and the moment of completion. Due on the 9th and done on the
        // 10th at 07:00 gives the 10th; done at 09:00 gives the 11th. Due on the 10th at 08:00 and
        // done at 07:00 also gives the 11th.
        QTest::newRow("overdue, done before the day's time") << 9 << 7 << 10;
        QTest::newRow("overdue, done after the day's time") << 9 << 9 << 11;
        QTest::newRow("today's, done before it") << 10 << 7 << 11;
    }
    void mark_done_takes_the_same_days_occurrence()
    {
        QFETCH(int, dueDay);
        QFETCH(int, doneHour);
        QFETCH(int, nextDay);
        EntryDb db;
        ZuvorEntry* e = db.add("task");
        ZQDateRepeat& rule = e->get_repeat_rule();
        rule.set_type(ZQDateRepeat::Days);
        rule.set_interval(1);
        rule.set_times({ZQDuration(8 * 3600)});
        e->get_due().set_due(day(dueDay, 8));
        QCOMPARE(zuvor_entry_recalculate_all(db), 0);
        QCOMPARE(e->mark_done(day(10, doneHour)), 0);
        QVERIFY_SAME(e->get_due().get_due_orig(), day(nextDay, 8));
        QCOMPARE(e->get_due().get_progress(), 0.0);
    }

    void mark_done_leaves_the_children_alone()
    {
        EntryDb db;
        ZuvorEntry* parent = logging_entry(db, "project");
        ZuvorEntry* child = logging_entry(db, "step", parent);
        // The child gets a value in each place that completing could reset: progress, due date,
        // planned and recorded sessions. A mark_done that went down the tree would show in at
        // least one of them, or in the child's log.
        child->get_due().set_progress(30.0);
        child->get_due().set_due(day(12, 17));
        child->get_plan().edit_planned().insert(hours_on(12, 9, 11), 0);
        child->get_spent().edit_sessions().insert(hours_on(9, 9, 10), 0);
        QCOMPARE(parent->mark_done(kNow), 0);
        QVERIFY(parent->is_complete());
        QCOMPARE(child->get_due().get_progress(), 30.0);
        QVERIFY(child->get_due().get_due_orig() == day(12, 17));
        QCOMPARE(child->get_plan().get_planned().count(), 1);
        QCOMPARE(child->get_spent().get_sessions().count(), 1);
        QCOMPARE(log_of(*child), std::string());
    }

    // A running session is stopped and kept; one that is not running is not
    // stopped again.
    void mark_done_stops_the_running_session()
    {
        EntryDb db;
        ZuvorEntry* e = logging_entry(db, "task");
        QCOMPARE(e->get_spent().start_session(0), 0);
        QCOMPARE(e->mark_done(kNow), 0);
        QVERIFY(!e->get_spent().is_running());
        QCOMPARE(log_of(*e), std::string("stop;stop;complete;"));
    }

    // Automatic progress reaching 100% completes the entry on the real
    // zuvor; a background copy leaves that to the real zuvor's own pass.
    void automatic_completion_on_the_real_zuvor_only_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("the real zuvor") << false;
        QTest::newRow("a recalculation copy") << true;
    }
    void automatic_completion_on_the_real_zuvor_only()
    {
        QFETCH(bool, copy);
        Zuvor zuvor;
        zuvor.get_recalculate_mgr().set_recalc_copy(copy);
        ZuvorEntry* e = zuvor.create_entry(nullptr, "", -1);
        QVERIFY(e);
        // One hour of work against two hours spent takes the progress to its limit, so whether the
        // entry completes depends on the copy flag alone.
        e->get_due().set_duration(ZQDuration(3600));
        e->get_due().set_auto_progress(EntryDue::ProgressFromSpent);
        e->get_spent().edit_sessions().insert(hours_on(9, 9, 11), 0);
        // The time spent has to be added up first, because the automatic progress is worked out
        // from that total.
        QCOMPARE(e->get_spent().compute_time_spent(true), 0);
        QCOMPARE(e->get_due().calc_auto_progress(true), 0);
        QCOMPARE(e->is_complete(), !copy);
        QCOMPARE(e->get_spent().get_completed_date().is_valid(), !copy);
    }

    void set_progress_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("slotOpened");
        // Asking for 100 on a complete task does nothing at all: no trigger, no stamp, and the
        // slot is kept. Any value below 100 opens the slot again, but the reopen trigger runs only
        // if the entry was complete before.
        QTest::newRow("100 on a complete task") << 100.0 << 100.0 << 100.0 << "" << false << false;
        QTest::newRow("60 on a complete task") << 100.0 << 60.0 << 60.0 << "reopen;" << true << true;
        QTest::newRow("100 on an open task") << 20.0 << 100.0 << 100.0 << "complete;" << true << false;
        QTest::newRow("60 on an open task") << 20.0 << 60.0 << 60.0 << "" << true << true;
    }
    void set_progress()
    {
        QFETCH(double, before);
        QFETCH(double, percent);
        QFETCH(double, after);
        QFETCH(QString, log);
        QFETCH(bool, stamped);
        QFETCH(bool, slotOpened);
        EntryDb db;
        ZuvorEntry* e = logging_entry(db, "task");
        e->get_due().set_progress(before);
        e->set_time_slot(hours_on(9, 9, 10));
        // The stamp comes last in the preparation, because the calls above may stamp the entry
        // themselves. A new stamp can then only come from set_progress.
        e->mark_modified("before", true);
        QCOMPARE(e->set_progress(percent, false), 0);
        QCOMPARE(e->get_due().get_progress(), after);
        QCOMPARE(qs(log_of(*e)), log);
        QCOMPARE(e->modify_location() != "before", stamped);
        // The row that completes the task takes neither branch; mark_done checks the slot that a
        // completion leaves.
        if (slotOpened)
            QVERIFY(e->get_time().get_time_slot() == ZQDateSlot::END_OF_TIME);
        else if (!stamped)
            QVERIFY(e->get_time().get_time_slot() == hours_on(9, 9, 10));
    }

    void run_command_completes_after_the_last_auto_end()
    {
        EntryDb db;
        ZuvorEntry* e = logging_entry(db, "task");
        e->get_command().set_commands("reminder:one;@AUTOEND;reminder:two");
        QCOMPARE(e->get_command().parse(), 0);
        // The commands have the tags 0 and 2, as the mark takes position 1. Running 2 first does
        // not complete the entry although 2 follows the auto-end mark, because 0 has not run yet.
        // Running 0 then completes it, and the complete trigger fires once.
        QCOMPARE(e->run_command("2"), 0);
        QVERIFY(!e->is_complete());
        QCOMPARE(e->run_command("0"), 0);
        QVERIFY(e->is_complete());
        QCOMPARE(log_of(*e), std::string("complete;"));
    }

    void postpone_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("subItem");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<int>("startDay"); // 0: end of time
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endDay");
        QTest::addColumn<int>("endHour");
        // Tasks start after 11 March 09:00, due 12 March 17:00; appointments
        // and sessions 11 March 09:00 to 11:00.
        QTest::newRow("task, start +1 Day") << 'T' << 0 << "+1 Day" << "" << 12 << 9 << 12 << 17;
        QTest::newRow("task, both +1 Day") << 'T' << 0 << "+1 Day" << "+1 Day" << 12 << 9 << 13 << 17;
        // A single blank is not the same as an empty text: it clears the date to end of time.
        QTest::newRow("task, start cleared") << 'T' << 0 << " " << "" << 0 << 0 << 12 << 17;
        // A task's two dates are independent of each other. The start may land on 20 March, after
        // the due date of 12 March, and the two are not swapped.
        QTest::newRow("task, absolute start") << 'T' << 0 << "2024-03-20 08:00" << "" << 20 << 8 << 12 << 17;
        // Two days on top of 11 March 09:00 puts the start at 13 March 09:00, after the end at 11
        // March 11:00. An appointment needs its slot in order, so the two change places.
        QTest::newRow("appointment swapped into order") << 'A' << 0 << "+2 Days" << "" << 11 << 11 << 13 << 9;
        // A session is addressed as a code times 100000 plus its index: 115 stands for the
        // recorded sessions and 112 for the planned ones. 115 * 100000 is therefore recorded
        // session 0.
        QTest::newRow("recorded session 0") << 'T' << 115 * 100000 << "+1 Day" << "+1 Day" << 12 << 9 << 12 << 11;
        QTest::newRow("planned session 0") << 'T' << 112 * 100000 << "+1 Day" << "+1 Day" << 12 << 9 << 12 << 11;
    }
    void postpone()
    {
        QFETCH(char, kind);
        QFETCH(int, subItem);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        QFETCH(int, startDay);
        QFETCH(int, startHour);
        QFETCH(int, endDay);
        QFETCH(int, endHour);
        EntryDb db;
        ZuvorEntry* e = db.add("entry", nullptr, false, kind);
        if (kind == ZQKindTask) {
            e->get_due().set_start_after(day(11, 9));
            e->get_due().set_due(day(12, 17));
        } else {
            e->set_time_slot(hours_on(11, 9, 11));
        }
        // Both sorts of session are present in every row, so the sub-item number alone decides
        // which date is moved.
        e->get_spent().edit_sessions().insert(hours_on(11, 9, 11), 0);
        e->get_plan().edit_planned().insert(hours_on(11, 9, 11), 0);
        e->mark_modified("before", true);
        QCOMPARE(e->postpone(startText.toStdString(), endText.toStdString(), subItem), 0);
        QVERIFY(e->modify_location() != "before");
        ZQDateSlot result;
        // Reads the dates back from the place that the sub-item names; without a sub-item, a task
        // answers with its start and due dates and other kinds with their slot.
        if (subItem / 100000 == 115)
            result = e->get_spent().get_sessions().entry(0)->slot();
        else if (subItem / 100000 == 112)
            result = e->get_plan().get_planned().entry(0)->slot();
        else if (kind == ZQKindTask)
            result = ZQDateSlot(e->get_due().get_start_after_orig(), e->get_due().get_due_orig(), false);
        else
            result = e->get_time().get_time_slot();
        QVERIFY_SAME(result.start(), startDay ? day(startDay, startHour) : ZQDate::END_OF_TIME);
        QVERIFY_SAME(result.end(), day(endDay, endHour));
    }

    // Relative texts need a date to start from; a session index past the end
    // changes no session.
    void postpone_without_a_date_to_move()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("task");
        e->get_due().set_start_after(day(11, 9));
        // The task has no due date for "+1 Day" to count from. The call still succeeds, and both
        // dates stay as they were.
        QCOMPARE(e->postpone("", "+1 Day", 0), 0);
        QVERIFY(e->get_due().get_due_orig().is_end_of_time());
        QVERIFY(e->get_due().get_start_after_orig() == day(11, 9));
        e->get_spent().edit_sessions().insert(hours_on(11, 9, 11), 0);
        e->mark_modified("before", true);
        QCOMPARE(e->postpone("+1 Day", "+1 Day", 115 * 100000 + 3), 0);
        QVERIFY(e->get_spent().get_sessions().entry(0)->slot() == hours_on(11, 9, 11));
        // The entry is stamped although index 3 names no session and nothing moved. A stamp after
        // postpone is therefore no proof that a date changed.
        QVERIFY(e->modify_location() != "before");
    }

    void postpone_refuses_an_unreadable_date_data()
    {
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::newRow("start") << "no such day" << "";
        // The start text is readable here, yet the start must not move either: both texts have to
        // be read before one of the dates is written, or a refusal would leave the entry half
        // changed.
        QTest::newRow("end") << "+1 Day" << "no such day";
        // A relative text with something left over after it is refused as a whole, not read up to
        // the part that makes sense.
        QTest::newRow("relative start") << "+1 Day banana" << "";
    }
    void postpone_refuses_an_unreadable_date()
    {
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        EntryDb db;
        ZuvorEntry* e = db.add("task");
        e->get_due().set_start_after(day(11, 9));
        e->get_due().set_due(day(12, 17));
        e->mark_modified("before", true);
        // Has to exist before the call so that the message of the refusal is caught and can be
        // compared.
        ZQErrorCapture capture;
        const int status = e->postpone(startText.toStdString(), endText.toStdString(), 0);
        QVERIFY(error_is_failure(status));
        // In the rows that give an end text, that is the unreadable one; otherwise it is the start
        // text.
        const QString bad = endText.isEmpty() ? startText : endText;
        QVERIFY2(capture.text().find("Postpone: Invalid date value: " + bad.toStdString()) != std::string::npos,
                 capture.text().c_str());
        QVERIFY(e->get_due().get_start_after_orig() == day(11, 9));
        QVERIFY(e->get_due().get_due_orig() == day(12, 17));
        QCOMPARE(e->modify_location(), std::string("before"));
    }

    void take_baseline()
    {
        EntryDb db;
        ZuvorEntry* parent = db.add("project");
        ZuvorEntry* child = db.add("step", parent);
        // Parent and child get different durations and slots, so a baseline that copied the
        // parent's values to the child would be noticed.
        parent->get_due().set_duration(ZQDuration(3 * 3600));
        child->get_due().set_duration(ZQDuration(2 * 3600));
        parent->time_pair().calc = hours_on(11, 9, 17);
        child->time_pair().calc = hours_on(11, 9, 11);
        QCOMPARE(parent->take_baseline(true), 0);
        QVERIFY(parent->get_baseline().get_duration_orig() == ZQDuration(3 * 3600));
        QVERIFY(child->get_baseline().get_duration_orig() == ZQDuration(2 * 3600));
        QVERIFY(parent->get_baseline().get_start_end_orig() == hours_on(11, 9, 17));
        QVERIFY(child->get_baseline().get_start_end_orig() == hours_on(11, 9, 11));
        // With false the baseline slot is reset to end of time, again for the child as well as for
        // the entry the call is made on.
        QCOMPARE(parent->take_baseline(false), 0);
        QVERIFY(parent->get_baseline().get_start_end_orig() == ZQDateSlot::END_OF_TIME);
        QVERIFY(child->get_baseline().get_start_end_orig() == ZQDateSlot::END_OF_TIME);
    }

    void is_on_repeat_occurrence()
    {
        EntryDb db;
        ZuvorEntry* e = db.add("daily", nullptr, false, ZQKindEvent);
        e->set_time_slot(hours_on(11, 9, 10));
        repeat_daily(*e, ZQDate::END_OF_TIME);
        ZQDateRepeat& rule = e->get_repeat_rule();
        const ZQDateSlot window(kNow, day(20), false);
        // The last argument limits how many slots are cached: 1 leaves one slot, while 10 further
        // down leaves at least two, which the test needs to pick the second.
        QCOMPARE(rule.build_slots(true, hours_on(11, 9, 10), e, window, 1), 0);
        QCOMPARE(int(rule.cached_slots().size()), 1);
        QVERIFY(!e->is_on_repeat_occurrence());
        QCOMPARE(rule.build_slots(true, hours_on(11, 9, 10), e, window, 10), 0);
        QVERIFY(rule.cached_slots().size() >= 2);
        const ZQDateSlot second = rule.cached_slots()[1];
        // A new slot drops the caches: they are built again from it.
        e->set_time_slot(second);
        QCOMPARE(rule.build_slots(true, second, e, window, 10), 0);
        QVERIFY(e->is_on_repeat_occurrence());
        // Shifted by 1800 seconds at both ends, the slot keeps its length and still overlaps the
        // occurrence. Only a slot that coincides with an occurrence counts as being on it.
        const ZQDateSlot between(second.start() + ZQDuration(1800), second.end() + ZQDuration(1800), true);
        e->set_time_slot(between);
        QCOMPARE(rule.build_slots(true, between, e, window, 10), 0);
        QVERIFY(!e->is_on_repeat_occurrence());
    }
};

QTEST_GUILESS_MAIN(TestEntryComplete)
#include "tst_entrycomplete.moc"
