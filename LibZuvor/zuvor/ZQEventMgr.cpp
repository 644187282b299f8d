/*
 * Creates events through the base manager, finds them in the index of the whole database, and
 * selects those still open for the reminder list. The reminders rest on events_needing_attention
 * and the sequences on create_event. Errors travel upwards as result codes, so a sequence stops at
 * the first copy that fails.
 */
#include "LibZuvor/zuvor/ZQEventMgr.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventData.h"

#include <vector>

namespace ZQTarvel {

const char* const ZQEventMgr::DefaultSpecName = "DefaultEvent";

namespace {

// Bounds the search for occurrences, counted from now and not from the event's start. A sequence
// can therefore come out shorter than the count asked for.
const int MaxSequenceDays = 3650;

} // namespace

ZQEventMgr::ZQEventMgr(ZQZuvor& zuvor, ZQEventData& data) : ZQZuvorMgr(zuvor), m_data(&data) {}

std::ostream& ZQEventMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQEventMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int ZQEventMgr::create_event(ZQDBObject* parent, ZQDEvent*& out, std::unique_ptr<ZQDEvent>* refused)
{
    ZQ_CHECK(create_object(parent, ZQEventData::EventTag, DefaultSpecName, out, refused));
    return ZQErrC_ok;
}

ZQDEvent* ZQEventMgr::find_event(int id) const
{
    // Every event of the database is indexed in the holder's "DB:a" container.
    return m_data->m_allEvents.lookup(id);
}

std::vector<ZQDEvent*> ZQEventMgr::events_needing_attention(const ZQDateSlot& range) const
{
    std::vector<ZQDEvent*> list;
    const ZQDBContainer<ZQDEvent>& all = m_data->m_allEvents;
    for (int i = 0; i < all.count(); ++i) {
        ZQDEvent* e = all.get(i);
        if (!e)
            continue;
        // Only the start of an event is compared, and both bounds are inclusive. A range with a
        // valid start but no valid end lets through everything from its start onwards.
        if (range.is_valid()) {
            const ZQDate& start = e->time_slot().start();
            if (start < range.start() || (range.end().is_valid() && start > range.end()))
                continue;
        }
        // Either mark alone is enough to take an event off the list.
        if (!e->is_acknowledged() && !e->is_complete())
            list.push_back(e);
    }
    return list;
}

ZQPtrArray<ZQNotifyItem>* ZQEventMgr::reminders()
{
    // The base manager's list is extended, not replaced, so its items stay in front.
    ZQPtrArray<ZQNotifyItem>* list = ZQZuvorMgr::reminders();
    const ZQDate now = date_now();
    ZQDate from = now;
    // The step is 14 times 86400 seconds back. With now at 15:00 on the 20th, the range runs from
    // the start of the 6th to the end of the 20th, so an event missed days ago is still reported.
    from.add(0, -14 * 86400, 0);
    const ZQDateSlot range(ZQDateSlot::for_day(from).start(), ZQDateSlot::for_day(now).end(), true);
    for (const ZQDEvent* e : events_needing_attention(range)) {
        // At 15:00, an event at 18:00 reads "Event Today" with 50.0; one at 09:00, or at exactly
        // 15:00, reads "Event Now" with 200.0.
        const bool later = e->time_slot().start() > now;
        list->add(new ZQNotifyItem((later ? "Event Today: " : "Event Now: ") + e->summary(), ZQId(e->id(), -1, -1),
                                   later ? 3000 : 3001, later ? 50.0 : 200.0, ZQDate::END_OF_TIME));
    }
    return list;
}

int ZQEventMgr::make_sequence(ZQDEvent& event, int count, ZQFlags<ZQSequence> sequence)
{
    const bool useRepeat = sequence.has(ZQSequence::UseRepeats);
    const bool number = sequence.has(ZQSequence::Number);
    ZQDBObject* parent = event.parent();
    // One new event under the parent, carrying the event's entry fields.
    auto make_copy = [&](ZQDEvent*& copy) {
        ZQ_CHECK(create_event(parent, copy));
        ZQ_CHECK(copy->copy_fields(event));
        return static_cast<int>(ZQErrC_ok);
    };
    if (event.repeat().is_repeating() && useRepeat) {
        const ZQDate& start = event.time_slot().start();
        ZQDate until = date_now();
        until.add(MaxSequenceDays, 0, 0);
        std::vector<ZQDateSlot> found;
        ZQ_CHECK(event.repeat().occurrences(ZQDateSlot(start), ZQDateSlot(start, until, true), count, &event, found));
        // Index 0 stands for the event itself. Four slots found give three copies, at slots 1 to 3
        // and numbered 1 to 3; with one slot or none, nothing is created.
        for (std::size_t i = 1; i < found.size(); ++i) {
            ZQDEvent* copy = nullptr;
            ZQ_CHECK(make_copy(copy));
            copy->set_time_slot(found[i]);
            if (number)
                ZQ_CHECK(copy->assign_auto_numbers(static_cast<int>(i)));
        }
        // Comes last, so a copy that fails returns earlier and leaves the rule repeating.
        event.repeat().set_fixed(false);
        return ZQErrC_ok;
    }
    // A count of 3 makes two copies, numbered 1 and 2 when numbering is on; a count of 1 or less
    // makes none.
    for (int i = 1; i < count; ++i) {
        ZQDEvent* copy = nullptr;
        ZQ_CHECK(make_copy(copy));
        if (number)
            ZQ_CHECK(copy->assign_auto_numbers(i));
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
