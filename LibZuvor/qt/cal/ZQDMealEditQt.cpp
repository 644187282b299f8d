/*
 * Runs one edit of a meal slot from start to end. open_dialog finds or creates the slot, begins
 * the database edit and shows the dialog; do_update_display then copies the slot into the widgets,
 * and save_changes copies the widgets back. The dialog keeps the slot's id rather than a pointer
 * and looks the slot up again for each use. m_editing records that the edit is still open: Ok,
 * Cancel and the destructor all test it, so an edit that has been committed or cancelled is not
 * ended a second time.
 */
#include "LibZuvor/qt/cal/ZQDMealEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "ui_ZQDMealEditQt.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQDMealEditQt::EditOperation = "Edit Meal";

ZQDMealEditQt::ZQDMealEditQt(ZQZuvor* zuvor, ZQDMeal* meal, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDMealEditQt), m_zuvor(zuvor), m_id(meal ? meal->id() : -1)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDMealEditQt::ok_pressed, this, &ZQDMealEditQt::cancel_pressed);
    bar->set_help(this, "cal_meals.html", "This lets you edit the details of a meal and reminder.");
    // Dialog-level accept and reject requests go to the same slots as the buttons, so both routes
    // pass the same guards and end the edit in the same way.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDMealEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDMealEditQt::ok_pressed);
}

ZQDMealEditQt::~ZQDMealEditQt()
{
    // Still true when neither Ok nor Cancel managed to end the edit. The catch matters because an
    // exception that leaves a destructor terminates the program.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& ZQDMealEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("MealEditQt", stream, indent);
    if (const ZQDMeal* m = meal()) {
        d.section("m_meal");
        m->dump(d.stream(), d.indent() + 1);
    }
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Null when there is no zuvor or the id finds no slot. Display and save treat that as nothing to
// do and return ok, so callers must test the result before using it.
ZQDMeal* ZQDMealEditQt::meal() const { return m_zuvor ? m_zuvor->cal_mgr().find_meal(m_id) : nullptr; }

int ZQDMealEditQt::open_dialog(ZQZuvor* zuvor, int mealId, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: meal != nullptr");
    ZQCalMgr& mgr = zuvor->cal_mgr();
    const bool creating = mealId < 0;
    ZQDMeal* meal = nullptr;
    if (creating) {
        if (error_is_failure(mgr.add_meal(meal)))
            return error_add_context(ZQ_HERE);
    } else {
        meal = mgr.find_meal(mealId);
    }
    if (!meal)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: meal != nullptr");
    // The edit has to begin before the dialog exists, since everything the dialog writes goes
    // straight into the slot and Cancel relies on this edit to undo it. The creating flag tells
    // the edit that the slot was added just above.
    ZQ_CHECK(zuvor->begin_edit(meal->id(), creating, -1));
    ZQDMealEditQt* dialog = new ZQDMealEditQt(zuvor, meal, parent);
    // Set after begin_edit has succeeded, so the destructor cannot cancel an edit that was not
    // begun.
    dialog->m_editing = true;
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ZQDMealEditQt::do_update_display()
{
    const ZQDMeal* m = meal();
    if (!m)
        return ZQErrC_ok;
    zq_line_edit_set_text(m_ui->nameField, m->name());
    // Midnight shows blank, as no time does.
    auto shown = [](const ZQDuration& d) { return d == 0 ? ZQDuration(ZQTimeSelectQt::NoTimeSeconds) : d; };
    ZQ_CHECK(m_ui->timeField->set_duration(shown(m->time())));
    ZQ_CHECK(m_ui->reminderField->set_duration(shown(m->reminder())));
    m_ui->checkCheckbox->setChecked(m->check());
    m_ui->timeNowCheckbox->setChecked(m->time_now());
    // What the slot records: food, exercise or one of the measured targets.
    ZQIdString kinds;
    // Slot kinds and target ids share one number range in this list: the id of the chosen entry is
    // stored unchanged as the measurement id by save_changes.
    kinds.add(ZQId(ZQDMeal::MealSlot, -1, -1), "Meal");
    kinds.add(ZQId(ZQDMeal::ExerciseSlot, -1, -1), "Exercise");
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    for (int id : mgr.target_ids_applying(ZQFlags<ZQCalSide>(), std::string()))
        if (const ZQDCalTarget* t = mgr.find_target(id))
            kinds.add(ZQId(id, -1, -1), t->name());
    {
        // Filling and selecting change the current entry, which without the blocker would be
        // signalled as though the user had picked something.
        const QSignalBlocker blocker(m_ui->measureCombo);
        // An unset code, as a new slot has, leaves "Meal" current.
        m_ui->measureCombo->fill(kinds, ZQId(ZQDMeal::MealSlot, -1, -1));
        m_ui->measureCombo->select_id(ZQId(m->measurement_id(), -1, -1));
    }
    zq_line_edit_set_text(m_ui->categoryField, m->category());
    return ZQErrC_ok;
}

// With closing false the values go into the slot but the edit stays open, so Cancel can still undo
// them. With closing true the edit is committed as well.
int ZQDMealEditQt::save_changes(bool closing)
{
    ZQDMeal* m = meal();
    if (!m)
        return ZQErrC_ok;
    m->set_name(m_ui->nameField->text().toStdString());
    // Both fields are read before either time is stored, so bad input in the reminder does not
    // leave a new time beside an old reminder.
    ZQ_CHECK(m_ui->timeField->read_fields());
    ZQ_CHECK(m_ui->reminderField->read_fields());
    m->set_time(m_ui->timeField->duration());
    m->set_reminder(m_ui->reminderField->duration());
    m->set_measurement_id(m_ui->measureCombo->current_id().m_id);
    m->set_check(m_ui->checkCheckbox->isChecked());
    m->set_time_now(m_ui->timeNowCheckbox->isChecked());
    m->set_category(m_ui->categoryField->text().toStdString());
    if (!closing)
        return ZQErrC_ok;
    // On failure m_editing stays true, so the dialog can be corrected and confirmed again, or
    // cancelled.
    if (error_is_failure(m_zuvor->finish_edit(m_id, EditOperation)))
        return error_add_context(ZQ_HERE);
    m_editing = false;
    return ZQErrC_ok;
}

void ZQDMealEditQt::ok_pressed()
{
    // A button press and an accept request can both arrive here; once closing has started or the
    // edit has ended, the later one does nothing.
    if (m_closing || !m_editing)
        return;
    // A serious failure keeps the dialog open with the user's input; anything milder is shown and
    // the dialog still closes.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDMealEditQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Cleared before closing so that the destructor does not cancel the same edit again.
    m_editing = false;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
