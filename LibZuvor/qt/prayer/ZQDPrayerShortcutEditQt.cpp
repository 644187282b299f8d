/*
 * Edits one prayer shortcut inside an edit that lasts as long as the dialog needs it. open_dialog
 * finds or creates the shortcut and begins the edit, Ok finishes it through save_changes(true),
 * Cancel cancels it, and the destructor cancels one that is still open. m_editing tells these
 * paths whether the edit is still open, so it is cleared once the edit is finished or cancelled.
 * save_changes(false) copies the widgets into the shortcut without finishing, which lets the
 * schedule editor work on the same object in between.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerShortcutEditQt.h"

#include <cfloat>

namespace ZQTarvel {

// Handed to finish_edit as the name of the operation.
const char* const ZQDPrayerShortcutEditQt::EditOperation = "Edit Type";

// The id is kept apart from the pointer because cancel_pressed clears m_shortcut, while the
// destructor and the edit calls need only the id.
ZQDPrayerShortcutEditQt::ZQDPrayerShortcutEditQt(ZQZuvor* zuvor, ZQDPrayerShortcut* shortcut, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerShortcutEditQt), m_zuvor(zuvor), m_shortcut(shortcut),
      m_id(shortcut ? shortcut->id() : -1)
{
    m_ui->setupUi(this);
    // The area's own resizing keeps the rows clear of its scroll bar.
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, 0, 0, 0);
    connect(m_ui->urgencyButton, &QPushButton::clicked, this, &ZQDPrayerShortcutEditQt::schedule_pressed);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDPrayerShortcutEditQt::ok_pressed, this, &ZQDPrayerShortcutEditQt::cancel_pressed);
    bar->set_help(this, "prayer_shortcut_edit.html", "This lets you edit a prayer shortcut.");
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerShortcutEditQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerShortcutEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQDPrayerShortcutEditQt::dialog_opened);
}

ZQDPrayerShortcutEditQt::~ZQDPrayerShortcutEditQt()
{
    // Still true when opening failed or the dialog is destroyed without Ok or Cancel having gone
    // through.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

int ZQDPrayerShortcutEditQt::open_dialog(ZQZuvor* zuvor, int id, const std::string& slot, QWidget* receiver)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    ZQPrayerMgr& prayers = zuvor->prayer_mgr();
    ZQDPrayerShortcut* shortcut = nullptr;
    // A negative id asks for a new shortcut; any other must be found. Both ways end in the null
    // test below, which comes before begin_edit so that a missing shortcut leaves no edit open.
    const bool creating = id < 0;
    if (creating)
        ZQ_CHECK(prayers.new_shortcut(shortcut));
    else
        shortcut = prayers.find_shortcut(id);
    if (!shortcut)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: shortcut != nullptr");
    ZQ_CHECK(zuvor->begin_edit(shortcut->id(), creating, -1));
    // From here the editor owns the edit: its destructor cancels it when the
    // opening fails.
    ZQDPrayerShortcutEditQt* dialog = new ZQDPrayerShortcutEditQt(zuvor, shortcut, receiver);
    dialog->m_editing = true;
    // Connected before the page opens, since a modal run may already have emitted edit_complete by
    // the time open_as_page returns. With an empty slot or no receiver, nobody is connected here.
    if (!slot.empty() && receiver)
        ZQ_CHECK(ZQSlotQt(receiver, slot).connect(dialog, SIGNAL(edit_complete(int))));
    const int opened = ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>());
    if (error_is_failure(opened)) {
        // The context is added before the delete, because the destructor then calls cancel_edit.
        const int context = error_add_context(ZQ_HERE);
        delete dialog;
        return context;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerShortcutEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerShortcutEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPrayerShortcutEditQt::do_update_display()
{
    if (!m_shortcut)
        return ZQErrC_ok;
    const ZQDPrayerShortcut& s = *m_shortcut;
    zq_line_edit_set_text(m_ui->nameField, s.name());
    ZQ_CHECK(m_ui->typeCombo->fill(m_zuvor->prayer_mgr().prayer_type_choices("<None>"), ZQId(s.new_type())));
    {
        // Filling the combo can change its index, and the slot for that writes the current choice
        // back into the shortcut. The rows are therefore updated by hand once the fill is done.
        const QSignalBlocker blocker(m_ui->modifyCombo);
        ZQ_CHECK(m_ui->modifyCombo->fill(ZQDPrayerShortcut::urgency_functions(), ZQId(s.mod_function())));
    }
    update_urgency_rows();
    ZQ_CHECK(m_ui->todayCombo->fill(ZQDPrayerShortcut::manual_choices(), ZQId(s.manual_prayer())));
    m_ui->editDetailsCheck->setChecked(s.edit_details());
    m_ui->addUpdateCheck->setChecked(s.add_update());
    m_ui->goNextCheck->setChecked(s.go_next());
    // The check box and field share one number: a count of 3 shows as checked with "3", and 0 as
    // unchecked with an empty field.
    m_ui->countCheck->setChecked(s.prayer_count() > 0);
    m_ui->countField->setText(s.prayer_count() < 1 ? QString() : QString::number(s.prayer_count()));
    m_ui->focusCheck->setChecked(s.focus());
    m_ui->daysField->setText(QString::number(s.focus_days()));
    m_ui->contactCheck->setChecked(s.contact());
    m_ui->contactOnceCheck->setChecked(s.contact_once());
    zq_text_edit_set_plain_text(m_ui->descriptionField, s.description());
    return ZQErrC_ok;
}

// Shows the rows that fit the shortcut's stored function, not the combo's current entry, so the
// function must be stored first. Adding and subtracting use the plain number field; setting uses
// the schedule's description and the button that opens its editor. A function outside the four
// tested leaves the rows as they are.
void ZQDPrayerShortcutEditQt::update_urgency_rows()
{
    if (!m_shortcut)
        return;
    const ZQDPrayerSchedule& schedule = m_shortcut->schedule();
    m_ui->addField->setText(schedule.urgency() == DBL_MAX ? QString()
                                                           : QString::fromStdString(text_format("%g", schedule.urgency())));
    const int function = m_shortcut->mod_function();
    if (function == ZQDPrayerShortcut::NoChange) {
        m_ui->addLabel->hide();
        m_ui->addField->hide();
        m_ui->urgencyField->hide();
        m_ui->urgencyButton->hide();
    } else if (function == ZQDPrayerShortcut::AddUrgency || function == ZQDPrayerShortcut::SubtractUrgency) {
        m_ui->addLabel->setText(function == ZQDPrayerShortcut::AddUrgency ? "Add   " : "Subtract   ");
        m_ui->addLabel->show();
        m_ui->addField->show();
        m_ui->urgencyField->hide();
        m_ui->urgencyButton->hide();
    } else if (function == ZQDPrayerShortcut::SetUrgency) {
        m_ui->addLabel->hide();
        m_ui->addField->hide();
        m_ui->urgencyField->setText(QString::fromStdString(schedule.describe()));
        m_ui->urgencyField->show();
        m_ui->urgencyButton->show();
    }
}

void ZQDPrayerShortcutEditQt::on_modifyCombo_currentIndexChanged(int)
{
    if (!m_shortcut)
        return;
    // Stored at once, ahead of any save, because update_urgency_rows reads the function from the
    // shortcut.
    m_shortcut->set_mod_function(m_ui->modifyCombo->current_id().m_id);
    update_urgency_rows();
}

int ZQDPrayerShortcutEditQt::save_changes(bool closing)
{
    if (!m_shortcut)
        return ZQErrC_ok;
    ZQDPrayerShortcut& s = *m_shortcut;
    s.set_name(zq_line_edit_text(m_ui->nameField));
    s.set_new_type(m_ui->typeCombo->current_id().m_id);
    s.set_mod_function(m_ui->modifyCombo->current_id().m_id);
    // Only adding and subtracting take their amount from addField: "1.5" gives an urgency of 1.5
    // and a decrement of 0. For SetUrgency the schedule editor has already written the schedule,
    // and copying the hidden field would overwrite its urgency.
    if (s.mod_function() == ZQDPrayerShortcut::AddUrgency || s.mod_function() == ZQDPrayerShortcut::SubtractUrgency) {
        ZQDPrayerSchedule& schedule = s.schedule_for_edit();
        schedule.set_decrement(0);
        schedule.set_urgency(text_to_double(zq_line_edit_text(m_ui->addField), 0.0));
    }
    s.set_manual_prayer(m_ui->todayCombo->current_id().m_id);
    s.set_edit_details(m_ui->editDetailsCheck->isChecked());
    s.set_add_update(m_ui->addUpdateCheck->isChecked());
    s.set_go_next(m_ui->goNextCheck->isChecked());
    // An unchecked box stores 0 whatever the field still holds, which is how do_update_display
    // knows to show it unchecked.
    s.set_prayer_count(m_ui->countCheck->isChecked() ? text_to_int(zq_line_edit_text(m_ui->countField), 0) : 0);
    s.set_focus(m_ui->focusCheck->isChecked());
    s.set_focus_days(text_to_int(zq_line_edit_text(m_ui->daysField), 0));
    s.set_contact(m_ui->contactCheck->isChecked());
    s.set_contact_once(m_ui->contactOnceCheck->isChecked());
    s.set_description(zq_text_edit_plain_text(m_ui->descriptionField));
    if (!closing)
        return ZQErrC_ok;
    // If finishing fails, m_editing stays true, so Ok can be tried again and Cancel or the
    // destructor can still cancel the edit.
    ZQ_CHECK(m_zuvor->finish_edit(m_id, EditOperation));
    // Cleared before the signal goes out, so that a receiver which destroys this dialog does not
    // make the destructor cancel a finished edit.
    m_editing = false;
    emit edit_complete(m_id);
    return ZQErrC_ok;
}

void ZQDPrayerShortcutEditQt::schedule_pressed()
{
    // The fields are stored first because a redraw after the schedule editor closes refills them
    // from the shortcut. A serious failure stops the schedule from opening.
    if (!m_shortcut || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure(
        [this] {
            // The schedule is part of the shortcut under edit, so its changes are finished or
            // cancelled together with the rest of this dialog.
            ZQ_CHECK(ZQDPrayerScheduleEditQt::open_dialog(&m_shortcut->schedule_for_edit(), date_now(), this));
            // Run modally, the schedule is edited by now; a page of a stack
            // redraws this one when it closes.
            if (!widget_mgr())
                update_urgency_rows();
            return ZQErrC_ok;
        },
        ZQ_HERE);
}

void ZQDPrayerShortcutEditQt::ok_pressed()
{
    // Without an open edit there is nothing to finish, so a second press after a successful save
    // does nothing.
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDPrayerShortcutEditQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    // A serious failure keeps the dialog open and m_editing true, so the edit can still be
    // finished or cancelled later.
    if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    // With the pointer null, a late redraw, save or combo change returns early instead of using
    // the shortcut after its edit was cancelled.
    m_shortcut = nullptr;
    close_dialog(ZQErrC_okCancel);
}

void ZQDPrayerShortcutEditQt::dialog_opened()
{
    m_ui->nameField->setFocus();
}

} // namespace ZQTarvel
