/*
 * Wraps one entry viewer in a dialog and opens it on a list of ids, either as a page on the
 * window's stack or as a modal dialog. open_dialog ties the viewer's closing to the dialog's,
 * fills the viewer, connects the caller's slot and only then opens. Closing by the frame and
 * closing by the viewer meet in viewer_closed.
 */
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "ui_ZQDEntryViewDlgQt.h"

#include <QPointer>

namespace ZQTarvel {

ZQDEntryViewDlgQt::ZQDEntryViewDlgQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQDEntryViewDlgQt)
{
    m_ui->setupUi(this);
    // Closed by its frame: the caller hears of it as of any other closing.
    connect(this, &ZQDialogQt::reject_dialog, this, [this] { viewer_closed(ZQErrC_ok); });
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
ZQDEntryViewDlgQt::~ZQDEntryViewDlgQt() {}

std::ostream& ZQDEntryViewDlgQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryViewDlgQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDEntryViewQt* ZQDEntryViewDlgQt::viewer() const
{
    return m_ui->entryView;
}

int ZQDEntryViewDlgQt::do_update_display()
{
    ZQ_CHECK(m_ui->entryView->do_update_display());
    return ZQErrC_ok;
}

void ZQDEntryViewDlgQt::viewer_closed(int result)
{
    // A request that comes while the dialog is already closing is dropped.
    if (!m_closing)
        close_dialog(result);
}

int ZQDEntryViewDlgQt::open_dialog(ZQZuvor* db, const ZQIdList& ids, int start, bool asPage, ZQSlotQt slot,
                                   QWidget* parent)
{
    ZQDEntryViewDlgQt* dialog = new ZQDEntryViewDlgQt(parent);
    // A modal dialog is gone once it has run.
    QPointer<ZQDEntryViewDlgQt> alive(dialog);
    ZQDEntryViewQt* viewer = dialog->m_ui->entryView;
    // Queued, so the dialog closes after the viewer's own handler has returned and not from inside
    // it.
    connect(viewer, &ZQWidgetQt::widget_closed, dialog, &ZQDEntryViewDlgQt::viewer_closed, Qt::QueuedConnection);
    connect(dialog, &ZQDialogQt::finish_opening, viewer, &ZQDEntryViewQt::dialog_open);
    if (zq_take_close_with_child())
        dialog->set_close_with_child(true);
    int status = viewer->set_entries(db, ids, start, true);
    // Connected before opening: a modal run returns after it has closed, when finished_closing has
    // already gone out.
    if (!error_is_failure(status) && !slot.is_empty())
        status = slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (!error_is_failure(status))
        status = asPage ? ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>()) : ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

int ZQDEntryViewDlgQt::open_entry(ZQZuvor* db, const ZQId& id, bool asPage, ZQSlotQt slot, QWidget* parent)
{
    ZQIdList ids;
    ids.append(id);
    ZQ_CHECK(open_dialog(db, ids, 0, asPage, slot, parent));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
