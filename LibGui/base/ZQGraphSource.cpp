/*
 * Collects points, grows the extents around them and derives value-axis ticks from those extents.
 * Points should therefore be added before value_ticks is called.
 */
#include "LibGui/base/ZQGraphSource.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

#include <cmath>
#include <cstdlib>

namespace ZQTarvel {

ZQGraphSource::ZQGraphSource() : m_valueType(Number) {}

ZQGraphSource::~ZQGraphSource() {}

void ZQGraphSource::add_point(double x, double y, const std::string& label, const std::string& toolTip,
                              const std::string& xLabel)
{
    m_point.add(new ZQGraphPoint(x, y, label, toolTip, xLabel));
    m_extents.include(x, y);
}

// Widens the range without adding a point, so the value gets room on the axis but is not in the
// series.
void ZQGraphSource::include(double x, double y)
{
    m_extents.include(x, y);
}

ZQGraphSource::Ticks ZQGraphSource::value_ticks(int maximumCount, int labelInterval) const
{
    Ticks ticks;
    if (maximumCount < 1)
        maximumCount = 1;
    if (labelInterval < 1)
        labelInterval = 1;
    // A range that is not finite gives an empty list, as no step could divide it.
    const double height = m_extents.height();
    if (!std::isfinite(height) || !std::isfinite(m_extents.y_min()))
        return ticks;
    double step = 0.0001;
    bool byTwo = true;
    // Multiplying by 2 and 5 in turn gives steps such as 1, 2, 10 and 20. A height of 10 with at
    // most 6 ticks stops at 2, since 10 / 2 = 5.
    while (height / step > maximumCount) {
        step *= byTwo ? 2.0 : 5.0;
        byTwo = !byTwo;
    }
    // Whole multiples of the step, counted as integers: sums of a step such
    // as 0.1 drift off the multiples, which would put a tick on the range's
    // end or label every other tick.
    const double slack = 1e-9;
    // Starts at the first multiple above the lower end. For 0 to 10 in steps of 2 the ticks are 2,
    // 4, 6 and 8, with neither end included.
    long long index = static_cast<long long>(std::floor(m_extents.y_min() / step + slack)) + 1;
    // The step keeps the count near maximumCount; the bound only guards rounding.
    const int limit = maximumCount + 2;
    for (double tick = static_cast<double>(index) * step;
         tick < m_extents.y_max() - step * slack && static_cast<int>(ticks.size()) < limit;
         tick = static_cast<double>(++index) * step) {
        std::string label;
        // Testing the index ties labels to fixed values: interval 2 labels 4 and 8 here, wherever
        // the range starts. Other ticks keep an empty label.
        if (index % labelInterval == 0)
            label = format_value(tick, m_valueType);
        ticks.emplace_back(tick, label);
    }
    return ticks;
}

std::string ZQGraphSource::format_value(double value, int valueType)
{
    switch (valueType) {
    case Number:
        // Rounding remains such as 1e-17 would otherwise appear in exponent form with %g.
        if (std::fabs(value) < 1e-8)
            return "0";
        return ZQLocale::instance()->format_number(value, "%g");
    case Money:
        return ZQLocale::instance()->format_money(value, std::string(), std::string());
    default:
        return std::string();
    }
}

std::string zq_graph_format_value(double value, int valueType)
{
    return ZQGraphSource::format_value(value, valueType);
}

std::ostream& ZQGraphSource::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGraphSource", stream, indent);
    m_extents.dump(d.section("m_extents"), indent + 1);
    for (int i = 0; i < m_point.count(); ++i)
        if (const ZQGraphPoint* p = m_point.get(i))
            p->dump(d.section("m_point", i), indent + 1);
    d.add_value("m_valueType", m_valueType);
    return stream;
}

} // namespace ZQTarvel
