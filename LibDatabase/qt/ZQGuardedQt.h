#pragma once
// The body of a screen's slot: a thrown error report becomes its status, so
// that the slot can show it (error_show) instead of letting it leave the event
// loop.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"

#include <string>

namespace ZQTarvel {

template <class Body>
int zq_guarded(Body body)
{
    try {
        return body();
    } catch (const ZQErrDetails&) {
        return error_current_code();
    }
}

// A failing step's status with this place added to its report.
[[nodiscard]] inline int zq_with_context(int status, const std::string& location)
{
    if (!error_is_failure(status))
        return status;
    const int code = error_add_context(location);
    return code != 0 ? code : status;
}

} // namespace ZQTarvel
