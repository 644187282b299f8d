#pragma once
// The current date, cached per thread for the clock second it was made from.
#include "date/ZQDate.h"

#include <cstdint>

namespace ZQTarvel {

ZQDate date_now();
// With the microseconds of the current second.
ZQDate date_now_precise();

// The clock: microseconds since 1970-01-01 00:00:00 UTC. Tests install a
// fixed clock; null restores the system clock.
using ZQDateClock = std::int64_t (*)();
void date_set_clock(ZQDateClock clock);

} // namespace ZQTarvel
