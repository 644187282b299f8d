#pragma once
// The controller behind the calendar views: it owns the calendar, keeps one
// shown date with the day, week and month-grid queries derived from it,
// moves the date and redraws every registered view. Clicks in a view reach
// the owner only through the manager's signals.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ZQTarvel {

class ZQCalendar;

// For slots, which let no failure out: runs the step and shows its failure
// (returned or thrown) with the location added, quit level 2. Answers the
// severity shown, 0 when the step succeeded.
int zq_show_failure(const std::function<int()>& step, const std::string& location);

class ZQCalendarMgrQt : public QObject, public ZQWindowQt
{
    Q_OBJECT
public:
    ZQCalendarMgrQt();
    ~ZQCalendarMgrQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Redrawn only through this, never through a window's update cascade
    // (the base's other update steps do nothing).
    [[nodiscard]] int do_update_display() override;

    // Day, week and month views are drawn and heard; any object leaves the
    // list when it is destroyed. The list owns nothing.
    [[nodiscard]] int add_view(QObject* view);
    const std::vector<QObject*>& views() const;
    ZQCalendar& get_calendar();
    // The shown day, 00:00:00 to 23:59:59 in the default zone.
    const ZQDateSlot& get_range() const;
    const ZQDateSlot& week_range() const;
    const ZQDateSlot& month_range() const;
    // Stored at noon of its day; emits dateChanged when that moved. No redraw.
    void set_date(const ZQDate& date);
    const ZQDate& current_date() const;
    void reset_to_now();

    [[nodiscard]] int next_day();
    [[nodiscard]] int prev_day();
    [[nodiscard]] int next_week();
    [[nodiscard]] int prev_week();
    [[nodiscard]] int next_month();
    [[nodiscard]] int prev_month();
    [[nodiscard]] int next_year();
    [[nodiscard]] int prev_year();
    [[nodiscard]] int go_today();
    [[nodiscard]] int choose_date(QWidget* parent);
    [[nodiscard]] int refresh_views();

Q_SIGNALS:
    void selectId(ZQId id, ZQDate date);
    void contextId(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void updateDisplay();
    void dateSelected(ZQDate date);
    void dateChanged();

public Q_SLOTS:
    void widget_deleted(QObject* widget);
    void item_selected(ZQId id, ZQDate date);
    void context_requested(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void date_selected(ZQDate date);
    void date_chosen(ZQDate date);
    // do_update_display with a failure shown.
    void redraw();

private:
    [[nodiscard]] int move_days(int days);
    [[nodiscard]] int move_calendar(int months, int years);

    struct Impl;
    Impl* impl;
};

} // namespace ZQTarvel
