#pragma once
// An ordered list of dated values. The owner appends and reads the points
// directly; the order is the owner's.
#include "LibDate/date/ZQTimeSeriesPoint.h"

#include <ostream>
#include <vector>

namespace ZQTarvel {

class ZQTimeSeries
{
public:
    ZQTimeSeries();
    ZQTimeSeries(const ZQTimeSeries& other) = default;
    ZQTimeSeries& operator=(const ZQTimeSeries& other);
    virtual ~ZQTimeSeries();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void clear();

    std::vector<ZQTimeSeriesPoint> m_point;
};

} // namespace ZQTarvel
