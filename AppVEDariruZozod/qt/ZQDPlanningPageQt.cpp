/*
 * The page shows one user's plan for a range of days and lets buttons move that range or write it
 * into the selected tasks. setup must run first, since it supplies the database and calendar that
 * ready() asks for. update_page then takes the range from the calendar in day mode or from the
 * settings in period mode, builds the plan and fills the list. The button slots do not redraw the
 * list themselves: they change the mode, settings, calendar or entries and emit refresh. m_range
 * links the two halves, because the marks use the range that update_page last stored.
 */
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"

#include "ui_ZQDPlanningPageQt.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <cmath>
#include <string>

namespace ZQTarvel {

const char* const ZQDPlanningPageQt::SetDatesOperation = "Set Period Dates";

namespace {

// Two hours into the day after a step: a day of 23 or 25 hours still lands on the intended day.
const ZQDuration DayMargin(7200);
// Period steps that show_date takes one by one before it stops.
constexpr int MaxSteps = 1000;

} // namespace

ZQDPlanningPageQt::ZQDPlanningPageQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQDPlanningPageQt)
{
    m_ui->setupUi(this);
}

ZQDPlanningPageQt::~ZQDPlanningPageQt() {}

std::ostream& ZQDPlanningPageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDPlanningPageQt", stream, indent);
    d.add_value("m_multiDay", m_multiDay);
    m_range.dump(d.section("m_range"), indent + 1);
    m_selected.dump(d.section("m_selected"), indent + 1);
    return stream;
}

TaskListQt* ZQDPlanningPageQt::task_list() const
{
    return m_ui->todayTaskList;
}

ZQButtonBoxQt* ZQDPlanningPageQt::date_bar() const
{
    return m_ui->dateButtonBox;
}

ZQButtonBoxQt* ZQDPlanningPageQt::plan_bar() const
{
    return m_ui->planButtonBox;
}

int ZQDPlanningPageQt::setup(Zuvor* db, ZQCalendarMgrQt* calendar)
{
    m_db = db;
    m_calendar = calendar;
    TaskListQt* list = m_ui->todayTaskList;
    list->set_title("Zuvor");
    list->connect_page(this);

    ZQButtonBoxQt* plan = m_ui->planButtonBox;
    ZQButtonBoxQt* dates = m_ui->dateButtonBox;
    // A second call renews the pointers above but must not add the buttons twice.
    if (plan->is_empty()) {
        // Each button goes in at the start: the bar shows them in the reverse order.
        plan->add_button(":/ZQZuvorImages/images/32/DateMoveNext.png", "Move this to the next period",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::set_next);
        plan->add_button(":/ZQZuvorImages/images/32/DateMovePrev.png", "Move this to the previous period",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::set_previous);
        plan->add_button(":/ZQZuvorImages/images/32/DateStartEndClear.png", "Clear the start and end date",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::clear_start_end);
        plan->add_button(":/ZQZuvorImages/images/32/DateEndCurrent.png", "Set the due date to this period",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::set_end);
        plan->add_button(":/ZQZuvorImages/images/32/DateStartEndCurrent.png", "Set the start and due to this period",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::set_start_end);
        plan->add_button(":/ZQZuvorImages/images/32/DateStartCurrent.png", "Set the start to this period",
                         ZQButton::AtStart, this, &ZQDPlanningPageQt::set_start);

        // The plan bar goes into the date bar before the date buttons, so each later insertion at
        // the start pushes it further towards the end.
        dates->add_widget_box(plan, ZQButton::AtStart | ZQButton::Separate);
        m_periodButton = dates->add_button("N D", "Set the range to the planning period", ZQButton::AtStart, this,
                                           &ZQDPlanningPageQt::dayN_pressed);
        // Checkable so that the pair can show the mode; update_page sets both marks from
        // m_multiDay after a press.
        m_periodButton->setCheckable(true);
        m_dayButton = dates->add_button("1 D", "Set the range to a single day", ZQButton::AtStart, this,
                                        &ZQDPlanningPageQt::day1_pressed);
        m_dayButton->setCheckable(true);
        dates->add_button(":/ZQZuvorImages/images/32/CalGoDate.png", "Go to a specific date.", ZQButton::AtStart, this,
                          &ZQDPlanningPageQt::date_pressed);
        dates->add_button(":/ZQZuvorImages/images/32/CalNextDay.png", "Go to the next period", ZQButton::AtStart, this,
                          &ZQDPlanningPageQt::next_pressed);
        dates->add_button(":/ZQZuvorImages/images/32/CalGoToday.png", "Go to the current period", ZQButton::AtStart,
                          this, &ZQDPlanningPageQt::today_pressed);
        dates->add_button(":/ZQZuvorImages/images/32/CalLastDay.png", "Go to the previous period", ZQButton::AtStart,
                          this, &ZQDPlanningPageQt::prev_pressed);
    }
    // This ends in commit_changes, so with a loaded database setup itself already writes a
    // session.
    if (m_db)
        show_date(date_now());
    plan->set_auto_hide(ZQAutoHide::Empty | ZQAutoHide::ShowFull);
    dates->set_auto_hide(ZQAutoHide::Empty | ZQAutoHide::ShowFull);
    return ZQErrC_ok;
}

// The plan date moves by whole periods until the date lies between the period's start and end.
// With 7 days from 1 May and a date of 17 May at noon, the ends 7 May and 14 May are both too
// early, so two steps lead to the period from 15 May.
void ZQDPlanningPageQt::show_date(const ZQDate& date)
{
    if (!m_db || !date.is_valid())
        return;
    ZuvorSettings& settings = m_db->get_settings();
    // At least 1, as the length is a divisor below and a step of no days would never arrive.
    const int days = settings.plan_days() > 0 ? settings.plan_days() : 1;
    const ZQDuration length(days, 0, 0);
    ZQDateSlot period = settings.plan_slot();
    if (!period.start().is_valid())
        return;
    // Far from the period: most of the way in one jump, on the same grid.
    const double periods = (date - period.start()).in_days() / days;
    // For 1-day periods and a date 2000.5 days ahead, the jump is 2000 periods and the date lies
    // in the period reached. The cast cuts towards zero, so 600.3 periods back becomes a jump of
    // 600, and the first loop takes the last step. Jumping by a multiple of the period's days
    // keeps the grid.
    if (std::fabs(periods) > MaxSteps / 2) {
        const int jump = static_cast<int>(periods);
        settings.set_plan_date(date_start_of_day(period.start() + ZQDuration(jump * days, 0, 0) + DayMargin));
        period = settings.plan_slot();
    }
    for (int i = 0; i < MaxSteps && period.start() > date; ++i) {
        // Where a day has 25 hours, 24 hours after its midnight is still 23:00 of that day; the
        // margin makes it 01:00 of the next, and the start of that day is the one wanted. The step
        // limit ends the loop even if the period does not move as asked.
        settings.set_plan_date(date_start_of_day(period.start() - length + DayMargin));
        period = settings.plan_slot();
    }
    for (int i = 0; i < MaxSteps && period.end() < date; ++i) {
        settings.set_plan_date(date_start_of_day(period.start() + length + DayMargin));
        period = settings.plan_slot();
    }
    commit_changes();
}

void ZQDPlanningPageQt::set_selection(const ZQIdList& list)
{
    // Kept here as well as in the list, because mark_dates works from m_selected. Unlike
    // list_selection, this emits no signal of its own.
    m_selected = list;
    m_ui->todayTaskList->set_selection(list);
}

ZQDateSlot ZQDPlanningPageQt::ordered_range(const ZQDateSlot& range)
{
    ZQDateSlot ordered = range;
    // The missing end is filled before the comparison, which needs two real dates. A range from 10
    // May to 3 May then comes out as 3 May to 10 May.
    if (!ordered.end().is_valid())
        ordered.set_end(ordered.start());
    if (ordered.end() < ordered.start())
        ordered = ZQDateSlot(ordered.end(), ordered.start(), false);
    return ordered;
}

int ZQDPlanningPageQt::update_page(Zuvor& db, const ZuvorDisplay& display, const ZuvorQtData& data)
{
    ZQ_CHECK(m_ui->planButtonBox->update_layout());
    ZQ_CHECK(m_ui->dateButtonBox->update_layout());
    if (!ready())
        return ZQErrC_ok;
    const ZuvorSettings& settings = db.get_settings();
    if (m_periodButton)
        m_periodButton->setText(QString::asprintf("%dD", settings.plan_days()));
    m_range = m_calendar->get_range();
    if (m_multiDay)
        m_range = settings.plan_slot();
    if (m_dayButton)
        m_dayButton->setChecked(!m_multiDay);
    if (m_periodButton)
        m_periodButton->setChecked(m_multiDay);
    TaskListQt* list = m_ui->todayTaskList;
    list->set_title(m_range.start().format("%a %D"));
    // The ordered range stays in the member, as mark_dates later takes its span from it.
    m_range = ordered_range(m_range);
    EntrySet set;
    if (error_is_failure(m_summary.build_day_plan(db, display, data.user(), m_range, set)))
        return error_add_context(ZQ_HERE);
    ZQ_CHECK(list->show_set(db, data, set, m_range, data.user(), true));
    return ZQErrC_ok;
}

void ZQDPlanningPageQt::list_selection(ZQIdList selectedItems)
{
    // Stored before the signal, so that a receiver calling selection() already gets the new list.
    m_selected = selectedItems;
    emit selected(m_selected);
}

void ZQDPlanningPageQt::context_requested(int id, QPoint pos, QWidget* widget)
{
    emit context_menu(id, pos, widget);
}

void ZQDPlanningPageQt::edit_item(int id)
{
    emit edit(id);
}

void ZQDPlanningPageQt::do_refresh()
{
    emit refresh();
}

void ZQDPlanningPageQt::commit_changes()
{
    // A step of its own: otherwise the next unrelated commit carries these
    // changes (and its undo takes them back), and a crash before it loses them.
    if (m_db && m_db->is_loaded())
        error_show(m_db->write_session(SetDatesOperation), ZQSevSerious);
}

void ZQDPlanningPageQt::move_period(const ZQDate& planDate)
{
    // m_db is used unchecked: a caller must have passed ready(), as step_range has.
    m_db->get_settings().set_plan_date(planDate);
    commit_changes();
}

void ZQDPlanningPageQt::day1_pressed()
{
    // Only the mode changes. The period stays in the settings, so dayN_pressed brings the same one
    // back, and there is nothing to commit.
    m_multiDay = false;
    emit refresh();
}

void ZQDPlanningPageQt::dayN_pressed()
{
    m_multiDay = true;
    emit refresh();
}

void ZQDPlanningPageQt::step_range(bool forward)
{
    if (ready()) {
        if (m_multiDay) {
            // The period's length is its days less a second: two hours on
            // from there is the next day (or, back, P days before the start).
            const ZQDateSlot period = m_db->get_settings().plan_slot();
            const ZQDuration length = period.end() - period.start();
            // For 8 May 00:00:00 to 14 May 23:59:59, forward gives 15 May 01:59:59 and so 15 May;
            // back gives 1 May 02:00:01 and so 1 May. Without the margin, forward would stay on 14
            // May.
            move_period(date_start_of_day((forward ? period.start() + length : period.start() - length) + DayMargin));
        } else {
            error_show(forward ? m_calendar->next_day() : m_calendar->prev_day(), ZQSevSerious);
        }
    }
    emit refresh();
}

void ZQDPlanningPageQt::next_pressed()
{
    step_range(true);
}

void ZQDPlanningPageQt::prev_pressed()
{
    step_range(false);
}

void ZQDPlanningPageQt::today_pressed()
{
    if (ready()) {
        if (m_multiDay) {
            // Keeps the grid of periods: the result is the period that holds today, which need not
            // begin today.
            show_date(date_now());
        } else {
            error_show(m_calendar->go_today(), ZQSevSerious);
        }
    }
    emit refresh();
}

void ZQDPlanningPageQt::date_pressed()
{
    // The choice comes back through date_selected. Without a calendar the selection starts from
    // the present time.
    const ZQDate start = m_calendar ? m_calendar->get_range().start() : date_now();
    error_show(ZQDateTimeSelectQt::select_date(this, &ZQDPlanningPageQt::date_selected, false, start, this),
               ZQSevSerious);
}

void ZQDPlanningPageQt::date_selected(ZQDate date)
{
    if (ready() && date.is_valid()) {
        if (m_multiDay) {
            // Unlike the today button, a chosen date starts a new grid: the period now begins on
            // that very day. show_date should then find the date inside it, and commits the
            // change.
            m_db->get_settings().set_plan_date(date_start_of_day(date));
            show_date(date);
        } else {
            m_calendar->set_date(date);
        }
    }
    emit refresh();
}

void ZQDPlanningPageQt::mark_dates(int mode)
{
    // A range ending 5 May 23:59:59 gives a span ending 6 May 00:00:00.
    if (m_db) {
        // A day runs to 00:00:00 of the next, so a period of P days is exactly P days long.
        const ZQDateSlot span(m_range.start(), m_range.end() + ZQDuration(1), false);
        for (const ZQId& id : m_selected) {
            // Looked up by m_id alone. Ids without an entry and entries that are not tasks are
            // passed over, so a mixed selection marks just its tasks.
            ZuvorEntry* entry = m_db->find_entry(id.m_id);
            if (!entry || entry->get_entry_type() != ZQKindTask)
                continue;
            entry->get_due().set_from_slot(span, mode);
        }
        // One commit after the loop, so that a single undo takes back the marks of the whole
        // selection.
        commit_changes();
    }
    emit refresh();
}

void ZQDPlanningPageQt::set_start()
{
    // This slot and the five after it differ only in the mode. It travels as a plain int into
    // set_from_slot, so the values of MarkMode must agree with what that function expects.
    mark_dates(SetStart);
}

void ZQDPlanningPageQt::set_end()
{
    mark_dates(SetEnd);
}

void ZQDPlanningPageQt::set_start_end()
{
    mark_dates(SetStartEnd);
}

void ZQDPlanningPageQt::clear_start_end()
{
    mark_dates(ClearStartEnd);
}

void ZQDPlanningPageQt::set_next()
{
    mark_dates(SetNext);
}

void ZQDPlanningPageQt::set_previous()
{
    mark_dates(SetPrevious);
}

} // namespace ZQTarvel
