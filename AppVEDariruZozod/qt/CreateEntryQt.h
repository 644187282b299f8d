#pragma once
// The planner's dialog for a new entry, and for pasting the clipboard under
// an entry. For now the dialog only takes what it is opened with and reports
// how it was closed: Ok as success, Cancel as the cancel outcome.
#include "qt/ZQDialogQt.h"
#include "qt/ZQSlotQt.h"

namespace ZQTarvel {

class Zuvor;
class ZuvorDisplay;
class ZuvorQtData;
class ZQDBClipboardQt;

class CreateEntryQt : public ZQDialogQt
{
    Q_OBJECT
public:
    CreateEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard, int type,
                  int parentId, bool paste, QWidget* parent);
    ~CreateEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // type: -1 lets the user choose, else 'T', 'A', 'J', 'P', 'D' or 'L';
    // parentId -1 for none.
    static int open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                           int type, int parentId, ZQSlotQt slot, QWidget* parent);
    // The clipboard under the parent entry, through the dialog in its paste mode.
    static int paste(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                     int parentId, QWidget* parent);
    static int paste_as(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                        int parentId, ZQSlotQt slot, QWidget* parent);

    int entry_type() const { return m_type; }
    int parent_id() const { return m_parentId; }
    bool paste_mode() const { return m_paste; }

private:
    static int open(CreateEntryQt* dialog, const ZQSlotQt& slot);

    Zuvor* m_db;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    ZQDBClipboardQt* m_clipboard;
    int m_type;
    int m_parentId;
    bool m_paste;
};

} // namespace ZQTarvel
