#pragma once
// What the date fuzz targets share: a fixed clock, so that an input does the
// same on every run, and no error output.
#include "LibCore/log/ZQError.h"
#include "LibDate/date/ZQDateNow.h"

#include <cstdint>

namespace ZQTarvel {

// Wednesday 15 January 2025, 10:20:30 UTC.
inline std::int64_t zq_fuzz_clock()
{
    return std::int64_t(1736936430) * 1000000;
}

inline bool zq_fuzz_fixed_clock()
{
    date_set_clock(&zq_fuzz_clock);
    ZQError::instance()->set_stream(nullptr, 5);
    return true;
}

} // namespace ZQTarvel
