#pragma once
// The width rule of one list column.
#include <ostream>

namespace ZQTarvel {

class ZQColumnDetails
{
public:
    ZQColumnDetails(bool resize = false, bool fill = false, int minimum = 0, int maximum = 10000);
    virtual ~ZQColumnDetails();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int m_min;
    int m_max;
    bool m_resize; // width follows the contents, within m_min and m_max
    bool m_fill;   // takes the spare width
    bool m_hidden; // width 0
};

} // namespace ZQTarvel
