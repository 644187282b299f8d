#pragma once
// A point of doubles with a validity flag.
#include <ostream>

namespace ZQTarvel {

class ZQPoint
{
public:
    // A point made without coordinates is not valid.
    ZQPoint();
    ZQPoint(double x, double y);
    virtual ~ZQPoint();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    double x() const { return m_x; }
    double y() const { return m_y; }
    bool is_valid() const { return m_valid; }

private:
    double m_x;
    double m_y;
    bool m_valid;
};

} // namespace ZQTarvel
