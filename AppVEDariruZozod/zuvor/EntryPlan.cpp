/*
 * Keeps an entry's work sessions in two sets, the planned ones that are stored and the predicted
 * ones that a planning run supplies, and moves sessions between them. A run clears the old
 * prediction, adds or copies the new one, and the two update methods then judge from both sets
 * whether the work is covered and likely to be late. Those judgements read the children's flags,
 * so children have to be updated before their parent. Code that adds planned sessions also has to
 * put the plan on the zuvor's list. The owning entry may be absent, and most methods then do
 * nothing or give a neutral answer.
 */
#include "AppVEDariruZozod/zuvor/EntryPlan.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "AppVEDariruZozod/zuvor/EntryDateSetMember.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlanList.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

// END_OF_TIME stands for no date yet: any real date compares as earlier, so the first one that
// add_prediction brings replaces it.
EntryPlan::EntryPlan()
    : m_isPlanned(true),
      m_predictedTrans(false),
      m_predStart(ZQDate::END_OF_TIME),
      m_predDue(ZQDate::END_OF_TIME),
      m_plannedStart(ZQDate::END_OF_TIME),
      m_mustStart(ZQDate::END_OF_TIME),
      m_likelyOverdue(false)
{
}

// The list is given the plan itself by reference, so the plan has to leave it before it goes away.
EntryPlan::~EntryPlan()
{
    if (m_list)
        m_list->remove(*this);
}

// Safe to repeat whenever the owner may have changed: with no owner, zuvor or list in reach, the
// plan leaves the list it was on.
void EntryPlan::list_with_zuvor()
{
    const ZuvorEntry* owner = get_parent();
    Zuvor* zuvor = owner ? owner->zuvor() : nullptr;
    EntryPlanList* list = zuvor ? zuvor->planned_list() : nullptr;
    if (list)
        list->add(*this);
    else if (m_list)
        m_list->remove(*this);
}

// An empty plan that was on no list stays off; one already listed is listed again even when empty,
// since its zuvor may now be another.
void EntryPlan::note_bound()
{
    if (m_list || m_planned.count() > 0)
        list_with_zuvor();
}

void EntryPlan::reset()
{
    // The source ids of the predicted dates stay.
    m_predicted.clear();
    m_predicted.set_keep_duration(false);
    // The sessions go, but the plan stays on its list with an empty set.
    m_planned.clear();
    m_isPlanned = true;
    m_predictedTrans = false;
    m_totalPlan = ZQDuration::ZERO;
    m_clash.clear();
    m_predStart.set_both(ZQDate::END_OF_TIME);
    m_predDue.set_both(ZQDate::END_OF_TIME);
    m_plannedStart = ZQDate::END_OF_TIME;
    m_mustStart = ZQDate::END_OF_TIME;
    m_preTime = ZQDuration::ZERO;
    m_likelyOverdue = false;
    m_problemDate.clear();
}

// Copies the sessions alone: the plan is neither stamped nor is a new planning asked for, so that
// is left to the caller.
void EntryPlan::copy_planned(const EntryPlan& other)
{
    m_planned = other.m_planned;
    if (m_planned.count() > 0)
        list_with_zuvor();
}

// Narrower than reset: the planned sessions, the clashes, the pre-time and both judgement flags
// keep their values.
void EntryPlan::clear_prediction()
{
    m_predicted.clear();
    m_predicted.set_keep_duration(false);
    m_plannedStart = ZQDate::END_OF_TIME;
    m_mustStart = ZQDate::END_OF_TIME;
    m_predStart.set_both(ZQDate::END_OF_TIME);
    m_predDue.set_both(ZQDate::END_OF_TIME);
    m_predictedTrans = false;
    m_totalPlan = ZQDuration::ZERO;
    m_problemDate.clear();
}

void EntryPlan::stamp(const std::string& location)
{
    mark_modified(location);
}

void EntryPlan::add_prediction(const ZQDate& plannedStart, const ZQDate& mustStart, const ZQDateSet& sessions,
                               const ZQDate& predStart, int predStartId, const ZQDate& predDue, int predDueId,
                               const ZQDuration& preTime)
{
    // Several requests of one entry (repeat occurrences) accumulate: the earliest date wins.
    if (!mustStart.is_end_of_time() && (m_mustStart.is_end_of_time() || m_mustStart > mustStart))
        m_mustStart = mustStart;
    // END_OF_TIME is skipped as no date. Requests with 5 May, none and 3 May, in that order, leave
    // 3 May.
    if (!plannedStart.is_end_of_time() && (m_plannedStart.is_end_of_time() || m_plannedStart > plannedStart))
        m_plannedStart = plannedStart;
    m_predicted.add_set(sessions);
    // The id travels with the date it belongs to. On equal dates the earlier request keeps both,
    // as only a strictly earlier date replaces them.
    if (!m_predStart.orig.is_valid() || m_predStart.orig > predStart) {
        m_predStart.orig = predStart;
        m_predStart.id = predStartId;
    }
    if (!m_predDue.orig.is_valid() || m_predDue.orig > predDue) {
        m_predDue.orig = predDue;
        m_predDue.id = predDueId;
    }
    // Worked out afresh from the whole sets, since adding this request's time to the old total
    // would count the planned sessions again with each request.
    m_totalPlan = m_predicted.total_duration() + m_planned.total_duration();
    m_predictedTrans = true;
    m_preTime = preTime;
    // Only this request's sessions are held against its own due date: due at 12:00 with the last
    // session ending at 14:00 records 12:00 as a problem. An empty set has no last end to compare,
    // hence the count first.
    if (predDue.is_valid() && sessions.count() > 0 && predDue < sessions.last_end())
        m_problemDate.push_back(predDue);
}

// Null or the plan itself copies nothing, yet the plan still counts as predicted from here on. The
// planned sessions are not taken over.
void EntryPlan::take_prediction(const EntryPlan* other)
{
    if (other && other != this) {
        m_predicted = other->m_predicted;
        m_mustStart = other->m_mustStart;
        m_plannedStart = other->m_plannedStart;
        m_clash = other->m_clash;
        m_predStart = other->m_predStart;
        m_predDue = other->m_predDue;
        m_preTime = other->m_preTime;
        m_problemDate = other->m_problemDate;
    }
    m_predictedTrans = true;
    // The total can't be copied from the other plan, because the planned half of it is this
    // entry's own.
    m_totalPlan = m_predicted.total_duration() + m_planned.total_duration();
}

// Compares just the fields that take_prediction copies, so a field added to one belongs in the
// other too. A plan without a prediction answers false even when all fields agree, and so still
// gets marked as predicted by a later take.
bool EntryPlan::same_prediction(const EntryPlan& other) const
{
    const auto same = [](const ZQCalcPair<ZQDate>& a, const ZQCalcPair<ZQDate>& b) {
        return a.orig == b.orig && a.calc == b.calc && a.id == b.id;
    };
    return m_predictedTrans && m_predicted == other.m_predicted && m_mustStart == other.m_mustStart &&
           m_plannedStart == other.m_plannedStart && m_clash == other.m_clash &&
           same(m_predStart, other.m_predStart) && same(m_predDue, other.m_predDue) && m_preTime == other.m_preTime &&
           m_problemDate == other.m_problemDate;
}

// Turns one predicted session, named by its calendar sub-item, into a planned one. Another kind of
// item or an index past the set changes nothing and still answers ok.
int EntryPlan::lock_session(int subItem)
{
    if (zuvor_sub_item_kind(subItem) != 'r')
        return ZQErrC_ok;
    // The index counts within the predicted set as add_to_calendar numbered it. Removing a session
    // moves the later ones down, so items made before that no longer match.
    const int index = zuvor_sub_item_index(subItem);
    if (index < 0 || index >= m_predicted.count())
        return ZQErrC_ok;
    const ZQDateSetEntry session = *m_predicted.entry(index);
    m_planned.insert(session.slot(), session.tag());
    list_with_zuvor();
    // The index was checked above.
    (void)m_predicted.remove_at(index);
    stamp(ZQ_HERE);
    return ZQErrC_ok;
}

int EntryPlan::lock_sessions(const ZQDateSlot& slot)
{
    ZQ_CHECK(move_sessions(slot, true));
    return ZQErrC_ok;
}

int EntryPlan::unlock_sessions(const ZQDateSlot& slot)
{
    ZQ_CHECK(move_sessions(slot, false));
    return ZQErrC_ok;
}

// Locking moves sessions from predicted to planned, unlocking the other way, for the whole subtree
// with the children first. A session that overlaps the slot moves whole: 9:00 to 11:00 against a
// slot of 10:00 to 12:00 is not cut at 10:00.
int EntryPlan::move_sessions(const ZQDateSlot& slot, bool lock)
{
    ZuvorEntry* owner = get_parent();
    if (owner) {
        for (int i = 0; i < owner->child_count(); ++i) {
            ZuvorEntry* child = owner->get_child(i);
            if (child)
                ZQ_CHECK(child->get_plan().move_sessions(slot, lock));
        }
    }
    // Both ends at the same date, special ones included, select every session.
    const bool all = (slot.end() - slot.start()) == ZQDuration::ZERO;
    ZQDateSet& walked = lock ? m_predicted : m_planned;
    // The index advances only past a session that stays, because a removal brings the next one to
    // the same index.
    for (int i = 0; i < walked.count();) {
        const ZQDateSetEntry session = *walked.entry(i);
        if (!all && !session.slot().overlaps(slot)) {
            ++i;
            continue;
        }
        // A freed session stays on show as predicted until the new plan
        // comes (without a running worker the reset below drops it).
        if (lock)
            m_planned.insert(session.slot(), session.tag());
        else
            m_predicted.insert(session.slot(), session.tag());
        // i is within the set: the loop runs below its count.
        (void)walked.remove_at(i);
    }
    if (lock && m_planned.count() > 0)
        list_with_zuvor();
    stamp(ZQ_HERE);
    if (owner)
        owner->reset_plan(true);
    return ZQErrC_ok;
}

// Hands out the set itself. Listing, stamp and plan reset come first, as nothing here runs after
// the caller's change; the reference is meant to be filled right away.
ZQDateSet& EntryPlan::edit_planned()
{
    // The caller's sessions come after: the list finds the set empty if none came.
    list_with_zuvor();
    stamp(ZQ_HERE);
    if (ZuvorEntry* owner = get_parent())
        owner->reset_plan(true);
    return m_planned;
}

// An invalid date drops everything. Otherwise a session ending exactly on the date goes, while one
// running past it stays whole.
void EntryPlan::drop_planned_until(const ZQDate& date)
{
    const bool all = !date.is_valid();
    bool changed = false;
    // Counting down keeps the indexes still to be visited unaffected by removals.
    for (int i = m_planned.count() - 1; i >= 0; --i) {
        if (all || m_planned.entry(i)->end() <= date) {
            // i is within the set: the loop counts down from its end.
            (void)m_planned.remove_at(i);
            changed = true;
        }
    }
    if (changed)
        stamp(ZQ_HERE);
}

// Removes whole sessions of the resource from the front of the set while they fit in the excess,
// so the planned time never falls below the remaining work. With 4 hours remaining and sessions of
// 2, 3 and 2 hours the excess is 3: the first goes, leaving 1, and the 3-hour one ends the loop
// with 5 hours planned.
void EntryPlan::trim_planned(int resource)
{
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return;
    const ZQDuration remaining = owner->get_due().get_remaining();
    const ZQDate due = owner->get_due().get_due();
    // With a real due date only this resource's sessions count.
    const ZQDuration planned = due.is_valid() && !due.is_start_of_time()
                                   ? m_planned.time_within(ZQDateSlot(), resource)
                                   : m_planned.total_duration();
    if (planned <= remaining)
        return;
    ZQDuration excess = planned - remaining;
    for (int i = 0; i < m_planned.count();) {
        const ZQDateSetEntry* session = m_planned.entry(i);
        if (session->tag() != resource) {
            ++i;
            continue;
        }
        const ZQDuration length = session->end() - session->start();
        if (length > excess)
            break;
        excess -= length;
        // i is within the set: the loop runs below its count.
        (void)m_planned.remove_at(i);
    }
}

// A negative resource takes out the sessions of all resources; the plan's own set is left
// unchanged.
void EntryPlan::subtract_planned_from(ZQDateSet& target, int resource) const
{
    for (int i = 0; i < m_planned.count(); ++i) {
        const ZQDateSetEntry* session = m_planned.entry(i);
        if (resource < 0 || session->tag() == resource)
            target.subtract(session->slot(), -1);
    }
}

ZQDuration EntryPlan::planned_until(const ZQDate& due) const
{
    const ZQDate now = date_now();
    // With the due date reached there is no time left to count, and the slot below would end
    // before it starts.
    if (!(now < due))
        return ZQDuration::ZERO;
    return m_planned.time_within(ZQDateSlot(now, due, false), -1);
}

void EntryPlan::update_is_planned(bool recalculate)
{
    if (!recalculate)
        return;
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return;
    if (owner->child_count() > 0) {
        // A parent is planned when no child says otherwise. Its own sessions and completion don't
        // count, and it records no resource date.
        m_isPlanned = true;
        for (int i = 0; i < owner->child_count(); ++i) {
            const ZuvorEntry* child = owner->get_child(i);
            if (child && !child->get_plan().m_isPlanned) {
                m_isPlanned = false;
                break;
            }
        }
        return;
    }
    const EntryDue& due = owner->get_due();
    const ZQDate now = date_now();
    m_isPlanned = false;
    const ZQDate dueDate = due.get_due();
    if (m_planned.count() > 0) {
        // Once the last session ends after the due date, only the time between now and that date
        // counts, so sessions already past drop out as well.
        ZQDuration planned = m_planned.total_duration();
        if (dueDate.is_valid() && dueDate < m_planned.last_end())
            planned = planned_until(dueDate);
        const ZQDuration remaining = due.get_remaining();
        // With work remaining, the plan has to cover it: 2 hours planned of 3 is not enough. With
        // none remaining but a start date still ahead, the coming round needs its full duration.
        // Otherwise any planned time will do.
        if (remaining > 0)
            m_isPlanned = planned >= remaining;
        else if (due.get_start_after() > now && due.get_start_after().is_valid())
            m_isPlanned = planned >= due.get_duration();
        else
            m_isPlanned = planned > 0;
    }
    if (owner->is_complete())
        m_isPlanned = true;
    // Work that should be under way holds its resource's later work back
    // until this due date (the priority calculation asks for it).
    if (m_plannedStart.is_valid() && !(now < m_plannedStart))
        if (Zuvor* zuvor = owner->zuvor())
            zuvor->record_resource_date(owner->get_properties().get_resource_id(), dueDate);
}

// Judges a task without children by its own plan, then falls through to the children, where one
// flagged child is enough. The flag is cleared first, so each early return leaves a fresh answer.
void EntryPlan::update_likely_overdue()
{
    m_likelyOverdue = false;
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return;
    const EntryDue& due = owner->get_due();
    const ZQDate dueDate = due.get_due();
    if (owner->get_entry_type() == ZQKindTask && owner->child_count() == 0) {
        const bool repeats = owner->get_repeat_rule().is_repeating();
        const ZQDuration remaining = due.get_remaining();
        if (dueDate.is_end_of_time()) {
            // Without a due date only a plan short of the work counts.
        } else if (repeats && (m_planned.count() > 0 || m_predicted.count() > 0)) {
            // Example: 5 hours remaining and 2 planned before the due date leave a need of 3. The
            // task is likely overdue if the predicted sessions reach 3 hours only after that date.
            ZQDuration planned;
            if (dueDate.is_valid() && m_planned.count() > 0)
                planned = planned_until(dueDate);
            ZQDuration need;
            bool check = true;
            if (planned < remaining)
                need = remaining - planned;
            else if (due.get_start_after().is_valid() && due.get_start_after() > date_now() &&
                     planned < due.get_duration())
                need = due.get_duration() - planned;
            else
                check = false;
            // An empty prediction covers nothing: its unset date lies after every due date.
            if (check && m_predicted.date_reached(need) > dueDate) {
                m_likelyOverdue = true;
                return;
            }
        } else if (!repeats && !owner->is_complete()) {
            // Without a repeat, the calculated end is compared directly: an end on Friday with the
            // due date on Thursday is late. END_OF_TIME means no known end and proves nothing.
            const ZQDate end = owner->get_time().get_calc_time_slot().end();
            if (!end.is_end_of_time() && end > dueDate) {
                m_likelyOverdue = true;
                return;
            }
        }
        // Planned short of the work left, whatever cut it short: the end of
        // the window, the resource's end date, no time at all.
        if (m_predictedTrans && m_totalPlan < remaining) {
            m_likelyOverdue = true;
            return;
        }
    }
    for (int i = 0; i < owner->child_count(); ++i) {
        const ZuvorEntry* child = owner->get_child(i);
        if (child && child->get_plan().m_likelyOverdue) {
            m_likelyOverdue = true;
            return;
        }
    }
}

// Adds the full length of each session that touches the slot, not just the part inside: 9:00 to
// 11:00 counts as 2 hours for a slot starting at 10:00. A negative resource counts all, and
// without either flag the sum stays zero.
ZQDuration EntryPlan::session_time_in(const ZQDateSlot& slot, int resource, ZQFlags<SlotTime> count) const
{
    const bool planned = count.has(SlotTime::Planned);
    const bool predicted = count.has(SlotTime::Predicted);
    ZQDuration sum;
    auto add = [&](const ZQDateSet& set) {
        for (int i = 0; i < set.count(); ++i) {
            const ZQDateSetEntry* session = set.entry(i);
            if ((resource < 0 || session->tag() == resource) && session->slot().overlaps(slot))
                sum += session->end() - session->start();
        }
    };
    if (planned)
        add(m_planned);
    if (predicted)
        add(m_predicted);
    return sum;
}

ZQDuration EntryPlan::unplanned_time_for_day(const ZQDate& day) const
{
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return ZQDuration::ZERO;
    const EntryDue& due = owner->get_due();
    const ZQDuration oneDay(ZQDuration::SecondsPerDay);
    const bool repeats = owner->get_repeat_rule().is_repeating();
    // From the due date on, a repeating entry is measured by the occurrence falling on the day,
    // not by the work remaining now.
    if (repeats && day >= due.get_due()) {
        // The day's occurrence takes off what is planned in it; this may go below zero.
        ZQDuration need = due.get_duration_calc();
        const ZQDateSlot span(day, day + oneDay, false);
        std::vector<ZQDateSlot> found;
        // If the occurrences can't be worked out, the full duration counts as unplanned.
        if (error_is_failure(owner->get_repeat().occurrences_in(span, found))) {
            (void)error_add_context(ZQ_HERE); // The context line only: the status returned is the one reported.
            return need;
        }
        for (const ZQDateSlot& occurrence : found) {
            if (!occurrence.overlaps(span))
                continue;
            // An occurrence without length has no room for sessions, so nothing is taken off for
            // it. Only the first one overlapping the day counts.
            if (occurrence.end() - occurrence.start() > 0)
                need -= m_planned.time_within(occurrence, -1);
            break;
        }
        return need;
    }
    const ZQDate startAfter = due.get_start_after();
    ZQDuration need = due.get_remaining_calc();
    // A day that is over before the start date needs the full duration. With a start at midnight
    // on 5 May that holds for 3 May, but not for 4 May, whose end equals the start.
    if (startAfter.is_valid() && day + oneDay < startAfter)
        need = due.get_duration_calc();
    if (need == ZQDuration::ZERO && repeats && day < startAfter)
        need = due.get_duration_calc();
    // A repeating entry's sessions count only between its start and due dates, so those planned
    // for other rounds don't cover this one.
    const ZQDuration planned = repeats ? m_planned.time_within(ZQDateSlot(startAfter, due.get_due(), false), -1)
                                       : m_planned.total_duration();
    return planned > need ? ZQDuration::ZERO : need - planned;
}

ZQDate EntryPlan::first_session_start() const
{
    if (m_planned.count() == 0 && m_predicted.count() == 0)
        return ZQDate::UNSET;
    // Each set is asked for its first start only when it holds sessions; the earlier of the two
    // wins.
    ZQDate first = m_planned.count() > 0 ? m_planned.first_start() : m_predicted.first_start();
    if (m_predicted.count() > 0 && m_predicted.first_start() < first)
        first = m_predicted.first_start();
    return first;
}

bool EntryPlan::has_planned_sessions() const
{
    if (m_planned.count() > 0)
        return true;
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return false;
    for (int i = 0; i < owner->child_count(); ++i) {
        const ZuvorEntry* child = owner->get_child(i);
        if (child && child->get_plan().has_planned_sessions())
            return true;
    }
    return false;
}

bool EntryPlan::has_problem_date_in(const ZQDateSlot& slot) const
{
    if (!slot.is_valid())
        return false;
    for (const ZQDate& date : m_problemDate)
        if (slot.contains(date))
            return true;
    return false;
}

// True when the first planned session's start has passed and no session is being worked on.
// Without an owner nothing can be running, so the passed start alone decides.
bool EntryPlan::should_have_started() const
{
    if (m_planned.count() == 0)
        return false;
    const ZQDate start = m_planned.first_start();
    if (!start.is_valid() || date_now() < start)
        return false;
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return true;
    const ZQDateSetEntry& running = owner->get_spent().get_current_session();
    // A negative tag together with an unset start means that no session is running.
    return running.tag() < 0 && !running.start().is_valid();
}

// The caller takes over the new item. Its id combines the entry's id with the session's index and
// code, which lock_session takes apart again.
ZQCalendarEntry* zuvor_session_calendar_item(const ZuvorEntry& entry, char code, int index, const ZQDateSlot& time)
{
    return new ZQCalendarEntry(ZQId(entry.id(), zuvor_sub_item_id(index, code), -1), code,
                               ZuvorDisplay::grouping(entry, code), ZuvorDisplay::code_image(code), entry.summary(),
                               std::string(), time, ZuvorDisplay::group_title(entry), ZuvorDisplay::view_type(entry),
                               0, false);
}

void zuvor_add_session_items(const ZuvorEntry& entry, const ZQDateSet& set, char code, const ZQDateSlot& window,
                             int tag, ZQCalendar& calendar)
{
    // Nothing of a set that lies wholly before or after the window.
    if (set.count() == 0 || set.first_start() > window.end() || set.last_end() < window.start())
        return;
    for (int i = 0; i < set.count(); ++i) {
        const ZQDateSetEntry* session = set.entry(i);
        ZQDateSlot part;
        // The item shows only the part inside the window but carries the index from the full set,
        // not a count of the items shown, so the session can be found by it. The tag has to match
        // exactly; a negative one is no wildcard here.
        if (session->tag() == tag && session->slot().intersect(window, part))
            calendar.add_entry(zuvor_session_calendar_item(entry, code, i, part));
    }
}

int EntryPlan::add_to_calendar(const ZQDateSlot& window, ZQCalendar& calendar, int resource) const
{
    const ZuvorEntry* owner = get_parent();
    if (!owner)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // The code tells the sets apart later: lock_session accepts only items made with 'r'.
    zuvor_add_session_items(*owner, m_predicted, 'r', window, resource, calendar);
    zuvor_add_session_items(*owner, m_planned, 'p', window, resource, calendar);
    return ZQErrC_ok;
}

// Only the planned sessions are stored; the rest comes from the next planning run.
int EntryPlan::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_object(*entry, in, out, prefix, "pl", EntryDateSetMember(m_planned)));
    // Reading fills the set directly, past the methods that list the plan, so the listing is made
    // up for here. Writing changes nothing.
    if (in && m_planned.count() > 0)
        list_with_zuvor();
    return ZQErrC_ok;
}

std::ostream& EntryPlan::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryPlan", stream, indent);
    m_predicted.dump(d.section("m_predicted"), indent + 1);
    m_planned.dump(d.section("m_planned"), indent + 1);
    d.add_value("m_isPlanned", m_isPlanned ? 1 : 0);
    d.add_value("m_predictedTrans", m_predictedTrans ? 1 : 0);
    d.add_value("m_totalPlan", m_totalPlan);
    for (std::size_t i = 0; i < m_clash.size(); ++i)
        d.add("m_clash", m_clash[i], static_cast<int>(i));
    d.add_value("m_predStart.orig", m_predStart.orig);
    d.add_value("m_predStart.id", m_predStart.id);
    d.add_value("m_predDue.orig", m_predDue.orig);
    d.add_value("m_predDue.id", m_predDue.id);
    d.add_value("m_plannedStart", m_plannedStart);
    d.add_value("m_mustStart", m_mustStart);
    d.add_value("m_likelyOverdue", m_likelyOverdue ? 1 : 0);
    for (std::size_t i = 0; i < m_problemDate.size(); ++i)
        d.add_value("m_problemDate", m_problemDate[i], static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
