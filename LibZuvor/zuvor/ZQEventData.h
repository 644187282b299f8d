#pragma once
// The events' data holder of the zuvor: the events that hang directly under
// the zuvor ("a") and every event of the database ("DB:a"). The containers
// index objects the database owns; the holder stores nothing.
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/ZQDEvent.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQEventData
{
public:
    static const char* const EventTag; // "a"

    ZQEventData();
    ZQEventData(const ZQEventData&) = delete;
    // The containers are indexes rebuilt by linking: nothing is copied.
    ZQEventData& operator=(const ZQEventData&) { return *this; }
    virtual ~ZQEventData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags);
    void reset(bool) {}

    ZQDBContainer<ZQDEvent> m_events;
    ZQDBContainer<ZQDEvent> m_allEvents;
};

} // namespace ZQTarvel
