#pragma once
// The zuvor's module manager for events: creates them, finds them, lists
// the ones that need attention with their reminders, and turns a repeating
// event into a sequence of single events.
#include "LibDate/date/ZQDateSlot.h"
#include "LibZuvor/zuvor/ZQSequence.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include <memory>
#include <vector>

namespace ZQTarvel {

class ZQDBObject;
class ZQDEvent;
class ZQEventData;

class ZQEventMgr : public ZQZuvorMgr
{
public:
    static const char* const DefaultSpecName; // "DefaultEvent"

    ZQEventMgr(ZQZuvor& zuvor, ZQEventData& data);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    ZQPtrArray<ZQNotifyItem>* reminders() override;

    // Adds a new default event under the parent (the zuvor or an object of
    // it). On success the database owns it and out points to it. On a
    // failure out is null; an event the database did not take is handed
    // back in refused (when given), the caller's, and deleted otherwise.
    [[nodiscard]] int create_event(ZQDBObject* parent, ZQDEvent*& out, std::unique_ptr<ZQDEvent>* refused = nullptr);
    ZQDEvent* find_event(int id) const;
    // Events of the whole database starting in the range (every event for a
    // range that is not valid) that are neither acknowledged nor complete.
    std::vector<ZQDEvent*> events_needing_attention(const ZQDateSlot& range) const;
    // Count items in all: the event itself and count - 1 new events under its
    // parent, at the rule's occurrences (with UseRepeats and a repeating rule,
    // which then stops repeating) or at the event's own slot.
    [[nodiscard]] int make_sequence(ZQDEvent& event, int count, ZQFlags<ZQSequence> sequence);

    ZQEventData& data() const { return *m_data; }

private:
    ZQEventData* const m_data;
};

} // namespace ZQTarvel
