/*
 * Builds a small planner at a fixed time and compares the calendar that
 * ZuvorDisplay::fill_calendar makes of it with expected items, and the Time Spent and Time Planned
 * reports with expected lines. FeedZuvor supplies the planner; the tests set calculated kinds,
 * persons and times on its entries by hand, so most of them run without a refresh. For the broad
 * comparison, fill_reference builds a second calendar from the same planner and item_lines turns
 * both into text. Where a refresh is part of the test, the recalculation manager is initialised
 * first, the planner is marked, and the candidates are taken before anything else changes.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTableCell.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/PlanReport.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/SpentReport.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>

using namespace ZQTarvel;

namespace {

// "title | time" per line of a report table, "Entry | Planned" first.
QStringList lines(const ZQMarkupTable* table)
{
    // No table gives an empty list, so a report that returns nothing can be compared with an
    // expectation of no lines.
    QStringList out;
    if (!table)
        return out;
    // Cells are addressed column first, then row, and the header is apart from the rows: row 0 is
    // the first line below it.
    out << qs(table->header_cell(0)->paragraph().plain_text() + " | " + table->header_cell(1)->paragraph().plain_text());
    for (int r = 0; r < table->row_count(); ++r)
        out << qs(table->cell(0, r)->paragraph().plain_text() + " | " + table->cell(1, r)->paragraph().plain_text());
    return out;
}

// An entry of a class of its own, as a module's entries are.
class OwnClassEntry : public ZuvorEntry
{};

// Planner with one person, m_resource, and the test clock at noon on 10 June. The fixtures' dates
// are chosen around that moment: a task that may start on 20 June is not startable yet, while one
// without a start date is.
struct FeedZuvor : PlanZuvor {
    ZQTestClock clock{june(10, 12)};

    // Plans are off until a test asks for them, so a test that needs the two reporters has to call
    // show_plans(true) itself.
    FeedZuvor() { show_plans(false); }
    // Both settings are replaced on each call: show_plans(true) also turns the display of all
    // occurrences off again.
    void show_plans(bool on, bool allSlots = false)
    {
        ZuvorSettings::UserValues values;
        values.displayPlans = on;
        values.displaySlots = allSlots;
        zuvor.get_settings().use_fixed_user_values(values);
    }
    // A holiday in the planner's calendar and a day of leave in the person's.
    bool add_exceptions()
    {
        ResourceCalEntry* holiday = new ResourceCalEntry;
        holiday->set_date(ZQDateSlot(june(15), june(15, 23), false));
        holiday->set_comment("Holiday");
        if (zuvor.edit_calendar().add_entry(holiday) != 0)
            return false;
        ResourceCalEntry* leave = new ResourceCalEntry;
        leave->set_date(ZQDateSlot(june(16), june(16, 23), false));
        leave->set_comment("Leave");
        // Leave goes to the person's own calendar, unlike the holiday. That difference lets a test
        // see whose exceptions a fill has taken in: one viewer gets both, another the holiday
        // alone.
        return m_resource->edit_calendar().add_entry(leave) == 0;
    }
    // The session ends on the day it starts, at hour + hours, so the sum has to stay within that
    // day: plan(e, 11, 9, 2, me) covers 9:00 to 11:00 on 11 June. The person's id is kept with the
    // slot, and the plan report counts by it.
    static void plan(ZuvorEntry& e, int day, int hour, int hours, int who)
    {
        e.get_plan().edit_planned().insert(ZQDateSlot(june(day, hour), june(day, hour + hours), false), who);
    }
    // Person, kind and time are written as calculated values, so the entry shows in the calendar
    // without a refresh. A refresh works the person out again and may undo the first of these.
    // Returns null when the entry could not be added.
    ZuvorEntry* own_class_appointment(const std::string& title, const ZQDate& start, const ZQDate& end)
    {
        ZuvorEntry* e = add_test_entry<OwnClassEntry>(zuvor, &zuvor, title, ZQKindEvent);
        if (!e)
            return nullptr;
        e->person_pair().calc = m_resource->id();
        e->set_calc_entry_type(ZQKindEvent);
        e->get_time().set_time_slot(ZQDateSlot(start, end, false));
        return e;
    }
    // Compares whole ids, so an entry's make_id(-1) finds its own item and not one of its planned
    // sessions. Occurrences of a repeated entry share that id; the first in calendar order is
    // returned, or null if there is none.
    const ZQCalendarEntry* item(const ZQCalendar& calendar, const ZQId& id) const
    {
        for (int i = 0; i < calendar.count(); ++i)
            if (calendar.entry(i)->id() == id)
                return calendar.entry(i);
        return nullptr;
    }
};


// One line per item: every field the views read, in the calendar's order.
QStringList item_lines(const ZQCalendar& calendar)
{
    // Text rows let one list comparison cover order, count and content at once, and a failure
    // names the first row that differs.
    QStringList out;
    for (int i = 0; i < calendar.count(); ++i) {
        const ZQCalendarEntry& e = *calendar.entry(i);
        // Each arg call fills the lowest numbered place marker left, so a summary or text holding
        // a marker of its own would shift the fields after it. The fixtures' texts have none.
        out << QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(qs(e.id().to_text()))
                   .arg(e.data_type())
                   .arg(e.grouping())
                   .arg(qs(e.image() + "|" + e.summary() + "|" + e.details()))
                   .arg(qs(e.time().key()))
                   .arg(qs(e.group()))
                   .arg(e.view_type())
                   .arg(e.priority())
                   .arg(e.highlighted());
    }
    return out;
}

// The view type rule written out a second time, so the fill is not compared with itself. It
// depends on the entry's kind: completion matters to events and tasks, children to journal
// entries. Planned sessions do not come here; they have the fixed type 3.
int reference_view_type(const ZuvorEntry& e)
{
    switch (e.kind_letter()) {
    case ZQKindEvent:
        return e.is_complete() ? 1 : 3;
    case ZQKindJournal:
        return e.child_count() == 0 ? 3 : 0;
    case ZQKindTask:
        // Completion is asked first, so a finished task gives 0 whether or not it could start. Of
        // the open ones, "Waiting task", which may start on 20 June, gives 1 and "Due task",
        // without a start date, gives 3.
        return e.is_complete() ? 0 : e.is_startable() ? 3 : 1;
    default:
        return 3;
    }
}

// The calendar made the plain way: every item of every entry built and
// handed to the calendar, which drops those whose start is not a date.
void fill_reference(ZQCalendar& calendar, const Zuvor& zuvor, const ZQIdList& selected, int resourceId)
{
    // The range ends at the end of time, so no occurrence is cut off for being late. How many come
    // back is decided by the flags below.
    ZQDateSlot range;
    range.set_end_of_time();
    const bool all = zuvor.get_settings().display_slots();
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        // Objects that are not entries fail the cast. A deleted entry is still among the planner's
        // objects and is known by its state 'D'; skipping it here leaves out its planned sessions
        // as well.
        if (!e || e->state() == 'D')
            continue;
        const bool lit = selected.contains_id(e->id());
        const int rank = ZuvorDisplay::entry_sort_rank(*e, 0);
        std::vector<ZQDateSlot> spans;
        // With the display of all occurrences on, both flags are set, for appointments and for
        // tasks; with it off, neither is. The viewer's id goes in too, so an entry may give no
        // spans for one person and some for another.
        e->occurrences_in_range(spans, resourceId, range,
                                zq_flag_if(all, Occurrences::AllAppointments) | zq_flag_if(all, Occurrences::AllTasks));
        // The occurrences of one entry differ in their time and perhaps their image, as the index
        // k goes into entry_image. Id, rank, group, view type and highlighting are the same for
        // them all.
        for (std::size_t k = 0; k < spans.size(); ++k)
            calendar.add_entry(new ZQCalendarEntry(
                e->make_id(-1), e->kind_letter(), rank, ZuvorDisplay::entry_image(*e, resourceId, static_cast<int>(k)),
                e->summary(), e->text(), spans[k], ZuvorDisplay::entry_group_name(*e), reference_view_type(*e),
                ZuvorDisplay::entry_group_order(*e), lit));
        // Planned sessions are added whatever the entry's kind and whoever the viewer is: the
        // person stored with a slot is not looked at. So a plain object with a session has an
        // item, and a session planned for someone else shows too.
        const ZQDateSet& planned = e->get_plan().get_planned();
        for (int k = 0; k < planned.count(); ++k)
            calendar.add_entry(new ZQCalendarEntry(ZQId(e->id(), zuvor_sub_item_id(k, 'p'), -1), 'p', rank,
                                                   ZuvorDisplay::kind_image('p'), e->summary(), e->text(),
                                                   planned.entry(k)->slot(), "Planned Time", 3, 25, lit));
    }
    // A failed QCOMPARE returns from this helper and not from the test that called it. The test is
    // marked as failed and goes on to compare a calendar that is only partly filled.
    QCOMPARE(zuvor.get_calendar().add_to_calendar(&calendar), 0);
    // The planner's own exceptions above go to every viewer. The personal ones need an id that
    // finds a resource, so a view for no one has just the planner's.
    if (const Resource* resource = zuvor.find_resource(resourceId))
        QCOMPARE(resource->get_calendar().add_to_calendar(&calendar), 0);
    // Sorting comes last, after the exceptions, because the comparison with the filled calendar is
    // made in order.
    QCOMPARE(calendar.sort(), 0);
}

// Daily one-hour occurrences from the slot, cached over June.
void repeat_daily(ZuvorEntry& e, const ZQDateSlot& first)
{
    // The slot serves twice: as the entry's own time and as the start from which the rule counts.
    // The rule has to be complete before build_slots works out the occurrences from it.
    e.get_time().set_time_slot(first);
    ZQDateRepeat& rule = e.get_repeat_rule();
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
    rule.set_offset_duration(ZQDuration(PlanHour));
    QCOMPARE(rule.build_slots(true, first, &e, ZQDateSlot(june(1), june(30), false), 10), 0);
}

} // namespace

// Each test makes its own planner, so the tests can run in any order or alone. What they share is
// the list of image names set once in initTestCase.
class TestCalendarFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives each image a different name, "img1" up to the number ImageCount, so an item with the
    // wrong image differs in its text. Without distinct names the image comparisons would prove
    // little.
    void initTestCase()
    {
        std::vector<std::string> names;
        for (int i = 1; i <= ZuvorDisplay::ImageCount; ++i)
            names.push_back("img" + std::to_string(i));
        QCOMPARE(ZuvorDisplay::set_entry_images(names), 0);
    }

    void reporters_follow_the_setting_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    // The calendar starts with one foreign reporter. A fill has to drop it in both cases: 0 are
    // left with plans off, and with plans on the count is 2, not 3.
    void reporters_follow_the_setting()
    {
        QFETCH(bool, on);
        FeedZuvor z;
        z.show_plans(on);
        ZuvorDisplay display(&z.zuvor);
        ZQCalendar calendar;
        calendar.add_reporter(new ZQCalendarReporter("Old", ""));
        QCOMPARE(display.fill_calendar(calendar, ZQIdList(), z.m_resource->id()), 0);
        QCOMPARE(calendar.reporter_count(), on ? 2 : 0);
        if (!on)
            return;
        // The order is part of the expectation: time spent at 0, time planned at 1. The casts are
        // checked before the last line relies on the type with a static_cast.
        QVERIFY(dynamic_cast<SpentReport*>(calendar.reporter(0)));
        QCOMPARE(qs(calendar.reporter(0)->title()), QString("Time Spent"));
        QVERIFY(dynamic_cast<PlanReport*>(calendar.reporter(1)));
        QCOMPARE(qs(calendar.reporter(1)->title()), QString("Time Planned"));
        QCOMPARE(calendar.reporter(1)->image(), ZuvorDisplay::kind_image(ZQKindPerson));
        QCOMPARE(static_cast<PlanReport*>(calendar.reporter(1))->resource_id(), z.m_resource->id());
    }

    // Follows single items field by field, with the view types and the session's sub-item number
    // given as plain numbers. The broad comparison further down takes those from helpers instead.
    void items_of_entries_sessions_and_exceptions()
    {
        FeedZuvor z;
        const int me = z.m_resource->id();
        ZuvorEntry* task = z.task("Write", 2, ZQDate(), june(12, 17));
        ZuvorEntry* waiting = z.task("Later", 2, june(20), june(22, 17));
        ZuvorEntry* gone = z.task("Gone", 1, ZQDate(), june(12, 17));
        ZuvorEntry* meeting = z.appointment("Meeting", june(11, 10), june(11, 11));
        QVERIFY(task && waiting && gone && meeting);
        // Setting the state is enough for this test: the entry stays among the planner's objects,
        // and the fill has to pass over it.
        gone->set_state('D');
        FeedZuvor::plan(*task, 11, 9, 1, me);
        FeedZuvor::plan(*task, 12, 9, 1, me);
        QVERIFY(z.add_exceptions());

        ZuvorDisplay display(&z.zuvor);
        ZQCalendar calendar;
        ZQIdList selected;
        selected.add_id(task->id());
        QCOMPARE(display.fill_calendar(calendar, selected, me), 0);
        QVERIFY(calendar.is_sorted());

        const ZQCalendarEntry* own = z.item(calendar, task->make_id(-1));
        QVERIFY(own);
        QCOMPARE(own->data_type(), int('T'));
        QCOMPARE(qs(own->summary()), QString("Write"));
        // The task has a due date but no start, so its item stands at the due time, 17:00 on 12
        // June.
        QCOMPARE(own->time().start(), june(12, 17));
        QCOMPARE(own->view_type(), 3);
        QVERIFY(own->highlighted());
        QCOMPARE(own->grouping(), ZuvorDisplay::entry_sort_rank(*task, 0));
        QCOMPARE(own->group(), ZuvorDisplay::entry_group_name(*task));
        QCOMPARE(own->priority(), ZuvorDisplay::entry_group_order(*task));
        // "Later" may start on 20 June and the clock stands at 10 June, so it is not startable and
        // has type 1 where "Write" has 3.
        QCOMPARE(z.item(calendar, waiting->make_id(-1))->view_type(), 1);
        QVERIFY(!z.item(calendar, waiting->make_id(-1))->highlighted());
        QCOMPARE(z.item(calendar, meeting->make_id(-1))->view_type(), 3);
        QVERIFY(!z.item(calendar, gone->make_id(-1)));

        // The second planned session's sub-item number.
        const ZQCalendarEntry* second = z.item(calendar, ZQId(task->id(), 112 * 100000 + 1, -1));
        // The sub-item number is the letter 'p', 112, times 100000 plus the session's index from
        // 0. The second session has index 1, giving 11200001, and is the one planned for 9:00 on
        // 12 June.
        QVERIFY(second);
        QCOMPARE(second->data_type(), int('p'));
        QCOMPARE(second->time().start(), june(12, 9));
        QCOMPARE(qs(second->group()), QString("Planned Time"));
        QCOMPARE(second->priority(), 25);
        QCOMPARE(second->view_type(), 3);
        QCOMPARE(second->image(), ZuvorDisplay::kind_image('p'));
        QVERIFY(second->highlighted());

        // Exceptions carry the id number -1, which tells them from entries' items. The calendar is
        // sorted, so the holiday of 15 June comes before the leave of 16 June.
        QStringList exceptions;
        for (int i = 0; i < calendar.count(); ++i)
            if (calendar.entry(i)->id().m_id == -1)
                exceptions << qs(calendar.entry(i)->summary());
        QCOMPARE(exceptions, QStringList({"Holiday", "Leave"}));

        // Another person's calendar has the zuvor's exceptions only.
        ZQCalendar other;
        // With an id other than the person's, the leave is gone and the holiday stays, hence the
        // count of 1. The person's own task is not shown either.
        QCOMPARE(display.fill_calendar(other, ZQIdList(), 9999), 0);
        int shown = 0;
        for (int i = 0; i < other.count(); ++i)
            shown += other.entry(i)->id().m_id == -1 ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(!z.item(other, task->make_id(-1)));
    }

    // Every kind of entry and item, for the owner, another person and no
    // one, with the first or every occurrence: the same items in the same
    // order as the plain way gives.
    void fill_matches_item_by_item_data()
    {
        // 0 stands for the planner's own person, 1 for the second one and -1 for no one. The real
        // ids exist only once the planner is built, so the test translates these.
        QTest::addColumn<int>("viewer");
        QTest::addColumn<bool>("allSlots");
        QTest::addColumn<bool>("select");
        // Filled from the candidates a refresh's walk of every object noted.
        QTest::addColumn<bool>("noted");
        QTest::newRow("owner, first occurrences") << 0 << false << true << false;
        QTest::newRow("owner, every occurrence") << 0 << true << true << false;
        QTest::newRow("owner, nothing selected") << 0 << true << false << false;
        QTest::newRow("another person") << 1 << true << true << false;
        QTest::newRow("no one") << -1 << false << true << false;
        QTest::newRow("owner, after a refresh") << 0 << true << true << true;
        QTest::newRow("another person, after a refresh") << 1 << false << true << true;
        QTest::newRow("no one, after a refresh") << -1 << true << false << true;
    }
    // The order of the steps matters. All entries are set up first, then the optional refresh
    // runs, and only then are both calendars filled, so that they read the same state. An edit
    // between the refresh and take_calendar_candidates would void the candidates.
    void fill_matches_item_by_item()
    {
        QFETCH(int, viewer);
        QFETCH(bool, allSlots);
        QFETCH(bool, select);
        QFETCH(bool, noted);
        FeedZuvor z;
        z.show_plans(true, allSlots);
        const int me = z.m_resource->id();
        Resource* other = z.add_resource();
        QVERIFY(other);
        const int resourceId = viewer == 0 ? me : viewer == 1 ? other->id() : -1;

        ZuvorEntry* due = z.task("Due task", 2, ZQDate(), june(12, 17));
        // Has neither a start nor a due date. Its planned session on 11 June still gives an item,
        // as sessions have times of their own.
        ZuvorEntry* open = z.task("Open task", 2, ZQDate(), ZQDate());
        ZuvorEntry* waiting = z.task("Waiting task", 2, june(20), june(22, 17));
        ZuvorEntry* done = z.task("Done task", 1, ZQDate(), june(9, 17));
        ZuvorEntry* gone = z.task("Deleted task", 1, ZQDate(), june(12, 17));
        ZuvorEntry* theirs = z.task("Their task", 1, ZQDate(), june(13, 17));
        ZuvorEntry* project = z.task("Project", 1, ZQDate(), june(14, 17));
        ZuvorEntry* child = z.task("Child", 1, ZQDate(), june(15, 17), 0.0, project);
        ZuvorEntry* daily = z.task("Daily task", 1, ZQDate(), june(11, 17));
        ZuvorEntry* meeting = z.appointment("Meeting", june(11, 10), june(11, 11));
        ZuvorEntry* held = z.appointment("Held meeting", june(8, 10), june(8, 11));
        ZuvorEntry* standup = z.appointment("Stand-up", june(11, 9), june(11, 10));
        ZuvorEntry* visit = z.appointment("Their visit", june(12, 10), june(12, 11));
        ZuvorEntry* note = z.entry("Note", ZQKindJournal);
        ZuvorEntry* diary = z.entry("Diary", ZQKindJournal);
        ZuvorEntry* object = z.entry("Plain object", ZQKindObject);
        ZuvorEntry* ownClass = z.own_class_appointment("Module's appointment", june(11, 10), june(11, 12));
        QVERIFY(due && open && waiting && done && gone && theirs && project && child && daily && meeting && held &&
                standup && visit && note && diary && object && ownClass);
        FeedZuvor::plan(*ownClass, 12, 15, 1, me);
        // A child turns the diary's view type to 0, while "Note", without children, keeps 3. Both
        // journal cases are thus covered.
        QVERIFY(z.entry("Diary page", ZQKindJournal, diary));
        // The kind and the time are set by hand here, as no refresh has worked them out for
        // entries made this way.
        for (ZuvorEntry* e : {note, diary}) {
            e->set_calc_entry_type(ZQKindJournal);
            e->get_time().set_time_slot(ZQDateSlot(june(10, 8), june(10, 9), false));
        }
        done->get_time().set_time_slot(ZQDateSlot(june(9, 9), june(9, 10), false));
        // A percentage of 100 is what makes an entry complete. The task then has view type 0 and
        // the held meeting below has 1.
        done->duration_pair().orig.set_percent(100.0);
        held->duration_pair().orig.set_percent(100.0);
        // The deleted task also gets a planned session and is put in the selection below; neither
        // may bring it back into the calendar.
        gone->set_state('D');
        theirs->person_pair().calc = other->id();
        visit->person_pair().calc = other->id();
        // Entered a task, calculated otherwise: no item of its own.
        project->set_calc_entry_type(ZQKindObject);
        repeat_daily(*daily, ZQDateSlot(june(11, 16), june(11, 17), false));
        repeat_daily(*standup, ZQDateSlot(june(11, 9), june(11, 10), false));
        FeedZuvor::plan(*due, 11, 9, 1, me);
        // A session for the second person on a task of the first. It belongs in the calendar for
        // each viewer, since sessions are not sorted out by person.
        FeedZuvor::plan(*due, 12, 9, 1, other->id());
        FeedZuvor::plan(*gone, 11, 13, 1, me);
        FeedZuvor::plan(*open, 11, 14, 1, me);
        FeedZuvor::plan(*object, 12, 13, 1, me);
        // Gives each entry a text of its own, so the details field of the items is filled and a
        // mix-up between entries shows.
        for (int i = 0; i < z.zuvor.object_count(); ++i)
            if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(z.zuvor.object_at(i)))
                e->set_text("Details of " + e->summary());
        QVERIFY(z.add_exceptions());

        // An id with sequence and group numbers selects its entry too.
        ZQIdList selected;
        // The selection mixes cases: a task with sessions, a repeated task, a plain object whose
        // only item is a session, a journal entry and a deleted task.
        if (select) {
            selected.add_id(due->id());
            selected.add(ZQId(daily->id(), 3, 2));
            selected.add_id(object->id());
            selected.add_id(note->id());
            selected.add_id(gone->id());
        }
        // The refresh works the entries out again: both fills read them after it.
        std::vector<const ZuvorEntry*> candidates;
        // The manager is initialised before the refresh, and the mark gives the refresh its reason
        // to walk the objects. The candidates must be fewer than the objects, or the fill would
        // gain nothing over a full walk.
        if (noted) {
            QCOMPARE(z.zuvor.get_recalculate_mgr().initialise(z.zuvor), 0);
            z.zuvor.mark_for_recalculation(Recalc::Availability);
            QCOMPARE(z.zuvor.refresh(0), 0);
            QVERIFY(z.zuvor.take_calendar_candidates(candidates));
            QVERIFY(!candidates.empty());
            QVERIFY(static_cast<int>(candidates.size()) < z.zuvor.object_count());
        }
        ZuvorDisplay display(&z.zuvor);
        ZQCalendar calendar;
        // Both calendars are cleared once before they are filled. Their update counts are compared
        // below, so they have to go through the same calls.
        calendar.clear();
        // A null pointer makes the fill walk the planner's objects itself. With candidates it has
        // to reach the same result from the shorter list.
        QCOMPARE(display.fill_calendar(calendar, selected, resourceId, noted ? &candidates : nullptr), 0);
        ZQCalendar expected;
        expected.clear();
        // The reference walks all objects in every row, so an entry wrongly left out of the
        // candidates shows up as a difference.
        fill_reference(expected, z.zuvor, selected, resourceId);
        QVERIFY(calendar.is_sorted());
        QCOMPARE(calendar.update_count(), expected.update_count());
        QCOMPARE(item_lines(calendar), item_lines(expected));
        QCOMPARE(calendar.reporter_count(), 2);
        // Each row shows entries' items, not the exceptions alone.
        QVERIFY(calendar.count() > 2);
        // The refresh works out the person of the module's entry again.
        if (viewer == 0 && !noted)
            QVERIFY(z.item(calendar, ownClass->make_id(-1)));
    }

    // A refresh's candidates serve the one fill after it, while nothing
    // changed: a second fill, or one after an edit or a new entry, walks
    // every object.
    void refresh_candidates_hold_until_a_change()
    {
        FeedZuvor z;
        ZuvorEntry* meeting = z.appointment("Meeting", june(11, 10), june(11, 11));
        QVERIFY(meeting);
        QCOMPARE(z.zuvor.get_recalculate_mgr().initialise(z.zuvor), 0);
        // Marks before each refresh, since the candidates come from the recalculation's walk over
        // the objects.
        const auto refreshed = [&z] {
            z.zuvor.mark_for_recalculation(Recalc::Availability);
            return z.zuvor.refresh(0) == 0;
        };
        std::vector<const ZuvorEntry*> candidates;
        QVERIFY(refreshed());
        QVERIFY(z.zuvor.take_calendar_candidates(candidates));
        QVERIFY(std::find(candidates.begin(), candidates.end(), meeting) != candidates.end());
        // The first take uses the candidates up. A second one returns false and also empties the
        // caller's list, so the earlier pointers cannot be used by mistake.
        QVERIFY(!z.zuvor.take_calendar_candidates(candidates));
        QVERIFY(candidates.empty());

        QVERIFY(refreshed());
        // Even a change of the summary, which moves nothing in the calendar, voids the candidates.
        // The next refresh makes new ones.
        meeting->set_summary("Moved meeting");
        QVERIFY(!z.zuvor.take_calendar_candidates(candidates));
        QVERIFY(refreshed());
        QVERIFY(z.appointment("Second meeting", june(12, 10), june(12, 11)));
        QVERIFY(!z.zuvor.take_calendar_candidates(candidates));
        QVERIFY(refreshed());
        QVERIFY(z.zuvor.take_calendar_candidates(candidates));
        // After the last refresh the list must hold the second meeting too, so at least two
        // entries.
        QVERIFY(candidates.size() >= 2);
    }

    void view_types_by_kind_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("withChild");
        QTest::addColumn<int>("viewType");
        QTest::newRow("open appointment") << QChar('A') << false << false << 3;
        QTest::newRow("complete appointment") << QChar('A') << true << false << 1;
        QTest::newRow("journal entry") << QChar('J') << false << false << 3;
        QTest::newRow("journal entry with children") << QChar('J') << false << true << 0;
        QTest::newRow("complete task") << QChar('T') << true << false << 0;
    }
    // Expected types are plain numbers in the table, so the rule is checked without
    // reference_view_type. The kind is set twice, as the entered and as the calculated one,
    // because the fixture does no refresh.
    void view_types_by_kind()
    {
        QFETCH(QChar, kind);
        QFETCH(bool, complete);
        QFETCH(bool, withChild);
        QFETCH(int, viewType);
        FeedZuvor z;
        ZuvorEntry* e = z.entry("Item", kind.toLatin1());
        QVERIFY(e);
        e->set_calc_entry_type(kind.toLatin1());
        e->get_time().set_time_slot(ZQDateSlot(june(11, 9), june(11, 10), false));
        if (complete)
            e->duration_pair().orig.set_percent(100.0);
        if (withChild)
            QVERIFY(z.entry("Note", ZQKindJournal, e));
        ZuvorDisplay display(&z.zuvor);
        ZQCalendar calendar;
        QCOMPARE(display.fill_calendar(calendar, ZQIdList(), z.m_resource->id()), 0);
        const ZQCalendarEntry* item = z.item(calendar, e->make_id(-1));
        QVERIFY(item);
        QCOMPARE(item->view_type(), viewType);
    }

    // Work hours run from 9:00 to 17:00, so 08:00:00. Draft is planned from 9:00 to 11:00 and
    // Review from 13:00 to 14:00, which gives the project 03:00:00. "Idle" has no time and "Other
    // day" has its time on 12 June, so neither has a line.
    void reports_by_level_data()
    {
        QTest::addColumn<bool>("planned");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plan, level 0") << true << 0 << QStringList();
        QTest::newRow("plan, level 1") << true << 1
                                       << QStringList({"Entry | Planned", "Work Hours | 08:00:00", "Draft | 02:00:00",
                                                       "Review | 01:00:00"});
        // From level 2 on the parent gets a line with the sum of its children, and these follow
        // with a dash. At level 1 the entries stand without their project.
        QTest::newRow("plan, level 2")
            << true << 2
            << QStringList({"Entry | Planned", "Work Hours | 08:00:00", " Project | 03:00:00", "- Draft | 02:00:00",
                            "- Review | 01:00:00"});
        // The spent report has no line for work hours. Review's session from 15:00 to 15:30 is all
        // there is on that day.
        QTest::newRow("spent, level 1") << false << 1 << QStringList({"Entry | Spent", "Review | 00:30:00"});
        QTest::newRow("spent, level 3")
            << false << 3 << QStringList({"Entry | Spent", " Project | 00:30:00", "- Review | 00:30:00"});
    }
    void reports_by_level()
    {
        QFETCH(bool, planned);
        QFETCH(int, level);
        QFETCH(QStringList, expected);
        FeedZuvor z;
        const int me = z.m_resource->id();
        ZuvorEntry* project = z.entry("Project");
        ZuvorEntry* draft = z.entry("Draft", ZQKindTask, project);
        ZuvorEntry* review = z.entry("Review", ZQKindTask, project);
        ZuvorEntry* idle = z.entry("Idle");
        ZuvorEntry* other = z.entry("Other day");
        QVERIFY(project && draft && review && idle && other);
        FeedZuvor::plan(*draft, 11, 9, 2, me);
        FeedZuvor::plan(*review, 11, 13, 1, me);
        // The same entry planned for another person at 14:00. Counting it would give Review
        // 02:00:00 instead of 01:00:00.
        FeedZuvor::plan(*review, 11, 14, 1, me + 1);
        FeedZuvor::plan(*other, 12, 9, 2, me);
        review->get_spent().edit_sessions().insert(ZQDateSlot(june(11, 15), june(11, 15, 30), false), me);
        other->get_spent().edit_sessions().insert(ZQDateSlot(june(12, 15), june(12, 16), false), me);
        // Work hours come from the person's date sets and not from an entry, so they are added
        // there directly.
        z.m_resource->get_date_set_group().add_slot(ZQDateSlot(june(11, 9), june(11, 17), false), me, "Work", false);

        std::unique_ptr<ZQCalendarReporter> report;
        if (planned)
            report.reset(new PlanReport(&z.zuvor, me, "Time Planned", ""));
        else
            report.reset(new SpentReport(&z.zuvor, me, "Time Spent", ""));
        // The caller owns the element a report returns, so it goes straight into a unique_ptr.
        // Level 0 returns null, which the next checks expect whenever the list of lines is empty.
        std::unique_ptr<ZQMarkupElement> out(report->report(ZQDateSlot::for_day(june(11)), level));
        ZQMarkupTable* table = dynamic_cast<ZQMarkupTable*>(out.get());
        QCOMPARE(out != nullptr, !expected.isEmpty());
        QCOMPARE(lines(table), expected);
        if (table && level == 1) {
            // A line links to its entry by id text.
            const int row = planned ? 2 : 0;
            // In the plan, row 0 is the work hours and row 1 is Draft, so Review is in row 2;
            // among the spent lines it is row 0. Other levels put the project in between, so the
            // link is checked at level 1.
            QCOMPARE(table->cell(0, row)->paragraph().link(),
                     std::string(ZuvorDisplay::EntryLinkPrefix) + "=" + review->make_id(-1).to_text());
        }
    }

    // With neither sessions nor work hours there is no table at all. Work hours from 9:00 to 12:00
    // alone are enough for one, with the single line of 03:00:00.
    void plan_report_of_free_time_alone()
    {
        FeedZuvor z;
        const int me = z.m_resource->id();
        PlanReport report(&z.zuvor, me, "Time Planned", "");
        const ZQDateSlot day = ZQDateSlot::for_day(june(11));
        QVERIFY(!std::unique_ptr<ZQMarkupElement>(report.report(day, 1)));
        z.m_resource->get_date_set_group().add_slot(ZQDateSlot(june(11, 9), june(11, 12), false), me, "Work", false);
        std::unique_ptr<ZQMarkupElement> out(report.report(day, 1));
        QCOMPARE(lines(dynamic_cast<ZQMarkupTable*>(out.get())),
                 QStringList({"Entry | Planned", "Work Hours | 03:00:00"}));
    }

    // A position of 0 means the dump starts with the class name. The spent report's dump has to
    // include that of its base class as well.
    void dumps_name_their_class()
    {
        FeedZuvor z;
        std::ostringstream plan;
        PlanReport(&z.zuvor, 1, "Time Planned", "").dump(plan, 0);
        std::ostringstream spent;
        SpentReport(&z.zuvor, 1, "Time Spent", "").dump(spent, 0);
        QVERIFY(plan.str().find("PlanReport") == 0);
        QVERIFY(spent.str().find("SpentReport") == 0);
        QVERIFY(spent.str().find("Base Class") != std::string::npos);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestCalendarFeed)
#include "tst_calendarfeed.moc"
