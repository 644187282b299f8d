/*
 * Sets up two event indexes under related names, the tag itself and the database prefix followed
 * by the tag; storing succeeds without touching either stream.
 */
#include "LibZuvor/zuvor/ZQEventData.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

const char* const ZQEventData::EventTag = "a";

ZQEventData::ZQEventData()
    : m_events(EventTag), m_allEvents(std::string(ZQDatabase::DBPrefix) + EventTag)
{
}

ZQEventData::~ZQEventData() {}

std::ostream& ZQEventData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQEventData", stream, indent);
    return stream;
}

int ZQEventData::serialise(std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

} // namespace ZQTarvel
