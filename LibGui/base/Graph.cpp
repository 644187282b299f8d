/*
 * Adds a target range and a group number to the points and extents that the base class keeps.
 */
#include "LibGui/base/Graph.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

Graph::Graph() {}

Graph::~Graph() {}

std::ostream& Graph::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Graph", stream, indent);
    d.add_value("m_targetLow", m_targetLow);
    d.add_value("m_targetHigh", m_targetHigh);
    d.add_value("m_group", m_group);
    ZQGraphSource::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Both bounds are replaced together; NoTarget for one of them leaves only that side unset.
void Graph::set_target(double low, double high)
{
    m_targetLow = low;
    m_targetHigh = high;
}

void Graph::include_rect(const ZQRect& rect)
{
    m_extents.unite(rect);
}

} // namespace ZQTarvel
