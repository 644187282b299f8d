/*
 * Maps data values to scene coordinates by proportion between the viewport and the screen area.
 * Both must be set first, by fit_extents and set_screen, since the mapping divides by the
 * viewport's width and height.
 */
#include "LibGui/base/ZQGraph.h"

#include "LibGui/base/ZQGraphSource.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

ZQGraph::ZQGraph() {}

ZQGraph::~ZQGraph() {}

void ZQGraph::reset_extents()
{
    m_extents.reset();
    m_viewport.reset();
}

int ZQGraph::fit_extents(const ZQGraphSource& source)
{
    ZQRect r = source.extents();
    // A zero range would make the mapping divide by zero.
    if (r.width() == 0) {
        // For a single x of 5 this lowers the left edge to 4.5; x_max is still 5, so the next line
        // sets the right edge to 5.5.
        r.include(r.x_max() - 0.5, r.y_max());
        r.include(r.x_max() + 0.5, r.y_max());
    }
    if (r.height() == 0) {
        r.include(r.x_max(), r.y_max() - 0.5);
        r.include(r.x_max(), r.y_max() + 0.5);
    }
    m_extents.unite(r);
    m_viewport = m_extents;
    return ZQErrC_ok;
}

void ZQGraph::set_screen(double width, double height)
{
    m_screen.set(0, width, 0, height);
}

double ZQGraph::map_x(double x) const
{
    const ZQRect& s = m_screen;
    const ZQRect& v = m_viewport;
    return (s.x_max() - s.x_min()) * (x - v.x_min()) / (v.x_max() - v.x_min()) + s.x_min();
}

double ZQGraph::map_y(double y) const
{
    const ZQRect& s = m_screen;
    const ZQRect& v = m_viewport;
    // Subtracting from y_max turns the axis over: with a screen height of 100 and data from 0 to
    // 10, the value 10 maps to 0 and 0 maps to 100.
    return s.y_max() - ((s.y_max() - s.y_min()) * (y - v.y_min()) / (v.y_max() - v.y_min()) + s.y_min());
}

std::ostream& ZQGraph::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGraph", stream, indent);
    m_extents.dump(d.section("m_extents"), indent + 1);
    m_screen.dump(d.section("m_screen"), indent + 1);
    m_viewport.dump(d.section("m_viewport"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
