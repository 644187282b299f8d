// Moving one planned session of a task earlier or later: into free time
// next to it, into the nearest free slot long enough for it, or by swapping
// with the neighbouring planned session of another task.
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

namespace ZQTarvel {

namespace {

const int PlannedSession = 112;

ZQDuration length_of(const ZQDateSlot& slot)
{
    return slot.end() - slot.start();
}

// The session at the position is replaced by the new slots; a piece of no
// length is left out.
void replace_session(ZuvorEntry& entry, int position, const ZQDateSlot& first, const ZQDateSlot* second, int tag)
{
    ZQDateSet& planned = entry.get_plan().edit_planned();
    // The position is the caller's, found in this set.
    (void)planned.remove_at(position);
    planned.insert(first, tag);
    if (second && second->start() < second->end())
        planned.insert(*second, tag);
}

} // namespace

int Zuvor::available_time(ZQDateSet& out, const ZQDateSlot& span, int entryId, bool allTypes, const ZQDuration& longest)
{
    ZQDateSet free;
    int resourceId = -1;
    if (const ZuvorEntry* entry = find_entry(entryId)) {
        const EntryProperties& props = entry->get_properties();
        resourceId = props.get_resource_id();
        Resource* resource = find_resource(resourceId);
        if (!resource && resource_count() > 0)
            resource = get_resource(0);
        if (resource) {
            const ZQDateSetGroup& group = resource->get_date_set_group();
            if (allTypes) {
                group.add_all_to(free);
            } else {
                const ZQDateSet* own = group.find(time_type_name(props.get_time_type_id()));
                if (!own)
                    own = group.set_at(0);
                if (own)
                    free = *own;
            }
        }
        free.subtract(ZQDateSlot(ZQDate(ZQDate::StartOfTime), span.start(), true), -1);
        free.subtract(ZQDateSlot(span.end(), date_from_text("now +10y"), true), -1);
    } else {
        free.insert(span, 0);
    }
    // Over the whole span, so repeating blocking appointments inside it count too.
    ZQ_CHECK(remove_booked_time(free, span, resourceId, true));
    out.add_set(free);
    if (longest == ZQDuration())
        return ZQErrC_ok;
    // In one go: an insert each would walk and join the whole set every time.
    ZQDateSet cut;
    for (int i = 0; i < out.count(); ++i) {
        const ZQDateSetEntry* e = out.entry(i);
        ZQDateSlot slot = e->slot();
        if (longest < length_of(slot))
            slot = ZQDateSlot(slot.start(), slot.start() + longest, true);
        slot.set_zone(ZONE_DEFAULT);
        cut.add_bulk(slot, e->tag());
    }
    ZQ_CHECK(cut.commit_bulk());
    out = cut;
    return ZQErrC_ok;
}

int Zuvor::move_planned_session(int entryId, int subItemId, int direction, const ZQCalendar& calendar)
{
    // A neighbour of the same task moves on to the next one: never more
    // steps than the calendar has items.
    return move_planned_session_step(entryId, subItemId, direction, calendar, calendar.count());
}

int Zuvor::move_planned_session_step(int entryId, int subItemId, int direction, const ZQCalendar& calendar,
                                     int stepsLeft)
{
    ZuvorEntry* entry = find_entry(entryId);
    if (!entry || zuvor_sub_item_kind(subItemId) != PlannedSession || stepsLeft < 0)
        return ZQErrC_ok;
    const int position = zuvor_sub_item_index(subItemId);
    const ZQDateSet& planned = entry->get_plan().get_planned();
    if (position >= planned.count())
        return ZQErrC_ok;
    const ZQDateSlot session = planned.entry(position)->slot();
    const int tag = planned.entry(position)->tag();
    const ZQDate& s0 = session.start();
    const ZQDate& s1 = session.end();
    if (s0.is_start_of_time())
        return ZQErrC_ok;
    const ZQDuration length = length_of(session);
    const bool earlier = direction == 1;

    ZQDateSlot window;
    get_settings().get_lookahead_slot(window, true);
    ZQDateSet free;
    ZQ_CHECK(available_time(free, window, entryId, false, ZQDuration()));

    // Free time touching the session, and meanwhile the best free slot that does not.
    bool haveCandidate = false;
    ZQDateSlot candidate;
    for (int i = 0; i < free.count(); ++i) {
        const ZQDateSlot f = free.entry(i)->slot();
        const bool longEnough = !(length_of(f) < length);
        if (earlier) {
            if (f.end() == s0) {
                replace_session(*entry, position, ZQDateSlot(f.start(), f.start() + length, true), nullptr, tag);
                return ZQErrC_ok;
            }
            if (f.end() < s0 && longEnough) {
                haveCandidate = true;
                candidate = ZQDateSlot(f.end() - length, f.end(), true);
            }
        } else {
            if (f.start() == s1) {
                replace_session(*entry, position, ZQDateSlot(f.end() - length, f.end(), true), nullptr, tag);
                return ZQErrC_ok;
            }
            if (f.start() > s1 && longEnough && !haveCandidate) {
                haveCandidate = true;
                candidate = ZQDateSlot(f.start(), f.start() + length, true);
            }
        }
    }

    // The neighbouring planned session in the direction of the move.
    const ZQCalendarEntry* neighbour = nullptr;
    for (int i = 0; i < calendar.count(); ++i) {
        const ZQCalendarEntry* item = calendar.entry(i);
        if (!item || item->data_type() != PlannedSession)
            continue;
        const ZQDate& start = item->time().start();
        if (earlier ? !(start < s0) : !(start > s0))
            continue;
        if (!neighbour || (earlier ? start > neighbour->time().start() : start < neighbour->time().start()))
            neighbour = item;
    }

    // A free slot that the move reaches without passing over the neighbour.
    if (haveCandidate &&
        (!neighbour || (earlier ? candidate.end() > neighbour->time().end() : candidate.end() < neighbour->time().end()))) {
        replace_session(*entry, position, candidate, nullptr, tag);
        return ZQErrC_ok;
    }
    if (!neighbour)
        return ZQErrC_ok;

    ZuvorEntry* other = find_entry(neighbour->id().m_id);
    const int otherSubItem = neighbour->id().m_seq;
    if (!other || zuvor_sub_item_kind(otherSubItem) != PlannedSession)
        return ZQErrC_ok;
    const int otherPosition = zuvor_sub_item_index(otherSubItem);
    const ZQDateSet& otherPlanned = other->get_plan().get_planned();
    if (otherPosition >= otherPlanned.count())
        return ZQErrC_ok;
    if (other == entry) {
        if (otherPosition == position)
            return ZQErrC_ok;
        ZQ_CHECK(move_planned_session_step(entryId, otherSubItem, direction, calendar, stepsLeft - 1));
        return ZQErrC_ok;
    }

    // Each task keeps its planned time: the longer session is split, one
    // part takes the shorter one's place and the rest stays in its own slot.
    const ZQDateSlot j = otherPlanned.entry(otherPosition)->slot();
    const int otherTag = otherPlanned.entry(otherPosition)->tag();
    const ZQDate& j0 = j.start();
    const ZQDate& j1 = j.end();
    const ZQDuration otherLength = length_of(j);
    ZQDateSlot mine = j;
    ZQDateSlot mineRest;
    ZQDateSlot theirs = session;
    ZQDateSlot theirsRest;
    if (otherLength < length) {
        mineRest = earlier ? ZQDateSlot(s0, s1 - otherLength, true) : ZQDateSlot(s0 + otherLength, s1, true);
        theirs = earlier ? ZQDateSlot(s1 - otherLength, s1, true) : ZQDateSlot(s0, s0 + otherLength, true);
    } else if (length < otherLength) {
        mine = earlier ? ZQDateSlot(j0, j0 + length, true) : ZQDateSlot(j1 - length, j1, true);
        theirsRest = earlier ? ZQDateSlot(j0 + length, j1, true) : ZQDateSlot(j0, j1 - length, true);
    }
    replace_session(*entry, position, mine, &mineRest, tag);
    replace_session(*other, otherPosition, theirs, &theirsRest, otherTag);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
