/*
 * Shows up to seven days of a split query side by side and brings the current day into view when
 * the date changes. display_week first looks for the day holding that date, then fills the
 * displays in order and scrolls as it reaches that one.
 */
#include "LibDate/qt/ZQWeekViewQt.h"

#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "ui_ZQWeekViewQt.h"

namespace ZQTarvel {

ZQWeekViewQt::ZQWeekViewQt(QWidget* parent) : ZQCalendarViewQt(parent), m_ui(new Ui::ZQWeekViewQt)
{
    m_ui->setupUi(this);
    m_displays = {m_ui->dayDisplay1, m_ui->dayDisplay2, m_ui->dayDisplay3, m_ui->dayDisplay4,
                  m_ui->dayDisplay5, m_ui->dayDisplay6, m_ui->dayDisplay7};
    // The strip scrolls sideways once the area is narrower than the seven
    // displays at their least width.
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Horizontal,
                                         m_ui->horizontalLayout->minimumSize().width(), 0);
    for (ZQDayViewQt* d : m_displays)
        pass_on(d);
}

ZQWeekViewQt::~ZQWeekViewQt() {}

std::ostream& ZQWeekViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWeekViewQt", stream, indent);
    return stream;
}

ZQDayViewQt* ZQWeekViewQt::day_display(int index) const
{
    return index >= 0 && index < Days ? m_displays[static_cast<size_t>(index)] : nullptr;
}

int ZQWeekViewQt::display_week(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults,
                               const ZQDate& current)
{
    // No display has index -1, so nothing scrolls unless a day is found.
    int shown = -1;
    // Redrawing with the same date leaves the strip where the user scrolled it.
    if (current != m_lastDate) {
        for (int k = 0; k < Days && k < query.sub_query_count(); ++k) {
            const ZQCalendarQuery* sub = query.sub_query(k);
            // In a week starting on Monday, a Wednesday is found at k = 2, the third display.
            if (sub && sub->range().contains(current)) {
                shown = k;
                break;
            }
        }
        m_lastDate = current;
    }
    for (int k = 0; k < Days; ++k) {
        ZQCalendarQuery* sub = query.sub_query(k);
        // A day without a query leaves its display as it was.
        if (!sub)
            continue;
        ZQDayViewQt* display = m_displays[static_cast<size_t>(k)];
        ZQ_CHECK(display->display_day(*sub, calendar, groupResults, 1, current));
        // The display is scrolled to after it is filled, with a margin of 50 pixels around it.
        if (k == shown)
            m_ui->scrollArea->ensureWidgetVisible(display, 50, 50);
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
