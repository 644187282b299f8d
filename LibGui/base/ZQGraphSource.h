#pragma once
// The points of one graph, the rectangle they span and the kind of value on
// the value axis.
#include "LibGui/base/ZQGraphPoint.h"
#include "LibCore/maths/ZQRect.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQGraphSource
{
public:
    enum ValueType { Number = 0, Money = 1 };
    typedef std::vector<std::pair<double, std::string>> Ticks;

    ZQGraphSource();
    virtual ~ZQGraphSource();
    ZQGraphSource(const ZQGraphSource&) = delete;
    ZQGraphSource& operator=(const ZQGraphSource&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void add_point(double x, double y, const std::string& label = std::string(),
                   const std::string& toolTip = std::string(), const std::string& xLabel = std::string());
    // Widens the extents without a point (margins, empty ranges).
    void include(double x, double y);

    // 0 plain numbers, 1 money; any other type leaves the ticks unlabelled.
    void set_value_type(int type) { m_valueType = type; }
    const ZQRect& extents() const { return m_extents; }
    const ZQPtrArray<ZQGraphPoint>& points() const { return m_point; }

    // Ticks strictly inside the value range, at most about maximumCount of
    // them, at 1 or 2 times a power of ten apart; every labelInterval-th
    // multiple of the step is labelled.
    Ticks value_ticks(int maximumCount, int labelInterval) const;
    static std::string format_value(double value, int valueType);

protected:
    ZQRect m_extents;

private:
    ZQPtrArray<ZQGraphPoint> m_point;
    int m_valueType;
};

// A value as the graphs show it: type 0 a number ("0" below 1e-8), 1 money,
// any other type an empty text.
std::string zq_graph_format_value(double value, int valueType);

} // namespace ZQTarvel
