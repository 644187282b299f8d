// The entry's calendar items: its dated occurrences in a range, the items
// of the day view and those the zuvor's clash search compares; and the time
// it has planned, has recorded or still needs inside a period.
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"

namespace ZQTarvel {

namespace {

// The entry's own item for one of its occurrences.
ZQCalendarEntry* own_item(const ZuvorEntry& entry, const ZQDateSlot& slot, int resourceId, int index)
{
    // The id's middle part stays 0, which marks the entry itself and not one of its sessions. The
    // index goes only into the choice of image, so all occurrences of one entry share the same id.
    return new ZQCalendarEntry(ZQId(entry.id(), 0, -1), entry.kind_letter(), ZuvorDisplay::grouping(entry, -1),
                               ZuvorDisplay::entry_image(entry, resourceId, index), entry.summary(), std::string(),
                               slot, ZuvorDisplay::group_title(entry), ZuvorDisplay::view_type(entry), 0, false);
}

// The index must be the session's position in the planned set, because it becomes part of the item
// id: session 3 gets the kind code of 'p' times 100000, plus 3. The counterpart for whole entries
// puts 0 there.
ZQCalendarEntry* planned_item(const ZuvorEntry& entry, const ZQDateSlot& slot, int index)
{
    return new ZQCalendarEntry(ZQId(entry.id(), zuvor_sub_item_id(index, 'p'), -1), 'p',
                               ZuvorDisplay::grouping(entry, 'p'), ZuvorDisplay::code_image('p'), entry.summary(),
                               std::string(), slot, ZuvorDisplay::group_title(entry), ZuvorDisplay::view_type(entry),
                               0, false);
}

} // namespace

// Works in two branches: without cached occurrences one slot is derived from the entry's own
// dates, otherwise the cached ones are filtered. Tasks come out as moments, appointments with
// their full length. Slots are appended, so what the caller already has in the list stays.
void ZuvorEntry::occurrences_in_range(std::vector<ZQDateSlot>& out, int resourceId, const ZQDateSlot& range,
                                      ZQFlags<Occurrences> all) const
{
    const bool allAppointments = all.has(Occurrences::AllAppointments);
    const bool allTasks = all.has(Occurrences::AllTasks);
    const bool noRange = range.start().is_end_of_time();
    const bool ownResource = get_properties().get_resource_id() == resourceId;
    const std::vector<ZQDateSlot>& occurrences = repeat().cached_slots();
    const char entered = kind_letter();
    const char calculated = get_entry_type();

    if (occurrences.empty()) {
        // The end of time stands for "no date" until one of the cases below finds a slot.
        ZQDateSlot slot(ZQDate::EndOfTime);
        // A journal entry gives its time slot for whatever resource is asked; the other kinds must
        // match the resource. Only the calculated kind counts here.
        if (calculated == ZQKindJournal) {
            slot = get_time().get_time_slot();
        } else if (entered == ZQKindEvent && calculated == ZQKindEvent && ownResource) {
            slot = get_time().get_time_slot();
        } else if (entered == ZQKindTask && calculated == ZQKindTask && child_count() == 0 && ownResource) {
            // A task shows as a moment: where it ended, or when it is due.
            if (is_complete()) {
                slot = ZQDateSlot(get_time().get_time_slot().end());
            } else {
                const ZQDate due = get_due().get_due();
                if (!due.is_end_of_time())
                    slot = ZQDateSlot(due);
            }
        }
        // Without a range the slot is added even when it is still undated, so such a caller gets
        // exactly one slot from this branch and must be ready for the end of time. With a range an
        // undated slot is dropped.
        if (noRange)
            out.push_back(slot);
        else if (!slot.start().is_end_of_time() && slot.overlaps(range))
            out.push_back(slot);
        return;
    }
    if (!ownResource)
        return;
    // Only the end of each occurrence is compared, and both limits of the range count as inside.
    // An occurrence from 9 to 11 is taken for a range from 11 to 17, as the moment 11.
    if (entered == ZQKindTask && calculated == ZQKindTask) {
        // Reading the first occurrence needs no further test, since an empty list has returned
        // above.
        const std::size_t n = allTasks ? occurrences.size() : 1;
        for (std::size_t k = 0; k < n; ++k) {
            const ZQDate& end = occurrences[k].end();
            if (noRange || (!(end < range.start()) && !(range.end() < end)))
                out.push_back(ZQDateSlot(end));
        }
    } else if (entered == ZQKindEvent && calculated == ZQKindEvent) {
        // Without the flag only the first cached occurrence is looked at; if it lies outside the
        // range, later ones are not tried.
        const std::size_t n = allAppointments ? occurrences.size() : 1;
        for (std::size_t k = 0; k < n; ++k)
            if (noRange || occurrences[k].overlaps(range))
                out.push_back(occurrences[k]);
    }
}

// Has to accept every kind that occurrences_in_range can give a dated slot for; a kind added there
// but not here would be left out by calendar_candidate unless it has planned sessions. True is no
// promise: a task with children and no cached occurrences still gives nothing.
bool ZuvorEntry::may_occur() const
{
    const char entered = kind_letter();
    const char calculated = get_entry_type();
    return calculated == ZQKindJournal || (entered == calculated && (entered == ZQKindEvent || entered == ZQKindTask));
}

bool ZuvorEntry::calendar_candidate() const
{
    return (may_occur() || get_plan().get_planned().count() > 0) && state() != 'D';
}

int ZuvorEntry::add_plan_to_calendar(ZQCalendar& calendar, const ZQDateSlot& range, int resourceId,
                                     bool clearClashes)
{
    EntryPlan& plan = get_plan();
    if (clearClashes)
        plan.clear_clashes();
    // The resource needs no test here because occurrences_in_range makes it for appointments.
    if (kinds_are(ZQKindEvent) && get_properties().get_time_type_id_orig() == TimeTypeBlocking) {
        std::vector<ZQDateSlot> spans;
        occurrences_in_range(spans, resourceId, range, Occurrences::AllAppointments | Occurrences::AllTasks);
        for (std::size_t k = 0; k < spans.size(); ++k)
            calendar.add_entry(own_item(*this, spans[k], resourceId, static_cast<int>(k)));
    }
    if (kinds_are(ZQKindTask) && get_properties().get_resource_id() == resourceId) {
        const ZQDateSet& planned = plan.get_planned();
        // The range is not applied to planned sessions. The loop index is handed on unchanged so
        // that the item id leads back to the same session in the set.
        for (int k = 0; k < planned.count(); ++k)
            calendar.add_entry(planned_item(*this, planned.entry(k)->slot(), k));
    }
    // The descent does not depend on this entry's kind, so tasks and appointments below a grouping
    // entry are reached too.
    for (int i = 0; i < child_count(); ++i)
        if (ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->add_plan_to_calendar(calendar, range, resourceId, clearClashes));
    return ZQErrC_ok;
}

int ZuvorEntry::add_to_calendar(const ZQDateSlot& range, ZQCalendar& calendar, int resourceId) const
{
    std::vector<ZQDateSlot> spans;
    occurrences_in_range(spans, resourceId, range, Occurrences::AllAppointments | Occurrences::AllTasks);
    for (std::size_t k = 0; k < spans.size(); ++k)
        calendar.add_entry(own_item(*this, spans[k], resourceId, static_cast<int>(k)));
    // Recorded and planned sessions are shown only when the entered and the calculated kind agree,
    // while the occurrences above also cover journal entries.
    if (kinds_are(ZQKindTask) || kinds_are(ZQKindEvent)) {
        ZQ_CHECK(get_spent().add_calendar_entries(calendar, range, resourceId));
        ZQ_CHECK(get_plan().add_to_calendar(range, calendar, resourceId));
    }
    for (int i = 0; i < child_count(); ++i)
        if (const ZuvorEntry* child = get_child(i))
            ZQ_CHECK(child->add_to_calendar(range, calendar, resourceId));
    return ZQErrC_ok;
}

// The subtree is included unless Alone is set. Planned and Predicted select among the sessions
// only; an appointment's time is added whatever they say.
ZQDuration ZuvorEntry::planned_time_in_slot(const ZQDateSlot& slot, int resource, ZQFlags<SlotTime> count) const
{
    const bool alone = count.has(SlotTime::Alone);
    const bool includePlanned = count.has(SlotTime::Planned);
    const bool includePredicted = count.has(SlotTime::Predicted);
    ZQDuration sum;
    // Alone is not handed down, as it is known to be unset here; each child therefore adds its
    // whole subtree.
    if (!alone)
        for (int i = 0; i < child_count(); ++i)
            if (const ZuvorEntry* child = get_child(i))
                sum += child->planned_time_in_slot(slot, resource,
                                                   zq_flag_if(includePlanned, SlotTime::Planned) |
                                                       zq_flag_if(includePredicted, SlotTime::Predicted));
    sum += get_plan().session_time_in(slot, resource, zq_flag_if(includePlanned, SlotTime::Planned) | zq_flag_if(includePredicted, SlotTime::Predicted));
    if (kind_letter() == ZQKindEvent && get_properties().get_resource_id() == resource) {
        const std::vector<ZQDateSlot>& cached = get_repeat_rule().cached_slots();
        // Cached occurrences replace the entry's own slot; adding both could count one appointment
        // twice. Lengths are not clipped: 9 to 11 adds two hours to a slot from 10 to 12.
        if (!cached.empty()) {
            for (const ZQDateSlot& occurrence : cached)
                if (occurrence.overlaps(slot))
                    sum += occurrence.end() - occurrence.start();
        } else {
            const ZQDateSlot& own = get_time().get_time_slot();
            if (own.overlaps(slot))
                sum += own.end() - own.start();
        }
    }
    return sum;
}

ZQDuration ZuvorEntry::spent_in_slot(const ZQDateSlot& slot, int resource, bool alone) const
{
    ZQDuration sum;
    const ZQDateSet& sessions = get_spent().get_sessions();
    // A journal entry without children or sessions counts its own time slot as spent, for any
    // resource. Here the time is clipped: 9 to 11 adds one hour to a slot from 10 to 12.
    if (child_count() == 0 && sessions.count() == 0 && kind_letter() == ZQKindJournal) {
        ZQDateSlot inside;
        if (get_time().get_time_slot().intersect(slot, inside))
            sum += inside.end() - inside.start();
    }
    if (!alone)
        for (int i = 0; i < child_count(); ++i)
            if (const ZuvorEntry* child = get_child(i))
                sum += child->spent_in_slot(slot, resource, false);
    // Sessions that all end before the slot or start after it are skipped without a search through
    // the set. An invalid slot bypasses this comparison and is passed on as it is.
    if (sessions.count() > 0 &&
        (!slot.is_valid() || (!(slot.end() < sessions.first_start()) && !(slot.start() > sessions.last_end()))))
        sum += sessions.time_within(slot, resource);
    return sum;
}

// Starts from the time planned in the period and replaces it by the time still owed when the due
// date falls by the period's end. For a later due date the planned time alone counts.
ZQDuration ZuvorEntry::time_in_period(const ZQDateSlot& period, int resource, int& status) const
{
    const ZQDuration planned = planned_time_in_slot(period, resource, SlotTime::Planned | SlotTime::Predicted);
    ZQDuration result = planned;
    status = alert_state();
    const ZQDate& due = get_due().get_due();
    const bool repeats = get_repeat_rule().is_repeating();
    if (repeats && period.start() >= due) {
        status = 0;
    } else if (due <= period.end()) {
        const ZQDate now = date_now();
        ZQDuration owed = get_due().get_remaining_calc();
        // A repeating entry whose start-after date is still ahead owes its whole calculated
        // duration, not the remaining time.
        if (repeats && get_due().get_start_after() > now)
            owed = get_due().get_duration_calc();
        // Time planned between now and the period's start is expected to be worked off by then.
        // With 10 hours remaining and 4 planned before the period, 6 are owed in it.
        if (now < period.start())
            owed -= planned_time_in_slot(ZQDateSlot(now, period.start(), false), resource,
                                         SlotTime::Planned | SlotTime::Predicted);
        result = owed;
    }
    // Also catches a negative rest: 2 hours owed less 5 planned earlier gives -3, and the planned
    // time is returned instead.
    if (planned > result)
        result = planned;
    return result;
}

} // namespace ZQTarvel
