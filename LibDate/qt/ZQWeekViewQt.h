#pragma once
// The seven days of the calendar manager's week side by side, one day
// display each, in a strip that scrolls sideways. It passes its displays'
// clicks on and scrolls to the shown day when that changed.
#include "date/ZQDate.h"
#include "object/ZQId.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>

namespace Ui {
class ZQWeekViewQt;
}

namespace ZQTarvel {

class ZQCalendar;
class ZQCalendarQuery;
class ZQDayViewQt;

class ZQWeekViewQt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Days = 7;

    explicit ZQWeekViewQt(QWidget* parent = nullptr);
    ~ZQWeekViewQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The query is split per day; its first seven days are shown.
    int display_week(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults, const ZQDate& current);
    // "dayDisplay1" to "dayDisplay7" for 0 to 6.
    ZQDayViewQt* day_display(int index) const;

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
    std::unique_ptr<Ui::ZQWeekViewQt> m_ui;
    std::array<ZQDayViewQt*, Days> m_displays{};
    ZQDate m_lastDate;
};

} // namespace ZQTarvel
