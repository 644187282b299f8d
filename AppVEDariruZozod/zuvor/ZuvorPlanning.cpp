// The zuvor's planning stages over all of its resources and entries.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeAllocator.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZQTarvel {

namespace {

// The spans an appointment occupies: its occurrences when its rule holds
// any, else its time slot.
void appointment_slots(const ZuvorEntry& entry, std::vector<ZQDateSlot>& out)
{
    // The caller hands in the same vector for one entry after another, so the previous entry's
    // spans must go first.
    out.clear();
    const std::vector<ZQDateSlot>& occurrences = entry.repeat().cached_slots();
    // Either the cached occurrences or the calculated slot is used, not both. A weekly appointment
    // with three cached occurrences gives three spans; one without a cached occurrence gives
    // exactly one.
    if (!occurrences.empty())
        out = occurrences;
    else
        out.push_back(entry.get_time().get_calc_time_slot());
}

} // namespace

namespace {

// The entries that shape one resource's free time, in the store's order.
struct ResourceEntries {
    // Both lists borrow pointers from the store, so they hold only as long as its entries stay in
    // place. They are filled and used up within one call.
    std::vector<const ZuvorEntry*> appointments;
    std::vector<const ZuvorEntry*> tasks;
};

// An event of the free time type takes no time and is dropped here, as is a task without planned
// sessions. Entries of other kinds do not touch the free time at all.
void sort_in(const ZuvorEntry& entry, ResourceEntries& into)
{
    const char kind = entry.kind_letter();
    if (kind == ZQKindEvent && entry.get_properties().get_time_type_id() != TimeTypeFree)
        into.appointments.push_back(&entry);
    else if (kind == ZQKindTask && entry.get_plan().get_planned().count() > 0)
        into.tasks.push_back(&entry);
}

// Takes the entries' time out of the free time the resource's calendar gave.
[[nodiscard]] int take_entries_time(Zuvor& zuvor, Resource& resource, const ResourceEntries& entries)
{
    // This edits the resource's own group in place, so it must run once on freshly computed
    // calendar time. The order counts: appointments out, their own type's share back in, then
    // planned sessions out. A session planned inside an appointment's time is therefore still
    // removed at the end.
    ZQDateSetGroup& group = resource.get_date_set_group();
    const int id = resource.id();

    // An appointment takes its time from every time type...
    std::vector<ZQDateSlot> spans;
    ZQDateSet blocking;
    for (const ZuvorEntry* entry : entries.appointments) {
        appointment_slots(*entry, spans);
        for (const ZQDateSlot& slot : spans)
            blocking.add_bulk(slot, -1);
    }
    // The spans are gathered unsorted and joined here in one go; the subtraction needs the
    // finished set.
    ZQ_CHECK(blocking.commit_bulk());
    ZQ_CHECK(group.subtract_set(blocking));

    // ...and gives it back to its own time type, unless it only blocks.
    for (const ZuvorEntry* entry : entries.appointments) {
        // Subtracting from the whole group also removed the time from the type the appointment
        // belongs to. Example: an appointment from 10 to 12 leaves a gap there in every type, and
        // afterwards 10 to 12 is offered again under its own type only.
        const int type = entry->get_properties().get_time_type_id();
        if (type == TimeTypeBlocking)
            continue;
        const TimeType* timeType = time_type_find(&zuvor, type);
        const std::string name = timeType ? timeType->name() : std::string();
        // The same helper as in the first loop, so exactly the spans that were taken out are the
        // ones given back.
        appointment_slots(*entry, spans);
        for (const ZQDateSlot& slot : spans)
            ZQ_CHECK(group.add_slot(slot, id, name, true));
    }
    // The returned slots were added in bulk. They have to be joined into the sets before the
    // planned sessions are subtracted, or that step would miss them.
    ZQ_CHECK(group.commit_bulk());

    // Time the user locked into tasks is not offered again.
    ZQDateSet locked;
    for (const ZuvorEntry* entry : entries.tasks) {
        const ZQDateSet& planned = entry->get_plan().get_planned();
        for (int k = 0; k < planned.count(); ++k)
            locked.add_bulk(planned.entry(k)->slot(), -1);
    }
    ZQ_CHECK(locked.commit_bulk());
    ZQ_CHECK(group.subtract_set(locked));
    return ZQErrC_ok;
}

// The calculated resources of the subtree's entries, with repeats.
void collect_resource_ids(const ZuvorEntry& entry, std::vector<int>& ids)
{
    ids.push_back(entry.get_properties().get_resource_id());
    for (int i = 0; i < entry.child_count(); ++i)
        if (const ZuvorEntry* child = entry.get_child(i))
            collect_resource_ids(*child, ids);
}

} // namespace

// With a single person only the first resource in the container has its free time computed,
// however many are stored: 3 resources give 1, none gives 0. The calendar step and the entries
// step both loop up to this count, so they cover the same resources.
int Zuvor::free_time_resource_count() const
{
    const int count = resources().count();
    return get_settings().has_multiple_people() ? count : std::min(1, count);
}

// The calendar step must come first, because the entries' time is subtracted from what it leaves
// in each resource's group. The manager is told only once both steps have succeeded.
int Zuvor::compute_free_time(const ZQDate& from, const ZQDate& to)
{
    ZQ_CHECK(compute_calendar_free_time(from, to));
    ZQ_CHECK(take_entries_from_free_time());
    get_recalculate_mgr().note_free_time_of_all();
    return ZQErrC_ok;
}

int Zuvor::compute_calendar_free_time(const ZQDate& from, const ZQDate& to)
{
    const ZQDBContainer<Resource>& all = resources();
    const int count = free_time_resource_count();
    for (int i = 0; i < count; ++i)
        if (Resource* resource = all.get(i))
            ZQ_CHECK(resource->compute_free_time(from, to, &get_calendar(), this));
    return ZQErrC_ok;
}

// Expects compute_calendar_free_time to have just filled the groups. Running it a second time on
// the same groups would subtract from time that was already reduced.
int Zuvor::take_entries_from_free_time()
{
    const ZQDBContainer<Resource>& all = resources();
    const int count = free_time_resource_count();
    if (count == 0)
        return ZQErrC_ok;
    // One walk over the store sorts the entries out by resource.
    std::unordered_map<int, ResourceEntries> byResource;
    // A bucket is made up front for each resource in the count, even if it ends up empty. The walk
    // below only looks buckets up, so entries of other resources are passed over.
    for (int i = 0; i < count; ++i)
        if (const Resource* resource = all.get(i))
            byResource[resource->id()];
    // May be null, in which case no candidates are gathered. Otherwise this walk fills the list
    // along the way and saves another pass over the store.
    std::vector<const ZuvorEntry*>* candidates = calendar_candidates_to_note();
    for (int i = 0; i < object_count(); ++i) {
        // Each entry's lines are one wait on the memory after another otherwise.
        if (candidates)
            ZuvorEntry::prefetch_calendar_after(*this, i);
        else
            ZuvorEntry::prefetch_objects_after(*this, i);
        const ZuvorEntry* entry = ZuvorEntry::of_object(object_at(i));
        if (!entry)
            continue;
        // Noted before the resource lookup, so a candidate is kept even when its resource has no
        // bucket here.
        if (candidates && entry->calendar_candidate())
            candidates->push_back(entry);
        const auto found = byResource.find(entry->get_properties().get_resource_id());
        if (found != byResource.end())
            sort_in(*entry, found->second);
    }
    for (int i = 0; i < count; ++i)
        if (Resource* resource = all.get(i))
            ZQ_CHECK(take_entries_time(*this, *resource, byResource[resource->id()]));
    return ZQErrC_ok;
}

// The single-resource counterpart of compute_free_time: it filters the store by this resource's id
// instead of filling buckets, then does the same two steps in the same order. It gathers no
// calendar candidates.
int Zuvor::compute_resource_free_time(Resource& resource, const ZQDate& from, const ZQDate& to)
{
    get_recalculate_mgr().note_free_time_of_one();
    ResourceEntries entries;
    for (int i = 0; i < object_count(); ++i) {
        ZuvorEntry::prefetch_objects_after(*this, i);
        const ZuvorEntry* entry = ZuvorEntry::of_object(object_at(i));
        if (entry && entry->get_properties().get_resource_id() == resource.id())
            sort_in(*entry, entries);
    }
    ZQ_CHECK(resource.compute_free_time(from, to, &get_calendar(), this));
    ZQ_CHECK(take_entries_time(*this, resource, entries));
    return ZQErrC_ok;
}

int Zuvor::number_display_order()
{
    EntryPriority::number_display_orders(*this, get_settings().sort_order());
    return ZQErrC_ok;
}

// Tries to renumber only the roots the passes touched and falls back to numbering everything.
// Either way the outcome is handed back to the passes, which base the next partial numbering on
// it.
int Zuvor::number_display_order_after_passes()
{
    ZuvorEntryPasses& passes = get_recalculate_mgr().entry_passes();
    const int sortOrder = get_settings().sort_order();
    std::vector<char> taken;
    // The order of the two calls matters: the first fills the taken list that the second reads,
    // and when the first declines, the second is not run.
    const bool inPart = passes.roots_to_number(sortOrder, taken) &&
                        EntryPriority::number_display_orders_of(*this, sortOrder, taken, passes.numbered_tops());
    if (!inPart)
        EntryPriority::number_display_orders(*this, sortOrder);
    // One place per root, in root order; a null root keeps 0 so that the positions still match the
    // root indexes.
    std::vector<int> tops(static_cast<std::size_t>(root_entry_count()), 0);
    for (int i = 0; i < root_entry_count(); ++i)
        if (const ZuvorEntry* entry = get_root_entry(i))
            tops[static_cast<std::size_t>(i)] = entry->get_priority().get_display_order();
    passes.note_numbered(sortOrder, inPart, std::move(tops));
    return ZQErrC_ok;
}

int Zuvor::assign_priority_order()
{
    EntryPriority::assign_priority_orders(*this);
    return ZQErrC_ok;
}

int Zuvor::run_dependency_pass()
{
    ZQ_CHECK(EntryDepend::run_pass(*this));
    return ZQErrC_ok;
}

// The stages depend on each other: the allocator is built from the entries, allocates, and only
// then writes its result back. Clashes are searched last, since that search reads the entries and
// not the allocator. Only the allocation is given the stop callback.
int Zuvor::run_plan_pass(const std::function<bool()>& stop)
{
    // The allocator lives for this pass only, whichever way it ends.
    TimeAllocator allocator;
    ZQ_CHECK(allocator.build(*this));
    ZQ_CHECK(allocator.allocate(*this, stop));
    ZQ_CHECK(allocator.write_back(*this));
    ZQ_CHECK(find_plan_clashes());
    return ZQErrC_ok;
}

// Builds a separate calendar of planned time for each resource, sorts it and compares neighbours.
// Sessions of different resources never meet in one calendar, so they cannot clash. All resources
// are covered here, not just those counted for free time.
int Zuvor::find_plan_clashes()
{
    ZQDateSlot window;
    get_settings().get_lookahead_slot(window, true);

    // Emptied once here, not per resource, so that every resource's
    // clashes survive the search.
    for (int i = 0; i < object_count(); ++i)
        if (ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(object_at(i)))
            entry->get_plan().clear_clashes();

    // Only entries of a resource add to its calendar: each resource visits
    // just the top-level entries whose subtree holds one of its entries.
    const ZQDBContainer<ZuvorEntry>& roots = root_entries();
    std::unordered_map<int, std::vector<ZuvorEntry*>> rootsOf;
    std::vector<int> ids;
    for (int i = 0; i < roots.count(); ++i) {
        ZuvorEntry* root = roots.get(i);
        if (!root)
            continue;
        ids.clear();
        collect_resource_ids(*root, ids);
        // A subtree names the same resource many times: ids 3, 1, 3 become 1, 3. Without this a
        // root would be listed twice for resource 3, its sessions would enter the calendar twice,
        // and each would seem to clash with its own copy.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (int id : ids)
            rootsOf[id].push_back(root);
    }

    const ZQDBContainer<Resource>& all = resources();
    for (int r = 0; r < all.count(); ++r) {
        const Resource* resource = all.get(r);
        if (!resource)
            continue;
        const auto found = rootsOf.find(resource->id());
        if (found == rootsOf.end())
            continue;
        ZQCalendar calendar;
        for (ZuvorEntry* entry : found->second)
            ZQ_CHECK(entry->add_plan_to_calendar(calendar, window, resource->id(), false));
        // Entries arrive root by root, not by time; the neighbour comparison below relies on the
        // sorted order.
        ZQ_CHECK(calendar.sort());
        // Sorted by start, only neighbours need comparing.
        for (int k = 1; k < calendar.count(); ++k) {
            const ZQCalendarEntry* earlier = calendar.entry(k - 1);
            const ZQCalendarEntry* later = calendar.entry(k);
            if (!earlier->time().overlaps(later->time()))
                continue;
            ZuvorEntry* first = find_entry(earlier->id().m_id);
            const ZuvorEntry* second = find_entry(later->id().m_id);
            // Only the session that starts first records the clash. With A from 9 to 11 and B from
            // 10 to 12, A gets B's summary and B gets nothing from this pair.
            if (first && second)
                first->get_plan().add_clash(second->summary());
        }
    }
    return ZQErrC_ok;
}

int Zuvor::unlock_sessions(const ZQDateSlot& slot)
{
    const ZQDBContainer<ZuvorEntry>& roots = root_entries();
    for (int i = 0; i < roots.count(); ++i)
        if (ZuvorEntry* entry = roots.get(i))
            ZQ_CHECK(entry->get_plan().unlock_sessions(slot));
    return ZQErrC_ok;
}

namespace {

// Hours past 24 stay hours; microseconds show only when there are any.
std::string hours_text(const ZQDuration& time)
{
    // Days are folded into the seconds before splitting. 1 day, 2 hours, 3 minutes and 4 seconds
    // make 93784 seconds, which prints as 26:03:04.
    const std::int64_t seconds = std::int64_t(time.days()) * 86400 + time.seconds();
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    std::string out = text;
    if (time.micro() != 0) {
        std::snprintf(text, sizeof text, ".%06d", time.micro());
        out += text;
    }
    return out;
}

} // namespace

// Rebuilds the calendar from nothing: the entries first, then up to two extra items, a marker for
// the current time and the free time left in the range.
int Zuvor::fill_resource_calendar(const ZQDateSlot& range, ZQCalendar& calendar, int resourceId)
{
    calendar.clear();
    const ZQDBContainer<ZuvorEntry>& roots = root_entries();
    for (int i = 0; i < roots.count(); ++i)
        if (const ZuvorEntry* entry = roots.get(i))
            ZQ_CHECK(entry->add_to_calendar(range, calendar, resourceId));

    // Read once, so the marker and the start of the remaining time agree.
    const ZQDate now = date_now();
    // The start of the range counts as inside and its end as outside, so of two adjoining ranges
    // only one shows the marker.
    if (!(now < range.start()) && now < range.end())
        calendar.add_entry(new ZQCalendarEntry(ZQId(-110, 0, -1), 110, 0, std::string(), "Current Time",
                                               std::string(), ZQDateSlot(now), "Current Time", 10, 0, false));
    if (now < range.end()) {
        // Time already past is not counted. For a range from 9 to 17 at 12 o'clock the rest is 12
        // to 17; for a range that has not begun it is the whole range.
        const ZQDateSlot rest(range.start() < now ? now : range.start(), range.end(), false);
        ZQDuration available;
        if (const Resource* resource = find_resource(resourceId)) {
            const ZQDateSetGroup& group = resource->get_date_set_group();
            // Sums the free time over all time types of the resource. With an unknown resource the
            // sum stays zero and no item is added.
            for (int k = 0; k < group.count(); ++k)
                if (const ZQDateSet* set = group.set_at(k))
                    available += set->time_within(rest, -1);
        }
        if (available > ZQDuration::ZERO) {
            const std::string text = "Available Work Hours: " + hours_text(available);
            calendar.add_entry(new ZQCalendarEntry(ZQId(-100, 0, -1), 100, 0, std::string(), text, std::string(),
                                                   rest, text, 10, 0, false));
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
