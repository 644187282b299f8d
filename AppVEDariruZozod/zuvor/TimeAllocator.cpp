#include "AppVEDariruZozod/zuvor/TimeAllocator.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

namespace {

// Occurrences one pass expands per rule at most.
const int OccurrenceLimit = 10000;
// Entry trees and dependency chains deeper than this are not followed.
const int MaxDepth = 10000;
// Walks that give out time given back for the dependants' order, at most.
const int MaxFillWalks = 32;

// The zuvor's entries by id, gathered in one walk over the store: the
// per-request lookups of a pass are many.
class EntryIndex
{
public:
    explicit EntryIndex(const Zuvor& zuvor)
    {
        m_entries.reserve(static_cast<std::size_t>(zuvor.object_count()));
        for (int i = 0; i < zuvor.object_count(); ++i)
            if (ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
                m_entries.emplace(entry->id(), entry);
    }
    ZuvorEntry* find(int id) const
    {
        const auto it = m_entries.find(id);
        return it == m_entries.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<int, ZuvorEntry*> m_entries;
};

// A task's window from its start-after to its due date, each the window's
// bound when not set; any other kind's time slot.
ZQDateSlot occurrence_item(const ZuvorEntry& entry, const ZQDateSlot& window)
{
    if (entry.kind_letter() != ZQKindTask)
        return entry.get_time().get_calc_time_slot();
    ZQDate start = entry.get_due().get_start_after();
    ZQDate due = entry.get_due().get_due();
    if (!start.is_valid())
        start = window.start();
    if (!due.is_valid())
        due = window.end();
    return ZQDateSlot(start, due, false);
}

} // namespace

TimeAllocator::TimeAllocator() {}

TimeAllocator::~TimeAllocator()
{
    // The sets refer to the requests: they go first.
    m_sets.clear();
    m_requestById.clear();
    m_request.clear();
}

ZQDate TimeAllocator::plan_start_for(const ZQDate& now)
{
    ZQDateDetails details(now, ZONE_KEEP);
    details.m_second += 90;
    details.normalise();
    details.m_second = 0;
    details.m_micro = 0;
    return details.to_date(ZONE_KEEP);
}

TimeRequest* TimeAllocator::find_request(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < m_requestById.size() ? m_requestById[static_cast<std::size_t>(id)]
                                                                          : nullptr;
}

int TimeAllocator::build(Zuvor& zuvor)
{
    ZQ_TRY
    {
        zuvor.get_settings().get_lookahead_slot(m_window, false);
        m_now = date_now();
        m_planStart = plan_start_for(m_now);
        ZQDateRepeat::set_window(ZQDateSlot(m_now, m_window.end(), false), OccurrenceLimit);

        const ZQDBContainer<ZuvorEntry>& roots = zuvor.root_entries();
        for (int i = 0; i < roots.count(); ++i)
            if (ZuvorEntry* entry = roots.get(i))
                ZQ_CHECK(add_requests(zuvor, *entry, m_window.end(), 0));

        ZQ_CHECK(zuvor.compute_free_time(m_window.start(), m_window.end()));

        time_request_sort(m_request, &time_request_by_priority);
        ZQ_CHECK(link_dependencies(zuvor));

        const ZQDBContainer<TimeType>& types = zuvor.time_types();
        if (types.count() > 0) {
            const ZQDBContainer<Resource>& resources = zuvor.resources();
            for (int r = 0; r < resources.count(); ++r) {
                const Resource* resource = resources.get(r);
                if (!resource)
                    continue;
                for (int t = 0; t < types.count(); ++t) {
                    const TimeType* type = types.get(t);
                    if (type)
                        m_sets.add(new TimeRequestSet(*resource, type->name(), m_request, m_planStart, m_window));
                }
            }
        }
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int TimeAllocator::add_requests(Zuvor& zuvor, ZuvorEntry& entry, const ZQDate& windowEnd, int depth)
{
    if (depth > MaxDepth)
        return ZQErrC_ok;
    entry.reset_plan(false);
    if (entry.child_count() > 0) {
        for (int i = 0; i < entry.child_count(); ++i)
            if (ZuvorEntry* child = entry.get_child(i))
                ZQ_CHECK(add_requests(zuvor, *child, windowEnd, depth + 1));
        return ZQErrC_ok;
    }
    const char kind = entry.kind_letter();
    if (!((kind == ZQKindTask && !entry.is_complete()) || kind == ZQKindEvent))
        return ZQErrC_ok;

    ZQDateRepeat& rule = entry.repeat();
    ZQ_CHECK(rule.build_slots(true, occurrence_item(entry, m_window), &entry));
    int workMode = 0;
    int workId = 0;
    rule.work_rule(workMode, workId);
    // Rules that repeat within a day on working days only may skip a day.
    const bool mandatory = !(rule.average_days() < 1.0 && workMode != 0);
    const std::vector<ZQDateSlot>& occurrences = rule.cached_slots();
    for (std::size_t k = 0; k < occurrences.size(); ++k) {
        TimeRequest* request = new TimeRequest(m_request.count());
        m_request.add(request);
        const std::size_t at = static_cast<std::size_t>(request->id());
        if (m_requestById.size() <= at)
            m_requestById.resize(at + 1, nullptr);
        m_requestById[at] = request;
        ZQ_CHECK(request->set_from_entry(&zuvor, entry, static_cast<int>(k), occurrences[k], mandatory));
    }
    return ZQErrC_ok;
}

int TimeAllocator::link_dependencies(Zuvor& zuvor)
{
    time_request_sort(m_request, &time_request_by_due);
    // The positions of each entry's requests, ascending.
    std::unordered_map<int, std::vector<int>> positions;
    for (int i = 0; i < m_request.count(); ++i)
        positions[m_request[i]->entry_id()].push_back(i);

    const EntryIndex entries(zuvor);
    for (int i = 0; i < m_request.count(); ++i) {
        TimeRequest* r = m_request[i];
        const ZuvorEntry* entry = entries.find(r->entry_id());
        if (!entry)
            continue;
        for (int predecessor : entry->get_depend().get_full_depend()) {
            const auto found = positions.find(predecessor);
            if (found == positions.end())
                continue;
            const std::vector<int>& at = found->second;
            TimeRequest* q = nullptr;
            // The nearest one before in due order...
            auto it = std::lower_bound(at.begin(), at.end(), i);
            if (it != at.begin())
                q = m_request[*(it - 1)];
            // ...else the first later one that starts before this one is due.
            if (!q) {
                for (auto later = std::upper_bound(at.begin(), at.end(), i); later != at.end(); ++later) {
                    TimeRequest* candidate = m_request[*later];
                    if (!candidate->start_after().is_valid() || !r->due().is_valid() ||
                        candidate->start_after() < r->due()) {
                        q = candidate;
                        break;
                    }
                }
            }
            if (!q)
                continue;
            r->add_depend(q->id());
            q->add_rdepend(r->id());
        }
    }
    return ZQErrC_ok;
}

const ZQDateSet& TimeAllocator::working_time(const TimeRequest& request) const
{
    const TimeRequestSet* set = request.get_set();
    return set ? set->current_time() : m_freeNone;
}

int TimeAllocator::allocate(Zuvor& zuvor, const PlanStopCheck& stop)
{
    ZQ_TRY
    {
        propagate_dates();
        if (stop && stop())
            return ZQErrC_ok;
        for (TimeRequest* r : m_request)
            r->set_allocated(false);
        // Once asked to stop, the later sets and the ordering need not ask again.
        bool stopped = false;
        const PlanStopCheck watch = [&stop, &stopped]() {
            stopped = stopped || (stop && stop());
            return stopped;
        };
        for (TimeRequestSet* set : m_sets)
            ZQ_CHECK(set->allocate(watch));
        if (!stopped)
            ZQ_CHECK(order_dependants());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

void TimeAllocator::propagate_dates()
{
    for (TimeRequest* r : m_request)
        r->set_allocated(false);
    for (TimeRequest* r : m_request)
        if (r->duration() > ZQDuration::ZERO && r->due().is_valid())
            r->set_must_start(working_time(*r).date_before(r->due(), r->duration()));
    for (TimeRequest* r : m_request) {
        propagate_due(*r, r->due(), r->entry_id(), true);
        propagate_start(*r, r->start_after(), r->entry_id(), true);
    }
}

namespace {

// Depth of the propagation under way; a longer chain is not followed.
thread_local int t_depth = 0;

struct DepthGuard {
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
    bool too_deep() const { return t_depth > MaxDepth; }
};

} // namespace

void TimeAllocator::propagate_due(TimeRequest& r, const ZQDate& date, int source, bool top)
{
    const DepthGuard guard;
    if (guard.too_deep())
        return;
    if (r.entry_type() == ZQKindEvent) {
        // An appointment keeps its own dates and passes its start back.
        for (int id : r.depend())
            if (TimeRequest* p = find_request(id))
                propagate_due(*p, r.start_after(), r.entry_id(), false);
        return;
    }
    if (!date.is_valid())
        return;
    if (!r.due().is_valid() || r.due() > date) {
        r.set_due(date, source);
        r.set_must_start(working_time(r).date_before(date, r.duration()));
    } else if (!top) {
        return;
    }
    for (int id : r.depend())
        if (TimeRequest* p = find_request(id))
            propagate_due(*p, r.must_start(), r.entry_id(), false);
}

void TimeAllocator::propagate_start(TimeRequest& r, const ZQDate& date, int source, bool top)
{
    const DepthGuard guard;
    if (guard.too_deep())
        return;
    if (r.entry_type() == ZQKindEvent) {
        for (int id : r.rdepend())
            if (TimeRequest* s = find_request(id))
                propagate_start(*s, r.due(), r.entry_id(), false);
        return;
    }
    // Work cannot start in the past.
    const ZQDate from = date.is_valid() && !(date < m_now) ? date : m_now;
    bool changed = top;
    if (date.is_valid() && (!r.start_after().is_valid() || r.start_after() < date)) {
        r.set_start_after(date, source);
        changed = true;
    }
    if (!changed)
        return;
    const ZQDate finish = working_time(r).date_after(from, r.duration());
    for (int id : r.rdepend())
        if (TimeRequest* s = find_request(id))
            propagate_start(*s, finish, r.entry_id(), false);
}

namespace {

bool starts_before(const TimeRequest& r, const ZQDate& date)
{
    return r.allocated().count() > 0 && date.is_valid() && r.allocated().first_start() < date;
}

// Work that found no time in the window (an appointment keeps its own slot).
bool left_without_time(const TimeRequest& r)
{
    return r.entry_type() != ZQKindEvent && r.duration() > ZQDuration::ZERO && r.allocated().count() == 0;
}

} // namespace

ZQDate TimeAllocator::predecessors_end(const TimeRequest& r, int& source) const
{
    ZQDate latest;
    source = -1;
    for (int id : r.depend()) {
        const TimeRequest* p = find_request(id);
        if (!p)
            continue;
        const ZQDate end = p->planned_end();
        if (end.is_valid() && (!latest.is_valid() || end > latest)) {
            latest = end;
            source = p->entry_id();
        }
    }
    return latest;
}

// The sets' passes place each request without looking at when the requests
// it depends on were placed, and a set of one resource knows nothing of the
// others. Taken in dependency order, the most important ready request
// first (as the passes take them), a request that starts before one of its
// predecessors ends gives its time back; the predecessors are pulled
// forward into what is free, which ends none of them later, and the request
// is placed forward from their end. A request that waits for one left
// without time in the window gets none either, so that nothing is planned
// ahead of what it waits for. Requests left untouched keep the passes'
// plan; a request on a cycle never becomes ready and keeps it too.
//
// Time given back this way would stay idle while other requests are short
// of theirs: further walks in the same order offer it to every request short
// of its time that waits for none left without any, forward from where its
// predecessors end, until a walk gives nothing back.
int TimeAllocator::order_dependants()
{
    const std::size_t count = static_cast<std::size_t>(m_request.count());
    // By id (the ids are the numbers of creation): the request, its place in
    // the list, how many of its predecessors are not yet taken, when it was
    // taken, and the start-after date the propagation gave it.
    std::vector<TimeRequest*> byId(count, nullptr);
    std::vector<int> position(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        TimeRequest* r = m_request[static_cast<int>(i)];
        if (r->id() >= 0 && static_cast<std::size_t>(r->id()) < count) {
            byId[static_cast<std::size_t>(r->id())] = r;
            position[static_cast<std::size_t>(r->id())] = static_cast<int>(i);
        }
    }
    const auto slot = [](const TimeRequest& r) { return static_cast<std::size_t>(r.id()); };
    std::vector<int> predecessors(count, 0);
    bool linked = false;
    for (TimeRequest* r : byId)
        if (r)
            for (int id : r->depend())
                if (find_request(id)) {
                    ++predecessors[slot(*r)];
                    linked = true;
                }
    if (!linked)
        return ZQErrC_ok;
    std::vector<int> taken(count, -1);
    std::vector<std::pair<ZQDate, int>> propagated(count);
    for (TimeRequest* r : byId)
        if (r)
            propagated[slot(*r)] = {r->start_after(), r->start_source()};

    // The propagated start-after date, or the predecessors' end when later:
    // a predecessor pulled forward lowers it again.
    const auto start_for = [&](const TimeRequest& r, int& source) {
        const ZQDate end = predecessors_end(r, source);
        const std::pair<ZQDate, int>& own = propagated[slot(r)];
        if (end.is_valid() && (!own.first.is_valid() || own.first < end))
            return end;
        source = own.second;
        return own.first;
    };
    const auto place_again = [&](TimeRequest& r) {
        int source = -1;
        const ZQDate from = start_for(r, source);
        r.set_start_after(from, source);
        ZQ_CHECK(r.get_set()->give_back(r));
        ZQ_CHECK(r.get_set()->place_forward(r));
        return ZQErrC_ok;
    };
    // Whether the request's set has time left that the request could take.
    const auto could_take = [&](const TimeRequest& r) {
        int source = -1;
        const ZQDate from = start_for(r, source);
        const TimeRequestSet& set = *r.get_set();
        const ZQDate end = set.range().end();
        if (from.is_valid() && !(from < end))
            return false;
        const ZQDate start = from.is_valid() && set.plan_start() < from ? from : set.plan_start();
        return set.free_left().overlaps(ZQDateSlot(start, end, false), -1);
    };

    // The most important first, then in the order of the request list.
    const auto later = [&](int a, int b) {
        const TimeRequest* ra = byId[static_cast<std::size_t>(a)];
        const TimeRequest* rb = byId[static_cast<std::size_t>(b)];
        if (ra->priority() != rb->priority())
            return ra->priority() < rb->priority();
        return position[static_cast<std::size_t>(a)] > position[static_cast<std::size_t>(b)];
    };
    std::vector<TimeRequest*> earlier;
    // One walk; with fill, requests short of their time take what is free.
    // Answers through gaveBack whether some request gave time back for good.
    const auto walk = [&](bool fill, bool& gaveBack) {
        std::vector<int> waiting(predecessors);
        std::priority_queue<int, std::vector<int>, decltype(later)> ready(later);
        for (TimeRequest* r : byId)
            if (r && waiting[slot(*r)] == 0)
                ready.push(r->id());
        int next = 0;
        while (!ready.empty()) {
            TimeRequest* r = byId[static_cast<std::size_t>(ready.top())];
            ready.pop();
            taken[slot(*r)] = next++;
            int source = -1;
            bool waitsForNone = false;
            for (int id : r->depend())
                if (const TimeRequest* p = find_request(id))
                    waitsForNone = waitsForNone || left_without_time(*p);
            const ZQDuration had = r->allocated().total_duration();
            if (r->get_set() && waitsForNone) {
                if (r->allocated().count() > 0) {
                    ZQ_CHECK(r->get_set()->leave_out(*r));
                    gaveBack = true;
                }
            } else if (r->get_set() && starts_before(*r, predecessors_end(*r, source))) {
                ZQ_CHECK(r->get_set()->give_back(*r));
                earlier.clear();
                for (int id : r->depend())
                    if (TimeRequest* p = find_request(id))
                        if (p->get_set() && p->allocated().count() > 0)
                            earlier.push_back(p);
                std::sort(earlier.begin(), earlier.end(), [&](const TimeRequest* a, const TimeRequest* b) {
                    return taken[slot(*a)] < taken[slot(*b)];
                });
                // Forward from a date not after its first session a predecessor
                // can only end earlier, so what follows it stays in order.
                for (TimeRequest* p : earlier)
                    if (!starts_before(*p, start_for(*p, source)))
                        ZQ_CHECK(place_again(*p));
                ZQ_CHECK(place_again(*r));
                gaveBack = gaveBack || r->allocated().total_duration() < had;
            } else if (fill && r->get_set() && r->duration() > ZQDuration::ZERO && !r->is_allocated() &&
                       could_take(*r)) {
                ZQ_CHECK(place_again(*r));
                gaveBack = gaveBack || r->allocated().total_duration() < had;
            }
            for (int id : r->rdepend())
                if (id >= 0 && static_cast<std::size_t>(id) < count && byId[static_cast<std::size_t>(id)] &&
                    --waiting[static_cast<std::size_t>(id)] == 0)
                    ready.push(id);
        }
        return ZQErrC_ok;
    };

    bool gaveBack = false;
    ZQ_CHECK(walk(false, gaveBack));
    // Each walk after the first gives out what the one before gave back,
    // the most important first; what a walk gives back waits for the next.
    for (int round = 0; gaveBack && round < MaxFillWalks; ++round) {
        gaveBack = false;
        ZQ_CHECK(walk(true, gaveBack));
    }
    return ZQErrC_ok;
}

int TimeAllocator::write_back(Zuvor& zuvor)
{
    const EntryIndex entries(zuvor);
    for (TimeRequest* r : m_request) {
        ZuvorEntry* entry = entries.find(r->entry_id());
        if (!entry)
            continue;
        entry->get_plan().add_prediction(r->planned_start(), r->must_start(), r->allocated(), r->start_after(),
                                         r->start_source(), r->due(), r->due_source(), r->pre_time());
    }
    return ZQErrC_ok;
}

std::ostream& TimeAllocator::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeAllocator", stream, indent);
    for (int i = 0; i < m_request.count(); ++i)
        m_request[i]->dump(d.section("m_request", i), indent + 1);
    return stream;
}

} // namespace ZQTarvel
