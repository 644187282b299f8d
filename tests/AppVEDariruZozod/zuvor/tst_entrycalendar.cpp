/*
 * Tests what an entry contributes to calendars and time totals: its occurrences in a date range,
 * the items it adds to a clash list or a day view, and the planned, spent and needed hours within
 * a slot. Each test builds its own small tree in a PlannerTestZuvor and writes the calculated
 * person, work and due date straight into the entries instead of running a recalculation. The
 * answer is then compared as text or as a duration, with paired _data slots supplying the rows.
 * The clock is held at one instant for the whole run, so the results do not depend on the day the
 * tests run.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 12:00 UTC.
const std::int64_t kNow = 1781092800LL;

// Writes slots as "11 09:00-10:00", joined by commas. The end loses its first three characters,
// the day and a blank, so an end on a later day would read like one on the start's day. An end of
// time has no day part and is kept whole, which is why an unset slot reads "end-end".
QString slot_list(const std::vector<ZQDateSlot>& list)
{
    QStringList out;
    for (const ZQDateSlot& s : list)
        out << date_text(s.start()) + "-" + date_text(s.end()).mid(s.end().is_end_of_time() ? 0 : 3);
    return out.join(", ");
}

// A daily rule of one-hour occurrences, cached over the window.
void repeat_daily(ZuvorEntry& e, const ZQDateSlot& first, const ZQDateSlot& window)
{
    e.get_time().set_time_slot(first);
    ZQDateRepeat& rule = e.get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
    rule.set_offset_duration(ZQDuration(PlanHour));
    // Fills the rule's cached slots over the window, with ten as the limit. When this QCOMPARE
    // fails it returns from the helper only: the failure is recorded, but the calling test runs on
    // with an incomplete cache.
    QCOMPARE(rule.build_slots(true, first, &e, window, 10), 0);
}

// The entry's work and due date, as the recalculation leaves them.
void needs(ZuvorEntry& e, int hoursLeft, const ZQDate& due)
{
    // Only the calculated half of each pair is written. The tests here run no recalculation, so
    // the values stay as set until the call under test reads them.
    e.duration_pair().calc.set_duration(ZQDuration(hoursLeft * PlanHour));
    e.due_pair().calc = due;
}

} // namespace

class TestEntryCalendar : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // The optional lets the fixed clock begin just before the first test and end after the last
    // one, instead of living as long as the test object.
    void initTestCase() { m_clock.emplace(kNow); }
    void cleanupTestCase() { m_clock.reset(); }
    // QtTest calls this after each test function and each data row, so an error recorded by one
    // row cannot show up in the next.
    void cleanup() { ZQError::instance()->clear(); }

    // An open task appears as a point at its due date and a complete task as a point at the end of
    // its slot, while appointments and journal entries keep their whole slot. The entry belongs to
    // Ann; ownResource chooses whether her id or Bob's is asked for, and the journal row is the
    // one where Bob still gets a result.
    void occurrences_in_range_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("ownResource");
        QTest::addColumn<bool>("withRange");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open task at its due date") << "task" << true << true << false << "12 17:00-17:00";
        QTest::newRow("open task of another resource") << "task" << false << true << false << "";
        QTest::newRow("open task without due date") << "undated task" << true << true << false << "";
        // Without a range the slot passed in is the end of time. The undated task is then listed
        // with its unset slot, where the row before, with a range, leaves it out.
        QTest::newRow("no range keeps the unset slot") << "undated task" << true << false << false << "end-end";
        QTest::newRow("complete task at the end of its slot") << "complete task" << true << true << false << "10 11:00-11:00";
        QTest::newRow("a parent task has no item of its own") << "parent" << true << true << false << "";
        QTest::newRow("appointment") << "appointment" << true << true << false << "11 09:00-10:00";
        QTest::newRow("a grouping entry of appointments has no item of its own")
            << "grouping appointment" << true << true << false << "";
        QTest::newRow("appointment outside the range") << "late appointment" << true << true << false << "";
        QTest::newRow("journal entry of any resource") << "journal" << false << true << false << "11 09:00-10:00";
        // The column "all" sets the appointment flag and the task flag together. Without them a
        // repeating appointment yields its first occurrence in the range, here 11 June, instead of
        // all three.
        QTest::newRow("repeating appointment: the first") << "repeating appointment" << true << true << false << "11 00:00-01:00";
        QTest::newRow("repeating appointment: all")
            << "repeating appointment" << true << true << true << "11 00:00-01:00, 12 00:00-01:00, 13 00:00-01:00";
        QTest::newRow("repeating appointment of another resource") << "repeating appointment" << false << true << true << "";
        // The first slot runs from midnight to midnight, so each occurrence is a point at 00:00
        // although the rule's offset duration is an hour.
        QTest::newRow("repeating task: ends inside the range")
            << "repeating task" << true << true << true << "11 00:00-00:00, 12 00:00-00:00, 13 00:00-00:00";
    }
    void occurrences_in_range()
    {
        QFETCH(QString, setup);
        QFETCH(bool, ownResource);
        QFETCH(bool, withRange);
        QFETCH(bool, all);
        QFETCH(QString, expected);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        Resource* bob = f.resource("Bob");
        QVERIFY(ann && bob);
        // The order of the tests matters: "grouping appointment" also contains "appointment" and
        // would become kind A if that were asked first. Whatever matches nothing, such as "parent"
        // or "repeating task", is a task.
        const char kind = setup.startsWith("grouping") ? 'O'
                          : setup.contains("appointment") ? 'A'
                          : setup == "journal" ? 'J' : 'T';
        ZuvorEntry* e = f.entry_of_kind("Entry", kind);
        QVERIFY(e);
        // The common start of all rows is Ann's entry on 11 June, 09:00 to 10:00, inside the range
        // from 10 June 00:00 to 13 June 23:00. The branches below replace the slot where a row
        // needs another.
        e->person_pair().calc = ann->id();
        e->get_time().set_time_slot(june_hours(11, 9, 10));
        const ZQDateSlot range(june(10), june(13, 23), false);
        // "undated task" is left out on purpose and so keeps no due date. The parent gets the same
        // work and due date as the plain task, so that its empty result can come only from the
        // child added next.
        if (setup == "task" || setup == "parent")
            needs(*e, 2, june(12, 17));
        if (setup == "parent")
            QVERIFY(f.entry_of_kind("Child", ZQKindTask, e));
        if (setup == "complete task") {
            e->get_time().set_time_slot(june_hours(10, 9, 11));
            PlannerTestZuvor::complete(*e);
        }
        if (setup == "grouping appointment") {
            // Entered as a grouping entry; its appointments give it their kind.
            ZuvorEntry* child = f.entry_of_kind("Child", ZQKindEvent, e);
            QVERIFY(child);
            child->get_time().set_time_slot(june_hours(12, 9, 10));
            e->set_calc_entry_type(ZQKindEvent);
        }
        // 20 June lies beyond the end of the range on 13 June 23:00.
        if (setup == "late appointment")
            e->get_time().set_time_slot(june_hours(20, 9, 10));
        // Daily from midnight: an appointment for an hour, a task due at midnight.
        if (setup == "repeating appointment")
            repeat_daily(*e, june_hours(11, 0, 1), ZQDateSlot(june(11), june(14), false));
        if (setup == "repeating task")
            repeat_daily(*e, june_hours(11, 0, 0), ZQDateSlot(june(11), june(14), false));
        std::vector<ZQDateSlot> out;
        e->occurrences_in_range(out, ownResource ? ann->id() : bob->id(),
                                withRange ? range : ZQDateSlot(ZQDate::EndOfTime),
                                zq_flag_if(all, Occurrences::AllAppointments) | zq_flag_if(all, Occurrences::AllTasks));
        QCOMPARE(slot_list(out), expected);
    }

    void plan_clash_items()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* project = f.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* blocking = f.entry_of_kind("Blocking", ZQKindEvent, project);
        ZuvorEntry* freeTime = f.entry_of_kind("Free", ZQKindEvent, project);
        ZuvorEntry* task = f.entry_of_kind("Task", ZQKindTask, project);
        ZuvorEntry* other = f.entry_of_kind("Other", ZQKindTask, project);
        QVERIFY(ann && blocking && freeTime && task && other);
        for (ZuvorEntry* e : {project, blocking, freeTime, task})
            e->person_pair().calc = ann->id();
        blocking->get_properties().set_time_type_id(TimeTypeBlocking);
        freeTime->get_properties().set_time_type_id(TimeTypeFree);
        repeat_daily(*blocking, june_hours(11, 0, 1), ZQDateSlot(june(11), june(14), false));
        freeTime->get_time().set_time_slot(june_hours(11, 12, 13));
        // The task's sessions lie far outside the range: they are listed all the same.
        task->get_plan().edit_planned().insert(june_hours(20, 9, 11), ann->id());
        task->get_plan().edit_planned().insert(june_hours(21, 9, 11), ann->id());
        // Planted so that the empty clash list checked at the end proves that add_plan_to_calendar
        // drops what an earlier run left behind.
        task->get_plan().add_clash("old clash");
        // The id only has to differ from Ann's, so no second resource is created. This session
        // lies inside the range, which leaves the foreign id as the reason for its absence from
        // the items.
        other->get_plan().edit_planned().insert(june_hours(11, 14, 15), ann->id() + 1);
        other->person_pair().calc = ann->id() + 1;

        ZQCalendar calendar;
        // The range ends on 12 June 23:00, so of the three cached occurrences of the blocking
        // appointment, on 11, 12 and 13 June, two are listed.
        QCOMPARE(project->add_plan_to_calendar(calendar, ZQDateSlot(june(10), june(12, 23), false), ann->id(), true), 0);
        QStringList items;
        for (int i = 0; i < calendar.count(); ++i) {
            const ZQCalendarEntry& c = *calendar.entry(i);
            items << QString("%1 %2 %3 %4").arg(qs(c.summary())).arg(QChar(c.data_type())).arg(c.id().m_seq)
                         .arg(date_text(c.time().start()));
        }
        // A planned session's sequence number is 112 * 100000 plus its index: 11200000 is the
        // first session and 11200001 the second. Both occurrences of the appointment carry 0, so
        // the number alone does not tell them apart. The appointment with the free time type gives
        // no item.
        QCOMPARE(items, (QStringList{"Blocking A 0 11 00:00", "Blocking A 0 12 00:00", "Task p 11200000 20 09:00",
                                     "Task p 11200001 21 09:00"}));
        QVERIFY(task->get_plan().get_clashes().empty());
        const ZQCalendarEntry& session = *calendar.entry(2);
        QCOMPARE(session.grouping(), 7);
        QCOMPARE(session.image(), ZuvorDisplay::code_image('p'));
        QCOMPARE(session.group(), ZuvorDisplay::group_title(*task));
        // The two items of the one appointment differ in the last argument, 0 for the first
        // occurrence and 1 for the second, so an image has to be worked out for each occurrence.
        QCOMPARE(calendar.entry(0)->image(), ZuvorDisplay::entry_image(*blocking, ann->id(), 0));
        QCOMPARE(calendar.entry(1)->image(), ZuvorDisplay::entry_image(*blocking, ann->id(), 1));
    }

    void day_view_items()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* project = f.entry_of_kind("Project", ZQKindTask);
        ZuvorEntry* task = f.entry_of_kind("Task", ZQKindTask, project);
        ZuvorEntry* meeting = f.entry_of_kind("Meeting", ZQKindEvent, project);
        ZuvorEntry* journal = f.entry_of_kind("Journal", ZQKindJournal, project);
        QVERIFY(ann && task && meeting && journal);
        for (ZuvorEntry* e : {project, task, meeting, journal})
            e->person_pair().calc = ann->id();
        needs(*task, 3, june(11, 17));
        // The task gets one date of each sort that the day view shows: a recorded session, a
        // planned one, a predicted one and its due date. All four lie between 10 June and 12 June
        // 00:00.
        task->get_spent().edit_sessions().insert(june_hours(10, 9, 10), ann->id());
        task->get_plan().edit_planned().insert(june_hours(11, 9, 11), ann->id());
        ZQDateSet prediction;
        prediction.insert(june_hours(11, 13, 14), ann->id());
        task->get_plan().add_prediction(june(11, 13), june(11, 13), prediction, june(11, 13), -1, june(11, 14), -1,
                                        ZQDuration());
        meeting->get_time().set_time_slot(june_hours(11, 15, 16));
        journal->get_time().set_time_slot(june_hours(10, 18, 19));
        // A journal entry's sessions are no items of the day view.
        journal->get_spent().edit_sessions().insert(june_hours(10, 20, 21), ann->id());

        ZQCalendar calendar;
        QCOMPARE(project->add_to_calendar(ZQDateSlot(june(10), june(12), false), calendar, ann->id()), 0);
        QStringList items;
        for (int i = 0; i < calendar.count(); ++i) {
            const ZQCalendarEntry& c = *calendar.entry(i);
            items << QString("%1 %2 %3").arg(qs(c.summary())).arg(QChar(c.data_type())).arg(date_text(c.time().start()));
        }
        // Items stand in tree order, and within the task by sort: due date, recorded, predicted,
        // planned. They are not sorted by time, as 11 June 17:00 comes before 10 June 09:00. The
        // project has children and gives no item although it is Ann's too.
        QCOMPARE(items, (QStringList{"Task T 11 17:00", "Task s 10 09:00", "Task r 11 13:00", "Task p 11 09:00",
                                     "Meeting A 11 15:00", "Journal J 10 18:00"}));
        QCOMPARE(calendar.entry(4)->group(), ZuvorDisplay::group_title(*meeting));
        QCOMPARE(calendar.entry(4)->view_type(), ZuvorDisplay::view_type(*meeting));
    }

    void planned_time_in_slot_data()
    {
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<bool>("predicted");
        QTest::addColumn<int>("minutes");
        // The parent's planned 10:59-12:59 touches the slot by a minute and counts whole;
        // its appointment child adds an hour, the predicted hour another.
        QTest::newRow("subtree, both kinds") << false << true << true << 120 + 60 + 60;
        // With alone set, the meeting and the predicted hour drop out because both belong to
        // children; the parent's own 120 minutes remain.
        QTest::newRow("alone") << true << true << true << 120;
        // The appointment counts under either flag, and once when both are given: 120 + 60 = 180
        // for planned, 60 + 60 = 120 for predicted, 120 + 60 + 60 = 240 for both.
        QTest::newRow("planned only") << false << true << false << 120 + 60;
        QTest::newRow("predicted only") << false << false << true << 60 + 60;
    }
    void planned_time_in_slot()
    {
        QFETCH(bool, alone);
        QFETCH(bool, planned);
        QFETCH(bool, predicted);
        QFETCH(int, minutes);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* parent = f.entry_of_kind("Parent", ZQKindTask);
        ZuvorEntry* meeting = f.entry_of_kind("Meeting", ZQKindEvent, parent);
        ZuvorEntry* task = f.entry_of_kind("Task", ZQKindTask, parent);
        QVERIFY(ann && parent && meeting && task);
        meeting->person_pair().calc = ann->id();
        // From 08:00 to 09:00 the meeting shares only thirty minutes with the slot that starts at
        // 08:30, yet it adds its full sixty.
        meeting->get_time().set_time_slot(june_hours(10, 8, 9));
        parent->get_plan().edit_planned().insert(ZQDateSlot(june(10, 10, 59), june(10, 12, 59), false), ann->id());
        ZQDateSet prediction;
        prediction.insert(june_hours(10, 9, 10), ann->id());
        task->get_plan().add_prediction(june(10, 9), june(10, 9), prediction, june(10, 9), -1, june(10, 10), -1,
                                        ZQDuration());
        const ZQDateSlot slot(june(10, 8, 30), june(10, 11), false);
        QCOMPARE(parent->planned_time_in_slot(slot, ann->id(),
                                              zq_flag_if(alone, SlotTime::Alone) |
                                                  zq_flag_if(planned, SlotTime::Planned) |
                                                  zq_flag_if(predicted, SlotTime::Predicted)),
                 ZQDuration(minutes * 60));
    }

    void spent_in_slot_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<int>("minutes");
        // The journal entry runs from 09:00 to 12:00 and the slot asked for from 10:00 to 11:00,
        // which gives 60 minutes. A session from 09:30 to 10:30 takes the place of the entry's
        // slot instead of adding to it: its part after 10:00 is 30 minutes, not 90 in all. Unlike
        // planned time, spent time is cut at the edges of the slot.
        QTest::newRow("journal entry: the overlap of its slot") << false << 60;
        QTest::newRow("journal entry with a session: the session inside the slot") << true << 30;
    }
    void spent_in_slot()
    {
        QFETCH(bool, withSession);
        QFETCH(int, minutes);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* journal = f.entry_of_kind("Journal", ZQKindJournal);
        QVERIFY(ann && journal);
        journal->get_time().set_time_slot(june_hours(10, 9, 12));
        if (withSession)
            journal->get_spent().edit_sessions().insert(ZQDateSlot(june(10, 9, 30), june(10, 10, 30), false), ann->id());
        QCOMPARE(journal->spent_in_slot(june_hours(10, 10, 11), ann->id(), false), ZQDuration(minutes * 60));
    }

    void spent_in_slot_of_a_subtree()
    {
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* parent = f.entry_of_kind("Parent", ZQKindTask);
        ZuvorEntry* child = f.entry_of_kind("Child", ZQKindTask, parent);
        QVERIFY(ann && parent && child);
        parent->get_spent().edit_sessions().insert(june_hours(10, 9, 10), ann->id());
        child->get_spent().edit_sessions().insert(june_hours(10, 10, 12), ann->id());
        child->get_spent().edit_sessions().insert(june_hours(10, 12, 13), ann->id() + 1);
        const ZQDateSlot day(june(10), june(11), false);
        // The last argument limits the sum to the entry itself: one hour of the parent plus two of
        // the child with false, the parent's hour with true. The child's third hour belongs to
        // another id and is left out of both.
        QCOMPARE(parent->spent_in_slot(day, ann->id(), false), ZQDuration(3 * PlanHour));
        QCOMPARE(parent->spent_in_slot(day, ann->id(), true), ZQDuration(PlanHour));
        // An unset slot counts every session of the resource.
        QCOMPARE(child->spent_in_slot(ZQDateSlot(), ann->id(), false), ZQDuration(2 * PlanHour));
    }

    void time_in_period_data()
    {
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<int>("plannedInPeriod");
        QTest::addColumn<int>("plannedBefore");
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<int>("hoursNeeded");
        QTest::addColumn<int>("status");
        // Five hours remain; the period is 11 to 15 June; now is 10 June 12:00.
        QTest::newRow("due inside: what remains") << 13 << 2 << 0 << false << 5 << 3;
        // When the due date falls inside the period, the larger of the remaining and the planned
        // hours is needed: 5 against 2 gives 5, 5 against 6 gives 6.
        QTest::newRow("due inside: more planned than remains") << 13 << 6 << 0 << false << 6 << 3;
        // The session on 10 June from 14:00 to 15:00 lies after now but before the period, so one
        // of the five hours is already provided for and four are left.
        QTest::newRow("due inside: less what is planned before the period") << 13 << 2 << 1 << false << 4 << 3;
        QTest::newRow("due after the period: what is planned") << 20 << 2 << 0 << false << 2 << 3;
        QTest::newRow("repeat whose due date the period has passed") << 9 << 2 << 0 << true << 2 << 0;
    }
    void time_in_period()
    {
        QFETCH(int, dueDay);
        QFETCH(int, plannedInPeriod);
        QFETCH(int, plannedBefore);
        QFETCH(bool, repeats);
        QFETCH(int, hoursNeeded);
        QFETCH(int, status);
        PlannerTestZuvor f;
        Resource* ann = f.resource("Ann");
        ZuvorEntry* task = f.entry_of_kind("Task", ZQKindTask);
        QVERIFY(ann && task);
        task->person_pair().calc = ann->id();
        needs(*task, 5, june(dueDay, 17));
        // This state is what time_in_period hands back as the status in the rows that expect 3.
        // The repeating task due on 9 June, before the period starts, reports 0 instead.
        task->set_alert_state(3, false);
        if (repeats) {
            ZQDateRepeat& rule = task->get_repeat_rule();
            rule.set_type(ZQDateRepeat::Days);
            rule.set_interval(1);
        }
        if (plannedInPeriod > 0)
            task->get_plan().edit_planned().insert(ZQDateSlot(june(12, 8), june(12, 8 + plannedInPeriod), false),
                                                   ann->id());
        if (plannedBefore > 0)
            task->get_plan().edit_planned().insert(ZQDateSlot(june(10, 14), june(10, 14 + plannedBefore), false),
                                                   ann->id());
        // Starts at a value that no row expects, so the comparison fails if the call leaves the
        // status unwritten.
        int got = -1;
        const ZQDuration needed = task->time_in_period(ZQDateSlot(june(11), june(15, 23), false), ann->id(), got);
        QCOMPARE(needed, ZQDuration(hoursNeeded * PlanHour));
        QCOMPARE(got, status);
    }
};

// Supplies main with an application object that needs no display. The moc file has to be included
// here because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEntryCalendar)
#include "tst_entrycalendar.moc"
