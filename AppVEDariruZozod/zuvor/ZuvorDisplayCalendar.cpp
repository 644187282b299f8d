#include "zuvor/ZuvorDisplay.h"

#include "calendar/ZQCalendar.h"
#include "calendar/ZQCalendarEntry.h"
#include "dateset/ZQDateSet.h"
#include "log/ZQError.h"
#include "object/ZQIdList.h"
#include "zuvor/EntryPlan.h"
#include "zuvor/PlanReport.h"
#include "zuvor/Resource.h"
#include "zuvor/ResourceCalendar.h"
#include "zuvor/SpentReport.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorEntry.h"
#include "zuvor/ZuvorSettings.h"

#include <vector>

namespace ZQTarvel {

namespace {

int calendar_view_type(const ZuvorEntry& entry)
{
    switch (entry.kind_letter()) {
    case 'A':
        return entry.is_complete() ? 1 : 3;
    case 'J':
        return entry.child_count() == 0 ? 3 : 0;
    case 'T':
        if (entry.is_complete())
            return 0;
        return entry.is_startable() ? 3 : 1;
    default:
        return 3;
    }
}

const char* const PlannedTimeGroup = "Planned Time";
const int PlannedTimeOrder = 25;

} // namespace

int ZuvorDisplay::fill_calendar(ZQCalendar& calendar, const ZQIdList& selected, int resourceId) const
{
    Zuvor& zuvor = *m_zuvor;
    ZQDateSlot span;
    span.set_end_of_time();
    const bool allInstances = zuvor.get_settings().display_slots();
    std::vector<ZQDateSlot> spans;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!entry || entry->state() == 'D')
            continue;
        const bool highlighted = selected.contains_id(entry->id());
        const ZQId id = entry->make_id(-1);
        const int rank = entry_sort_rank(*entry, 0);
        const std::string group = entry_group_name(*entry);
        const int order = entry_group_order(*entry);
        const int viewType = calendar_view_type(*entry);
        spans.clear();
        entry->occurrences_in_range(spans, resourceId, span, allInstances, allInstances);
        for (std::size_t k = 0; k < spans.size(); ++k)
            calendar.add_entry(new ZQCalendarEntry(id, entry->kind_letter(), rank,
                                                   entry_image(*entry, resourceId, static_cast<int>(k)),
                                                   entry->summary(), entry->text(), spans[k], group, viewType, order,
                                                   highlighted));
        const ZQDateSet& planned = entry->get_plan().get_planned();
        for (int k = 0; k < planned.count(); ++k)
            calendar.add_entry(new ZQCalendarEntry(ZQId(entry->id(), zuvor_sub_item_id(k, 'p'), -1), 'p', rank,
                                                   kind_image('p'), entry->summary(), entry->text(),
                                                   planned.entry(k)->slot(), PlannedTimeGroup, 3, PlannedTimeOrder,
                                                   highlighted));
    }

    ZQ_CHECK(zuvor.get_calendar().add_to_calendar(&calendar));
    if (const Resource* resource = zuvor.find_resource(resourceId))
        ZQ_CHECK(resource->get_calendar().add_to_calendar(&calendar));

    ZQ_CHECK(calendar.sort());
    calendar.clear_reporters();
    if (zuvor.get_settings().display_plans()) {
        calendar.add_reporter(new SpentReport(m_zuvor, resourceId, "Time Spent", kind_image('P')));
        calendar.add_reporter(new PlanReport(m_zuvor, resourceId, "Time Planned", kind_image('P')));
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
