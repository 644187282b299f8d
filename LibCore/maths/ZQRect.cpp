/*
 * Keeps a bounding box that grows as points and other boxes are added, and maps coordinates from
 * one box into another. m_valid steers include and unite: until it is set, the stored range is
 * only a placeholder and takes no part in comparisons.
 */
#include "LibCore/maths/ZQRect.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQRect::ZQRect()
{
    reset();
}

ZQRect::~ZQRect() {}

void ZQRect::set(double xMin, double xMax, double yMin, double yMax)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    m_valid = true;
}

void ZQRect::reset()
{
    m_xMin = 0.0;
    m_xMax = 1.0;
    m_yMin = 0.0;
    m_yMax = 1.0;
    m_valid = false;
}

void ZQRect::include(const ZQPoint& point)
{
    include(point.x(), point.y());
}

void ZQRect::include(double x, double y)
{
    // The first point replaces the placeholder range. Comparing with it instead would leave 0 in a
    // box that has only seen (5, 5).
    if (!m_valid) {
        set(x, x, y, y);
        return;
    }
    if (x < m_xMin)
        m_xMin = x;
    if (x > m_xMax)
        m_xMax = x;
    if (y < m_yMin)
        m_yMin = y;
    if (y > m_yMax)
        m_yMax = y;
}

void ZQRect::unite(const ZQRect& other)
{
    if (!m_valid) {
        *this = other;
        return;
    }
    // The other box's placeholder range must not stretch this one.
    if (!other.m_valid)
        return;
    if (other.m_xMin < m_xMin)
        m_xMin = other.m_xMin;
    if (other.m_xMax > m_xMax)
        m_xMax = other.m_xMax;
    if (other.m_yMin < m_yMin)
        m_yMin = other.m_yMin;
    if (other.m_yMax > m_yMax)
        m_yMax = other.m_yMax;
}

double ZQRect::map_x(const ZQRect& source, double x) const
{
    // With a source of 0 to 10 and a target of 100 to 200, 2.5 gives 100 * 0.25 + 100 = 125.
    return (m_xMax - m_xMin) * ((x - source.m_xMin) / (source.m_xMax - source.m_xMin)) + m_xMin;
}

double ZQRect::map_y(const ZQRect& source, double y) const
{
    return (m_yMax - m_yMin) * ((y - source.m_yMin) / (source.m_yMax - source.m_yMin)) + m_yMin;
}

std::ostream& ZQRect::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQRect", stream, indent);
    d.add_value("m_xMin", m_xMin);
    d.add_value("m_xMax", m_xMax);
    d.add_value("m_yMin", m_yMin);
    d.add_value("m_yMax", m_yMax);
    d.add_value("m_valid", m_valid);
    return stream;
}

} // namespace ZQTarvel
