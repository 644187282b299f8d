#pragma once
// One step of a slot or reply handler, which has no caller to pass a status
// to: a failure, returned or thrown, comes back as a status carrying the
// handler's location, ready for error_show.
#include "LibCore/log/ZQError.h"

#include <string>

namespace ZQTarvel {

template <class Step>
[[nodiscard]] int zq_web_step(const std::string& location, Step&& step)
{
    try {
        const int status = step();
        return error_is_failure(status) ? error_add_context(location) : status;
    } catch (const ZQErrDetails&) {
        return error_add_context(location);
    }
}

} // namespace ZQTarvel
