/*
 * Stores one column's width rule as plain public fields, which ZQColumnSpec reads when it fits the
 * columns.
 */
#include "LibGui/base/ZQColumnDetails.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// No argument hides a column: m_hidden starts false and is set afterwards through the field.
ZQColumnDetails::ZQColumnDetails(bool resize, bool fill, int minimum, int maximum)
    : m_min(minimum), m_max(maximum), m_resize(resize), m_fill(fill), m_hidden(false)
{
}

ZQColumnDetails::~ZQColumnDetails() {}

std::ostream& ZQColumnDetails::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQColumnDetails", stream, indent);
    d.add_value("m_min", m_min);
    d.add_value("m_max", m_max);
    d.add_value("m_resize", m_resize);
    d.add_value("m_fill", m_fill);
    d.add_value("m_hidden", m_hidden);
    return stream;
}

} // namespace ZQTarvel
