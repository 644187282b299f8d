#pragma once
// The planner's editor of one entry. Every opener (the main window, the
// create-entry dialog, the clone button) goes through edit_entry.
#include "qt/ZQDialogQt.h"
#include "qt/ZQSlotQt.h"

namespace ZQTarvel {

class Zuvor;
class ZuvorDisplay;
class ZuvorEntry;
class ZuvorQtData;

class ZuvorEntryQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ZuvorEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, bool isNew, QWidget* parent);
    ~ZuvorEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // subItem: -1 for the whole entry, else a kind letter times 100000 plus
    // an index. The editor's result reaches the slot through finished_closing.
    static int edit_entry(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, int subItem, bool isNew,
                          ZQSlotQt slot, QWidget* parent);
    // The open editor of that entry, if any.
    static ZuvorEntryQt* find_editor(int id);

    int entry_id() const { return m_id; }
    bool is_new() const { return m_isNew; }

private:
    Zuvor* m_db;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    int m_id;
    bool m_isNew;
};

} // namespace ZQTarvel
