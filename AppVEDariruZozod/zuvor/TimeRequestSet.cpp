/*
 * Shares out one resource's free time of one time type among the tasks that ask for it. The set
 * keeps that time twice, whole and from the plan start on, and points at requests it doesn't own.
 * allocate first finds latest starts on the whole time, then begins again on the current time,
 * with m_free as the pool the placing passes take from and release into; the swap passes then
 * trade time between requests directly. give_back, leave_out and place_forward go on with the pool
 * allocate left, so they come after it.
 */
#include "AppVEDariruZozod/zuvor/TimeRequestSet.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

// Given to fit as the bound that isn't set, so that the one real date decides the direction of the
// take.
const ZQDate EndOfTime(ZQDate::EndOfTime);
const int SwapDaysLong = 21;
const int SwapDaysShort = 7;

// The requests that pass the test, in the set's order.
template <class Test>
std::vector<TimeRequest*> select(const std::vector<TimeRequest*>& from, Test test)
{
    std::vector<TimeRequest*> out;
    for (TimeRequest* r : from)
        if (test(*r))
            out.push_back(r);
    return out;
}

// Least important first; equal requests change places, so A, B become B, A.
void by_priority(std::vector<TimeRequest*>& list)
{
    time_request_sort(list, &time_request_by_priority);
}

// Most important first, equal ones in their previous order.
void by_priority_reversed(std::vector<TimeRequest*>& list)
{
    // The sort turns equal requests A, B into B, A; reversing the whole list restores them and
    // brings the most important to the front.
    time_request_sort(list, &time_request_by_priority);
    std::reverse(list.begin(), list.end());
}

// Zero duration means nothing to place, which is also how drop_if_no_time takes a request out of
// the passes that test this.
bool has_work(const TimeRequest& r)
{
    return r.duration() > ZQDuration::ZERO;
}

// latest_starts sets planned starts only for requests with a valid due date; one that has none can
// still be placed by pull_forward, which doesn't test for it.
bool has_work_and_start(const TimeRequest& r)
{
    return has_work(r) && r.planned_start().is_valid();
}

// Only the due date limits this take; the start-after date isn't looked at.
[[nodiscard]] int fit_backward_from_due(TimeRequest& r, ZQDateSet& free)
{
    return r.fit(free, EndOfTime, r.due());
}

[[nodiscard]] int fit_forward_from_start(TimeRequest& r, ZQDateSet& free)
{
    return r.fit(free, r.start_after(), EndOfTime);
}

[[nodiscard]] int fit_in_window(TimeRequest& r, ZQDateSet& free)
{
    return r.fit(free, r.start_after(), r.due());
}

} // namespace

TimeRequestSet::TimeRequestSet(const Resource& resource, const std::string& timeType,
                               const ZQPtrArray<TimeRequest>& requests, const ZQDate& planStart,
                               const ZQDateSlot& window)
    : m_resource(resource.id()), m_timeType(timeType), m_start(planStart), m_range(window)
{
    init(resource.get_date_set_group().find(timeType), requests);
}

TimeRequestSet::TimeRequestSet(int resourceId, const ZQDateSet* freeTime, const std::string& timeType,
                               const ZQPtrArray<TimeRequest>& requests, const ZQDate& planStart,
                               const ZQDateSlot& window)
    : m_resource(resourceId), m_timeType(timeType), m_start(planStart), m_range(window)
{
    init(freeTime, requests);
}

// Deletes no request: the caller keeps them alive for as long as the set is in use.
TimeRequestSet::~TimeRequestSet() {}

void TimeRequestSet::init(const ZQDateSet* freeTime, const ZQPtrArray<TimeRequest>& requests)
{
    if (freeTime) {
        m_pastTime = *freeTime;
        m_currentTime = m_pastTime;
        // Cuts off what lies before the plan start: free days 1 to 10 with a start on day 4 leave
        // days 4 to 10 here, while m_pastTime keeps all ten.
        m_currentTime.subtract(ZQDateSlot(m_pastTime.first_start(), m_start, true), -1);
    }
    // Appointments belong to no set: their time is already out of the free time.
    for (TimeRequest* r : requests) {
        if (r->resource() == m_resource && r->time_type() == m_timeType && r->entry_type() == ZQKindTask) {
            // The link runs both ways, and a second set built over the same request would redirect
            // it to itself.
            r->set_set(this);
            m_requests.push_back(r);
        }
    }
}

// Meets future_span at m_start. It is handed to release so that time already gone doesn't return
// to the pool.
ZQDateSlot TimeRequestSet::past_span() const
{
    return ZQDateSlot(m_range.start(), m_start, true);
}

ZQDateSlot TimeRequestSet::future_span() const
{
    return ZQDateSlot(m_start, m_range.end(), true);
}

// The order of the passes matters: latest_starts yields the planned starts by which later passes
// select and sort, and its trial placement is dropped before the real one begins on m_currentTime.
// The stop check is first asked after latest_starts; a stop returns ZQErrC_ok but skips the final
// dates.
int TimeRequestSet::allocate(const PlanStopCheck& stop)
{
    const auto stopped = [&stop]() { return stop && stop(); };
    m_free = m_pastTime;
    // A reference, so that what the passes leave stays in m_free for the calls that follow
    // allocate.
    ZQDateSet& free = m_free;
    ZQ_TRY
    {
        for (TimeRequest* r : m_requests)
            r->drop_if_no_time(m_currentTime);
        ZQ_CHECK(latest_starts(free));
        free = m_currentTime;
        for (TimeRequest* r : m_requests)
            r->set_allocated(false);
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(place_repeating(free));
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(replace_repeating(free));
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(place_others(free));
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(resolve_late(free));
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(pull_forward(free));
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(swap_three_weeks());
        if (stopped())
            return ZQErrC_ok;
        ZQ_CHECK(swap_one_week());
        final_dates();
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// On the whole window's free time, the past included: each request's
// latest start while the requests placed before it keep their time. The
// most important are placed last, so they end earliest.
int TimeRequestSet::latest_starts(ZQDateSet& free)
{
    for (TimeRequest* r : m_requests)
        r->update_allocated();
    std::vector<TimeRequest*> list =
        select(m_requests, [](const TimeRequest& r) { return has_work(r) && r.due().is_valid(); });
    // With two one-day requests due at the end of day 10 and every day free, the less important
    // takes day 10 and the other day 9, so the important one gets the earlier latest start.
    by_priority(list);
    const ZQDate windowStart = m_range.start();
    const ZQDate endOfToday = date_end_of_day(date_now());
    const auto place = [&](TimeRequest& r) {
        ZQ_CHECK(fit_backward_from_due(r, free));
        r.update_planned_start(windowStart, ZQFlags<PlannedStart>());
        return ZQErrC_ok;
    };
    // Three rounds over one list: repeating requests, then those that can't start until after
    // today, then the rest. The is_allocated test keeps the later rounds from placing a request
    // again.
    for (TimeRequest* r : list)
        if (r->is_repeating())
            ZQ_CHECK(place(*r));
    for (TimeRequest* r : list)
        if (!r->is_allocated() && r->start_after().is_valid() && r->start_after() > endOfToday)
            ZQ_CHECK(place(*r));
    for (TimeRequest* r : list)
        if (!r->is_allocated())
            ZQ_CHECK(place(*r));
    return ZQErrC_ok;
}

int TimeRequestSet::place_repeating(ZQDateSet& free)
{
    std::vector<TimeRequest*> list = select(m_requests, has_work_and_start);
    // The request whose latest start comes first also gets the first pick of the free time.
    time_request_sort(list, &time_request_by_planned_start);
    for (TimeRequest* r : list)
        if (r->is_repeating())
            ZQ_CHECK(fit_forward_from_start(*r, free));
    return ZQErrC_ok;
}

// A fully placed occurrence that could end later inside its window moves
// as late as the window allows.
int TimeRequestSet::replace_repeating(ZQDateSet& free)
{
    // Only place_repeating has run since the allocated flags were cleared, so this test picks out
    // repeating requests without asking for them.
    std::vector<TimeRequest*> list =
        select(m_requests, [](const TimeRequest& r) { return has_work_and_start(r) && r.is_allocated(); });
    by_priority(list);
    const ZQDateSlot future = future_span();
    const ZQDateSlot past = past_span();
    for (TimeRequest* r : list) {
        ZQDateSlot window = r->window_in(future);
        // Looks only behind the present allocation: with a window of days 1 to 10 and time given
        // up to day 4, free time is sought in days 4 to 10.
        if (r->allocated().count() > 0 && r->allocated().last_end() > window.start())
            window.set_start(r->allocated().last_end());
        const ZQDateSlot inner = r->window_in(window);
        if (free.overlaps(inner, -1)) {
            // The release has to come first, since fit gives no more than the remaining time and
            // can't use what the request itself still holds.
            ZQ_CHECK(r->release(free, past));
            ZQ_CHECK(fit_in_window(*r, free));
        }
    }
    return ZQErrC_ok;
}

// Late in the window when it holds more than enough, else as early as possible.
int TimeRequestSet::place_others(ZQDateSet& free)
{
    std::vector<TimeRequest*> list =
        select(m_requests, [](const TimeRequest& r) { return has_work_and_start(r) && !r.is_allocated(); });
    by_priority_reversed(list);
    const ZQDateSlot future = future_span();
    for (TimeRequest* r : list) {
        // The comparison is strict: five free hours for a five-hour request go forward, six go
        // backward. As the backward take has no lower bound, the surplus in the window is what
        // keeps it from running out at the front.
        if (free.holds_more_than(r->window_in(future), -1, r->duration()))
            ZQ_CHECK(fit_backward_from_due(*r, free));
        else
            ZQ_CHECK(fit_forward_from_start(*r, free));
    }
    return ZQErrC_ok;
}

// A late request takes over the time of others in its window, each of which
// moves before the late one may start or back into its own window.
int TimeRequestSet::resolve_late(ZQDateSet& free)
{
    // Both lists are filled once, before anything moves; a request that changes between late and
    // on time during the loop stays where it was put.
    std::vector<TimeRequest*> late;
    std::vector<TimeRequest*> others;
    for (TimeRequest* r : m_requests) {
        if (!has_work_and_start(*r))
            continue;
        (r->is_late() ? late : others).push_back(r);
    }
    by_priority_reversed(late);
    by_priority_reversed(others);
    const ZQDateSlot future = future_span();
    const ZQDateSlot past = past_span();
    for (TimeRequest* a : late) {
        const ZQDateSlot beforeDue(m_start, a->due(), false);
        const ZQDateSlot window = a->window_in(future);
        // With no free time at all between the plan start and the due date, moving others is not
        // tried for this request.
        if (!free.holds_more_than(beforeDue, -1, ZQDuration::ZERO))
            continue;
        for (TimeRequest* b : others) {
            if (!b->allocated().overlaps(window, -1))
                continue;
            // Both give up their time, then b is served first, before a's start-after date where
            // it can be, and a takes what its window still holds. With a settled, b is released
            // again and placed back from its due date.
            ZQ_CHECK(b->release(free, past));
            ZQ_CHECK(a->release(free, past));
            ZQ_CHECK(b->fit(free, b->start_after(), a->start_after()));
            ZQ_CHECK(fit_in_window(*b, free));
            ZQ_CHECK(fit_in_window(*a, free));
            ZQ_CHECK(b->release(free, past));
            ZQ_CHECK(fit_backward_from_due(*b, free));
            // Stops at the first move that helps, so no further request is disturbed.
            if (!a->is_late())
                break;
        }
    }
    const ZQDate windowStart = m_range.start();
    // The moves above changed allocations, so the planned starts are brought into line before the
    // next passes.
    for (TimeRequest* r : m_requests)
        if (has_work(*r) && r->is_allocated())
            r->update_planned_start(windowStart, PlannedStart::PreferEarlier);
    return ZQErrC_ok;
}

int TimeRequestSet::pull_forward(ZQDateSet& free)
{
    std::vector<TimeRequest*> list = m_requests;
    by_priority_reversed(list);
    const ZQDateSlot future = future_span();
    const ZQDateSlot past = past_span();
    for (TimeRequest* r : list) {
        // Takes in whatever earlier passes left short, including requests they skipped for want of
        // a planned start.
        if (!r->is_allocated()) {
            ZQ_CHECK(fit_forward_from_start(*r, free));
            continue;
        }
        ZQDateSlot window = r->window_in(future);
        const ZQDate first = r->allocated().first_start();
        // Looks only ahead of the present allocation: a window of days 1 to 10 with time from day
        // 6 is searched in days 1 to 6. If the first start isn't valid, the window shrinks to
        // nothing and the request stays as it is.
        if (first < window.end())
            window.set_end(first.is_valid() ? first : window.start());
        if (free.overlaps(window, -1)) {
            ZQ_CHECK(r->release(free, past));
            ZQ_CHECK(fit_forward_from_start(*r, free));
        }
    }
    return ZQErrC_ok;
}

std::vector<TimeRequest*> TimeRequestSet::swap_list(const ZQDate& horizonEnd) const
{
    // A due date exactly at the horizon's end still counts. Requests without any time pass the
    // first test, so they can be takers in a swap.
    std::vector<TimeRequest*> list = select(m_requests, [&horizonEnd](const TimeRequest& r) {
        // An empty allocation starts at the start of time.
        return r.allocated().first_start() < horizonEnd || (r.due().is_valid() && !(r.due() > horizonEnd));
    });
    by_priority_reversed(list);
    return list;
}

namespace {

// Positions of the requests that hold time. A swap gives time only to
// requests that have some, so the others can never take part in one.
std::vector<std::size_t> holding_time(const std::vector<TimeRequest*>& list)
{
    // Positions, not pointers, because the swap passes compare them with the taker's own place in
    // the list.
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k]->allocated().count() > 0)
            out.push_back(k);
    return out;
}

} // namespace

// A late request takes earlier time from a request that can move later.
int TimeRequestSet::swap_three_weeks()
{
    // A plan start on the 1st puts the horizon at the end of the 22nd.
    const ZQDate horizonEnd = date_end_of_day(m_start + ZQDuration(SwapDaysLong, 0, 0));
    const std::vector<TimeRequest*> list = swap_list(horizonEnd);
    const std::vector<std::size_t> withTime = holding_time(list);
    ZQDateSet time(m_currentTime);
    const ZQDateSlot future = future_span();
    // The last request is never the late one.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        TimeRequest* a = list[i];
        if (!a->is_late())
            continue;
        if (!a->can_start_earlier(time)) {
            // This request keeps its time, so the later, less important ones must not count on it
            // when they are tested against the set.
            time.subtract_set(a->allocated());
            continue;
        }
        // Runs from the least important holder upwards. The test comes before the decrement, so
        // the unsigned index ends cleanly after position 0.
        for (std::size_t k = withTime.size(); k-- > 0;) {
            const std::size_t j = withTime[k];
            if (j == i)
                continue;
            TimeRequest* b = list[j];
            // Time that begins at or after the due date would be no help to a late request.
            if (b->allocated().first_start() < a->due() && b->can_move_later(time))
                ZQ_CHECK(a->swap_time(*b, future));
        }
    }
    return ZQErrC_ok;
}

// A request that can start earlier takes time from later, less important ones.
int TimeRequestSet::swap_one_week()
{
    const ZQDate horizonEnd = date_end_of_day(m_start + ZQDuration(SwapDaysShort, 0, 0));
    const std::vector<TimeRequest*> list = swap_list(horizonEnd);
    const std::vector<std::size_t> withTime = holding_time(list);
    ZQDateSet time(m_currentTime);
    const ZQDateSlot future = future_span();
    // Written as i + 1 because size() - 1 would wrap round on an empty list. The last request has
    // nobody behind it to take from.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        TimeRequest* a = list[i];
        if (!a->can_start_earlier(time)) {
            time.subtract_set(a->allocated());
            continue;
        }
        for (std::size_t k = 0; k < withTime.size(); ++k) {
            const std::size_t j = withTime[k];
            if (j <= i)
                continue;
            TimeRequest* b = list[j];
            // Strictly lower priority is needed, so requests of equal priority don't trade here,
            // whatever their order in the list.
            if (b->priority() < a->priority() && b->can_move_later(time))
                ZQ_CHECK(a->swap_time(*b, future));
        }
    }
    return ZQErrC_ok;
}

void TimeRequestSet::final_dates()
{
    // Read once, so that all requests are measured against the same day even if midnight passes
    // during the loop.
    const ZQDate endOfToday = date_end_of_day(date_now());
    for (TimeRequest* r : m_requests)
        final_dates_of(*r, endOfToday);
}

void TimeRequestSet::final_dates_of(TimeRequest& r, const ZQDate& endOfToday) const
{
    // Returns with the old dates and pre-time untouched, which is why leave_out and place_forward
    // clear the pre-time before calling this.
    if (!has_work(r) || !r.is_allocated())
        return;
    r.update_planned_start(m_range.start(), PlannedStart::KeepWhenLate);
    r.compute_pre_time(m_range.end(), m_currentTime, endOfToday);
}

int TimeRequestSet::give_back(TimeRequest& r)
{
    ZQ_CHECK(r.release(m_free, past_span()));
    return ZQErrC_ok;
}

int TimeRequestSet::leave_out(TimeRequest& r)
{
    ZQ_CHECK(give_back(r));
    r.clear_pre_time();
    final_dates_of(r, date_end_of_day(date_now()));
    return ZQErrC_ok;
}

int TimeRequestSet::place_forward(TimeRequest& r)
{
    // Takes only the remaining time, so a fully placed request needs give_back first if it is to
    // move.
    ZQ_CHECK(fit_forward_from_start(r, m_free));
    // The placement the pre-time was worked out for is gone.
    r.clear_pre_time();
    final_dates_of(r, date_end_of_day(date_now()));
    return ZQErrC_ok;
}

std::ostream& TimeRequestSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeRequestSet", stream, indent);
    d.add_value("m_resource", m_resource);
    d.add("m_timeType", m_timeType);
    m_pastTime.dump(d.section("m_pastTime"), indent + 1);
    m_currentTime.dump(d.section("m_currentTime"), indent + 1);
    d.add_value("m_start", m_start);
    d.add_value("m_range", m_range);
    for (std::size_t i = 0; i < m_requests.size(); ++i)
        m_requests[i]->dump(d.section("m_requests", static_cast<int>(i)), indent + 1);
    return stream;
}

} // namespace ZQTarvel
