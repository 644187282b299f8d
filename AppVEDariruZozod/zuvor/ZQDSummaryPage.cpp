/*
 * Sorts a user's open work into nested EntrySets, either as a summary with a score and a message
 * or as the plan of one day. Both builders start from open_entries, route each entry to one list
 * by its dates, plan and priority, sort the lists and turn them into lines. TimeTypeGroup gathers
 * the entries of one time type and tells how much of its time is left, which depends on its
 * Planned list being filled first. The plans are read here, not computed, and the working lists
 * borrow their entries from the zuvor.
 */
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/TimeTypeGroup.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

const ZQDuration kNoLimit(-1);
const ZQDuration kOneDay(ZQDuration::SecondsPerDay);
// The four bands of the calculated priority.
const double kOverdue = 400.0;
const double kUrgent = 300.0;
const double kBehindPlan = 200.0;
const double kDelayed = 100.0;

double calc_priority(const ZuvorEntry& entry)
{
    return entry.priority_pair().calc;
}

// One group per time type of the zuvor, in its order.
class Groups
{
public:
    explicit Groups(const Zuvor& zuvor)
    {
        // Null types are left out, so find and the builders can use m_type without a test.
        for (int i = 0; i < zuvor.time_type_count(); ++i)
            if (TimeType* type = zuvor.get_time_type(i))
                m_groups.emplace_back(new TimeTypeGroup(type));
    }
    TimeTypeGroup* find(int timeTypeId) const
    {
        for (const std::unique_ptr<TimeTypeGroup>& g : m_groups)
            if (g->m_type->id() == timeTypeId)
                return g.get();
        // Entries with a reserved id such as blocking or free time end up here, so callers must be
        // ready for null.
        return nullptr;
    }
    const std::vector<std::unique_ptr<TimeTypeGroup>>& all() const { return m_groups; }

private:
    std::vector<std::unique_ptr<TimeTypeGroup>> m_groups;
};

// The display's open leaves in priority order that belong to the user.
std::vector<ZuvorEntry*> open_entries(const Zuvor& zuvor, const ZuvorDisplay& display, int userId, bool dropComplete)
{
    std::vector<ZuvorEntry*> out;
    for (int id : display.task_order(-1, true, 0)) {
        ZuvorEntry* entry = zuvor.find_entry(id);
        if (!entry || entry->state() == 'D' || entry->get_properties().get_resource_id() != userId)
            continue;
        // The summary drops finished entries; the day plan keeps them.
        if (dropComplete && entry->is_complete())
            continue;
        out.push_back(entry);
    }
    return out;
}

void add_lines(EntrySet& set, const ZQPtrArray<ZuvorEntry>& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (ZuvorEntry* entry = list.get(i))
            set.add_line(*entry, ZQDateSlot(), kNoLimit, false);
}

void move_to_end(ZQPtrArray<ZuvorEntry>& target, ZQPtrArray<ZuvorEntry>& from)
{
    for (int i = 0; i < from.count(); ++i)
        target.add(from.get(i));
    // Emptying the source keeps an entry from being listed twice. The lists own nothing, so no
    // entry is deleted.
    from.clear();
}

bool valid_by(const ZQDate& date, const ZQDate& limit)
{
    // A missing date never passes, and a date equal to the limit does.
    return date.is_valid() && !(date > limit);
}

} // namespace

ZQDSummaryPage::ZQDSummaryPage() = default;
ZQDSummaryPage::~ZQDSummaryPage() = default;

std::ostream& ZQDSummaryPage::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDSummaryPage", stream, indent);
    return stream;
}

int ZQDSummaryPage::build_summary(Zuvor& zuvor, const ZuvorDisplay& display, int userId, const ZQCalendar& calendar,
                                  EntrySet& result, double& score, std::string& message, bool projectMode) const
{
    const ZQDate now = date_now();
    const ZQDate endOfToday = date_end_of_day(now);
    const ZQDate startOfToday = date_start_of_day(now);
    // Four hours ahead, but never past today: at 10:00 it is 14:00, at 22:00 it is the end of the
    // day.
    const ZQDate soon = std::min(now + ZQDuration(4 * 3600), endOfToday);
    const ZQDate endOfTomorrow = date_end_of_day(now + kOneDay);
    const ZQDate epoch = date_from_text("1-Jan-1970");
    ZQDate endOfWeek = date_end_of_week(now);
    const ZQDateSlot today(startOfToday, endOfToday, false);
    Groups groups(zuvor);
    const Resource* resource = zuvor.find_resource(userId);

    // Step 1: the counts by priority band, strictly above each bound.
    int overdue = 0, urgent = 0, behind = 0, delayed = 0;
    // Goes through every object of the zuvor, not the display's selection, so the message can
    // count tasks that the lists below do not show.
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!entry || entry->state() == 'D' || entry->get_properties().get_resource_id() != userId ||
            entry->child_count() > 0)
            continue;
        const char kind = entry->get_entry_type();
        if (kind != ZQKindTask && kind != ZQKindEvent)
            continue;
        const double p = calc_priority(*entry);
        // Routing in step 3 uses >= on these bounds: a priority of exactly 400 counts as urgent
        // here and is listed under Overdue.
        if (p > kOverdue)
            ++overdue;
        else if (p > kUrgent)
            ++urgent;
        else if (p > kBehindPlan)
            ++behind;
        else if (p > kDelayed)
            ++delayed;
    }

    // Step 2: the sets and their titles.
    std::string weekLabel = " for this week";
    // When the week is over by tomorrow night, the tomorrow list would leave nothing for the week
    // list, so the window moves to the following week. On a Saturday in a week ending on Sunday,
    // both ends coincide and the label becomes "for next week". The extra 100 seconds keep a tiny
    // difference between the two ends from counting.
    if (!(endOfWeek > endOfTomorrow + ZQDuration(100))) {
        endOfWeek = date_end_of_week(now + ZQDuration(2, 0, 0));
        weekLabel = " for next week";
    }
    EntrySet futureSet, tomorrowSet, weekSet, todaySet;
    futureSet.m_title = "Once you are under control...";
    tomorrowSet.m_title = "Tasks for tomorrow...";
    weekSet.m_title = "Tasks " + weekLabel;
    todaySet.m_title = "Complete these today...";
    if (zuvor.get_settings().has_multiple_people() && resource) {
        const std::string& name = resource->user_name();
        futureSet.m_title = name + " Future Work";
        tomorrowSet.m_title = name + " Tomorrow";
        weekSet.m_title = name + weekLabel;
        todaySet.m_title = "Today for " + name;
    }

    // Step 3: routing.
    enum { Appointments, Overdue, Urgent, Soon, PlannedLater, MustStart, Start, PlannedWaiting, Waiting, Tomorrow,
           Week, ListCount };
    ZQPtrArray<ZuvorEntry> list[ListCount];
    for (ZQPtrArray<ZuvorEntry>& l : list)
        (void)l.set_manage_deletion(false); // The array is still empty.
    ZQDuration needed;
    for (ZuvorEntry* entry : open_entries(zuvor, display, userId, true)) {
        const EntryPlan& plan = entry->get_plan();
        ZQDate plannedStart = plan.get_planned_start();
        // A planned start before 1970 is treated as no date; otherwise it would pass every "by
        // today" test below.
        if (plannedStart.is_valid() && plannedStart < epoch)
            plannedStart = ZQDate();
        const ZQDate& mustStart = plan.get_must_start();
        // With no planned sessions the end of time stands in, which fails each limit test below,
        // so the chain needs no separate case for it.
        const ZQDate firstPlanned =
            plan.get_planned().count() > 0 ? plan.get_planned().first_start() : ZQDate(ZQDate::EndOfTime);
        const ZQDate timeStart = entry->get_time().get_time_slot().start();
        const char kind = entry->get_entry_type();
        const double priority = calc_priority(*entry);
        const bool startable = entry->is_startable();
        TimeTypeGroup* group = groups.find(entry->get_properties().get_time_type_id());

        // The first match wins, so an appointment for today stays one even at an overdue priority.
        // A value still at -1 after the chain means the entry is not part of today's work.
        int routed = -1;
        if (kind == ZQKindEvent && valid_by(timeStart, endOfToday)) {
            routed = Appointments;
        } else if (priority >= kOverdue) {
            routed = Overdue;
        } else if (priority >= kUrgent) {
            routed = Urgent;
        } else if (startable && valid_by(firstPlanned, endOfToday)) {
            // At 10:00, a startable task first planned for 13:00 goes to Soon, and one planned for
            // 15:00 to PlannedLater.
            routed = firstPlanned < soon ? Soon : PlannedLater;
            // These sessions were taken out of the resource's free time but are also part of the
            // work still needed. Listing them here lets available_time give them back, so they do
            // not count against the user twice.
            if (group)
                group->m_list[TimeTypeGroup::Planned].add(entry);
        } else if (startable && valid_by(mustStart, endOfToday)) {
            routed = mustStart < soon ? Soon : MustStart;
        } else if (valid_by(plannedStart, endOfToday) || valid_by(mustStart, endOfToday)) {
            // Work meant for today that cannot start yet is still shown, but in the waiting list.
            routed = startable ? Start : Waiting;
        } else if (valid_by(firstPlanned, endOfToday)) {
            routed = PlannedWaiting;
        } else if (startable) {
            // Tomorrow is tested before the week because a date by tomorrow also passes the week's
            // limit. An entry that is not startable and has no date by tonight gets no line at
            // all.
            if (valid_by(plannedStart, endOfTomorrow) || valid_by(mustStart, endOfTomorrow) ||
                valid_by(firstPlanned, endOfTomorrow))
                list[Tomorrow].add(entry);
            else if (valid_by(plannedStart, endOfWeek) || valid_by(mustStart, endOfWeek) ||
                     valid_by(firstPlanned, endOfWeek))
                list[Week].add(entry);
            else
                futureSet.add_line(*entry, ZQDateSlot(), kNoLimit, false);
        }
        if (routed >= 0) {
            list[routed].add(entry);
            // Only time types with work for today add to the available time in step 7.
            // Appointments do not switch their type on.
            if (routed != Appointments && group)
                group->m_usedToday = true;
            // Only the part of the prediction that falls within today counts: a task predicted for
            // 2 hours today and 3 tomorrow adds 2.
            if (kind == ZQKindTask)
                needed += plan.get_predicted().time_within(today, -1);
        }
        needed += plan.get_pre_time();
    }

    // Step 4: ordering.
    const int sortOrder = zuvor.get_settings().summary_sort_order();
    if (sortOrder == 2) {
        // All of today's lists except Soon are merged, so that one sort by due date covers them.
        // Soon is sorted in none of the three branches and keeps the display's order.
        for (int l : {Overdue, Urgent, PlannedLater, MustStart, Start, PlannedWaiting, Waiting})
            move_to_end(list[Appointments], list[l]);
        (void)list[Appointments].sort(zuvor_entry_order_due); // The whole array: no bound to fail on.
        (void)list[Tomorrow].sort(zuvor_entry_order_due);     // The whole array: no bound to fail on.
        (void)list[Week].sort(zuvor_entry_order_due);         // The whole array: no bound to fail on.
    } else if (sortOrder == 5) {
        (void)list[Appointments].sort(zuvor_entry_order_start); // The whole array: no bound to fail on.
        // Appointments stay in a list of their own, sorted by start, and the rest of today's work
        // except Soon is merged for one sort by priority.
        for (int l : {Urgent, PlannedLater, MustStart, Start, PlannedWaiting, Waiting})
            move_to_end(list[Overdue], list[l]);
        (void)list[Overdue].sort(zuvor_entry_order_priority);  // The whole array: no bound to fail on.
        (void)list[Tomorrow].sort(zuvor_entry_order_priority); // The whole array: no bound to fail on.
        (void)list[Week].sort(zuvor_entry_order_priority);     // The whole array: no bound to fail on.
    } else {
        (void)list[Appointments].sort(zuvor_entry_order_start); // The whole array: no bound to fail on.
        // The lists stay apart here, so the routing order decides first and priority only within
        // each list.
        for (int l : {Overdue, Urgent, PlannedLater, MustStart, Start, PlannedWaiting, Waiting, Tomorrow, Week})
            (void)list[l].sort(zuvor_entry_order_priority); // The whole array: no bound to fail on.
    }

    // Step 5: today's, tomorrow's and the week's lines.
    for (int l : {Appointments, Overdue, Urgent, Soon, PlannedLater, MustStart, Start, PlannedWaiting, Waiting})
        add_lines(todaySet, list[l]);
    add_lines(tomorrowSet, list[Tomorrow]);
    add_lines(weekSet, list[Week]);

    // Step 6: assembly.
    if (projectMode) {
        // Project mode gives one flat list and replaces whatever the result held, title included.
        result = todaySet;
        // Short lists are filled up to five lines from the future work: 3 lines for today leave
        // room for 2 more.
        const int wanted = 5 - result.line_count();
        if (result.line_count() <= 4)
            for (int i = 0; i < wanted && i < futureSet.line_count(); ++i)
                result.add_line(futureSet.m_entry[static_cast<std::size_t>(i)].entry(), ZQDateSlot(), kNoLimit,
                                false);
    } else {
        if (todaySet.line_count() > 0)
            result.add_sub_set(todaySet, kNoLimit, true);
        // Called between the two additions because sub-sets are added in reading order: today, the
        // coming appointments, then tomorrow, the week and the future.
        ZQ_CHECK(add_coming_appointments(zuvor, calendar, result));
        for (const EntrySet* set : {&tomorrowSet, &weekSet, &futureSet})
            if (set->line_count() > 0)
                result.add_sub_set(*set, kNoLimit, true);
    }

    // Step 7: how much of today is left for the work.
    ZQDuration available;
    // Without a resource there is no free time to ask for, and available stays at zero.
    if (resource)
        for (const std::unique_ptr<TimeTypeGroup>& g : groups.all())
            if (g->m_usedToday)
                available += g->available_time(ZQDateSlot(now, endOfToday, false), resource);
    const ZQDuration remainingDay = endOfToday - now;
    double fitness = 0.0;
    // Work that fits the free time scores from 1 down to 0.5: 2 hours needed of 4 available gives
    // 0.75. Work that fits only the rest of the day scores below 0.5: 3 hours needed with 2
    // available and 6 left gives 0.25. Anything longer stays at 0.
    if (needed <= available)
        fitness = 1.0 - 0.5 * needed.ratio(available);
    else if (needed < remainingDay)
        fitness = 0.5 - 0.5 * needed.ratio(remainingDay);

    // Step 8: score and message.
    if (overdue > 0) {
        // The worst band with a task in it decides the range, and fitness places the score within
        // it: overdue 0 to 10, urgent 10 to 20, behind 20 to 30, delayed 30 to 50, otherwise 50 to
        // 100. A fitness of 0.75 gives 17.5 with an urgent task and 87.5 with none in any band.
        score = 10.0 * fitness;
        message = overdue == 1 ? std::string("You have an overdue task.")
                               : text_format("You have %d overdue tasks.", overdue);
    } else if (urgent > 0) {
        score = 10.0 * fitness + 10.0;
        message = urgent == 1 ? std::string("You have an urgent task.")
                              : text_format("You have %d urgent tasks.", urgent);
    } else if (behind > 0) {
        score = 10.0 * fitness + 20.0;
        message = text_format("You are %d tasks behind your plan.", behind);
    } else if (delayed > 0) {
        score = 20.0 * fitness + 30.0;
        message = "Some delayed tasks...";
    } else {
        score = 50.0 * fitness + 50.0;
        if (todaySet.line_count() == 0)
            message = "Well done... Everything under control for today!";
        else if (fitness >= 0.5)
            message = "On track! ";
    }
    if (needed > 0)
        message += "  " + needed.to_hms_text(false) + " to get completely under control.";
    // Replaces the text built so far, so project mode shows no band message. The sentence on hours
    // left is still added.
    if (projectMode)
        message = needed.to_hms_text(false) + " to complete today.";
    if (available > 0)
        message += "  " + available.to_hms_text(true) + " work hours left today.";
    else
        message += "  No work hours left today.";
    return ZQErrC_ok;
}

int ZQDSummaryPage::add_coming_appointments(Zuvor& zuvor, const ZQCalendar& calendar, EntrySet& result) const
{
    // Starts at tomorrow, since today's appointments already have their place in today's set.
    for (int d = 1; d <= 7; ++d) {
        const std::string days = text_format(" +%d days", d);
        const ZQDate start = date_from_text("12:00AM" + days);
        // Midnight one day after the start, so each slot runs from midnight to midnight.
        const ZQDate end = date_from_text("+1 Day 12:00AM" + days);
        if (!start.is_valid() || !end.is_valid())
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: the days ahead read as dates");
        const ZQDateSlot day(start, end, false);
        EntrySet set;
        set.m_title = start.format("%a %b %d");
        for (int i = 0; i < calendar.count(); ++i) {
            const ZQCalendarEntry* item = calendar.entry(i);
            // Tested by overlap, so an appointment that runs past midnight is listed under both
            // days. There is no test of the user: the calendar passed in decides whose
            // appointments appear.
            if (!item || item->data_type() != ZQKindEvent || !item->time().overlaps(day))
                continue;
            if (ZuvorEntry* entry = zuvor.find_entry(item->id().m_id))
                set.add_line(*entry, ZQDateSlot(), kNoLimit, false);
        }
        if (set.line_count() > 0)
            result.add_sub_set(set, kNoLimit, true);
    }
    return ZQErrC_ok;
}

int ZQDSummaryPage::build_day_plan(Zuvor& zuvor, const ZuvorDisplay& display, int userId, const ZQDateSlot& day,
                                   EntrySet& result) const
{
    const ZQDate now = date_now();
    // For a day already under way, only the time from now on counts as available. Entries are
    // still matched against the whole day, so this morning's sessions keep their place in the
    // plan.
    ZQDateSlot shown = day;
    if (now > day.start() && now < day.end())
        shown = ZQDateSlot(now, day.end(), false);
    const Resource* resource = zuvor.find_resource(userId);
    if (!resource)
        return ZQErrC_ok;
    Groups groups(zuvor);
    const ZQDuration dayLength = day.end() - day.start();
    const bool dayAhead = day.start() > now;

    ZQPtrArray<ZuvorEntry> appointments;
    ZQPtrArray<ZuvorEntry> future;
    (void)appointments.set_manage_deletion(false); // The array is still empty.
    (void)future.set_manage_deletion(false);       // The array is still empty.
    for (ZuvorEntry* entry : open_entries(zuvor, display, userId, false)) {
        const ZQDateRepeat& rule = entry->get_repeat_rule();
        const bool repeats = rule.is_repeating();
        if (entry->get_entry_type() == ZQKindEvent) {
            // A repeating appointment also counts when one of its occurrences falls in the day,
            // but that is asked only if the rule has cached slots.
            if (entry->get_time().get_time_slot().overlaps(day) ||
                (repeats && !rule.cached_slots().empty() && entry->get_repeat().has_occurrence_in(day)))
                appointments.add(entry);
            continue;
        }
        TimeTypeGroup* group = groups.find(entry->get_properties().get_time_type_id());
        // Without a group there is no free time to weigh the task against, so it is left out of
        // the plan.
        if (!group)
            continue;
        const ZQDuration interval = entry->get_repeat().interval();
        const ZQDate due = entry->get_due().get_due();
        // For today, everything due by the end of the day counts, overdue work included. For a
        // later day the due date must lie in that day, or an overdue task would turn up as due on
        // each day ahead.
        const bool dueInDay = dayAhead ? (day.contains(due) || (repeats && entry->get_repeat().has_occurrence_in(day)))
                                       : valid_by(due, day.end());
        const EntryPlan& plan = entry->get_plan();
        const ZQDuration planned = plan.get_planned().time_within(day, userId);
        // The tests run from firm to loose and the first match wins, so a task with planned time
        // is not listed again as due or scheduled.
        if (planned > 0) {
            group->m_list[TimeTypeGroup::Planned].add(entry);
        } else if (dueInDay) {
            // An interval shorter than two day lengths counts as daily: for a day of about 24
            // hours, a task repeating every day goes to Repeating and a weekly one to Due. An
            // interval of zero is never daily.
            const bool daily = interval > 0 && interval < dayLength + dayLength;
            group->m_list[daily ? TimeTypeGroup::Repeating : TimeTypeGroup::Due].add(entry);
        } else if (plan.get_predicted().time_within(day, userId) > 0) {
            // Predicted work whose planned start lies after this day is only a suggestion;
            // otherwise it counts as scheduled.
            group->m_list[plan.get_planned_start() > day.end() ? TimeTypeGroup::Suggested : TimeTypeGroup::Scheduled]
                .add(entry);
        } else if (entry->is_startable() && (!due.is_valid() || due > day.end())) {
            future.add(entry);
        }
    }

    if (appointments.count() > 0) {
        (void)appointments.sort(zuvor_entry_order_start); // The whole array: no bound to fail on.
        EntrySet set;
        set.m_title = "Appointments";
        for (int i = 0; i < appointments.count(); ++i)
            set.add_line(*appointments.get(i), day, kOneDay, true);
        result.add_sub_set(set, kNoLimit, true);
    }

    // Indexed by the List enum, so the titles must keep its order.
    static const char* const kTitles[TimeTypeGroup::ListCount] = {"Planned for ", "Due for ", "Repeating for ",
                                                                  "Scheduled for ", "Suggested for "};
    for (const std::unique_ptr<TimeTypeGroup>& g : groups.all()) {
        for (ZQPtrArray<ZuvorEntry>& l : g->m_list)
            (void)l.sort(zuvor_entry_order_priority); // The whole array: no bound to fail on.
        // Must follow the routing loop, because the sessions in the Planned list are given back to
        // the free time here.
        const ZQDuration available = g->available_time(shown, resource);
        const std::string& name = g->m_type->name();
        EntrySet groupSet;
        groupSet.m_title = name + " time (" + available.to_hms_text(true) + " available)";
        for (int k = 0; k < TimeTypeGroup::ListCount; ++k) {
            const ZQPtrArray<ZuvorEntry>& l = g->m_list[k];
            if (l.count() == 0)
                continue;
            const bool suggested = k == TimeTypeGroup::Suggested;
            // Due work is held against all the available time, the other lists against what the
            // earlier ones left. With 6 hours available and 2 already in groupSet, Due gets 6 and
            // Scheduled gets 4. Suggestions have no limit.
            const ZQDuration limit = suggested ? kNoLimit
                                     : k == TimeTypeGroup::Due ? available
                                                               : available - groupSet.m_duration;
            EntrySet sub;
            sub.m_title = kTitles[k] + name + " time";
            for (int i = 0; i < l.count(); ++i)
                sub.add_line(*l.get(i), day, limit, !suggested);
            groupSet.add_sub_set(sub, available, !suggested);
        }
        // A time type with no entries gets no heading, even if it has free time.
        if (groupSet.sub_set_count() > 0)
            result.add_sub_set(groupSet, kNoLimit, true);
    }

    if (future.count() > 0) {
        EntrySet set;
        set.m_title = "Future tasks";
        for (int i = 0; i < future.count(); ++i)
            set.add_line(*future.get(i), ZQDateSlot(), kNoLimit, false);
        result.add_sub_set(set, kNoLimit, true);
    }
    // An empty plan still gets one heading with no lines, so the result holds at least one
    // sub-set.
    if (result.line_count() == 0 && result.sub_set_count() == 0) {
        EntrySet empty;
        empty.m_title = "Appointments";
        result.add_sub_set(empty, kNoLimit, true);
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
