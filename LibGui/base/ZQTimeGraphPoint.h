#pragma once
// A dated value waiting to become a point of a time graph.
#include "LibDate/date/ZQDate.h"

#include <string>

namespace ZQTarvel {

class ZQTimeGraphPoint
{
public:
    // An empty tool tip takes the label.
    ZQTimeGraphPoint(const ZQDate& date, double value, const std::string& label, const std::string& toolTip,
                     const std::string& xLabel);
    virtual ~ZQTimeGraphPoint();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    const ZQDate& date() const { return m_date; }
    double value() const { return m_value; }
    const std::string& label() const { return m_label; }
    const std::string& tool_tip() const { return m_toolTip; }
    const std::string& x_label() const { return m_xLabel; }
    // Set once the value was merged into a later one of the same date.
    bool ignored() const { return m_ignore; }

private:
    friend class ZQTimeGraphSource;

    ZQDate m_date;
    double m_value;
    std::string m_label;
    std::string m_toolTip;
    std::string m_xLabel;
    bool m_ignore;
};

} // namespace ZQTarvel
