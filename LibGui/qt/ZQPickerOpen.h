#pragma once
// The last step every picker helper shares: open the dialog it built (modal on
// the desktop) and, when that fails, name the helper in the report before it
// travels on - returned as a status, or rethrown when it came as a thrown report.
#include <string>

namespace ZQTarvel {

class ZQDialogQt;

// ZQErrC_ok once the dialog has been opened (and, on the desktop, closed again,
// whatever the user pressed); otherwise the failure, with location added.
[[nodiscard]] int zq_open_picker(ZQDialogQt* dialog, const std::string& location);

} // namespace ZQTarvel
