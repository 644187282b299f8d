#pragma once
// The "Sequence" dialog: turns one dated entry into a sequence of entries.
// It asks for the count and three options (dates from the entry's repeat
// rule, each entry depending on the one before, numbered titles) and hands
// them to the zuvor's sequence operation on OK.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQDEntrySequenceQt;
}

namespace ZQTarvel {

class ZQDEntry;
class ZQSlotQt;
class ZQZuvor;

class ZQDEntrySequenceQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static constexpr int DefaultCount = 10;

    // A count of 0 shows the default count.
    ZQDEntrySequenceQt(ZQZuvor* database, ZQDEntry* entry, int count, QWidget* parent);
    ~ZQDEntrySequenceQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Opens the dialog without waiting for it; the receiver learns its end
    // through finished_closing (ZQErrC_ok, or ZQErrC_okCancel).
    [[nodiscard]] static int open_dialog(ZQZuvor* database, ZQDEntry* entry, int count, const ZQSlotQt& receiver,
                                         QWidget* parent);

    int do_update_display() override;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQDEntrySequenceQt> m_ui;
    ZQZuvor* m_database;
    ZQDEntry* m_entry;
    int m_count;
};

} // namespace ZQTarvel
