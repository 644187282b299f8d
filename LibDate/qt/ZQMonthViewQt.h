#pragma once
// The calendar manager's month as six weeks of seven day cells under a
// title and a row of weekday labels; the cells of other months are hidden.
#include "date/ZQDate.h"
#include "object/ZQId.h"

#include <QPoint>
#include <QWidget>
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

class ZQMonthViewQt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Cells = 42;
    static constexpr int Columns = 7;

    explicit ZQMonthViewQt(QWidget* parent = nullptr);
    ~ZQMonthViewQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The query is split per day from the grid's first day; 42 days are shown.
    int display_month(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults, const ZQDate& current);
    // "browser1" to "browser42" for 0 to 41, row by row.
    ZQDayViewQt* cell(int index) const;

Q_SIGNALS:
    void selectId(ZQId id, ZQDate date);
    void contextId(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void dateSelected(ZQDate date);

public Q_SLOTS:
    void item_selected(ZQId id, ZQDate date) { emit selectId(id, date); }
    void context_requested(ZQId id, QPoint point, ZQDate date, QWidget* widget)
    {
        emit contextId(id, point, date, widget);
    }
    void date_selected(ZQDate date) { emit dateSelected(date); }

private:
    std::unique_ptr<Ui::ZQMonthViewQt> m_ui;
    std::array<ZQDayViewQt*, Cells> m_cells{};
    std::array<QLabel*, Columns> m_dayLabels{};
};

} // namespace ZQTarvel
