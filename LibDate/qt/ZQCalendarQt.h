#pragma once
// A window of its own for moving through a calendar: a day, a week and a
// month tab over one calendar manager, and the manager's moves as actions.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQMainWindowQt.h"

#include <memory>

namespace Ui {
class ZQCalendarQt;
}

class QTabWidget;

namespace ZQTarvel {

class ZQCalendarMgrQt;

class ZQCalendarQt : public ZQMainWindowQt
{
    Q_OBJECT
public:
    explicit ZQCalendarQt(QWidget* parent = nullptr);
    ~ZQCalendarQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    ZQCalendarMgrQt& manager();

public Q_SLOTS:
    void on_actionNextDay_triggered();
    void on_actionPrevDay_triggered();
    void on_actionNextWeek_triggered();
    void on_actionPrevWeek_triggered();
    void on_actionNextMonth_triggered();
    void on_actionPrevMonth_triggered();
    void on_actionNextYear_triggered();
    void on_actionPrevYear_triggered();
    void on_actionGoToDate_triggered();
    void on_actionToday_triggered();
    // A day picked in a view: the day tab shows it.
    void date_selected(ZQDate date);
    void close_pressed();

private:
    std::unique_ptr<Ui::ZQCalendarQt> m_ui;
    std::unique_ptr<ZQCalendarMgrQt> m_calendar;
};

} // namespace ZQTarvel
