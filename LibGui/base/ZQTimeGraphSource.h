#pragma once
// A graph source fed with dated values; x is the seconds from the earliest date.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQGraphSource.h"
#include "LibGui/base/ZQTimeGraphPoint.h"
#include "LibDate/date/ZQDate.h"

namespace ZQTarvel {

// Values of one date merged into one point; y the running total.
enum class ZQPoints { MergeDates = 1, RunningTotal = 2 };
ZQ_FLAGS(ZQPoints)

class ZQTimeGraphSource : public ZQGraphSource
{
public:
    ZQTimeGraphSource();
    ~ZQTimeGraphSource() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    void add_value(const ZQDate& date, double value, const std::string& label = std::string(),
                   const std::string& toolTip = std::string(), const std::string& xLabel = std::string());
    // Turns the values into points, once, after the last add_value. Values
    // of one date can be merged into one; y can be the running total.
    [[nodiscard]] int build_points(ZQFlags<ZQPoints> points);
    // Seconds from the earliest date added to the date.
    double x_of(const ZQDate& date) const;

    const ZQDate& min_date() const { return m_minDate; }
    const ZQDate& max_date() const { return m_maxDate; }
    const ZQPtrArray<ZQTimeGraphPoint>& data() const { return m_data; }

private:
    ZQDate m_minDate;
    ZQDate m_maxDate;
    ZQPtrArray<ZQTimeGraphPoint> m_data;
};

} // namespace ZQTarvel
