/*
 * Connects a day display's click signals to the slots of the view that holds it, which emit them
 * again as the view's own.
 */
#include "LibDate/qt/ZQCalendarViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibDate/qt/ZQDayViewQt.h"

namespace ZQTarvel {

ZQCalendarViewQt::ZQCalendarViewQt(QWidget* parent) : QWidget(parent) {}

ZQCalendarViewQt::~ZQCalendarViewQt() {}

std::ostream& ZQCalendarViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarViewQt", stream, indent);
    return stream;
}

// Call it once per display: a second call would deliver each click twice.
void ZQCalendarViewQt::pass_on(ZQDayViewQt* display)
{
    connect(display, &ZQDayViewQt::selectId, this, &ZQCalendarViewQt::item_selected);
    connect(display, &ZQDayViewQt::contextId, this, &ZQCalendarViewQt::context_requested);
    connect(display, &ZQDayViewQt::dateSelected, this, &ZQCalendarViewQt::date_selected);
}

} // namespace ZQTarvel
