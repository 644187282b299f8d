#pragma once
// The planning tab: what the planner has for the current user over the
// calendar's day or over the planning period (whole days from the settings'
// plan date), with a bar that moves the range and a bar that sets the
// selected tasks' start-after and due dates to the range shown. The period
// lives in the zuvor's settings, so the data file keeps the one last shown.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>

namespace Ui {
class ZQDPlanningPageQt;
}

namespace ZQTarvel {

class TaskListQt;
class ZQButtonBoxQt;
class ZQButtonQt;
class ZQCalendarMgrQt;
class Zuvor;
class ZuvorDisplay;
class ZuvorQtData;

class ZQDPlanningPageQt : public QWidget
{
    Q_OBJECT
public:
    // The operation under which date marks and period moves are committed.
    static const char* const SetDatesOperation; // "Set Period Dates"
    enum MarkMode { SetStart = 0, SetEnd, SetStartEnd, ClearStartEnd, SetNext, SetPrevious };

    explicit ZQDPlanningPageQt(QWidget* parent = nullptr);
    ~ZQDPlanningPageQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    // Once, after loading: the bars' buttons, then the period that holds now.
    int setup(Zuvor* db, ZQCalendarMgrQt* calendar);
    // Nothing before setup; a failure of the plan leaves the list as it was.
    [[nodiscard]] int update_page(Zuvor& db, const ZuvorDisplay& display, const ZuvorQtData& data);
    // Moves the period by whole periods until it holds the date, and commits the move.
    void show_date(const ZQDate& date);
    void set_selection(const ZQIdList& list);

    // An end that is no date takes the start; a reversed pair is swapped.
    static ZQDateSlot ordered_range(const ZQDateSlot& range);

    bool multi_day() const { return m_multiDay; }
    const ZQDateSlot& range() const { return m_range; }
    const ZQIdList& selection() const { return m_selected; }
    TaskListQt* task_list() const;
    ZQButtonBoxQt* date_bar() const;
    ZQButtonBoxQt* plan_bar() const;
    ZQButtonQt* day_button() const { return m_dayButton; }
    ZQButtonQt* period_button() const { return m_periodButton; }

Q_SIGNALS:
    void selected(ZQIdList selected);
    void display_selected();
    void context_menu(int id, QPoint pos, QWidget* widget);
    void edit(int id);
    void refresh();
    void create_child_id(ZQId id);

public Q_SLOTS:
    void list_selection(ZQIdList selectedItems);
    void context_requested(int id, QPoint pos, QWidget* widget);
    void edit_item(int id);
    void do_refresh();

    void day1_pressed();
    void dayN_pressed();
    void next_pressed();
    void prev_pressed();
    void today_pressed();
    void date_pressed();
    void date_selected(ZQDate date);

    void set_start();
    void set_end();
    void set_start_end();
    void clear_start_end();
    void set_next();
    void set_previous();

private:
    bool ready() const { return m_db && m_calendar; }
    // The next or previous period, or day in single-day mode.
    void step_range(bool forward);
    // Sets the plan date and commits it (in period mode only).
    void move_period(const ZQDate& planDate);
    void mark_dates(int mode);
    // Commits what the page changed as a step of its own; a failure is shown.
    void commit_changes();

    std::unique_ptr<Ui::ZQDPlanningPageQt> m_ui;
    Zuvor* m_db = nullptr;
    ZQCalendarMgrQt* m_calendar = nullptr;
    bool m_multiDay = false;
    ZQDSummaryPage m_summary;
    ZQDateSlot m_range;
    ZQIdList m_selected;
    ZQButtonQt* m_dayButton = nullptr;
    ZQButtonQt* m_periodButton = nullptr;
};

} // namespace ZQTarvel
