/*
 * Shows one note of a database at a time in a line field, with buttons to step through the notes,
 * delete one, finish it or send it to a link. Typing changes the note in memory at once, and
 * commit_edit later writes the change as one named operation. m_shown is a position in the note
 * list, while m_editedId and m_fieldId hold note ids, which still name the same note when
 * positions shift. Slots that step or delete commit the typed text first, then change the position
 * or the list, then refresh and tell the listeners.
 */
#include "LibDatabase/qt/ZQNotesToolbarQt.h"

#include "LibGui/base/ZQUrlOpener.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibDatabase/qt/ZQNoteEntryQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQNotesToolbarQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QUrl>

namespace ZQTarvel {

const char* const ZQNotesToolbarQt::EntryName = "ZQNoteEntryQt";
const char* const ZQNotesToolbarQt::EntryPlaceholder = "Enter the note details";
const char* const ZQNotesToolbarQt::EditOperation = "Edit note";

namespace {
const char* const NotePlaceholder = "$<Note>";
} // namespace

ZQNotesToolbarQt::ZQNotesToolbarQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQNotesToolbarQt)
{
    m_ui->setupUi(this);
    connect(m_ui->noteField, &QLineEdit::textChanged, this, &ZQNotesToolbarQt::note_changed);
    connect(m_ui->noteField, &ZQLineEditQt::focused, this, &ZQNotesToolbarQt::note_focused);
    connect(m_ui->noteField, &QLineEdit::editingFinished, this, &ZQNotesToolbarQt::note_left);
    connect(m_ui->downButton, &QPushButton::clicked, this, &ZQNotesToolbarQt::down_pressed);
    connect(m_ui->upButton, &QPushButton::clicked, this, &ZQNotesToolbarQt::up_pressed);
    connect(m_ui->doneButton, &QPushButton::clicked, this, &ZQNotesToolbarQt::done_pressed);
    connect(m_ui->urlButton, &QPushButton::clicked, this, &ZQNotesToolbarQt::url_pressed);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &ZQNotesToolbarQt::delete_pressed);
}

ZQNotesToolbarQt::~ZQNotesToolbarQt() {}

std::ostream& ZQNotesToolbarQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotesToolbarQt", stream, indent);
    d.add_value("m_shown", m_shown);
    d.add_value("m_editedId", m_editedId);
    d.add_value("m_fieldId", m_fieldId);
    d.section("Base Class");
    ZQWidgetQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQDBNote* ZQNotesToolbarQt::shown() const
{
    return m_database ? m_database->note_at(m_shown) : nullptr;
}

int ZQNotesToolbarQt::set_database(ZQDatabase* database)
{
    // Typed text belongs to the database it was typed into.
    error_show(commit_edit(), ZQSevSerious);
    m_database = database;
    // Both ids belong to the previous database. Were m_fieldId kept, a note with the same id in
    // the new one would pass for the text already in a focused field, and the old text would stay.
    m_editedId = -1;
    m_fieldId = -1;
    if (m_database) {
        // Blank notes are removed from the end backwards, so a deletion does not shift the
        // positions still to be visited. A failed deletion is shown and the loop goes on.
        for (int i = m_database->note_count() - 1; i >= 0; --i) {
            const ZQDBNote* note = m_database->note_at(i);
            if (note && text_clean_whitespace(note->text(),
                                              ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing)
                            .empty())
                error_show(delete_note(note->id()), ZQSevSerious);
        }
    }
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZQNotesToolbarQt::do_update_display()
{
    const int count = m_database ? m_database->note_count() : 0;
    if (count == 0) {
        hide();
        return ZQErrC_ok;
    }
    show();
    // Positions left over from a longer list are pulled back here: with m_shown at 3 and three
    // notes left it becomes 2. The count is at least 1 by now, so the result is a valid position.
    if (m_shown >= count)
        m_shown = count - 1;
    if (m_shown < 0)
        m_shown = 0;
    ZQLineEditQt* field = m_ui->noteField;
    if (const ZQDBNote* note = shown()) {
        // Only the text being typed into this very note is the user's to keep.
        if (!field->hasFocus() || m_fieldId != note->id()) {
            // setText emits textChanged, which would run note_changed as if the user had typed.
            // With the signal blocked, m_fieldId has to be set by hand below.
            const QSignalBlocker blocker(field);
            field->setText(QString::fromStdString(note->text()));
            m_fieldId = note->id();
        }
    }
    // With three notes, position 0 offers only down, 1 both and 2 only up; a single note offers
    // neither.
    m_ui->upButton->setVisible(m_shown != 0);
    m_ui->downButton->setVisible(m_shown != count - 1);
    m_ui->urlButton->setVisible(!m_database->note_urls().empty());
    return ZQErrC_ok;
}

int ZQNotesToolbarQt::go_to_note(int position)
{
    // The commit comes before the range check: a position outside the list still ends the edit,
    // but leaves the shown note alone and returns ok.
    leave_field(m_ui->doneButton);
    if (m_database && position >= 0 && position < m_database->note_count()) {
        m_shown = position;
        if (error_is_failure(do_update_display()))
            return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

void ZQNotesToolbarQt::show_note(int index)
{
    error_show(go_to_note(index), ZQSevSerious);
}

// Typed text.

void ZQNotesToolbarQt::note_changed(QString text)
{
    if (!m_database)
        return;
    const int count = m_database->note_count();
    if (m_shown >= count)
        m_shown = count - 1;
    if (m_shown < 0)
        m_shown = 0;
    ZQDBNote* note = shown();
    if (!note)
        return;
    // Marks the field's text as this note's, so that a refresh during typing does not overwrite
    // it.
    m_fieldId = note->id();
    const std::string typed = text.toStdString();
    if (typed == note->text())
        return;
    // Another note's uncommitted text goes first, under its own label.
    if (m_editedId >= 0 && m_editedId != note->id())
        error_show(commit_edit(), ZQSevSerious);
    note->set_text(typed);
    // From here the change is in memory only; this id marks it as unwritten until commit_edit
    // runs.
    m_editedId = note->id();
}

int ZQNotesToolbarQt::commit_edit()
{
    // Cleared before the write, so a repeated call returns at once. After a failed write the mark
    // is gone too, and only new typing sets it again.
    const int id = m_editedId;
    m_editedId = -1;
    // A note deleted meanwhile took its change with it.
    if (!m_database || id < 0 || !m_database->find_note(id))
        return ZQErrC_ok;
    return zq_guarded([&] { return zq_with_context(m_database->write_session(EditOperation), ZQ_HERE); });
}

// Needs a database to be set; the callers make sure of that first.
int ZQNotesToolbarQt::delete_note(int id)
{
    return zq_guarded([&] { return zq_with_context(m_database->delete_note(id), ZQ_HERE); });
}

void ZQNotesToolbarQt::note_left()
{
    error_show(commit_edit(), ZQSevSerious);
}

void ZQNotesToolbarQt::note_focused()
{
    copy_field();
}

void ZQNotesToolbarQt::copy_field()
{
    m_ui->noteField->selectAll();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_ui->noteField->text());
}

// The focus must go before a refresh, since do_update_display keeps the text of a focused field
// that still shows the same note. If the move already triggered note_left, the commit below finds
// no marked note and does nothing.
void ZQNotesToolbarQt::leave_field(QWidget* focus)
{
    focus->setFocus(Qt::OtherFocusReason);
    // Leaving the field commits too, but not when the window is not active.
    error_show(commit_edit(), ZQSevSerious);
}

void ZQNotesToolbarQt::refresh_and_tell()
{
    // Listeners hear of the change only if the refresh went no worse than a user-level report.
    if (error_show(do_update_display(), ZQSevSerious) <= ZQSevUser)
        emit notes_changed();
}

// Buttons.

void ZQNotesToolbarQt::up_pressed()
{
    if (!m_database || m_shown <= 0)
        return;
    leave_field(m_ui->doneButton);
    --m_shown;
    refresh_and_tell();
}

void ZQNotesToolbarQt::down_pressed()
{
    if (!m_database || m_shown >= m_database->note_count() - 1)
        return;
    leave_field(m_ui->doneButton);
    ++m_shown;
    refresh_and_tell();
}

void ZQNotesToolbarQt::done_pressed()
{
    const ZQDBNote* note = shown();
    if (!note)
        return;
    // The id is taken before the commit and the refresh, and the note pointer is not used after
    // them.
    const int id = note->id();
    copy_field();
    leave_field(m_ui->doneButton);
    const int severity = error_show(do_update_display(), ZQSevSerious);
    // Goes out even when the refresh failed, unlike notes_changed below.
    emit do_go_note(id);
    if (severity <= ZQSevUser)
        emit notes_changed();
}

void ZQNotesToolbarQt::delete_pressed()
{
    const ZQDBNote* note = shown();
    if (!note)
        return;
    const int id = note->id();
    leave_field(m_ui->deleteButton);
    // Of notes A, B and C with B shown, deleting B steps back to A. With A shown the position
    // stays 0 and B moves into it. A failed deletion keeps the position.
    if (error_show(delete_note(id), ZQSevSerious) == ZQSevOutcome && m_shown > 0)
        --m_shown;
    refresh_and_tell();
}

void ZQNotesToolbarQt::url_pressed()
{
    // A shown note implies a database, so m_database can be used below without a check of its own.
    if (!shown())
        return;
    const std::vector<std::string> urls = m_database->note_urls();
    // A single link is used without asking; with several, the user's choice arrives in
    // url_selected; with none, nothing happens.
    if (urls.size() == 1) {
        url_selected(urls.front());
    } else if (urls.size() > 1) {
        error_show(ZQSelectBoxQt::select_from_list(this, &ZQNotesToolbarQt::url_selected, "Select URL", "Select URL",
                                                   urls, false, this),
                   ZQSevSerious);
    }
}

int ZQNotesToolbarQt::send_link(const std::string& templateText, bool& sent)
{
    // Kept apart from the status, because an empty link returns ok although nothing was sent, and
    // the caller deletes the note only when this is true.
    sent = false;
    const ZQDBNote* note = shown();
    // The text goes in encoded: a "&" or "#" in a note must not end the link's query.
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(note->text()));
    // For the note "a & b", a template ending in "?q=$<Note>" gives "?q=a%20%26%20b".
    const std::string link = text_replace_all(templateText, NotePlaceholder, encoded.toStdString());
    if (link.empty())
        return ZQErrC_ok;
    // The templates come with the data file, which may have come from anyone.
    if (!ZQUrlOpener::opens_unasked(link))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                 "The note was not sent and is kept: \"%s\" is not a link that notes are sent to. "
                                 "Only http, https and mailto links (with no more than a subject, body, cc and "
                                 "bcc) are opened.",
                                 templateText.c_str());
    // Two ways to fail: a failure status already has its report and only gets this place added,
    // while any other status than ok gets a user report made here.
    const int status = ZQUrlOpener::open(link);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status != ZQErrC_ok)
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                 "The note was not sent and is kept: the desktop did not open the link \"%s\".",
                                 templateText.c_str());
    sent = true;
    return ZQErrC_ok;
}

void ZQNotesToolbarQt::url_selected(string url)
{
    const ZQDBNote* note = shown();
    if (!note)
        return;
    const int id = note->id();
    bool sent = false;
    // The link is sent before the commit, yet it includes the latest typing, as note_changed has
    // already put that into the note.
    const int severity = error_show(send_link(url, sent), ZQSevSerious);
    copy_field();
    leave_field(m_ui->doneButton);
    // Only a link that the desktop took consumes the note.
    if (sent && severity == ZQSevOutcome && error_show(delete_note(id), ZQSevSerious) == ZQSevOutcome && m_shown > 0)
        --m_shown;
    refresh_and_tell();
}

// Ends the typing much as done_pressed does, but without emitting do_go_note.
void ZQNotesToolbarQt::enter_pressed()
{
    copy_field();
    leave_field(m_ui->doneButton);
    refresh_and_tell();
}

// New notes.

int ZQNotesToolbarQt::add_note(QWidget* parent)
{
    // A typed change must not ride on the "Add note" step.
    error_show(commit_edit(), ZQSevSerious);
    // The leading "1" is the mark that Qt's SLOT() puts before a slot's signature. add_completed
    // runs once for every text the dialog sends, while this call is still waiting.
    if (error_is_failure(ZQNoteEntryQt::open_dialog(std::string(), EntryPlaceholder, parent,
                                                    "1add_completed( string )", this)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQNotesToolbarQt::add_completed(string text)
{
    // A cancelled entry arrives as an empty text and adds no note, but the refresh and its signal
    // still follow.
    if (!text.empty() && m_database) {
        const int status = zq_guarded([&] { return zq_with_context(m_database->add_note(text), ZQ_HERE); });
        // Only an added note moves the view, to the last position: 2 when the list now holds
        // three.
        if (error_show(status, ZQSevSerious) == ZQSevOutcome)
            m_shown = m_database->note_count() - 1;
    }
    refresh_and_tell();
}

} // namespace ZQTarvel
