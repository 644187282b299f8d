#pragma once
// One posted status message and the moment from which it may be shown.
#include "LibDate/date/ZQDate.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQAppStatusEntry
{
public:
    ZQAppStatusEntry(const std::string& status, double percentage, const ZQDate& showTime);
    virtual ~ZQAppStatusEntry() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    const std::string& status() const { return m_status; }
    double percentage() const { return m_percentage; }
    const ZQDate& show_time() const { return m_showTime; }

private:
    std::string m_status;
    double m_percentage = 0.0;
    ZQDate m_showTime;
};

} // namespace ZQTarvel
