#pragma once
// The calendar views' report of the time planned per entry in a shown range
// for one person, with the person's free working time.
#include "LibDate/calendar/ZQCalendarReporter.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQMarkupTable;
class Zuvor;

class PlanReport : public ZQCalendarReporter
{
public:
    PlanReport(Zuvor* zuvor, int resourceId, const std::string& title, const std::string& image);
    ~PlanReport() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Level 1 lists the leaf entries, level 2 and above the tree; none below 1.
    ZQMarkupElement* report(const ZQDateSlot& range, int level) override;

    Zuvor* zuvor() const { return m_zuvor; }
    int resource_id() const { return m_resourceId; }

private:
    Zuvor* m_zuvor;
    int m_resourceId;
};

// The table both reports show: a line per entry whose subtree has time of
// the kind (planned or recorded) for the person in the range; none when it
// would have no line. Plan reports start with the person's work hours.
ZQMarkupTable* zuvor_time_report(Zuvor* zuvor, int resourceId, const ZQDateSlot& range, int level, bool planned);
std::ostream& zuvor_time_report_dump(const ZQCalendarReporter& report, const char* className, std::ostream& stream,
                                     int indent);

} // namespace ZQTarvel
