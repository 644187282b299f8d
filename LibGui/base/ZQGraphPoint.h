#pragma once
// A point of a graph with the texts shown beside it.
#include "LibCore/maths/ZQPoint.h"

#include <string>

namespace ZQTarvel {

class ZQGraphPoint : public ZQPoint
{
public:
    // An empty tool tip takes the label.
    ZQGraphPoint(double x, double y, const std::string& label, const std::string& toolTip,
                 const std::string& xLabel);
    ~ZQGraphPoint() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    const std::string& label() const { return m_label; }
    const std::string& tool_tip() const { return m_toolTip; }
    const std::string& x_label() const { return m_xLabel; }

private:
    std::string m_label;
    std::string m_toolTip;
    std::string m_xLabel;
};

} // namespace ZQTarvel
