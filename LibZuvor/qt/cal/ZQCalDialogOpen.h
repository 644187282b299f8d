#pragma once
// The last step of the calorie dialogs' openers: the dialog's closing goes to
// the caller's slot, then the dialog opens (modal on the desktop). A dialog
// that cannot be connected is deleted unopened.
#include <string>

namespace ZQTarvel {

class ZQDialogQt;
class ZQSlotQt;

// ZQErrC_ok, or the failure with the location added.
[[nodiscard]] int zq_cal_open_dialog(ZQDialogQt* dialog, const ZQSlotQt& receiver, const std::string& location);

} // namespace ZQTarvel
