#pragma once
// The quick-notes bar of a database window: it shows one note of the data
// file at a time and takes new ones through its note entry. The window keeps
// it registered and redraws when the bar says its notes changed.
#include "qt/ZQWidgetQt.h"

#include <string>

class QLineEdit;

namespace ZQTarvel {

class ZQDatabase;

class ZQNotesToolbarQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static const char* const EntryName;        // "ZQNoteEntryQt", the entry dialog's object name
    static const char* const EntryPlaceholder; // "Enter the note details"

    explicit ZQNotesToolbarQt(QWidget* parent = nullptr);
    ~ZQNotesToolbarQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int set_database(ZQDatabase* database);
    ZQDatabase* database() const { return m_database; }
    // Opens the entry of a new note over the parent and waits for it; an
    // entered text becomes a note of the data file.
    int add_note(QWidget* parent);
    // Shows the note at that index when there is one.
    void show_note(int index);
    int shown_note() const { return m_shown; }

Q_SIGNALS:
    // The notes changed: the window redraws.
    void notes_changed();

private:
    ZQDatabase* m_database = nullptr;
    QLineEdit* m_field = nullptr;
    int m_shown = -1;
};

} // namespace ZQTarvel
