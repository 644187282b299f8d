/*
 * Gives derived dialogs a shared Ok and Cancel behaviour, with the buttons and the dialog's own
 * accept and reject requests leading to the same two slots. A derived dialog calls setup_ok_cancel
 * once its button boxes exist.
 */
#include "AppVEDariruZozod/qt/OkCancelDialogQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"

namespace ZQTarvel {

OkCancelDialogQt::OkCancelDialogQt(QWidget* parent) : ZQDialogQt(parent) {}

OkCancelDialogQt::~OkCancelDialogQt() {}

void OkCancelDialogQt::setup_ok_cancel(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate)
{
    alternate->hide();
    bar->set_alternate_box(alternate);
    bar->add_ok_cancel(this, &OkCancelDialogQt::ok_pressed, this, &OkCancelDialogQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &OkCancelDialogQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &OkCancelDialogQt::cancel_pressed);
}

void OkCancelDialogQt::ok_pressed()
{
    if (m_closing)
        return;
    const int status = save_changes(true);
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    // A status that is neither ok nor serious also keeps the dialog open, so save_changes can hold
    // back the closing.
    if (status == ZQErrC_ok)
        close_dialog(ZQErrC_ok);
}

void OkCancelDialogQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
