#include "LibCore/application/ZQAppStatusEntry.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQAppStatusEntry::ZQAppStatusEntry(const std::string& status, double percentage, const ZQDate& showTime)
    : m_status(status), m_percentage(percentage), m_showTime(showTime)
{
}

std::ostream& ZQAppStatusEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQAppStatusEntry", stream, indent);
    d.add("m_status", m_status);
    d.add_value("m_percentage", m_percentage);
    return stream;
}

} // namespace ZQTarvel
