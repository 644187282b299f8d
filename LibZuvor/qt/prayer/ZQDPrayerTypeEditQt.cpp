/*
 * Shows a prayer type and, in edit mode, carries its database edit from begin to commit or cancel.
 * The edit begins in open_dialog, or in edit_pressed when a shown type is switched to editing, and
 * m_editing stays set until save_changes(true) or cancel_pressed ends it; the destructor cancels
 * an edit left open. Field values travel from the type to the widgets in do_update_display and
 * back in save_changes. A redraw overwrites what was typed, so the handlers that open another page
 * first call save_changes(false), which stores the fields without committing.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerTypeEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutListQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerShortcutViewQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerTypeEditQt.h"

#include <QApplication>
#include <QResizeEvent>

#include <cfloat>

namespace ZQTarvel {

const char* const ZQDPrayerTypeEditQt::EditOperation = "Edit Type";
const char* const ZQDPrayerTypeEditQt::DeleteOperation = "Delete Type";
const char* const ZQDPrayerTypeEditQt::DeleteAnswer = "Delete#Shortcut:d";

namespace {

// The whole text a whole number in base 10, anything else 0: a score typed
// with a fraction is not taken for its leading digits.
int whole_number(const QLineEdit* field)
{
    // "12" gives 12 and " 7 " gives 7, while "3.5", an empty field or a number too large for an
    // int leaves ok false and gives 0.
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// Keeps the id and not the pointer, because the object may be rebuilt while the page is open. A
// null type gives -1.
ZQDPrayerTypeEditQt::ZQDPrayerTypeEditQt(ZQZuvor* zuvor, ZQDPrayerType* type, bool editMode, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerTypeEditQt), m_zuvor(zuvor), m_id(type ? type->id() : -1),
      m_editMode(editMode)
{
    m_ui->setupUi(this);
    // As wide as the page, scrolled up and down: the rows keep clear of the
    // scroll bar.
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, ZQScrollAreaQt::Vertical, 0, 0);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->clear();
    if (m_editMode) {
        add_edit_buttons();
    } else {
        bar->add_close_button(this, &ZQDPrayerTypeEditQt::cancel_pressed, "Close this dialog.");
        bar->add_button(":/LibGui/images/32/Edit.png", "Edit this prayer type.", ZQFlags<ZQButton>(), this,
                        &ZQDPrayerTypeEditQt::edit_pressed, "Ctrl+E");
        bar->add_button(":/LibGui/images/32/Delete.png", "Delete this prayer type.", ZQFlags<ZQButton>(), this,
                        &ZQDPrayerTypeEditQt::delete_pressed, "Del");
    }
    bar->set_help(this, "prayer_type_edit.html", "This page lets you edit the details of a prayer type.");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerTypeEditQt::cancel_pressed);
    // In view mode ok_pressed returns at once, so accepting the dialog does nothing there, while
    // rejecting it closes the page.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerTypeEditQt::ok_pressed);
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQDPrayerTypeEditQt::dialog_opened);
}

ZQDPrayerTypeEditQt::~ZQDPrayerTypeEditQt()
{
    // Ok and Cancel clear m_editing once they succeed, so a finished edit is not cancelled a
    // second time. The catch matters because a destructor is noexcept by default: an exception
    // leaving it would end the program.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

int ZQDPrayerTypeEditQt::open_dialog(ZQZuvor* zuvor, int typeId, bool editMode, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    ZQPrayerMgr& prayers = zuvor->prayer_mgr();
    ZQDPrayerType* type = nullptr;
    // With typeId -1, edit mode makes a new type, while view mode leaves type null and ends in the
    // assertion below. An id of 0 or more is looked up in both modes.
    const bool creating = editMode && typeId < 0;
    if (creating)
        ZQ_CHECK(prayers.new_prayer_type(type));
    else if (typeId >= 0)
        type = prayers.find_prayer_type(typeId);
    if (!type)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: pType != nullptr");
    if (editMode) {
        // The edit must begin before the page exists, since the page opens with its fields
        // writable. The creating flag tells the database that the type is new.
        const int begun = zuvor->begin_edit(type->id(), creating, -1);
        if (error_is_failure(begun)) {
            // A type made for this editor does not outlive its refusal.
            if (creating)
                (void)zuvor->delete_object(type->id(),
                                           std::string()); // Already failing: the refusal is the failure returned.
            return error_add_context(ZQ_HERE);
        }
    }
    // From here the editor owns the edit: its destructor cancels it when the
    // opening fails.
    ZQDPrayerTypeEditQt* dialog = new ZQDPrayerTypeEditQt(zuvor, type, editMode, parent);
    // Set after begin_edit has succeeded and before the page opens, so the delete below also
    // cancels the edit if opening fails.
    dialog->m_editing = editMode;
    const int opened = ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>());
    if (error_is_failure(opened)) {
        // The context is added before the delete, because the destructor calls into the database
        // again and the caller is to get the failure of the opening.
        const int context = error_add_context(ZQ_HERE);
        delete dialog;
        return context;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerTypeEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TypeEditQt", stream, indent);
    d.add("m_editMode", m_editMode ? "true" : "false");
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDPrayerType* ZQDPrayerTypeEditQt::type() const
{
    // Null when the type is gone, for example after an undo; the callers in this class test for
    // that.
    return m_zuvor ? m_zuvor->prayer_mgr().find_prayer_type(m_id) : nullptr;
}

void ZQDPrayerTypeEditQt::add_edit_buttons()
{
    // Called from the constructor, before the bar is shown, and from edit_pressed, when it is
    // already on screen. The second case needs the show calls and the new layout below.
    const auto buttons = m_ui->buttonBox->add_ok_cancel(this, &ZQDPrayerTypeEditQt::ok_pressed, this,
                                                        &ZQDPrayerTypeEditQt::cancel_pressed);
    // Buttons added to a bar already shown stay hidden until shown.
    if (m_ui->buttonBox->isVisible()) {
        buttons.first->show();
        buttons.second->show();
        error_show(m_ui->buttonBox->update_layout(), ZQSevSerious);
    }
}

int ZQDPrayerTypeEditQt::do_update_display()
{
    // With the type gone the fields keep their last contents and no failure is reported.
    const ZQDPrayerType* t = type();
    if (!t)
        return ZQErrC_ok;
    if (m_editMode) {
        // The title goes by the name alone: a type under edit with an empty name is announced as a
        // new one.
        m_ui->titleLabel->setText(t->name().empty() ? QString("Adding New Prayer Type")
                                                    : "Editing Prayer Type: " + QString::fromStdString(t->name()));
        m_ui->titleLabel->show();
    } else {
        m_ui->titleLabel->hide();
    }
    // Each call places the second widget after the first, so the chain must be built from front to
    // back. A new field has to be linked in on both sides.
    setTabOrder(m_ui->nameField, m_ui->scheduleButton);
    setTabOrder(m_ui->scheduleButton, m_ui->reviewField);
    setTabOrder(m_ui->reviewField, m_ui->prayField);
    setTabOrder(m_ui->prayField, m_ui->maxScoreField);
    setTabOrder(m_ui->maxScoreField, m_ui->countField);
    setTabOrder(m_ui->countField, m_ui->focusCheckbox);
    setTabOrder(m_ui->focusCheckbox, m_ui->addButton);

    zq_line_edit_set_text(m_ui->nameField, t->name());
    m_ui->scheduleField->setText(QString::fromStdString(t->schedule().describe()));
    m_ui->reviewField->setText(QString::number(t->review_count()));
    m_ui->prayField->setText(QString::number(t->prayer_count()));
    m_ui->countField->setText(QString::number(t->pray_per_day()));
    // DBL_MAX stands for no maximum and shows as an empty field. Otherwise %g drops trailing
    // zeros: 10.0 reads 10 and 2.5 reads 2.5.
    m_ui->maxScoreField->setText(t->max_score() == DBL_MAX ? QString()
                                                           : QString::fromStdString(text_format("%g", t->max_score())));
    ZQ_CHECK(m_ui->reminderField->set_duration(t->reminder()));
    m_ui->focusCheckbox->setChecked(t->focus());
    ZQ_CHECK(m_ui->shortcutList->fill_list(m_zuvor->prayer_mgr().type_shortcut_choices(m_id)));

    for (ZQLineEditQt* field :
         {m_ui->nameField, m_ui->reviewField, m_ui->prayField, m_ui->maxScoreField, m_ui->countField})
        field->set_read_only(!m_editMode);
    // The read-only state is set on each redraw and not once in the constructor, because
    // edit_pressed turns a shown page into an editor.
    ZQ_CHECK(m_ui->reminderField->set_display_only(!m_editMode));
    m_ui->focusCheckbox->setEnabled(m_editMode);
    m_ui->scheduleButton->setVisible(m_editMode);
    m_ui->addButton->setVisible(m_editMode);
    return ZQErrC_ok;
}

int ZQDPrayerTypeEditQt::save_changes(bool closing)
{
    ZQDPrayerType* t = type();
    // In view mode this does nothing and succeeds, so on_shortcutList_idSelected can call it in
    // both modes.
    if (!m_editMode || !t)
        return ZQErrC_ok;
    // The fields go into the type before finish_edit, which commits what the type holds at that
    // moment.
    t->set_name(zq_line_edit_text(m_ui->nameField));
    t->set_review_count(whole_number(m_ui->reviewField));
    t->set_prayer_count(whole_number(m_ui->prayField));
    t->set_max_score(whole_number(m_ui->maxScoreField));
    t->set_pray_per_day(whole_number(m_ui->countField));
    t->set_focus(m_ui->focusCheckbox->isChecked());
    t->set_reminder(m_ui->reminderField->duration());
    if (!closing)
        return ZQErrC_ok;
    // If the commit fails, ZQ_CHECK returns with m_editing still set, so the user can press Ok
    // again or cancel, and the destructor still knows of the open edit.
    ZQ_CHECK(m_zuvor->finish_edit(m_id, EditOperation));
    m_editing = false;
    return ZQErrC_ok;
}

int ZQDPrayerTypeEditQt::drop_dead_shortcuts()
{
    ZQDPrayerType* t = type();
    // A type made for this editor is gone after its edit is cancelled, so there is no list to
    // tidy.
    if (!t)
        return ZQErrC_ok;
    // A copy, because remove_shortcut changes the type's own list during the loop.
    const std::vector<int> listed = t->shortcuts();
    bool dropped = false;
    for (int id : listed) {
        const ZQDPrayerShortcut* s = m_zuvor->prayer_mgr().find_shortcut(id);
        // An id goes when its shortcut cannot be found or is found in state 'D'. With ids 4, 5 and
        // 6 listed and 5 not found, 4 and 6 stay and one write follows.
        if (!s || s->state() == 'D') {
            t->remove_shortcut(id);
            dropped = true;
        }
    }
    // The deletion is committed already; the type follows it.
    if (dropped)
        ZQ_CHECK(m_zuvor->write_session("Delete Shortcut"));
    return ZQErrC_ok;
}

void ZQDPrayerTypeEditQt::ok_pressed()
{
    if (m_closing || !m_editMode || !m_editing)
        return;
    // A serious failure keeps the page open with the typed values in place; anything milder lets
    // it close.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDPrayerTypeEditQt::cancel_pressed()
{
    if (m_closing)
        return;
    // In view mode this block is skipped and the page just closes. In edit mode the order is
    // fixed: cancel_edit brings back the old list of shortcuts, and drop_dead_shortcuts can clean
    // it only after that.
    if (m_editMode && m_editing) {
        if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
            return;
        // Cleared before the clean-up. If that fails the page stays open, but the edit is over,
        // and a second Cancel skips this block and closes.
        m_editing = false;
        if (zq_show_failure([this] { return drop_dead_shortcuts(); }, ZQ_HERE) >= ZQSevSerious)
            return;
    }
    close_dialog(ZQErrC_okCancel);
}

void ZQDPrayerTypeEditQt::edit_pressed()
{
    if (m_closing || m_editMode || !type())
        return;
    // Passes false because the type exists already. The flags below change only once the edit has
    // begun, so a refusal leaves the page in view mode.
    if (zq_show_failure([this] { return m_zuvor->begin_edit(m_id, false, -1); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = true;
    m_editMode = true;
    // The view buttons must go before Ok and Cancel are added, or both sets would share the bar.
    m_ui->buttonBox->clear();
    add_edit_buttons();
    // The redraw makes the fields writable, now that m_editMode is set, so the focus comes after
    // it.
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        m_ui->nameField->setFocus();
}

void ZQDPrayerTypeEditQt::delete_pressed()
{
    const ZQDPrayerType* t = type();
    if (m_closing || !t)
        return;
    // A type that prayers still use is not offered for deletion: with a count of 3, say, a message
    // is shown instead of the question.
    if (m_zuvor->prayer_mgr().type_prayer_count(m_id) == 0)
        ZQMessageBoxQt::ask_question(this, &ZQDPrayerTypeEditQt::confirm_delete, "Delete Prayer Type",
                                     "Are you sure you want to delete \"" + t->name() + "\"?", DeleteAnswer,
                                     "Cancel#Escape", this);
    else
        ZQMessageBoxQt::show_message("Delete Prayer Type", t->name() + " is in use and cannot be deleted.", this);
}

void ZQDPrayerTypeEditQt::confirm_delete(std::string option, const ZQId&)
{
    // Tested again because the type may have gone, or the page begun to close, while the question
    // was up.
    if (option != DeleteAnswer || m_closing || !type())
        return;
    if (zq_show_failure([this] { return m_zuvor->delete_object(m_id, DeleteOperation); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_okDelete);
}

void ZQDPrayerTypeEditQt::on_scheduleButton_pressed()
{
    // Stores the typed fields first, since the redraw after the schedule editor would replace them
    // with the type's old values.
    if (m_closing || !m_editMode || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure(
        [this] {
            ZQDPrayerType* t = type();
            if (!t)
                return int(ZQErrC_ok);
            // The schedule is edited through this pointer and no result is handed back, so the
            // redraw reads it from the type.
            ZQ_CHECK(ZQDPrayerScheduleEditQt::open_dialog(&t->schedule_for_edit(), date_now(), this));
            // Run modally, the schedule is edited by now; a page of a stack
            // redraws this one when it closes.
            if (!widget_mgr())
                ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerTypeEditQt::on_shortcutList_idSelected()
{
    if (m_closing || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    const int id = m_ui->shortcutList->m_selected.first_id();
    if (id < 0)
        return;
    zq_show_failure(
        [this, id] {
            // Passing m_id lets a deletion in the view take the shortcut off this type. Nothing
            // opens for a negative id, which is turned away above.
            ZQ_CHECK(ZQDPrayerShortcutViewQt::open_dialog(m_zuvor, id, m_id, this));
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerTypeEditQt::on_addButton_pressed()
{
    if (m_closing || !m_editMode || zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // The leading 1 is what Qt's SLOT macro puts before a signature, so the text must match
    // shortcut_selected(int) exactly. The list passes it on to the editor of a new shortcut, so
    // both ways of adding end in that slot.
    zq_show_failure([this] { return ZQDPrayerShortcutListQt::open_dialog(m_zuvor, "1shortcut_selected(int)", this); },
                    ZQ_HERE);
}

void ZQDPrayerTypeEditQt::shortcut_selected(int id)
{
    ZQDPrayerType* t = type();
    // Changes the type under edit without writing the session; the commit comes with Ok. A
    // negative id adds nothing, but the page is still redrawn.
    if (t && id >= 0)
        t->add_shortcut(id);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerTypeEditQt::dialog_opened()
{
    // The area fitted its rows before its scroll bar came up: fitted again,
    // they keep clear of it.
    QResizeEvent resized(m_ui->scrollArea->size(), m_ui->scrollArea->size());
    // sendEvent delivers the event before it returns, so an event on the stack will do. Old and
    // new size are equal: it is sent for the layout work it sets off.
    QApplication::sendEvent(m_ui->scrollArea, &resized);
    m_ui->nameField->setFocus();
}

} // namespace ZQTarvel
