#pragma once
// The quick-notes bar of a database window: one note of the data file at a
// time in an editable field, with buttons to step down and up, to mark the
// note done, to send it to a link and to delete it. It hides itself while
// the data file has no notes. The window keeps it registered, redraws when
// the bar says its notes changed, and hands it to every window that offers
// a quick note (add_note).
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQNotesToolbarQt;
}

namespace ZQTarvel {

class ZQDatabase;
class ZQDBNote;

class ZQNotesToolbarQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1add_completed( string )" find the slot.
    using string = std::string;

    static const char* const EntryName;        // "ZQNoteEntryQt", the note dialog's object name
    static const char* const EntryPlaceholder; // "Enter the note details"
    // The undo label of typed changes to a note.
    static const char* const EditOperation;    // "Edit note"

    explicit ZQNotesToolbarQt(QWidget* parent = nullptr);
    ~ZQNotesToolbarQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Drops the blank notes, one "Delete note" each, and shows the first
    // note there is.
    [[nodiscard]] int set_database(ZQDatabase* database);
    ZQDatabase* database() const { return m_database; }
    // Shows the bar with the note at the shown position, or hides it.
    int do_update_display() override;
    // Moves to the note at the position when there is one.
    [[nodiscard]] int go_to_note(int position);
    // The database window's call: go_to_note with its failure shown.
    void show_note(int index);
    int shown_note() const { return m_shown; }

Q_SIGNALS:
    // The bar changed something that its window should show.
    void notes_changed();
    // The user marked the note done; the window decides what becomes of it.
    void do_go_note(int id);

public Q_SLOTS:
    // Opens the note dialog over the parent; every text finished there
    // becomes a note at once. Returns when the dialog has closed.
    [[nodiscard]] int add_note(QWidget* parent);
    void add_completed(string text);
    void note_changed(QString text);
    void note_focused();
    void up_pressed();
    void down_pressed();
    void done_pressed();
    void delete_pressed();
    void url_pressed();
    void url_selected(string url);
    void enter_pressed();
    // The field was left: its typed text becomes one undo step.
    void note_left();

private:
    ZQDBNote* shown() const;
    [[nodiscard]] int commit_edit();
    // The database's deletion, a thrown report made its status.
    [[nodiscard]] int delete_note(int id);
    void copy_field();
    // Steps away from the field so that a refresh may replace its text.
    void leave_field(QWidget* focus);
    void refresh_and_tell();
    [[nodiscard]] int send_link(const std::string& templateText, bool& sent);

    std::unique_ptr<Ui::ZQNotesToolbarQt> m_ui;
    ZQDatabase* m_database = nullptr;
    int m_shown = 0;
    // The note whose typed text is not yet committed; -1 none.
    int m_editedId = -1;
    // The note whose text the field holds; -1 none.
    int m_fieldId = -1;
};

} // namespace ZQTarvel
