#pragma once
// The requests of one resource and one time type with that pair's free time,
// and the fixed sequence of passes that decides which request gets which time.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class Resource;
class TimeRequest;

// Asked between the passes: true ends the allocation, keeping what the
// passes already run gave.
using PlanStopCheck = std::function<bool()>;

class TimeRequestSet
{
public:
    // Takes the requests of the list (in its order) that are tasks of this
    // resource and time type; the free time is the resource's set of that name.
    TimeRequestSet(const Resource& resource, const std::string& timeType, const ZQPtrArray<TimeRequest>& requests,
                   const ZQDate& planStart, const ZQDateSlot& window);
    // The same with the resource's id and its free-time set (none: no time).
    TimeRequestSet(int resourceId, const ZQDateSet* freeTime, const std::string& timeType,
                   const ZQPtrArray<TimeRequest>& requests, const ZQDate& planStart, const ZQDateSlot& window);
    TimeRequestSet(const TimeRequestSet&) = delete;
    TimeRequestSet& operator=(const TimeRequestSet&) = delete;
    virtual ~TimeRequestSet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    [[nodiscard]] int allocate(const PlanStopCheck& stop);
    // After the passes: the request's time back into what they left free...
    [[nodiscard]] int give_back(TimeRequest& request);
    // ...and taken again forward from its start-after date, with its final dates.
    [[nodiscard]] int place_forward(TimeRequest& request);
    // Or left with no time at all, with the final dates of a request short of it.
    [[nodiscard]] int leave_out(TimeRequest& request);

    int resource() const { return m_resource; }
    const std::string& time_type() const { return m_timeType; }
    const ZQDateSet& past_time() const { return m_pastTime; }
    const ZQDateSet& current_time() const { return m_currentTime; }
    const ZQDate& plan_start() const { return m_start; }
    const ZQDateSlot& range() const { return m_range; }
    const std::vector<TimeRequest*>& requests() const { return m_requests; }
    // The free time the passes and the dependants' order left.
    const ZQDateSet& free_left() const { return m_free; }
    ZQDateSlot past_span() const;
    ZQDateSlot future_span() const;

private:
    void init(const ZQDateSet* freeTime, const ZQPtrArray<TimeRequest>& requests);
    [[nodiscard]] int latest_starts(ZQDateSet& free);
    [[nodiscard]] int place_repeating(ZQDateSet& free);
    [[nodiscard]] int replace_repeating(ZQDateSet& free);
    [[nodiscard]] int place_others(ZQDateSet& free);
    [[nodiscard]] int resolve_late(ZQDateSet& free);
    [[nodiscard]] int pull_forward(ZQDateSet& free);
    [[nodiscard]] int swap_three_weeks();
    [[nodiscard]] int swap_one_week();
    void final_dates();
    void final_dates_of(TimeRequest& request, const ZQDate& endOfToday) const;
    // The requests for a swap pass: those starting before the horizon's end
    // or due by it, most important first.
    std::vector<TimeRequest*> swap_list(const ZQDate& horizonEnd) const;

    int m_resource;
    std::string m_timeType;
    ZQDateSet m_pastTime;
    ZQDateSet m_currentTime;
    ZQDate m_start;
    ZQDateSlot m_range;
    std::vector<TimeRequest*> m_requests;
    // The free time the passes work on; after them, what they left.
    ZQDateSet m_free;
};

} // namespace ZQTarvel
