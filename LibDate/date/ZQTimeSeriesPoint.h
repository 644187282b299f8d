#pragma once
// One value of a time series: when, how much, the record it came from and
// whether it counts.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQId.h"

#include <ostream>

namespace ZQTarvel {

class ZQTimeSeriesPoint
{
public:
    ZQTimeSeriesPoint();
    ZQTimeSeriesPoint(const ZQTimeSeriesPoint& other);
    ZQTimeSeriesPoint& operator=(const ZQTimeSeriesPoint& other);
    virtual ~ZQTimeSeriesPoint();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQDate m_date;
    double m_value;
    ZQId m_id;
    bool m_valid;
};

} // namespace ZQTarvel
