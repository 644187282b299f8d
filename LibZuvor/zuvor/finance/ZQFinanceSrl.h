#pragma once
// How the finance records read their members: only a severe failure of a
// member ends the routine; a lesser one is annotated and the next member is
// still handled.
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

// True when the routine must end (the caller then returns with its context).
inline bool zq_finance_member_failed(int status)
{
    if (error_is_severe(status))
        return true;
    if (error_is_failure(status))
        (void)error_add_context(ZQ_HERE); // a milder failure: noted, and the routine goes on
    return false;
}

} // namespace ZQTarvel
