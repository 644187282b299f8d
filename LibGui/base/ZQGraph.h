#pragma once
// The coordinate frame of one graph: the data range, the scene area it is
// drawn into and the part of the data shown there. Draws nothing.
#include "LibCore/maths/ZQRect.h"

namespace ZQTarvel {

class ZQGraphSource;

class ZQGraph
{
public:
    ZQGraph();
    virtual ~ZQGraph();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Forgets the data range and the viewport; the screen area stays.
    virtual void reset_extents();

    // Widens the data range by the source's (a zero width or height spans one
    // unit around the value) and shows all of it.
    int fit_extents(const ZQGraphSource& source);
    void set_screen(double width, double height);

    // Scene coordinates of a data value; larger y values lie higher.
    double map_x(double x) const;
    double map_y(double y) const;

    const ZQRect& extents() const { return m_extents; }
    const ZQRect& screen() const { return m_screen; }
    const ZQRect& viewport() const { return m_viewport; }

private:
    ZQRect m_extents;
    ZQRect m_screen;
    ZQRect m_viewport;
};

} // namespace ZQTarvel
