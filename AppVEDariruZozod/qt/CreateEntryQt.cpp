#include "qt/CreateEntryQt.h"

#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "qt/ZQButtonBoxQt.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ZQTarvel {

CreateEntryQt::CreateEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                             int type, int parentId, bool paste, QWidget* parent)
    : ZQDialogQt(parent), m_db(db), m_qtData(qtData), m_display(display), m_clipboard(clipboard), m_type(type),
      m_parentId(parentId), m_paste(paste)
{
    setObjectName("CreateEntryQt");
    setWindowTitle(paste ? "Paste As" : "Create Entry");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(paste ? "Paste the clipboard here." : "Create a new entry.", this);
    layout->addWidget(label);
    auto* bar = new ZQButtonBoxQt(this);
    bar->setObjectName("buttonBox");
    bar->add_ok_cancel(this, &ZQDialogQt::accept_dialog, this, &ZQDialogQt::reject_dialog);
    layout->addWidget(bar);
    connect(this, &ZQDialogQt::accept_dialog, this, [this] { close_dialog(ZQErrC_ok); });
    connect(this, &ZQDialogQt::reject_dialog, this, [this] { close_dialog(ZQErrC_okCancel); });
}

CreateEntryQt::~CreateEntryQt() {}

std::ostream& CreateEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("CreateEntryQt", stream, indent);
    d.add_value("m_type", m_type);
    d.add_value("m_parentId", m_parentId);
    d.add_value("m_paste", m_paste);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int CreateEntryQt::open(CreateEntryQt* dialog, const ZQSlotQt& slot)
{
    const int status = slot.is_empty() ? ZQErrC_ok : slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(status)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int CreateEntryQt::open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                               int type, int parentId, ZQSlotQt slot, QWidget* parent)
{
    ZQ_CHECK(open(new CreateEntryQt(db, qtData, display, clipboard, type, parentId, false, parent), slot));
    return ZQErrC_ok;
}

int CreateEntryQt::paste(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                         int parentId, QWidget* parent)
{
    ZQ_CHECK(open(new CreateEntryQt(db, qtData, display, clipboard, -1, parentId, true, parent), ZQSlotQt()));
    return ZQErrC_ok;
}

int CreateEntryQt::paste_as(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                            int parentId, ZQSlotQt slot, QWidget* parent)
{
    ZQ_CHECK(open(new CreateEntryQt(db, qtData, display, clipboard, -1, parentId, true, parent), slot));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
