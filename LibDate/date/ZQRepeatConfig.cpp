/*
 * Gives the defaults for an owner without rules of its own: every day is a work day.
 */
#include "LibDate/date/ZQRepeatConfig.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQRepeatConfig::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWorkDayList", stream, indent);
    return stream;
}

bool ZQRepeatConfig::is_work_day(const ZQDateDetails& details, const std::string& calendar) const
{
    return true;
}

} // namespace ZQTarvel
