#pragma once
// The dialog whose only content is one entry viewer: how lists and views
// open zuvor objects. Links followed inside it open a further dialog.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>

namespace Ui {
class ZQDEntryViewDlgQt;
}

namespace ZQTarvel {

class ZQDEntryViewQt;
class ZQZuvor;

class ZQDEntryViewDlgQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ~ZQDEntryViewDlgQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // The slot gets finished_closing(int). As a page it goes on the stack of
    // the parent's window and returns at once; otherwise it runs as a modal
    // dialog and returns once it has closed.
    [[nodiscard]] static int open_dialog(ZQZuvor* db, const ZQIdList& ids, int start, bool asPage, ZQSlotQt slot,
                                         QWidget* parent);
    [[nodiscard]] static int open_entry(ZQZuvor* db, const ZQId& id, bool asPage, ZQSlotQt slot, QWidget* parent);

    ZQDEntryViewQt* viewer() const;

public Q_SLOTS:
    void viewer_closed(int result);

private:
    explicit ZQDEntryViewDlgQt(QWidget* parent);

    std::unique_ptr<Ui::ZQDEntryViewDlgQt> m_ui;
};

} // namespace ZQTarvel
