#include "LibDate/calendar/ZQCalendarReporter.h"

#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupElement.h"

namespace ZQTarvel {

ZQCalendarReporter::ZQCalendarReporter(const std::string& title, const std::string& image)
    : m_title(title), m_image(image)
{
}

ZQCalendarReporter::~ZQCalendarReporter() {}

ZQMarkupElement* ZQCalendarReporter::report(const ZQDateSlot& range, int level)
{
    return nullptr;
}

std::ostream& ZQCalendarReporter::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarReporter", stream, indent);
    d.add("m_title", m_title);
    d.add("m_image", m_image);
    return stream;
}

} // namespace ZQTarvel
