/*
 * Builds and dumps one dated value with its texts, which counts until a merge marks it ignored.
 */
#include "LibGui/base/ZQTimeGraphPoint.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// An empty tip is replaced once, here: label "Sale" gives the tip "Sale", but text appended to the
// label later does not reach the tip by itself.
ZQTimeGraphPoint::ZQTimeGraphPoint(const ZQDate& date, double value, const std::string& label,
                                   const std::string& toolTip, const std::string& xLabel)
    : m_date(date), m_value(value), m_label(label), m_toolTip(toolTip.empty() ? label : toolTip),
      m_xLabel(xLabel), m_ignore(false)
{
}

ZQTimeGraphPoint::~ZQTimeGraphPoint() {}

std::ostream& ZQTimeGraphPoint::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimeGraphPoint", stream, indent);
    d.add("m_date", m_date.utc_text());
    d.add_value("m_value", m_value);
    d.add("m_label", m_label);
    d.add("m_toolTip", m_toolTip);
    d.add("m_xLabel", m_xLabel);
    d.add_value("m_ignore", m_ignore);
    return stream;
}

} // namespace ZQTarvel
