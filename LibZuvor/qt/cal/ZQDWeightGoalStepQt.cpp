/*
 * Edits one step of a weight goal's plan together with the step after it, keeping weights and
 * changes consistent while the user types. The edit slots recompute the members from one field and
 * write the dependent fields with signals blocked. A change is the earlier weight minus the later
 * one, so a loss is positive and a gain negative. The goal itself takes values only through
 * save_changes with store, which the default buttons also use for a trial run on a goal they
 * copied first. Applying to later steps needs the typed values stored before the plan is rebuilt.
 */
#include "LibZuvor/qt/cal/ZQDWeightGoalStepQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"
#include "ui_ZQDWeightGoalStepQt.h"

#include <cmath>

namespace ZQTarvel {

namespace {

// The same fields are read back with date_from_text, so a new format must stay readable by it.
const char* const StepDateFormat = "%D";
// Changes smaller than this (grams) rebuild nothing.
const double SmallestStepChange = 0.0001;

// The cast is unchecked, so the field must be a QLineEdit. Trimming keeps stray blanks out of the
// date and weight parsing.
std::string step_field_text(const QWidget* field)
{
    return static_cast<const QLineEdit*>(field)->text().trimmed().toStdString();
}

} // namespace

// Builds and wires the widgets but loads no step values; edit_step fills those in before opening.
// The zuvor and the goal are borrowed and must outlive the dialog.
ZQDWeightGoalStepQt::ZQDWeightGoalStepQt(ZQZuvor* zuvor, ZQDWeightGoal* goal, int step, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDWeightGoalStepQt), m_zuvor(zuvor), m_goal(goal), m_step(step)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->add_button("Apply Steps", "Apply this to all steps from here.", ZQFlags<ZQButton>(), this,
                    &ZQDWeightGoalStepQt::apply_steps);
    bar->add_ok_cancel(this, &ZQDWeightGoalStepQt::ok_pressed, this, &ZQDWeightGoalStepQt::cancel_pressed);
    bar->set_help(this, "cal_weightgoal.html", "This lets you edit a step for your weight goals.");
    bar->set_alternate_box(m_ui->mButtonBox);

    connect(m_ui->dateButton, &QPushButton::clicked, this, &ZQDWeightGoalStepQt::refresh_date);
    connect(m_ui->weightButton, &QPushButton::clicked, this, &ZQDWeightGoalStepQt::refresh_weight);
    connect(m_ui->weightField, &QLineEdit::textChanged, this, &ZQDWeightGoalStepQt::weight_edited);
    connect(m_ui->diffField, &QLineEdit::textChanged, this, &ZQDWeightGoalStepQt::difference_edited);
    connect(m_ui->nDateButton, &QPushButton::clicked, this, &ZQDWeightGoalStepQt::refresh_ndate);
    connect(m_ui->nWeightButton, &QPushButton::clicked, this, &ZQDWeightGoalStepQt::refresh_nweight);
    connect(m_ui->nDifButton, &QPushButton::clicked, this, &ZQDWeightGoalStepQt::refresh_ndiff);
    connect(m_ui->nWeightField, &QLineEdit::textChanged, this, &ZQDWeightGoalStepQt::nweight_edited);
    connect(m_ui->nDifField, &QLineEdit::textChanged, this, &ZQDWeightGoalStepQt::ndifference_edited);
    ZQLineEditQt::add_browse_button(m_ui->dateField, this, &ZQDWeightGoalStepQt::browse_date);
    ZQLineEditQt::add_browse_button(m_ui->nDateField, this, &ZQDWeightGoalStepQt::browse_ndate);
    // The dialog's own accept and reject signals share the slots of the Ok and Cancel buttons, so
    // both routes meet the same m_closing check.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDWeightGoalStepQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDWeightGoalStepQt::ok_pressed);
}

// Defined here because the unique_ptr needs the complete ui class to delete it, and the header
// only has a forward declaration.
ZQDWeightGoalStepQt::~ZQDWeightGoalStepQt() {}

int ZQDWeightGoalStepQt::edit_step(ZQZuvor* zuvor, ZQDWeightGoal* goal, int step, QWidget* parent)
{
    if (!zuvor || !goal)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No weight goal to edit a step of.");
    if (step < 0 || step >= goal->step_count())
        return error_report_internal(ZQErrC_InvalidValue, ZQ_HERE, "The weight goal has no step %d.", step);
    ZQDWeightGoalStepQt* dialog = new ZQDWeightGoalStepQt(zuvor, goal, step, parent);
    dialog->m_date = goal->step_date(step);
    dialog->m_weight = goal->step_weight(step);
    dialog->m_difference = goal->step_change(step);
    // Step 0 has no step before it, so there is no change to type.
    if (step == 0) {
        dialog->m_ui->diffLabel->hide();
        dialog->m_ui->diffField->hide();
    }
    // In a plan of 5 steps, step 3 still has step 4 as its next, while step 4 has none and hides
    // the group.
    dialog->m_hasNext = step + 1 < goal->step_count();
    if (dialog->m_hasNext) {
        dialog->m_nDate = goal->step_date(step + 1);
        dialog->m_nWeight = goal->step_weight(step + 1);
        dialog->m_nDifference = goal->step_change(step + 1);
    } else {
        dialog->m_ui->nextGroup->hide();
    }
    // The result the dialog closed with.
    const int result = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(result))
        return error_add_context(ZQ_HERE);
    return result;
}

std::ostream& ZQDWeightGoalStepQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("WeightGoalStepQt", stream, indent);
    d.add("m_date", m_date.format(StepDateFormat));
    d.add_value("m_weight", m_weight);
    d.add_value("m_step", m_step);
    d.add("m_nDate", m_nDate.format(StepDateFormat));
    d.add_value("m_nWeight", m_nWeight);
    d.add_value("m_nDifference", m_nDifference);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// Reads the goal and not the fields, so for step 0 the result moves once a typed weight has been
// stored.
double ZQDWeightGoalStepQt::previous_weight() const
{
    return m_goal->step_weight(m_step > 0 ? m_step - 1 : 0);
}

double ZQDWeightGoalStepQt::read_weight(const QWidget* field) const
{
    return ZQUnits::units_parse_value(step_field_text(field), m_goal->unit(), ZQFlags<ZQParse>());
}

// textChanged also fires when the code sets a text. Without the block, filling one field would run
// the slot of another, and writing the next change would clear m_linkDifference.
void ZQDWeightGoalStepQt::show_weight(QWidget* field, double grams) const
{
    zq_line_edit_set_text(static_cast<QLineEdit*>(field),
                          ZQUnits::units_format_value(grams, m_goal->unit(), -1, ZQFlags<ZQUnitText>()),
                          ZQLineSet::BlockSignals);
}

int ZQDWeightGoalStepQt::do_update_display()
{
    zq_line_edit_set_text(m_ui->dateField, m_date.format(StepDateFormat), ZQLineSet::BlockSignals);
    show_weight(m_ui->weightField, m_weight);
    show_weight(m_ui->diffField, m_difference);
    zq_line_edit_set_text(m_ui->nDateField, m_nDate.format(StepDateFormat), ZQLineSet::BlockSignals);
    show_weight(m_ui->nWeightField, m_nWeight);
    show_weight(m_ui->nDifField, m_nDifference);
    return ZQErrC_ok;
}

// The two changes are not read here, since the edit slots already keep them current; the goal is
// handed only dates and weights.
int ZQDWeightGoalStepQt::save_changes(bool store)
{
    // An unreadable date would put an unset date into the plan.
    const ZQDate date = date_from_text(step_field_text(m_ui->dateField));
    // Without a next step the hidden field is not parsed, so its text cannot make the save fail.
    const ZQDate nDate = m_hasNext ? date_from_text(step_field_text(m_ui->nDateField)) : m_nDate;
    const QWidget* unreadable = !date.is_valid()                 ? m_ui->dateField
                                : m_hasNext && !nDate.is_valid() ? m_ui->nDateField
                                                                 : nullptr;
    if (unreadable)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "\"%s\" is not a date.",
                                 step_field_text(unreadable).c_str());
    // Members are assigned only after both dates have passed, so a failure leaves no half-read
    // state.
    m_date = date;
    m_weight = read_weight(m_ui->weightField);
    m_nDate = nDate;
    m_nWeight = read_weight(m_ui->nWeightField);
    if (store) {
        m_goal->set_step_date(m_step, m_date);
        m_goal->set_step_weight(m_step, m_weight);
        if (m_hasNext) {
            m_goal->set_step_date(m_step + 1, m_nDate);
            m_goal->set_step_weight(m_step + 1, m_nWeight);
        }
    }
    return ZQErrC_ok;
}

// The next change is kept, so the next weight moves along. With 80000 g before, typing 79500 gives
// a change of 500, and a next change of 400 puts the next weight at 79100.
void ZQDWeightGoalStepQt::weight_edited()
{
    m_weight = read_weight(m_ui->weightField);
    m_difference = previous_weight() - m_weight;
    m_nWeight = previous_weight() - (m_difference + m_nDifference);
    show_weight(m_ui->diffField, m_difference);
    show_weight(m_ui->nWeightField, m_nWeight);
}

void ZQDWeightGoalStepQt::difference_edited()
{
    m_difference = read_weight(m_ui->diffField);
    // While linked, the next step follows this change: from 80000 g, typing 500 gives 79500 here
    // and 79000 next.
    if (m_linkDifference) {
        m_nDifference = m_difference;
        show_weight(m_ui->nDifField, m_nDifference);
    }
    m_weight = previous_weight() - m_difference;
    m_nWeight = previous_weight() - (m_difference + m_nDifference);
    show_weight(m_ui->weightField, m_weight);
    show_weight(m_ui->nWeightField, m_nWeight);
}

void ZQDWeightGoalStepQt::nweight_edited()
{
    m_nWeight = read_weight(m_ui->nWeightField);
    // The total drop from the previous weight, less this step's share: 80000 - 79200 - 500 leaves
    // 300.
    m_nDifference = (previous_weight() - m_nWeight) - m_difference;
    show_weight(m_ui->nDifField, m_nDifference);
}

void ZQDWeightGoalStepQt::ndifference_edited()
{
    m_nDifference = read_weight(m_ui->nDifField);
    m_nWeight = previous_weight() - (m_difference + m_nDifference);
    show_weight(m_ui->nWeightField, m_nWeight);
    // A change typed for the next step stands on its own from now on, until refresh_ndiff links
    // the two again.
    m_linkDifference = false;
}

// Storing first lets the default be worked out from what is typed, and also loads the typed values
// into the members, so the redraw does not lose them. The take callback reads the result out of
// the goal and therefore has to run before the copy is put back.
void ZQDWeightGoalStepQt::with_defaults(const std::function<int()>& reset, const std::function<void()>& take)
{
    const ZQDWeightGoal kept = *m_goal;
    const int shown = zq_show_failure(
        [&] {
            ZQ_CHECK(save_changes(true));
            ZQ_CHECK(reset());
            take();
            return do_update_display();
        },
        ZQ_HERE);
    // Typed values that could not be read never reach the goal.
    if (shown < ZQSevSerious)
        *m_goal = kept;
}

void ZQDWeightGoalStepQt::refresh_date()
{
    with_defaults([this] { return m_goal->reset_step_date(*m_zuvor, m_step); },
                  [this] { m_date = m_goal->step_date(m_step); });
}

void ZQDWeightGoalStepQt::refresh_ndate()
{
    // The reset would otherwise address a step past the end of the plan.
    if (!m_hasNext)
        return;
    with_defaults([this] { return m_goal->reset_step_date(*m_zuvor, m_step + 1); },
                  [this] { m_nDate = m_goal->step_date(m_step + 1); });
}

void ZQDWeightGoalStepQt::refresh_weight()
{
    with_defaults([this] { return m_goal->reset_step_weight(*m_zuvor, m_step, m_goal->is_gaining()); },
                  [this] {
                      m_weight = m_goal->step_weight(m_step);
                      m_difference = m_goal->step_change(m_step);
                      // previous_weight is read while the trial values are still in the goal, so
                      // for step 0 it is the default weight just set.
                      m_nWeight = previous_weight() - (m_difference + m_nDifference);
                  });
}

void ZQDWeightGoalStepQt::refresh_nweight()
{
    if (!m_hasNext)
        return;
    with_defaults([this] { return m_goal->reset_step_weight(*m_zuvor, m_step + 1, m_goal->is_gaining()); },
                  [this] {
                      // Both values come from the goal while this step's typed weight is in it, so
                      // the change fits what the dialog shows.
                      m_nWeight = m_goal->step_weight(m_step + 1);
                      m_nDifference = m_goal->step_change(m_step + 1);
                  });
}

void ZQDWeightGoalStepQt::refresh_ndiff()
{
    m_nDifference = m_difference;
    // Two equal changes below the previous weight: 80000 g with a change of 500 gives 79000.
    m_nWeight = previous_weight() - 2 * m_difference;
    m_linkDifference = true;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// The picker answers through the given member, so each date field needs its own slot to receive
// the pick.
void ZQDWeightGoalStepQt::browse(const QWidget* dateField, void (ZQDWeightGoalStepQt::*picked)(ZQDate))
{
    zq_show_failure(
        [&] {
            return ZQDateTimeSelectQt::select_date(this, picked, false, date_from_text(step_field_text(dateField)),
                                                   this);
        },
        ZQ_HERE);
}

void ZQDWeightGoalStepQt::browse_date()
{
    browse(m_ui->dateField, &ZQDWeightGoalStepQt::date_browsed);
}

void ZQDWeightGoalStepQt::browse_ndate()
{
    browse(m_ui->nDateField, &ZQDWeightGoalStepQt::ndate_browsed);
}

void ZQDWeightGoalStepQt::date_browsed(ZQDate date)
{
    m_date = date;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDWeightGoalStepQt::ndate_browsed(ZQDate date)
{
    m_nDate = date;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDWeightGoalStepQt::ok_pressed()
{
    if (m_closing)
        return;
    // Typed values that cannot be read keep the dialog open.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) > ZQSevOutcome)
        return;
    if (zq_show_failure([this] { return update_data(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDWeightGoalStepQt::cancel_pressed()
{
    // Nothing is undone here, because typing alone changes only the dialog's members.
    if (!m_closing)
        close_dialog(ZQErrC_okCancel);
}

// Expects the typed steps to be in the goal already. The change to carry on is the next step's, or
// this step's own when it is the last.
int ZQDWeightGoalStepQt::apply_change()
{
    double change = 0;
    if (m_step == 0) {
        // Equal changes on the first step: the goal's own rate from there.
        if (!m_hasNext || m_difference == m_nDifference)
            return m_goal->build_plan(*m_zuvor, false, 0);
        change = m_nDifference;
    } else {
        change = m_hasNext ? m_nDifference : m_difference;
    }
    // Written as a negated comparison so that a NaN change also ends here instead of becoming a
    // rate.
    if (!(std::fabs(change) > SmallestStepChange))
        return ZQErrC_ok;
    const double rate = m_goal->target_rate();
    // The plan is built from the goal's target rate, so that is borrowed for the call. A change of
    // 700 g becomes 100 a day, and a gain of 700 gives the same, as the sign is dropped.
    m_goal->set_target_rate(std::fabs(change) / 7);
    const int status = m_goal->build_plan(*m_zuvor, false, m_step);
    // The status is held back so that the goal's own rate returns even when the build fails.
    m_goal->set_target_rate(rate);
    return status;
}

void ZQDWeightGoalStepQt::apply_steps()
{
    if (m_closing)
        return;
    // The rebuild works on the goal, not on the fields, so the typed values have to be stored
    // first.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) > ZQSevOutcome)
        return;
    if (zq_show_failure([this] { return apply_change(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return update_data(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
