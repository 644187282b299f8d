#pragma once
// The read-only view of one journal entry: its page, with delete and edit
// beside the viewer's navigation.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"

#include <memory>

namespace Ui {
class ZQDJournalViewQt;
}

namespace ZQTarvel {

class ZQDJournal;

class ZQDJournalViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    explicit ZQDJournalViewQt(QWidget* parent = nullptr);
    ~ZQDJournalViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_entry(ZQZuvor* db, ZQDJournal* journal, int position, int count, ZQDEntryViewQt* viewer);
    // The shown journal entry as stored now, or none.
    ZQDJournal* journal() const;

private:
    std::unique_ptr<Ui::ZQDJournalViewQt> m_ui;
};

} // namespace ZQTarvel
