/*
 * Holds what one occurrence of a task or appointment needs and the time a planning pass has given
 * it. set_from_entry fills in the dates, duration and resource. fit then moves sessions out of a
 * shared free set into m_allocated, and release hands them back. After such a move
 * update_allocated works out m_remaining and the allocated flag again, so these follow
 * m_allocated. The lateness, planned start and pre-time methods read m_allocated, so they belong
 * after the sessions are placed. The orderings at the end sort request lists by priority, planned
 * start or due date.
 */
#include "AppVEDariruZozod/zuvor/TimeRequest.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <utility>

namespace ZQTarvel {

namespace {

ZQDate in_default_zone(const ZQDate& date)
{
    ZQDate out = date;
    // Unset and end of time keep zone 0, or they no longer equal their constants.
    if (out.is_valid())
        out.set_zone(ZONE_DEFAULT);
    return out;
}

// The two built-in ids are answered before any lookup, so they work without a database. An id that
// is not found, or a null zuvor, gives an empty name.
std::string time_type_name(const ZQDatabase* zuvor, int id)
{
    if (id == TimeTypeBlocking)
        return TimeTypeBlockingName;
    if (id == TimeTypeFree)
        return TimeTypeFreeName;
    const TimeType* type = zuvor ? time_type_find(zuvor, id) : nullptr;
    return type ? type->name() : std::string();
}

bool is_start_or_end_of_time(const ZQDate& date)
{
    return date.is_end_of_time() || date.is_start_of_time();
}

} // namespace

TimeRequest::TimeRequest(int sequence) : m_set(nullptr)
{
    reset();
    // This has to follow reset(), which sets the id to -1. TimeAllocator finds requests by this
    // number, so it must stay the number of creation.
    m_id = sequence;
}

TimeRequest::~TimeRequest() {}

void TimeRequest::reset()
{
    m_id = -1;
    m_entryType = ZQKindTask;
    m_entryId = -1;
    m_repeating = false;
    m_index = 0;
    m_startAfter.set_unset();
    m_startSource = -1;
    m_due.set_unset();
    m_dueSource = -1;
    m_duration.set_zero();
    m_remaining.set_zero();
    m_priority = 0.0;
    m_depend.clear();
    m_rdepend.clear();
    m_resource = -1;
    m_timeType.clear();
    m_mandatory = true;
    m_isAllocated = false;
    m_plannedStart.set_unset();
    m_mustStart.set_unset();
    m_preTime.set_zero();
    m_set = nullptr;
}

int TimeRequest::set_from_entry(const ZQDatabase* zuvor, const ZuvorEntry& entry, int index,
                                const ZQDateSlot& occurrence, bool mandatory)
{
    m_entryType = entry.kind_letter();
    m_entryId = entry.id();
    m_repeating = entry.repeat().is_repeating();
    m_index = index;
    m_startAfter = in_default_zone(occurrence.start());
    m_due = in_default_zone(occurrence.end());

    const EntryDue& due = entry.get_due();
    // With 1 h remaining of a 4 h duration, the occurrence at index 0 asks for 1 h and the one at
    // index 1 for 4 h. A remaining time of zero falls back to the full duration as well.
    m_duration = due.get_remaining();
    // Later occurrences have none of the work done yet.
    if (m_duration == ZQDuration::ZERO || index > 0)
        m_duration = due.get_duration();

    m_priority = entry.get_priority().get_non_due_priority();
    m_resource = entry.get_properties().get_resource_id();
    m_timeType = time_type_name(zuvor, entry.get_properties().get_time_type_id());
    m_mandatory = mandatory;

    // Time the user planned by hand is already given, whole, when the slot
    // so much as touches the occurrence.
    const ZQDateSet& planned = entry.get_plan().get_planned();
    for (int i = 0; i < planned.count(); ++i) {
        const ZQDateSetEntry* slot = planned.entry(i);
        // A bound at the start or end of time counts as open, so its side of the test passes for
        // any slot.
        const bool endsAfterStart = is_start_or_end_of_time(m_startAfter) || slot->end() >= m_startAfter;
        const bool startsBeforeEnd = is_start_or_end_of_time(m_due) || slot->start() <= m_due;
        if (!endsAfterStart || !startsBeforeEnd)
            continue;
        // Slots add up, and the need stops at zero instead of going negative: 5 h with planned
        // slots of 2 h and 4 h goes to 3 h and then to 0.
        const ZQDuration length = slot->end() - slot->start();
        if (length >= m_duration)
            m_duration.set_zero();
        else
            m_duration -= length;
    }
    m_remaining = m_duration;
    return ZQErrC_ok;
}

// Time moves from the free set into m_allocated, so the next request served from the same set no
// longer finds it there. When nothing moves, m_remaining and the flag stay as they were.
void TimeRequest::take_from(ZQDateSet& free, const ZQDuration& wanted, const ZQDate& from, const ZQDate& to,
                            bool backward)
{
    const ZQDuration moved = free.take(m_allocated, wanted, from, to, backward);
    if (moved > ZQDuration::ZERO)
        update_allocated();
}

int TimeRequest::fit(ZQDateSet& free, const ZQDate& from, const ZQDate& to)
{
    ZQ_TRY
    {
        if (from.is_valid() && to.is_valid()) {
            // Taking backward from the due date leaves the earlier hours free for other requests.
            take_from(free, m_remaining, from, to, true);
            // What did not fit before the due date is looked for again from the start date with no
            // upper bound, so the request may end late. For example, 3 h due at 12:00 with
            // 10:00-11:00 and 13:00-17:00 free gets 10:00-11:00 first, then 13:00-15:00.
            if (m_remaining > ZQDuration::ZERO)
                take_from(free, m_remaining, from, ZQDate::END_OF_TIME, false);
        } else if (from.is_unset() && to.is_valid()) {
            // Backward towards an unset bound: that bound lies after every
            // date, so the take stops before it starts.
        } else {
            take_from(free, m_remaining, from, to, false);
        }
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// This only raises the flag; lowering it is left to set_allocated(false) and reset(). A request
// with zero duration counts as allocated without any session.
void TimeRequest::update_allocated()
{
    if (m_duration != ZQDuration::ZERO) {
        m_remaining = m_duration - m_allocated.total_duration();
        // A rest smaller than ZQDuration(1) counts as fulfilled, so a rounding remainder does not
        // keep the request open.
        if (m_remaining >= ZQDuration(1))
            return;
    }
    m_isAllocated = true;
}

void TimeRequest::set_allocated(bool allocated)
{
    m_isAllocated = allocated;
    // The sessions are dropped here without going back to any free set. Use release() when the
    // time must become available to others again.
    if (!allocated) {
        m_allocated.clear();
        m_remaining = m_duration;
    }
}

// The part of the sessions inside past is cut away first, so only the rest returns to the free
// set. The request keeps no session in either case, and with a non-zero duration its whole need is
// open again.
int TimeRequest::release(ZQDateSet& free, const ZQDateSlot& past)
{
    ZQ_TRY
    {
        m_allocated.subtract(past, -1);
        free.absorb(m_allocated);
        m_allocated.clear();
        update_allocated();
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int TimeRequest::swap_time(TimeRequest& other, const ZQDateSlot& span)
{
    // This request already ends before the other begins, so there is no earlier time to win from
    // it.
    if (other.m_allocated.first_start() > m_allocated.last_end())
        return ZQErrC_ok;
    // The exchange is limited by both requests: it starts no earlier than this one may start and,
    // when the other has a due date, ends there instead of at the end of the span.
    ZQDate low = span.start();
    if (m_startAfter.is_valid() && m_startAfter > low)
        low = m_startAfter;
    ZQDate high = span.end();
    if (other.m_due.is_valid())
        high = other.m_due;
    if (!(low < high))
        return ZQErrC_ok;
    const ZQDateSlot between(low, high, false);
    // Both must hold time in the common window, otherwise there is nothing to exchange.
    if (!m_allocated.overlaps(between, -1) || !other.m_allocated.overlaps(between, -1))
        return ZQErrC_ok;
    ZQ_TRY
    {
        const ZQDuration limit = span.end() - span.start();
        ZQDateSet pool;
        m_allocated.take(pool, limit, low, high, false);
        update_allocated();
        other.m_allocated.take(pool, limit, low, high, false);
        other.update_allocated();
        // This request gets the earliest pool time, the other the latest.
        pool.take(m_allocated, m_remaining, low, ZQDate::END_OF_TIME, false);
        update_allocated();
        pool.take(other.m_allocated, other.m_remaining, ZQDate::END_OF_TIME, high, true);
        other.update_allocated();
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

bool TimeRequest::is_late() const
{
    // Ending exactly at the due date is still on time, and a request without sessions is not late.
    return m_due.is_valid() && m_allocated.count() > 0 && m_allocated.last_end() > m_due;
}

ZQDate TimeRequest::planned_end() const
{
    if (m_allocated.count() > 0)
        return m_allocated.last_end();
    // An appointment without sessions still takes place, so its own end holds back whatever
    // depends on it. A task without sessions has no planned end.
    return m_entryType == ZQKindEvent && m_due.is_valid() ? m_due : ZQDate();
}

bool TimeRequest::can_start_earlier(const ZQDateSet& time) const
{
    if (time.count() == 0)
        return false;
    const ZQDate first = m_allocated.first_start();
    if (m_startAfter.is_valid()) {
        // Already at or before its start date, the request has no room to move forward.
        if (!(first > m_startAfter))
            return false;
        return time.overlaps(ZQDateSlot(m_startAfter, first, false), -1);
    }
    // Without a start date the first moment of the given time serves as the lower bound.
    if (first > time.first_start())
        return time.overlaps(ZQDateSlot(time.first_start(), first, false), -1);
    return false;
}

bool TimeRequest::can_move_later(const ZQDateSet& time) const
{
    if (m_allocated.count() == 0)
        return false;
    // The first session already begins at or after the latest start that still meets the due date,
    // so moving it further would risk being late.
    if (m_mustStart.is_valid() && !(m_allocated.first_start() < m_mustStart))
        return false;
    // The search begins at the end of the first session, as only time after it would move that
    // session later.
    const ZQDate firstEnd = m_allocated.entry(0)->end();
    if (m_due.is_valid()) {
        if (!(firstEnd < m_due))
            return false;
        return time.overlaps(ZQDateSlot(firstEnd, m_due, false), -1);
    }
    return time.overlaps(ZQDateSlot(firstEnd, time.last_end(), false), -1);
}

// Only requests that are not mandatory can be dropped, and one with neither a start nor a due date
// is kept. Dropping sets the duration to zero and leaves the request in place, so its id and
// dependency links stay valid and TimeAllocator does not treat its dependants as waiting for
// missing time.
void TimeRequest::drop_if_no_time(const ZQDateSet& time)
{
    if (m_mandatory)
        return;
    const bool hasDue = m_due.is_valid();
    const bool hasStart = m_startAfter.is_valid();
    bool drop = false;
    if (hasDue && !hasStart)
        drop = m_due < time.first_start();
    else if (hasDue && hasStart)
        drop = !time.overlaps(ZQDateSlot(m_startAfter, m_due, true), -1);
    else if (hasStart)
        drop = !time.overlaps(ZQDateSlot(m_startAfter, time.last_end(), true), -1);
    if (drop)
        m_duration.set_zero();
}

ZQDateSlot TimeRequest::window_in(const ZQDateSlot& span) const
{
    ZQDateSlot out = span;
    if (m_startAfter.is_valid() && m_startAfter > span.start())
        out.set_start(m_startAfter);
    // An overdue date is ignored, since it would put the end before the start of the span. A due
    // date after the span extends the window beyond it.
    if (m_due.is_valid() && m_due > span.start())
        out.set_end(m_due);
    return out;
}

// The date is kept only for allocated tasks with a due date. Suppose it is Tuesday and the first
// session moves to Monday: PreferEarlier follows to Monday, KeepWhenLate alone stays on Tuesday.
// If the session moves to Wednesday, PreferEarlier stays on Tuesday, while KeepWhenLate alone
// follows unless the request is late. With both set PreferEarlier decides, and with neither the
// date follows the first session.
void TimeRequest::update_planned_start(const ZQDate& date, ZQFlags<PlannedStart> rule)
{
    const bool preferEarlier = rule.has(PlannedStart::PreferEarlier);
    const bool keepWhenLate = rule.has(PlannedStart::KeepWhenLate);
    const ZQDate first = m_allocated.first_start();
    if (!m_due.is_valid() || !m_isAllocated || m_entryType != ZQKindTask)
        m_plannedStart.set_unset();
    else if (m_allocated.total_duration() < m_duration)
        m_plannedStart = date;
    else if (!m_plannedStart.is_valid())
        m_plannedStart = first;
    else if (preferEarlier) {
        if (m_plannedStart > first)
            m_plannedStart = first;
    } else if (keepWhenLate) {
        if (!is_late() && m_plannedStart < first)
            m_plannedStart = first;
    } else
        m_plannedStart = first;
}

void TimeRequest::compute_pre_time(const ZQDate& windowEnd, const ZQDateSet& time, const ZQDate& endOfToday)
{
    if (!is_late() || m_index != 0)
        return;
    // Counts the allocated time after the due date, less the time available between the end of
    // today and the start date. With 5 h past due and 2 h available the result is 3 h; with 6 h
    // available it is 0.
    m_preTime = m_allocated.time_within(ZQDateSlot(m_due, windowEnd, false), -1);
    if (m_startAfter.is_valid() && !(m_startAfter < endOfToday)) {
        const ZQDuration ahead = time.time_within(ZQDateSlot(endOfToday, m_startAfter, false), -1);
        if (ahead > ZQDuration::ZERO) {
            if (ahead > m_preTime)
                m_preTime.set_zero();
            else
                m_preTime -= ahead;
        }
    }
}

// The source is the id of the entry that imposed the date, or -1 while it is the occurrence's own.
// m_mustStart is not derived again here, so the caller has to set it after a change.
void TimeRequest::set_due(const ZQDate& date, int source)
{
    m_due = date;
    m_dueSource = source;
}

void TimeRequest::set_start_after(const ZQDate& date, int source)
{
    m_startAfter = date;
    m_startSource = source;
}

void TimeRequest::set_entry(char type, int entryId, bool repeating, int index)
{
    m_entryType = type;
    m_entryId = entryId;
    m_repeating = repeating;
    m_index = index;
}

void TimeRequest::set_duration(const ZQDuration& duration)
{
    m_duration = duration;
    m_remaining = duration;
}

void TimeRequest::set_resource(int id, const std::string& timeType)
{
    m_resource = id;
    m_timeType = timeType;
}

std::ostream& TimeRequest::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeRequest", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_entryType", std::string(1, static_cast<char>(m_entryType)));
    d.add_value("m_entryId", m_entryId);
    d.add_value("m_repeating", m_repeating ? 1 : 0);
    d.add_value("m_index", m_index);
    d.add_value("m_startAfter", m_startAfter);
    d.add_value("m_startSource", m_startSource);
    d.add_value("m_due", m_due);
    d.add_value("m_dueSource", m_dueSource);
    d.add_value("m_duration", m_duration);
    d.add_value("m_priority", m_priority);
    for (std::size_t i = 0; i < m_depend.size(); ++i)
        d.add_value("m_depend", m_depend[i], static_cast<int>(i));
    for (std::size_t i = 0; i < m_rdepend.size(); ++i)
        d.add_value("m_rdepend", m_rdepend[i], static_cast<int>(i));
    d.add_value("m_resource", m_resource);
    d.add("m_timeType", m_timeType);
    d.add_value("m_mandatory", m_mandatory ? 1 : 0);
    m_allocated.dump(d.section("m_allocated"), indent + 1);
    d.add_value("m_isAllocated", m_isAllocated ? 1 : 0);
    m_plannedStart.dump(d.section("m_plannedStart"), indent + 1);
    m_mustStart.dump(d.section("m_mustStart"), indent + 1);
    m_preTime.dump(d.section("m_preTime"), indent + 1);
    return stream;
}

// ---- orderings -------------------------------------------------------------

namespace {

// a goes after b by keys, an end-of-time key after every other.
int key_after(const ZQDate& a, const ZQDate& b)
{
    // End of time is settled before the comparison. Two such keys tie, so neither goes after the
    // other.
    const bool aEnd = a.is_end_of_time();
    const bool bEnd = b.is_end_of_time();
    if (aEnd)
        return bEnd ? 0 : 1;
    if (bEnd)
        return 0;
    return a > b ? 1 : 0;
}

// A request without a planned start is ordered by its due date, and one with neither by an unset
// date.
ZQDate planned_start_key(const TimeRequest& r)
{
    if (!r.planned_start().is_end_of_time())
        return r.planned_start();
    if (!r.due().is_end_of_time())
        return r.due();
    return ZQDate();
}

const ZQDate& due_key(const TimeRequest& r)
{
    return r.due().is_end_of_time() ? r.start_after() : r.due();
}

} // namespace

// The order is ascending, so the highest priority comes last: 1, 5, 3 becomes 1, 3, 5.
int time_request_by_priority(TimeRequest* a, TimeRequest* b)
{
    return a->priority() > b->priority() ? 1 : 0;
}

int time_request_by_planned_start(TimeRequest* a, TimeRequest* b)
{
    return key_after(planned_start_key(*a), planned_start_key(*b));
}

int time_request_by_due(TimeRequest* a, TimeRequest* b)
{
    return key_after(due_key(*a), due_key(*b));
}

// The date orderings are not strict weak orderings when dates are unset, which std::sort requires,
// so they must not be passed to it.
void time_request_sort(std::vector<TimeRequest*>& list, TimeRequestOrder after)
{
    // The order of the arrays' insertion sort: two unset dates each go
    // after the other and keep their order.
    zq_sort_as_insertion(list, 0, list.size(), after);
}

// Sorting changes positions but not ids: lookups by id stay valid, while positions noted before
// the sort do not.
void time_request_sort(ZQPtrArray<TimeRequest>& list, TimeRequestOrder after)
{
    std::vector<TimeRequest*> items;
    items.reserve(static_cast<std::size_t>(list.count()));
    // Taken from the back so that nothing shifts; taking never deletes.
    for (int i = list.count() - 1; i >= 0; --i)
        items.push_back(list.take_at(i));
    // Restores the original order first, because requests that tie keep the order in which they
    // enter the sort.
    std::reverse(items.begin(), items.end());
    time_request_sort(items, after);
    for (TimeRequest* r : items)
        list.add(r);
}

} // namespace ZQTarvel
