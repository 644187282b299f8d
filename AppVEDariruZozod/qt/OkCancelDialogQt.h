#pragma once
// A dialog whose "Ok" saves (save_changes with the closing flag) and closes
// only when that succeeds, and whose "Cancel", Escape or closing the window
// closes it without saving.
#include "LibGui/qt/ZQDialogQt.h"

namespace ZQTarvel {

class ZQButtonBoxQt;

class OkCancelDialogQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit OkCancelDialogQt(QWidget* parent);
    ~OkCancelDialogQt() override;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

protected:
    // The alternate bar hidden, "Ok" and "Cancel" at the end of the bar, and
    // the dialog's own accept and reject requests on them.
    void setup_ok_cancel(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate);
};

} // namespace ZQTarvel
