#pragma once
// A quick note of the database turned into prayer data: a new prayer, an
// update of a prayer or an update about a person; or thrown away. Each way
// copies the note's text to the clipboard for pasting into the entry that
// opens, and makes the note the database's open note for that kind.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDPrayerNoteQt;
}

class QCheckBox;
class QTextEdit;

namespace ZQTarvel {

class ZQDBNote;
class ZQZuvor;

class ZQDPrayerNoteQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteOperation; // "Finished with note."
    static const char* const PersonPrompt;    // "Select the person for the update."

    // The note with the id as a page of the parent's stack (else modal).
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int noteId, QWidget* parent);
    ~ZQDPrayerNoteQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

public Q_SLOTS:
    void close_pressed();
    void delete_pressed();
    void add_update();
    void add_prayer();
    void add_prayer_update();

private:
    ZQDPrayerNoteQt(ZQZuvor* zuvor, int noteId, QWidget* parent);
    // The note gone (deleted, undone): null.
    ZQDBNote* note() const;
    // Copies the text, opens the note for the kind (-1 any), and unless kept
    // lets the dialog go with the page opened next.
    void use_note(int kind);
    void copy_text();
    void open_prayer_editor();

    std::unique_ptr<Ui::ZQDPrayerNoteQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_noteId;
    QCheckBox* m_keepBox = nullptr;
    QTextEdit* m_noteText = nullptr;
};

} // namespace ZQTarvel
