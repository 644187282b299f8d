#pragma once
// One planning pass over the whole zuvor: a time request for every
// occurrence of every open leaf task and appointment in the planning window,
// linked by the tasks' dependencies, their dates propagated along the links,
// one request set per resource and time type allocated in turn, and the
// results written into the entries' plans. It owns the requests and sets.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/TimeRequestSet.h"

#include <map>
#include <ostream>
#include <vector>

namespace ZQTarvel {

class TimeRequest;
class Zuvor;
class ZuvorEntry;

class TimeAllocator
{
public:
    TimeAllocator();
    TimeAllocator(const TimeAllocator&) = delete;
    TimeAllocator& operator=(const TimeAllocator&) = delete;
    virtual ~TimeAllocator();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Window, plan start, requests, free time, dependencies and sets.
    [[nodiscard]] int build(Zuvor& zuvor);
    // Date propagation, then each set's passes, then every dependant put
    // after what it depends on; the stop check is asked after the
    // propagation and between the passes.
    [[nodiscard]] int allocate(Zuvor& zuvor, const PlanStopCheck& stop);
    // The results into the plans of the entries that still exist.
    int write_back(Zuvor& zuvor);

    // The current time plus 90 seconds with the seconds cleared.
    static ZQDate plan_start_for(const ZQDate& now);

    const ZQPtrArray<TimeRequest>& requests() const { return m_request; }
    TimeRequest* find_request(int id) const;
    const ZQPtrArray<TimeRequestSet>& sets() const { return m_sets; }
    const ZQDateSlot& window() const { return m_window; }
    const ZQDate& plan_start() const { return m_planStart; }

private:
    [[nodiscard]] int add_requests(Zuvor& zuvor, ZuvorEntry& entry, const ZQDate& windowEnd, int depth);
    int link_dependencies(Zuvor& zuvor);
    void propagate_dates();
    void propagate_due(TimeRequest& request, const ZQDate& date, int source, bool top);
    void propagate_start(TimeRequest& request, const ZQDate& date, int source, bool top);
    // The working time of a request: its set's current time, or none.
    const ZQDateSet& working_time(const TimeRequest& request) const;
    [[nodiscard]] int order_dependants();
    // The latest planned end among the request's predecessors (unset when
    // none has one) and the entry it belongs to.
    ZQDate predecessors_end(const TimeRequest& request, int& source) const;

    ZQPtrArray<TimeRequest> m_request;
    // By id: the ids are the numbers of creation.
    std::vector<TimeRequest*> m_requestById;
    ZQPtrArray<TimeRequestSet> m_sets;
    ZQDateSet m_freeNone;
    ZQDateSlot m_window;
    ZQDate m_planStart;
    ZQDate m_now;
};

} // namespace ZQTarvel
