#pragma once
// Error codes of the parameter library, and the status helpers its matching uses.
#include "LibCore/log/ZQErrCodes.h"

#include <string>

namespace ZQTarvel {

extern int ZQErrC_ParamAmbiguous;
extern int ZQErrC_ParamInvalid;
extern int ZQErrC_ParamMissing;
extern int ZQErrC_okNotHandled;

// A command-line error for the user (severity 1, ZQErrC_ParamInvalid). Answers
// the report's full code even when a handler consumed the report at once, so
// a bad command line is never taken for success.
int param_report_invalid(const std::string& location, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Adds this caller's location to the pending report and answers the status
// it was given: a consumed report leaves nothing pending to answer with.
[[nodiscard]] int param_pass_up(int status, const std::string& location);

} // namespace ZQTarvel

#define ZQ_PARAM_CHECK(expr)                                                \
    do {                                                                    \
        int zq_param_status_ = (expr);                                      \
        if (::ZQTarvel::error_is_failure(zq_param_status_))                 \
            return ::ZQTarvel::param_pass_up(zq_param_status_, ZQ_HERE);    \
    } while (0)
