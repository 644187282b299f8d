/*
 * Holds a coordinate pair whose flag tells a point made without coordinates from a real one at 0,
 * 0; the values given are not checked.
 */
#include "LibCore/maths/ZQPoint.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQPoint::ZQPoint() : m_x(0.0), m_y(0.0), m_valid(false) {}

ZQPoint::ZQPoint(double x, double y) : m_x(x), m_y(y), m_valid(true) {}

ZQPoint::~ZQPoint() {}

std::ostream& ZQPoint::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPoint", stream, indent);
    d.add_value("m_x", m_x);
    d.add_value("m_y", m_y);
    d.add_value("m_valid", m_valid);
    return stream;
}

} // namespace ZQTarvel
