#pragma once
// Slots show every failure: a report thrown by a step becomes its status
// again, with the slot's place added as context.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"

#include <functional>

namespace ZQTarvel {

[[nodiscard]] inline int caught_status(const std::function<int()>& step)
{
    try {
        return step();
    } catch (const ZQErrDetails& caught) {
        // Only the line is added: the status is the caught report's own.
        (void)error_add_context(ZQ_HERE);
        return caught.full_code();
    }
}

} // namespace ZQTarvel
