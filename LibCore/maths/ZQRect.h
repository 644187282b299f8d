#pragma once
// A rectangle of doubles given by its x and y ranges. It is not valid until it
// has taken in a point or rectangle or been set; until then it spans 0 to 1.
#include "LibCore/maths/ZQPoint.h"

#include <ostream>

namespace ZQTarvel {

class ZQRect
{
public:
    ZQRect();
    ZQRect(const ZQRect& other) = default;
    virtual ~ZQRect();
    ZQRect& operator=(const ZQRect& other) = default;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set(double xMin, double xMax, double yMin, double yMax);
    void reset();
    void include(const ZQPoint& point);
    void include(double x, double y);
    // A rectangle that is not valid takes the other one over as it is.
    void unite(const ZQRect& other);

    double width() const { return m_xMax - m_xMin; }
    double height() const { return m_yMax - m_yMin; }
    // Moves a value from the source's range into this one's. A source range of
    // zero size gives an infinite or not-a-number result.
    double map_x(const ZQRect& source, double x) const;
    double map_y(const ZQRect& source, double y) const;

    double x_min() const { return m_xMin; }
    double x_max() const { return m_xMax; }
    double y_min() const { return m_yMin; }
    double y_max() const { return m_yMax; }
    bool is_valid() const { return m_valid; }

private:
    double m_xMin;
    double m_xMax;
    double m_yMin;
    double m_yMax;
    bool m_valid;
};

} // namespace ZQTarvel
