/*
 * Creates, copies and dumps a single dated value. A new point is not valid and lies at the end of
 * time with value zero until its public fields are filled. Copying, assignment and dump name the
 * fields one by one, so a new field must be added to each.
 */
#include "LibDate/date/ZQTimeSeriesPoint.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <sstream>

namespace ZQTarvel {

ZQTimeSeriesPoint::ZQTimeSeriesPoint() : m_date(ZQDate::EndOfTime), m_value(0.0), m_id(), m_valid(false) {}

ZQTimeSeriesPoint::ZQTimeSeriesPoint(const ZQTimeSeriesPoint& other)
    : m_date(other.m_date), m_value(other.m_value), m_id(other.m_id), m_valid(other.m_valid)
{
}

ZQTimeSeriesPoint& ZQTimeSeriesPoint::operator=(const ZQTimeSeriesPoint& other)
{
    m_date = other.m_date;
    m_value = other.m_value;
    m_id = other.m_id;
    m_valid = other.m_valid;
    return *this;
}

ZQTimeSeriesPoint::~ZQTimeSeriesPoint() {}

std::ostream& ZQTimeSeriesPoint::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTimeSeriesPoint", stream, indent);
    std::ostringstream key;
    m_date.write_text(key);
    d.add("m_date", key.str());
    d.add_value("m_value", m_value);
    d.add("m_id", m_id.to_text());
    d.add("m_valid", text_bool(m_valid));
    return stream;
}

} // namespace ZQTarvel
