#pragma once
// The day tab: everything the calendar holds for the shown day in two
// columns, the time and the summary, one row per calendar item, coloured
// by the item's kind. The calendar is asked again only when the data, the
// day or the recalculation moved; otherwise the rows are rebuilt from the
// items kept, with the current-time marker moved to now.
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <cstdint>

namespace ZQTarvel {

class ZQCalendarEntry;
class ZQCalendarMgrQt;
class Zuvor;
class ZuvorQtData;

class DayViewQt : public ZQTreeWidgetQt
{
    Q_OBJECT
public:
    // Narrower views show only the start times.
    static constexpr int EndTimeWidth = 600;

    explicit DayViewQt(QWidget* parent = nullptr);
    ~DayViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The rows of the manager's day; skipped once after the user selected.
    [[nodiscard]] int fill(Zuvor* zuvor, ZQCalendarMgrQt* calendarMgr, ZQIdList selection, ZuvorQtData* data,
                           int userId);
    // The window's selection; the rows stay as they are.
    void select_ids(ZQIdList list);

    const ZQCalendar& calendar() const { return m_calendar; }
    bool skips_next_fill() const { return m_skipFill; }

    // The summary as the rich-text cell shows it verbatim.
    static QString summary_cell(const std::string& summary);

Q_SIGNALS:
    void id_selected(ZQIdList selected);
    void id_triggered(ZQIdList selected);

public Q_SLOTS:
    void selection_changed();
    void item_triggered(QTreeWidgetItem* item, int column);

private:
    // The row of one item, not yet in the tree.
    QTreeWidgetItem* make_row(const Zuvor& zuvor, const ZuvorQtData* data, const ZQCalendarEntry& entry) const;

    ZQCalendar m_calendar;
    ZQDateSlot m_shownRange;
    std::int64_t m_lastChange = -1;
    int m_lastRecalc = 0;
    bool m_skipFill = false;
};

} // namespace ZQTarvel
