/*
 * Builds and copies the lines of an entry list. A line points at its entry without owning it, so
 * the entry has to outlive the line and its copies.
 */
#include "AppVEDariruZozod/zuvor/EntrySetLine.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

namespace {
const ZQColour LineWhite(100, 100, 100, 100);
}

EntrySetLine::EntrySetLine(ZuvorEntry& entry, const ZQDate& date, bool canStart, const ZQDuration& duration)
    : m_zuvorEntry(&entry), m_statusColour(LineWhite), m_date(date), m_canStart(canStart), m_duration(duration),
      m_totalColour(LineWhite)
{
}

EntrySetLine::EntrySetLine(const EntrySetLine& other) = default;

EntrySetLine& EntrySetLine::operator=(const EntrySetLine& other)
{
    if (&other != this) {
        // Copies the pointer, not the entry: afterwards both lines show the same entry, while
        // date, duration and colours are separate values.
        m_zuvorEntry = other.m_zuvorEntry;
        m_statusColour = other.m_statusColour;
        m_date = other.m_date;
        m_canStart = other.m_canStart;
        m_duration = other.m_duration;
        m_totalColour = other.m_totalColour;
    }
    return *this;
}

EntrySetLine::~EntrySetLine() = default;

std::ostream& EntrySetLine::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntrySetLine", stream, indent);
    return stream;
}

} // namespace ZQTarvel
