/*
 * Copies, empties and dumps the list of points. Assignment leaves a set assigned to itself alone,
 * and the dump writes the points with their index in the order the owner keeps.
 */
#include "LibDate/date/ZQTimeSeries.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQTimeSeries::ZQTimeSeries() {}

ZQTimeSeries& ZQTimeSeries::operator=(const ZQTimeSeries& other)
{
    if (this != &other)
        m_point = other.m_point;
    return *this;
}

ZQTimeSeries::~ZQTimeSeries() {}

void ZQTimeSeries::clear()
{
    m_point.clear();
}

std::ostream& ZQTimeSeries::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimeSeries", stream, indent);
    for (size_t i = 0; i < m_point.size(); ++i)
        d.add("m_point", zq_dump_object(m_point[i]), static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
