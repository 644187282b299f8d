/*
 * Fills a calendar with the dated items of entries: one for an occurrence with a valid start and
 * one for a planned session with a valid start. A filter inside fill_calendar drops entries by
 * cheap tests first, then reads the shared texts once per entry and makes its items. Entries come
 * either from the caller's candidate list or from a walk over the zuvor's objects. The zuvor's own
 * calendar and that of the resource are merged after them, and sorting follows once all items are
 * in. The reporters are then rebuilt from the settings.
 */
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/PlanReport.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/SpentReport.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace {

// Picks the view type handed to the calendar item. An open task gives 3 if it can be started and 1
// if not, while a completed one gives 0. A completed event still gives 1, and a journal entry with
// children gives 0.
int calendar_view_type(const ZuvorEntry& entry)
{
    switch (entry.kind_letter()) {
    case ZQKindEvent:
        return entry.is_complete() ? 1 : 3;
    case ZQKindJournal:
        return entry.child_count() == 0 ? 3 : 0;
    case ZQKindTask:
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

// The calendar drops items whose start is not a date; most entries have
// none, so they are passed over before any of their item's values is made.
int ZuvorDisplay::fill_calendar(ZQCalendar& calendar, const ZQIdList& selected, int resourceId,
                                const std::vector<const ZuvorEntry*>* candidates) const
{
    Zuvor& zuvor = *m_zuvor;
    ZQDateSlot span;
    span.set_end_of_time();
    const bool allInstances = zuvor.get_settings().display_slots();
    // Searched once per shown entry: sorted numbers, as the list matches any sequence and group.
    std::vector<int> selectedIds = selected.ids();
    // The binary_search below needs ascending order: a selection of 9, 3, 5 becomes 3, 5, 9 here.
    std::sort(selectedIds.begin(), selectedIds.end());
    // One buffer serves all entries and is emptied for each; otherwise an entry that may not occur
    // would be given the slots of the one before.
    std::vector<ZQDateSlot> spans;
    const auto add_items = [&](const ZuvorEntry* entry) {
        // The kinds and the plan first: they rule out most entries, and
        // each read of another part of an entry is a cache miss.
        if (!entry || !entry->calendar_candidate())
            return;
        const bool mayOccur = entry->may_occur();
        const ZQDateSet& planned = entry->get_plan().get_planned();
        spans.clear();
        if (mayOccur)
            entry->occurrences_in_range(spans, resourceId, span,
                                        zq_flag_if(allInstances, Occurrences::AllAppointments) | zq_flag_if(allInstances, Occurrences::AllTasks));
        const bool anyOccurrence = std::any_of(spans.begin(), spans.end(),
                                               [](const ZQDateSlot& s) { return s.start().is_valid(); });
        bool anyPlanned = false;
        for (int k = 0; k < planned.count() && !anyPlanned; ++k)
            anyPlanned = planned.entry(k)->slot().start().is_valid();
        if (!anyOccurrence && !anyPlanned)
            return;
        const bool highlighted = std::binary_search(selectedIds.begin(), selectedIds.end(), entry->id());
        const int rank = entry_sort_rank(*entry, 0);
        const std::string& summary = entry->summary();
        const std::string& text = entry->text();
        if (anyOccurrence) {
            const ZQId id = entry->make_id(-1);
            const std::string group = entry_group_name(*entry);
            const int order = entry_group_order(*entry);
            const int viewType = calendar_view_type(*entry);
            // k stays the position in spans: if only slots 0 and 2 have a valid start, entry_image
            // still gets 0 and 2.
            for (std::size_t k = 0; k < spans.size(); ++k)
                if (spans[k].start().is_valid())
                    calendar.add_entry(new ZQCalendarEntry(id, entry->kind_letter(), rank,
                                                           entry_image(*entry, resourceId, static_cast<int>(k)),
                                                           summary, text, spans[k], group, viewType, order,
                                                           highlighted));
        }
        if (anyPlanned) {
            const std::string image = kind_image('p');
            const std::string group = PlannedTimeGroup;
            // The sub-item id is built from the index in the planned set, so skipping an undated
            // session does not renumber those after it.
            for (int k = 0; k < planned.count(); ++k)
                if (planned.entry(k)->slot().start().is_valid())
                    calendar.add_entry(new ZQCalendarEntry(ZQId(entry->id(), zuvor_sub_item_id(k, 'p'), -1), 'p',
                                                           rank, image, summary, text, planned.entry(k)->slot(),
                                                           group, 3, PlannedTimeOrder, highlighted));
        }
    };
    // A null list means all objects; an empty one adds no entry items, though the calendars below
    // are still merged.
    if (candidates) {
        for (const ZuvorEntry* entry : *candidates)
            add_items(entry);
    } else {
        for (int i = 0; i < zuvor.object_count(); ++i) {
            // The walk waits on memory, one entry after another, unless asked ahead.
            ZuvorEntry::prefetch_calendar_after(zuvor, i);
            add_items(ZuvorEntry::of_object(zuvor.object_at(i)));
        }
    }

    ZQ_CHECK(zuvor.get_calendar().add_to_calendar(&calendar));
    // An unknown resource is no error here: only its calendar is left out.
    if (const Resource* resource = zuvor.find_resource(resourceId))
        ZQ_CHECK(resource->get_calendar().add_to_calendar(&calendar));

    ZQ_CHECK(calendar.sort());
    // Runs even with plans switched off, so that reporters from an earlier fill neither linger nor
    // double up.
    calendar.clear_reporters();
    if (zuvor.get_settings().display_plans()) {
        calendar.add_reporter(new SpentReport(m_zuvor, resourceId, "Time Spent", kind_image(ZQKindPerson)));
        calendar.add_reporter(new PlanReport(m_zuvor, resourceId, "Time Planned", kind_image(ZQKindPerson)));
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
