#pragma once
// The calendar manager's month as six weeks of seven day cells under a
// title and a row of weekday labels; the cells of other months are hidden.
#include "LibDate/date/ZQDate.h"
#include "LibDate/qt/ZQCalendarViewQt.h"

#include <array>
#include <memory>

class QLabel;

namespace Ui {
class ZQMonthViewQt;
}

namespace ZQTarvel {

class ZQCalendar;
class ZQCalendarQuery;
class ZQDayViewQt;

class ZQMonthViewQt : public ZQCalendarViewQt
{
    Q_OBJECT
public:
    static constexpr int Cells = 42;
    static constexpr int Columns = 7;

    explicit ZQMonthViewQt(QWidget* parent = nullptr);
    ~ZQMonthViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The query is split per day from the grid's first day; 42 days are shown.
    [[nodiscard]] int display_month(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults,
                                    const ZQDate& current);
    // "browser1" to "browser42" for 0 to 41, row by row.
    ZQDayViewQt* cell(int index) const;

private:
    std::unique_ptr<Ui::ZQMonthViewQt> m_ui;
    std::array<ZQDayViewQt*, Cells> m_cells{};
    std::array<QLabel*, Columns> m_dayLabels{};
};

} // namespace ZQTarvel
