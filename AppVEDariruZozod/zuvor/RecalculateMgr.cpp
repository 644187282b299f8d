#include "zuvor/RecalculateMgr.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

RecalculateMgr::RecalculateMgr()
{
    reset();
}

RecalculateMgr::~RecalculateMgr() {}

void RecalculateMgr::reset()
{
    m_recalcCount = 0;
    m_needsAvail = false;
    m_needsTimeslots = false;
    m_needsCalendar = false;
    m_isRecalculate = false;
    m_foreground = false;
    m_immediate = false;
    m_initialising = false;
}

void RecalculateMgr::set_needs(bool availability, bool timeSlots, bool calendar, bool foreground, bool immediate)
{
    m_needsAvail = m_needsAvail || availability;
    m_needsTimeslots = m_needsTimeslots || timeSlots;
    m_needsCalendar = m_needsCalendar || calendar;
    m_foreground = m_foreground || foreground;
    m_immediate = m_immediate || immediate;
}

std::ostream& RecalculateMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("RecalculateMgr", stream, indent);
    d.add_value("m_recalcCount", m_recalcCount);
    d.add_value("m_needsAvail", m_needsAvail ? 1 : 0);
    d.add_value("m_needsTimeslots", m_needsTimeslots ? 1 : 0);
    d.add_value("m_needsCalendar", m_needsCalendar ? 1 : 0);
    d.add_value("m_isRecalculate", m_isRecalculate ? 1 : 0);
    d.add_value("m_foreground", m_foreground ? 1 : 0);
    d.add_value("m_immediate", m_immediate ? 1 : 0);
    d.add_value("m_initialising", m_initialising ? 1 : 0);
    return stream;
}

} // namespace ZQTarvel
