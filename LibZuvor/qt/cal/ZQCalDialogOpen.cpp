/*
 * The connection comes before the opening because a modal dialog may already have closed when
 * open_dialog() returns; a failed opening is only reported, without deleting the dialog here.
 */
#include "LibZuvor/qt/cal/ZQCalDialogOpen.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

namespace ZQTarvel {

[[nodiscard]] int zq_cal_open_dialog(ZQDialogQt* dialog, const ZQSlotQt& receiver, const std::string& location)
{
    if (error_is_failure(receiver.connect(dialog, SIGNAL(finished_closing(int))))) {
        delete dialog;
        return error_add_context(location);
    }
    if (error_is_failure(ZQDialogQt::open_dialog(dialog)))
        return error_add_context(location);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
