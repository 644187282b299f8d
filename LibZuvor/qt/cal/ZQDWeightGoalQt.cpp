/*
 * Edits a working copy of the weight goal, m_goal, and shows its steps as a coloured table of
 * planned against measured weight. Changes in the text fields go into m_goal at once, and while
 * m_autoPlan is on, a new goal weight or weekly rate also rebuilds the steps. Changing steps by
 * hand turns m_autoPlan off, so that typing no longer replaces them. The manager's goal is written
 * in save_changes with store set. Most paths end in refresh, which redraws everything, but those
 * started by typing redraw just the energy or the steps and leave the fields alone.
 */
#include "LibZuvor/qt/cal/ZQDWeightGoalQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalStepQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "ui_ZQDWeightGoalQt.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace ZQTarvel {

namespace {

// Button descriptions that also serve as answers: the callbacks compare the returned option with
// the whole string, so a button and its test must use the same constant.
const char* const GoalYesSpec = "Yes#Default#Shortcut:y";
const char* const GoalNoSpec = "No#Escape#Shortcut:n";
const char* const GoalCancelSpec = "Cancel#Escape";
const char* const GoalResetAllSpec = "Reset";
const char* const GoalResetStepsSpec = "All\nSteps";
const char* const GoalResetFromSpec = "From\nSelected";
const char* const GoalDateFormat = "%D";
// Value kinds by which the energy and weight targets and the weighings are looked up.
const int GoalEnergyKind = 0;
const int GoalWeightKind = 100;

// Shares of red, green and blue in percent, not in 0 to 255.
struct GoalRowColour {
    int red, green, blue;
};
const GoalRowColour GoalBehindColour = {100, 75, 75};
const GoalRowColour GoalAheadColour = {50, 100, 50};
const GoalRowColour GoalOnPlanColour = {80, 100, 80};
// Also the colour of a past step without a weighing, as there is nothing to judge.
const GoalRowColour GoalFutureColour = {100, 100, 100};

// Turns percent into 0 to 255 and cuts off the fraction: 75 becomes 191.25 and so 191, 100 becomes
// 255.
QBrush goal_row_brush(const GoalRowColour& c)
{
    auto part = [](int percent) { return int(percent * 255 / 100.0); };
    return QBrush(QColor(part(c.red), part(c.green), part(c.blue)));
}

std::string goal_shown(double value, int unit, int precision)
{
    return ZQUnits::units_format_value(value, unit, precision, ZQFlags<ZQUnitText>());
}

} // namespace

ZQDWeightGoalQt::ZQDWeightGoalQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDWeightGoalQt)
{
    m_ui->setupUi(this);
    m_ui->goalList->m_colSpec.set_mode(1);
    connect(m_ui->goalList, &ZQTreeWidgetQt::idActivated, this, &ZQDWeightGoalQt::list_edited);
    connect(m_ui->goalCheckbox, &QCheckBox::toggled, this, &ZQDWeightGoalQt::enable_goal);
    // Qt calls slots in the order of connection, so rate_adjusted has taken all three fields into
    // m_goal before goal_edited or step_edited, connected further down, rebuilds the plan. The
    // largest rate changes the energy range but does not replan.
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_ui->goalField), static_cast<QLineEdit*>(m_ui->targetField),
                             static_cast<QLineEdit*>(m_ui->maxField)})
        connect(field, &QLineEdit::textChanged, this, &ZQDWeightGoalQt::rate_adjusted);
    connect(m_ui->resetButton, &QPushButton::clicked, this, &ZQDWeightGoalQt::reset_pressed);
    connect(m_ui->addButton, &QPushButton::clicked, this, &ZQDWeightGoalQt::add_pressed);
    connect(m_ui->editButton, &QPushButton::clicked, this, &ZQDWeightGoalQt::edit_pressed);
    connect(m_ui->removeButton, &QPushButton::clicked, this, &ZQDWeightGoalQt::delete_pressed);
    connect(m_ui->goalField, &QLineEdit::textChanged, this, &ZQDWeightGoalQt::goal_edited);
    connect(m_ui->targetField, &QLineEdit::textChanged, this, &ZQDWeightGoalQt::step_edited);
    set_help("cal_weightgoal.html", "Allows you to set up a weight goal to track.");
}

ZQDWeightGoalQt::~ZQDWeightGoalQt() {}

void ZQDWeightGoalQt::paintEvent(QPaintEvent*)
{
    // The style draws the background, so that the style sheet applies.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

std::ostream& ZQDWeightGoalQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("WeightGoalQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDWeightGoalQt::set_zuvor(ZQZuvor* zuvor)
{
    m_zuvor = zuvor;
    // From here on the page works on m_goal; the manager's goal stays untouched until save_changes
    // stores it. A null zuvor leaves the former copy in place.
    if (m_zuvor)
        m_goal = m_zuvor->cal_mgr().weight_goal();
    return ZQErrC_ok;
}

double ZQDWeightGoalQt::read_weight(const QWidget* field) const
{
    // The cast is not checked, so the caller must pass a line edit. A number is read in the goal's
    // unit; the weekly rates go through here too, being weights per week.
    return ZQUnits::units_parse_value(static_cast<const QLineEdit*>(field)->text().trimmed().toStdString(),
                                      m_goal.unit(), ZQFlags<ZQParse>());
}

int ZQDWeightGoalQt::save_changes(bool store)
{
    // The fields show a change per week, the goal holds one per day: 0.7 typed is stored as 0.1,
    // and do_update_display multiplies by 7 again.
    m_goal.set_target_rate(read_weight(m_ui->targetField) / 7);
    m_goal.set_max_rate(read_weight(m_ui->maxField) / 7);
    m_goal.set_final_weight(read_weight(m_ui->goalField));
    m_goal.set_reaction(m_ui->reactionSlider->value());
    if (store && m_zuvor)
        m_zuvor->cal_mgr().weight_goal_for_edit() = m_goal;
    return ZQErrC_ok;
}

int ZQDWeightGoalQt::discard_changes()
{
    // Edits sit in m_goal until they are stored, so there is nothing to undo in the manager.
    // m_goal itself keeps them until set_zuvor copies the goal again.
    return ZQErrC_ok;
}

int ZQDWeightGoalQt::energy_unit() const
{
    // Without a zuvor or an energy target, the default unit is used.
    const ZQDCalTarget* energy = m_zuvor ? m_zuvor->cal_mgr().target_by_kind(GoalEnergyKind) : nullptr;
    return energy ? energy->units() : DefaultEnergyUnit;
}

int ZQDWeightGoalQt::do_update_display()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    // Blocked because toggled would run enable_goal, which rebuilds the plan with reset rates; a
    // mere redraw would then lose the user's steps.
    const bool blocked = m_ui->goalCheckbox->blockSignals(true);
    m_ui->goalCheckbox->setChecked(m_goal.enabled());
    m_ui->goalCheckbox->blockSignals(blocked);
    const int unit = m_goal.unit();
    // Signals are blocked for more than speed: textChanged runs rate_adjusted, which reads all
    // fields, and would put the old text of the fields not yet filled into m_goal.
    zq_line_edit_set_text(m_ui->targetField, goal_shown(m_goal.target_rate() * 7, unit, 4), ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->maxField, goal_shown(m_goal.max_rate() * 7, unit, 4), ZQLineSet::BlockSignals);
    ZQ_CHECK(show_energy());
    zq_line_edit_set_text(m_ui->goalField, goal_shown(m_goal.final_weight(), unit, 4), ZQLineSet::BlockSignals);
    const bool sliderBlocked = m_ui->reactionSlider->blockSignals(true);
    m_ui->reactionSlider->setValue(int(m_goal.reaction()));
    m_ui->reactionSlider->blockSignals(sliderBlocked);
    if (error_is_failure(fill_steps()))
        return error_add_context(ZQ_HERE);
    // The steps show as a list: some rows high, every heading and a date
    // whole (the fill sets the list's own limits first).
    {
        ZQTreeWidgetQt* list = m_ui->goalList;
        const QFontMetrics metrics(list->font());
        // The sample date gives the width of column 0; the loop adds the other headings, each with
        // room for three average characters. The height is nine lines of text.
        int width = metrics.horizontalAdvance("00-Www-0000");
        for (int c = 1; c < list->columnCount(); ++c)
            width += metrics.horizontalAdvance(list->headerItem()->text(c)) + 3 * metrics.averageCharWidth();
        list->setMinimumSize(width + 4 * metrics.averageCharWidth(), metrics.height() * 9);
        list->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // The start and the goal stay: with two steps there is nothing to remove.
    m_ui->removeButton->setEnabled(m_goal.step_count() > 2);
    return ZQErrC_ok;
}

// Shows the energy per day between the planned and the largest rate. It uses m_zuvor untested, so
// callers check it first.
int ZQDWeightGoalQt::show_energy()
{
    const bool gaining = m_goal.is_gaining();
    m_ui->energyLabel->setText(gaining ? "Min Energy" : "Max Energy");
    const std::pair<double, double> planned = m_goal.energy_range(*m_zuvor, false);
    const std::pair<double, double> largest = m_goal.energy_range(*m_zuvor, true);
    const int unit = energy_unit();
    // A range reads low to high: losing faster leaves less to eat.
    const double atPlan = gaining ? planned.first : planned.second;
    const double atMost = gaining ? largest.first : largest.second;
    // Sorted here, since the faster rate may give the lower or the higher number. Losing with 1800
    // at the planned rate and 1500 at the largest reads from 1500 to 1800.
    const std::string text =
        goal_shown(std::min(atPlan, atMost), unit, 0) + " - " + goal_shown(std::max(atPlan, atMost), unit, 0);
    zq_line_edit_set_text(m_ui->energyField, text, ZQLineSet::BlockSignals);
    m_ui->energyField->set_read_only(true);
    return ZQErrC_ok;
}

// Fills one row per step. Row i covers the time from the step before it to its own date and
// compares the weight change measured there with the planned one. Callers make sure that m_zuvor
// is set.
int ZQDWeightGoalQt::fill_steps()
{
    const ZQCalMgr& mgr = m_zuvor->cal_mgr();
    const int unit = m_goal.unit();
    const int energyUnit = energy_unit();
    const int energyId = mgr.target_id_by_kind(GoalEnergyKind);
    const int weightId = mgr.target_id_by_kind(GoalWeightKind);
    const bool gaining = m_goal.is_gaining();
    const ZQDate now = date_now();
    ZQTreeWidgetQt* list = m_ui->goalList;
    ZQ_CHECK(list->begin_refill());
    const int count = m_goal.step_count();
    if (count > 0) {
        const ZQDate first = m_goal.step_date(0);
        // The week before the first step gives the starting weight, against which the first
        // measured change is taken.
        const ZQDateSlot base(first - ZQDuration(7, 0, 0), first, true);
        double previousMeasured = mgr.average_measurement(base, GoalWeightKind);
        ZQDate previousDate = first;
        ZQPtrArray<ZQDMeasurement> measured;
        for (int i = 0; i < count; ++i) {
            const ZQDate date = m_goal.step_date(i);
            // The size of the planned change without its sign, so that it compares with a change
            // counted towards the goal. The first step has no predecessor and plans 0.
            const double planned = i == 0 ? 0.0 : std::fabs(m_goal.step_weight(i) - m_goal.step_weight(i - 1));
            std::string measuredText, changeText, energyText;
            GoalRowColour colour = GoalFutureColour;
            // A step whose period has not begun keeps its measured columns empty and the future
            // colour.
            if (previousDate < now) {
                // For the step now in progress, the window ends with today instead of the step's
                // later date.
                ZQDateSlot window(previousDate, now < date ? date_end_of_day(now) : date, true);
                // For row 0 the window runs from the first date to itself and is empty, so the
                // week before is used. That also keeps the division by days away from zero. A
                // weighing in that week gives row 0 a change of 0 and the on-plan colour.
                if ((window.end() - window.start()).in_days() < 0.5)
                    window = base;
                const double days = (window.end() - window.start()).in_days();
                // The window's total divided by its days, so steps of different length can be
                // compared.
                energyText = goal_shown(
                    mgr.target_total(window, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, energyId) /
                        days,
                    energyUnit, 4);
                // Without a weighing in the window there is nothing to compare; the next
                // window compares with the last weight there was.
                mgr.measurements_in_range(measured, window, weightId);
                if (measured.count() > 0) {
                    const double average = mgr.average_measurement(window, GoalWeightKind);
                    // Counted so that positive means towards the goal. When losing, 80 before and
                    // 79.2 now give 0.8.
                    const double change = gaining ? average - previousMeasured : previousMeasured - average;
                    // With 0.5 planned, a change of 0.8 is ahead, 0.3 is on plan and -0.2 is
                    // behind. Exactly 0 and exactly the planned change both count as on plan.
                    colour = change < 0 ? GoalBehindColour : change > planned ? GoalAheadColour : GoalOnPlanColour;
                    measuredText = goal_shown(average, unit, 4);
                    changeText = goal_shown(change, unit, 4);
                    previousMeasured = average;
                }
            }
            QTreeWidgetItem* row =
                list->add_item(ZQId(i, -1, -1), date.format(GoalDateFormat), goal_shown(m_goal.step_weight(i), unit, 0),
                               goal_shown(planned, unit, 0), measuredText, changeText, energyText);
            const QBrush brush = goal_row_brush(colour);
            for (int c = 0; row && c < list->columnCount(); ++c)
                row->setBackground(c, brush);
            // Moves on for each row, also without a weighing, so the windows follow one another
            // without overlapping.
            previousDate = date;
        }
    }
    return list->end_refill();
}

int ZQDWeightGoalQt::selected_step() const
{
    const int step = m_ui->goalList->m_selected.first_id();
    // The list's selection is checked against the present number of steps; -1 means that no usable
    // row is selected.
    return step >= 0 && step < m_goal.step_count() ? step : -1;
}

void ZQDWeightGoalQt::refresh()
{
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDWeightGoalQt::edit_step(int step)
{
    // The step dialog gets a pointer to m_goal and so works on this page's copy, not on the
    // manager's goal.
    if (zq_show_failure([&] { return ZQDWeightGoalStepQt::edit_step(m_zuvor, &m_goal, step, zq_find_dialog(this)); },
                        ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDWeightGoalQt::enable_goal(bool on)
{
    m_goal.set_enabled(on);
    // Switching on plans from scratch, rates included, and lets later typing replan. Switching off
    // changes just the flag; the steps stay.
    if (on && m_zuvor) {
        if (zq_show_failure([this] { return m_goal.build_plan(*m_zuvor, true, -1); }, ZQ_HERE) >= ZQSevSerious)
            return;
        m_autoPlan = true;
    }
    refresh();
}

void ZQDWeightGoalQt::rate_adjusted()
{
    zq_show_failure(
        [this] {
            // The whole page is not redrawn, since that would rewrite the field in which the user
            // is typing.
            ZQ_CHECK(save_changes(false));
            return m_zuvor ? show_energy() : ZQErrC_ok;
        },
        ZQ_HERE);
}

void ZQDWeightGoalQt::replan()
{
    zq_show_failure(
        [this] {
            // Keeps the rates, which the user may just have typed, and builds the steps anew. Both
            // callers have checked m_zuvor.
            ZQ_CHECK(m_goal.build_plan(*m_zuvor, false, -1));
            return fill_steps();
        },
        ZQ_HERE);
}

void ZQDWeightGoalQt::goal_edited()
{
    // Without this test, a keystroke in the goal field would replace steps changed by hand.
    if (!m_autoPlan || !m_zuvor)
        return;
    m_goal.set_final_weight(read_weight(m_ui->goalField));
    replan();
}

void ZQDWeightGoalQt::step_edited()
{
    if (!m_autoPlan || !m_zuvor)
        return;
    m_goal.set_target_rate(read_weight(m_ui->targetField) / 7);
    replan();
}

void ZQDWeightGoalQt::add_pressed()
{
    if (m_zuvor)
        ZQMessageBoxQt::ask_question(this, &ZQDWeightGoalQt::add_complete, "Insert Step",
                                     "Do you want to move all following dates?", GoalYesSpec, GoalNoSpec,
                                     GoalCancelSpec, this);
}

void ZQDWeightGoalQt::add_complete(string option, ZQId)
{
    if (!m_zuvor || option == GoalCancelSpec)
        return;
    // Set after the Cancel test, so a cancelled question leaves automatic planning as it was.
    m_autoPlan = false;
    const int selected = selected_step();
    // Without a selection the last step counts: of 5 steps that is index 4, and the step opened
    // for editing below is index 5.
    const int index = selected >= 0 ? selected : m_goal.step_count() - 1;
    if (zq_show_failure([&] { return m_goal.insert_step(*m_zuvor, index, option == GoalYesSpec); }, ZQ_HERE) >=
        ZQSevSerious)
        return;
    edit_step(index + 1);
}

void ZQDWeightGoalQt::delete_pressed()
{
    // Two steps, the start and the goal, must remain.
    if (m_zuvor && m_goal.step_count() > 2)
        ZQMessageBoxQt::ask_question(this, &ZQDWeightGoalQt::delete_complete, "Remove Step",
                                     "Do you want to move all following dates back?", GoalYesSpec, GoalNoSpec,
                                     GoalCancelSpec, this);
}

void ZQDWeightGoalQt::delete_complete(string option, ZQId)
{
    if (!m_zuvor || option == GoalCancelSpec)
        return;
    m_autoPlan = false;
    const int selected = selected_step();
    // Without a selection the last step but one goes, so that the goal stays: of 5 steps that is
    // index 3.
    const int index = selected >= 0 ? selected : m_goal.step_count() - 2;
    if (zq_show_failure([&] { return m_goal.remove_step(*m_zuvor, index, option == GoalYesSpec); }, ZQ_HERE) >=
        ZQSevSerious)
        return;
    refresh();
}

void ZQDWeightGoalQt::reset_pressed()
{
    if (m_zuvor)
        ZQMessageBoxQt::show_question_box(
            ZQId(), this, &ZQDWeightGoalQt::complete_reset, "Reset Goal",
            "Do you want to:\n- Reset everything, including weight/week\n- Just all steps\n- Steps below the "
            "selected step",
            std::string(), GoalResetAllSpec, GoalResetStepsSpec, GoalResetFromSpec, GoalCancelSpec,
            ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQDWeightGoalQt::complete_reset(string option, ZQId)
{
    if (!m_zuvor)
        return;
    m_autoPlan = false;
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious || option == GoalCancelSpec)
        return;
    // Keep step 0 unless only the steps after the selected one go.
    bool resetRates = false;
    int keep = 0;
    // With no row selected this is -1, the value with which enable_goal and replan build the whole
    // plan.
    if (option == GoalResetFromSpec)
        keep = selected_step();
    else if (option != GoalResetStepsSpec)
        resetRates = true;
    // "Reset" arrives here as true and 0, "All Steps" as false and 0, and "From Selected" with row
    // 3 as false and 3.
    if (zq_show_failure([&] { return m_goal.build_plan(*m_zuvor, resetRates, keep); }, ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDWeightGoalQt::edit_pressed()
{
    const int step = selected_step();
    // Unlike adding and removing, editing has no default step and does nothing without a
    // selection.
    if (step < 0 || !m_zuvor)
        return;
    m_autoPlan = false;
    edit_step(step);
}

void ZQDWeightGoalQt::list_edited(ZQId id)
{
    m_autoPlan = false;
    // The id comes from the activated row, so it is checked against the current steps before it is
    // used as an index.
    if (m_zuvor && id.m_id >= 0 && id.m_id < m_goal.step_count())
        edit_step(id.m_id);
}

} // namespace ZQTarvel
