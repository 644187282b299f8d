#include "LibCore/param/ZQParamErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"

#include <cstdarg>

namespace ZQTarvel {

// One translation unit, so the codes register in this order.
int ZQErrC_ParamAmbiguous = error_register_code("ZQErrC_ParamAmbiguous", "Ambiguous parameter specification.");
int ZQErrC_ParamInvalid = error_register_code("ZQErrC_ParamInvalid", "Invalid parameter specification.");
int ZQErrC_ParamMissing = error_register_code("ZQErrC_ParamMissing", "Missing parameter.");
int ZQErrC_okNotHandled =
    error_register_code("ZQErrC_okNotHandled", "The supplied parameter was not handled in this context.");

[[nodiscard]] int param_report_invalid(const std::string& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = text_vformat(format, args);
    va_end(args);
    // The status made below is what the caller gets.
    (void)error_push_report(ZQErrC_ParamInvalid, ZQSevUser, location, message);
    ZQErrDetails status;
    status.set_code(ZQErrC_ParamInvalid);
    status.set_severity(ZQSevUser);
    return status.full_code();
}

[[nodiscard]] int param_pass_up(int status, const std::string& location)
{
    // The context line only: the status passed up is the caller's.
    (void)error_add_context(location);
    return status;
}

} // namespace ZQTarvel
