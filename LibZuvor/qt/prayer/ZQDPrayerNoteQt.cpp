/*
 * Shows one quick note on a page and hands its text on through the clipboard. The three ways of
 * using the note pass through use_note, which copies the text and activates the note before the
 * editor or person list opens as a child of this page. Deleting copies the text as well, then
 * removes the note and closes. The page keeps the note's id and looks it up through note()
 * whenever it needs it, so a note that vanishes meanwhile turns up as null instead of a stale
 * pointer.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerNoteQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "ui_ZQDPrayerNoteQt.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>

namespace ZQTarvel {

const char* const ZQDPrayerNoteQt::DeleteOperation = "Finished with note.";
const char* const ZQDPrayerNoteQt::PersonPrompt = "Select the person for the update.";

ZQDPrayerNoteQt::ZQDPrayerNoteQt(ZQZuvor* zuvor, int noteId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerNoteQt), m_zuvor(zuvor), m_noteId(noteId)
{
    // The widgets exist once setupUi has run, so the member pointers and the button bar can be
    // taken from m_ui after it and not before.
    m_ui->setupUi(this);
    m_keepBox = m_ui->keepBox;
    m_noteText = m_ui->noteText;
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDPrayerNoteQt::close_pressed, "Close, leaving the note as it is.");
    // Each goes to the start: from the left New Prayer, Prayer Update, Person Update, Delete.
    bar->add_button(":/LibGui/images/32/Delete.png", "Finished with the note: copy its text and delete it.", true,
                    false, this, &ZQDPrayerNoteQt::delete_pressed, "Del");
    bar->add_button(":/ZQZuvorImages/images/32/Contact.png", "Copy the text and add an update about a person.", true,
                    false, this, &ZQDPrayerNoteQt::add_update, "Shift+U");
    bar->add_button(":/ZQZuvorImages/images/32/AddJournal.png", "Copy the text and add an update of a prayer.", true,
                    false, this, &ZQDPrayerNoteQt::add_prayer_update, "Shift+J");
    bar->add_button(":/ZQZuvorImages/images/32/Pray.png", "Copy the text and add a new prayer.", true, false, this,
                    &ZQDPrayerNoteQt::add_prayer, "Shift+Y");
    bar->set_help(this, "prayer_note.html", "This page turns a quick note into a prayer or an update.");
    // Accepting and rejecting both just close: what the user types in the text field goes to the
    // clipboard and is not written back to the note, so there is nothing to confirm or discard.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerNoteQt::close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerNoteQt::close_pressed);
    // The text once: a refresh must not undo what the user typed.
    if (const ZQDBNote* n = note())
        m_noteText->setPlainText(QString::fromStdString(n->text()));
}

// Defined here and not in the header because the unique_ptr must see the complete Ui class to
// delete it.
ZQDPrayerNoteQt::~ZQDPrayerNoteQt() {}

int ZQDPrayerNoteQt::open_dialog(ZQZuvor* zuvor, int noteId, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    if (!zuvor->find_note(noteId))
        return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Note %d not found.", noteId);
    ZQDPrayerNoteQt* dialog = new ZQDPrayerNoteQt(zuvor, noteId, parent);
    // Turns null if the dialog is destroyed while open_as_page runs, which makes the delete in the
    // failure branch harmless instead of a second one.
    QPointer<ZQDPrayerNoteQt> alive(dialog);
    const int status = ZQWidgetMgrQt::open_as_page(dialog, false, false);
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerNoteQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerNoteQt", stream, indent);
    d.add("m_noteId", std::to_string(m_noteId));
    d.add("keep", m_keepBox->isChecked() ? "true" : "false");
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDBNote* ZQDPrayerNoteQt::note() const
{
    ZQDBNote* n = m_zuvor->find_note(m_noteId);
    // The lookup can still return a note in state 'D'; it counts as gone here, so callers need to
    // test for null alone.
    return n && n->state() != 'D' ? n : nullptr;
}

int ZQDPrayerNoteQt::do_update_display()
{
    // A note gone with an undo cannot be used.
    const bool live = note() != nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_keepBox), static_cast<QWidget*>(m_noteText)})
        w->setEnabled(live);
    return ZQErrC_ok;
}

void ZQDPrayerNoteQt::copy_text()
{
    // Takes the field's present content, including the user's edits, not the text stored in the
    // note.
    m_noteText->selectAll();
    m_noteText->copy();
    // A text edit copies only when it has a selection; an empty one leaves
    // the clipboard empty rather than holding an older text.
    if (m_noteText->toPlainText().isEmpty())
        QApplication::clipboard()->clear();
}

void ZQDPrayerNoteQt::use_note(int kind)
{
    copy_text();
    const bool keep = m_keepBox->isChecked();
    // The text is copied even when the note is gone; just the activation is left out then.
    if (note())
        m_zuvor->activate_note(m_noteId, keep, kind);
    // Must be set before the caller opens the next page, since it ties this page's closing to that
    // child's.
    if (!keep)
        set_close_with_child(true);
}

void ZQDPrayerNoteQt::open_prayer_editor()
{
    const int status = ZQDEntryEditQt::open_prayer(m_zuvor, -1, -1, -1, true, ZQSlotQt(), this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQDPrayerNoteQt::add_prayer()
{
    if (m_closing)
        return;
    // This kind is what sets a new prayer apart from add_prayer_update: both open the same editor
    // with the same arguments.
    use_note('Y');
    open_prayer_editor();
}

void ZQDPrayerNoteQt::add_prayer_update()
{
    if (m_closing)
        return;
    use_note(ZQKindJournal);
    open_prayer_editor();
}

void ZQDPrayerNoteQt::add_update()
{
    if (m_closing)
        return;
    use_note(-1);
    // The people list goes too when the page opened from it closes.
    if (widget_mgr())
        zq_pass_close_with_child();
    zq_show_failure(
        [this] { return ZQDPersonListQt::open_list(m_zuvor, std::string(), PersonPrompt, std::string(), this); },
        ZQ_HERE);
}

void ZQDPrayerNoteQt::delete_pressed()
{
    if (m_closing)
        return;
    // Unticked first, so the page does not go on showing "keep" for a note about to be deleted.
    m_keepBox->setChecked(false);
    copy_text();
    // A failed deletion (the note gone meanwhile) is shown; the dialog
    // closes all the same.
    zq_show_failure(
        [this] {
            if (!note())
                return error_report_internal(ZQErrC_ObjectIdNotFound, ZQ_HERE, "Note %d is gone.", m_noteId);
            return m_zuvor->delete_object(m_noteId, DeleteOperation);
        },
        ZQ_HERE);
    close_dialog(ZQErrC_ok);
}

void ZQDPrayerNoteQt::close_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
