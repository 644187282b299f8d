/*
 * Lays out a query, already split into days, over the grid of day views. The constructor finds the
 * cells and labels in the form and hands each cell to pass_on. display_month takes the shown month
 * from one reference day, then walks the days once, naming the columns and filling or hiding the
 * cells.
 */
#include "LibDate/qt/ZQMonthViewQt.h"

#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "ui_ZQMonthViewQt.h"

#include <QLabel>

namespace ZQTarvel {

namespace {

// The grid starts at most six days before the 1st, so its eleventh day
// always lies in the shown month.
const int ReferenceDay = 10;
// Two hours into the day, clear of a daylight-saving change at midnight.
const int LabelOffset = 7200;

QString month_qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ZQMonthViewQt::ZQMonthViewQt(QWidget* parent) : ZQCalendarViewQt(parent), m_ui(new Ui::ZQMonthViewQt)
{
    m_ui->setupUi(this);
    // Cells are found by object name, so this must follow setupUi, and the form has to keep the
    // names browser1 to browser42.
    for (int n = 0; n < Cells; ++n)
        m_cells[static_cast<size_t>(n)] = findChild<ZQDayViewQt*>(QString("browser%1").arg(n + 1));
    m_dayLabels = {m_ui->day1Label, m_ui->day2Label, m_ui->day3Label, m_ui->day4Label,
                   m_ui->day5Label, m_ui->day6Label, m_ui->day7Label};
    for (ZQDayViewQt* c : m_cells)
        pass_on(c);
}

ZQMonthViewQt::~ZQMonthViewQt() {}

std::ostream& ZQMonthViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMonthViewQt", stream, indent);
    return stream;
}

ZQDayViewQt* ZQMonthViewQt::cell(int index) const
{
    return index >= 0 && index < Cells ? m_cells[static_cast<size_t>(index)] : nullptr;
}

int ZQMonthViewQt::display_month(ZQCalendarQuery& query, ZQCalendar& calendar, bool, const ZQDate& current)
{
    // With the 1st in the first cell this day is the 11th, with the 1st in the seventh cell it is
    // the 5th. Without it the view stays as it was.
    const ZQCalendarQuery* reference = query.sub_query(ReferenceDay);
    if (!reference)
        return ZQErrC_ok;
    const ZQDate& referenceStart = reference->range().start();
    m_ui->monthLabel->setText(month_qs(referenceStart.format("%B-%Y")));
    const ZQDateDetails shown(referenceStart, ZONE_KEEP);
    for (int i = 0; i < query.sub_query_count(); ++i) {
        ZQCalendarQuery* sub = query.sub_query(i);
        if (!sub)
            continue;
        const ZQDate& start = sub->range().start();
        // The first row names the columns even where its cells belong to the previous month and
        // get hidden.
        if (i < Columns)
            m_dayLabels[static_cast<size_t>(i)]->setText(month_qs((start + ZQDuration(LabelOffset)).format("%a")));
        if (i >= Cells)
            continue;
        ZQDayViewQt* c = m_cells[static_cast<size_t>(i)];
        const ZQDateDetails day(start, ZONE_KEEP);
        if (day.m_month == shown.m_month && day.m_year == shown.m_year) {
            // The cell may have been hidden by the month displayed before, so it is shown again
            // each time.
            c->show();
            ZQ_CHECK(c->display_day(*sub, calendar, false, 2, current));
        } else {
            c->hide();
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
