#pragma once
// "Note...": turns a quick note into work. The note's text goes on the
// clipboard to be pasted; one list offers the entries under which a new
// entry may go, the other the entries whose title holds the note's text. A
// pick answers the main window (create_entry, go_entry), and the check box
// says whether the note stays afterwards.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZuvorJotQt;
}

namespace ZQTarvel {

class ZQDBClipboard;
class ZQDBNote;
class ZQSlotQt;
class ZQTreeWidgetQt;
class Zuvor;
class ZuvorDisplay;
class ZuvorEntry;
class ZuvorQtData;

class ZuvorJotQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const FinishOperation; // "Finished with note."
    // Notes this long or longer are no title to look for.
    static constexpr int SearchLimit = 30;

    ZuvorJotQt(Zuvor* db, ZQDBNote* note, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboard* clipboard,
               QWidget* parent);
    ~ZuvorJotQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // The new-entry answer goes to createReceiver ("1create_child_id( ZQId )"),
    // the go-to answer to goReceiver ("1selected_id( ZQId )"). Modal here:
    // returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display,
                                         ZQDBClipboard* clipboard, int noteId, const ZQSlotQt& createReceiver,
                                         const ZQSlotQt& goReceiver, QWidget* window);

    // The entries whose title holds the text (letter case ignored), in the
    // standard entry order; none for a text of SearchLimit characters or more.
    [[nodiscard]] static int find_entries(const Zuvor& db, const std::string& text, std::vector<ZuvorEntry*>& found);

Q_SIGNALS:
    void go_entry(ZQId id);
    void create_entry(ZQId id);

public Q_SLOTS:
    void close_pressed();
    void delete_pressed();
    void create_selected();
    void find_selected();

private:
    void fill_row(ZQTreeWidgetQt* list, const ZuvorEntry& entry);
    void copy_text();
    void finish();

    std::unique_ptr<Ui::ZuvorJotQt> m_ui;
    Zuvor* m_db;
    ZQDBNote* m_note;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    ZQDBClipboard* m_clipboard;
    // The field takes the note once; later refreshes leave the user's edits.
    bool m_textShown = false;
};

} // namespace ZQTarvel
