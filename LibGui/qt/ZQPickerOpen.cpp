#include "LibGui/qt/ZQPickerOpen.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQDialogQt.h"

namespace ZQTarvel {

[[nodiscard]] int zq_open_picker(ZQDialogQt* dialog, const std::string& location)
{
    try {
        int status = ZQDialogQt::open_dialog(dialog);
        if (error_is_failure(status)) {
            (void)error_add_context(location); // The context line only: the report stays pending.
            return error_current_code();
        }
    } catch (const ZQErrDetails& caught) {
        (void)error_add_context(location); // The context goes with the report rethrown.
        error_rethrow(caught);
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
