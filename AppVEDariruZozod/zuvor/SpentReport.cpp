/*
 * Reports on one resource's time over a date range: construction keeps the zuvor pointer and the
 * resource id, and report passes them with the range to zuvor_time_report, which builds the markup
 * that is returned.
 */
#include "AppVEDariruZozod/zuvor/SpentReport.h"

#include "LibMarkup/markup/ZQMarkupTable.h"
#include "AppVEDariruZozod/zuvor/PlanReport.h"

namespace ZQTarvel {

SpentReport::SpentReport(Zuvor* zuvor, int resourceId, const std::string& title, const std::string& image)
    : ZQCalendarReporter(title, image), m_zuvor(zuvor), m_resourceId(resourceId)
{
}

SpentReport::~SpentReport() = default;

std::ostream& SpentReport::dump(std::ostream& stream, int indent) const
{
    return zuvor_time_report_dump(*this, "SpentReport", stream, indent);
}

ZQMarkupElement* SpentReport::report(const ZQDateSlot& range, int level)
{
    return zuvor_time_report(m_zuvor, m_resourceId, range, level, false);
}

} // namespace ZQTarvel
