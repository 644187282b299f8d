#pragma once
// The calendar views' report of the time recorded per entry in a shown range
// for one person.
#include "LibDate/calendar/ZQCalendarReporter.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class Zuvor;

class SpentReport : public ZQCalendarReporter
{
public:
    SpentReport(Zuvor* zuvor, int resourceId, const std::string& title, const std::string& image);
    ~SpentReport() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Level 1 lists the leaf entries, level 2 and above the tree; none below 1.
    ZQMarkupElement* report(const ZQDateSlot& range, int level) override;

    Zuvor* zuvor() const { return m_zuvor; }
    int resource_id() const { return m_resourceId; }

private:
    Zuvor* m_zuvor;
    int m_resourceId;
};

} // namespace ZQTarvel
