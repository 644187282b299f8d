#pragma once
// The body of a screen's slot: a thrown error report becomes its status, so
// that the slot can show it (error_show) instead of letting it leave the event
// loop.
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"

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

} // namespace ZQTarvel
