// Walks of an entry's subtree for the pages, reports and free-time
// calculation: children inside a period, the busy time a resource has in
// the subtree, and the report totals.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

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

namespace {

// An occurrence that began before the window may still reach into it: the
// walk over a repeat starts this much earlier, or by the item's own length.
const ZQDuration OccurrenceReach(8 * 24 * 3600);

// A real moment, not unset nor the start or end of time.
bool ordinary(const ZQDate& date)
{
    return date.is_valid() && !date.is_start_of_time() && !date.is_end_of_time();
}

void add_busy(ZQDateSet& busy, const ZQDateSlot& slot, const ZQDateSlot& within)
{
    if (slot.start() < within.end() && slot.end() > within.start())
        busy.add_bulk(slot, -1);
}

void add_sessions(ZQDateSet& busy, const ZQDateSet& sessions, int resource, const ZQDateSlot& within)
{
    for (int i = 0; i < sessions.count(); ++i) {
        const ZQDateSetEntry* session = sessions.entry(i);
        if (resource < 0 || session->tag() == resource)
            add_busy(busy, session->slot(), within);
    }
}

} // namespace

ZQDateSlot ZuvorEntry::busy_window(const ZQDateSet& free)
{
    ZQDate end = free.last_end();
    // Entries of several tags may overlap: the last one need not end last.
    for (int i = 0; i < free.count(); ++i)
        if (free.entry(i)->end() > end)
            end = free.entry(i)->end();
    return ZQDateSlot(free.first_start(), end, true);
}

int ZuvorEntry::subtract_busy_time(ZQDateSet& free, const ZQDateSlot& period, int resource,
                                   bool withRecorded) const
{
    if (free.count() == 0)
        return ZQErrC_ok;
    ZQDateSet busy;
    ZQ_CHECK(collect_busy_time(busy, period, busy_window(free), resource, withRecorded));
    ZQ_CHECK(busy.commit_bulk());
    free.subtract_set(busy);
    return ZQErrC_ok;
}

int ZuvorEntry::collect_busy_time(ZQDateSet& busy, const ZQDateSlot& period, const ZQDateSlot& within,
                                  int resource, bool withRecorded) const
{
    for (int i = 0; i < child_count(); ++i)
        if (const ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->collect_busy_time(busy, period, within, resource, withRecorded));
    if (withRecorded)
        add_sessions(busy, get_spent().get_sessions(), resource, within);
    if (child_count() > 0)
        return ZQErrC_ok;
    add_sessions(busy, get_plan().get_planned(), resource, within);
    const EntryProperties& props = get_properties();
    if (kind_letter() != ZQKindEvent || props.get_time_type_id() != TimeTypeBlocking)
        return ZQErrC_ok;
    if (resource >= 0 && props.get_resource_id() != resource)
        return ZQErrC_ok;
    const ZQDateSlot& own = get_time().get_time_slot();
    add_busy(busy, own, within);
    if (get_repeat_rule().is_repeating()) {
        // Only the occurrences that can touch the window are worked out.
        ZQDuration reach = OccurrenceReach;
        if (ordinary(own.start()) && ordinary(own.end()) && reach < own.end() - own.start())
            reach = own.end() - own.start();
        ZQDateSlot walk = period;
        const ZQDate& first = within.start();
        if (ordinary(first) && walk.start() < first - reach)
            walk.set_start(first - reach);
        if (within.end() < walk.end())
            walk.set_end(within.end());
        if (!(walk.start() < walk.end()))
            return ZQErrC_ok;
        std::vector<ZQDateSlot> occurrences;
        ZQ_CHECK(get_repeat().occurrences_in(walk, occurrences));
        for (const ZQDateSlot& slot : occurrences)
            add_busy(busy, slot, within);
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
        total = planned_time_in_slot(period, resource, SlotTime::Alone | SlotTime::Planned | SlotTime::Predicted);
    else
        return ZQErrC_ok;
    for (int i = 0; i < child_count(); ++i)
        if (const ZuvorEntry* child = get_child(i))
            total += child->get_time_query();
    set_time_query(total);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
