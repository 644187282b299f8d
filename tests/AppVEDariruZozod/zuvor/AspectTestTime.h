#pragma once
// Times of the entry aspect tests: days counted from Tuesday 5 March 2024 in
// UTC, and a clock fixed at noon of that day.
#include "LibDate/date/ZQDate.h"

#include <cstdint>

namespace ZQTarvel {

// A time of the day dayOffset days after 5 March 2024.
inline ZQDate march5(int dayOffset, int hour, int minute = 0)
{
    return ZQDate(2024, 2, 4 + dayOffset, hour, minute, 0, 0, 0);
}

inline std::int64_t march5_noon_clock()
{
    return march5(0, 12).to_time_t() * 1000000;
}

} // namespace ZQTarvel
