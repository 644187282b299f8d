/*
 * Keeps a point's texts beside the coordinates held by the base class; they have no setters and
 * are fixed at construction.
 */
#include "LibGui/base/ZQGraphPoint.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// With label "A" and an empty tool tip both read "A", while an empty xLabel stays empty.
ZQGraphPoint::ZQGraphPoint(double x, double y, const std::string& label, const std::string& toolTip,
                           const std::string& xLabel)
    : ZQPoint(x, y), m_label(label), m_toolTip(toolTip.empty() ? label : toolTip), m_xLabel(xLabel)
{
}

ZQGraphPoint::~ZQGraphPoint() {}

std::ostream& ZQGraphPoint::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGraphPoint", stream, indent);
    d.add("m_label", m_label);
    d.add("m_toolTip", m_toolTip);
    d.add("m_xLabel", m_xLabel);
    ZQPoint::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
