#pragma once
// The series of one table row in a table chart: its points, the target
// range the row's values should keep to and the group of rows that share a
// scale.
#include "LibGui/base/ZQGraphSource.h"

namespace ZQTarvel {

class Graph : public ZQGraphSource
{
public:
    // A target bound that is not there.
    static constexpr double NoTarget = -99999;

    Graph();
    ~Graph() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    void set_target(double low, double high);
    bool has_target() const { return m_targetLow != NoTarget || m_targetHigh != NoTarget; }
    double target_low() const { return m_targetLow; }
    double target_high() const { return m_targetHigh; }
    void set_group(int group) { m_group = group; }
    int group() const { return m_group; }
    // Widens the extents to take in the rectangle (another series' scale).
    void include_rect(const ZQRect& rect);

private:
    double m_targetLow = NoTarget;
    double m_targetHigh = NoTarget;
    int m_group = 0;
};

} // namespace ZQTarvel
