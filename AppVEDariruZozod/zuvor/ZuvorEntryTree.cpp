// Walks of an entry's subtree for the pages, reports and free-time
// calculation: children inside a period, the busy time a resource has in
// the subtree, and the report totals.
#include "zuvor/ZuvorEntry.h"

#include "date/ZQDateRepeat.h"
#include "dateset/ZQDateSet.h"
#include "log/ZQError.h"
#include "zuvor/EntryPlan.h"
#include "zuvor/EntryProperties.h"
#include "zuvor/EntryRepeat.h"
#include "zuvor/EntrySpent.h"
#include "zuvor/EntryTime.h"
#include "zuvor/TimeType.h"

#include <vector>

namespace ZQTarvel {

bool zuvor_entry_starts_in(const ZuvorEntry& entry, const ZQDateSlot& period)
{
    const ZQDate& start = entry.get_time().get_calc_time_slot().start();
    return start >= period.start() && start <= period.end();
}

int ZuvorEntry::collect_children(const ZQDateSlot& period, ZQPtrArray<ZuvorEntry>& list, int sortType,
                                 int depth) const
{
    if (depth < 0)
        return ZQErrC_ok;
    for (int i = 0; i < child_count(); ++i) {
        ZuvorEntry* child = get_child(i);
        if (!child)
            continue;
        // A period from the start of time is the whole time, whatever its end.
        if (period.start().is_start_of_time() || zuvor_entry_starts_in(*child, period))
            list.add(child);
        // The descendants count by their own start, whether or not the child did.
        if (depth > 0)
            ZQ_CHECK(child->collect_children(period, list, ZuvorNoSort, depth - 1));
    }
    ZQ_CHECK(zuvor_entry_sort(list, sortType));
    return ZQErrC_ok;
}

int ZuvorEntry::subtract_busy_time(ZQDateSet& free, const ZQDateSlot& period, int resource,
                                   bool withRecorded) const
{
    for (int i = 0; i < child_count(); ++i)
        if (const ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->subtract_busy_time(free, period, resource, withRecorded));
    if (withRecorded)
        ZQ_CHECK(get_spent().subtract_sessions(free, resource));
    if (child_count() > 0)
        return ZQErrC_ok;
    get_plan().subtract_planned_from(free, resource);
    const EntryProperties& props = get_properties();
    if (kind_letter() != 'A' || props.get_time_type_id() != TimeTypeBlocking)
        return ZQErrC_ok;
    if (resource >= 0 && props.get_resource_id() != resource)
        return ZQErrC_ok;
    free.subtract(get_time().get_time_slot(), -1);
    if (get_repeat_rule().is_repeating()) {
        std::vector<ZQDateSlot> occurrences;
        ZQ_CHECK(get_repeat().occurrences_in(period, occurrences));
        for (const ZQDateSlot& slot : occurrences)
            free.subtract(slot, -1);
    }
    return ZQErrC_ok;
}

int ZuvorEntry::compute_time_query(int mode, const ZQDateSlot& period, int resource)
{
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->compute_time_query(mode, period, resource));
    ZQDuration total;
    if (mode == 0)
        total = spent_in_slot(period, resource, true);
    else if (mode == 1)
        total = planned_time_in_slot(period, resource, true, true, true);
    else
        return ZQErrC_ok;
    for (int i = 0; i < child_count(); ++i)
        if (const ZuvorEntry* child = get_child(i))
            total += child->get_time_query();
    set_time_query(total);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
