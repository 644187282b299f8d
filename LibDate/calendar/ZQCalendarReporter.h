#pragma once
// Base of the modules that add a report of their own to a shown calendar range.
#include "LibDate/date/ZQDateSlot.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQMarkupElement;

class ZQCalendarReporter
{
public:
    ZQCalendarReporter(const std::string& title, const std::string& image);
    ZQCalendarReporter(const ZQCalendarReporter&) = default;
    ZQCalendarReporter& operator=(const ZQCalendarReporter&) = default;
    virtual ~ZQCalendarReporter();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // A new element the caller takes over, or none when there is nothing to
    // report for the range at the caller's display level.
    virtual ZQMarkupElement* report(const ZQDateSlot& range, int level);

    const std::string& title() const { return m_title; }
    const std::string& image() const { return m_image; }

private:
    std::string m_title;
    std::string m_image;
};

} // namespace ZQTarvel
