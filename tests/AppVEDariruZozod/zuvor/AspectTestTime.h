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

// Where the aspect tests hold the clock.
inline ZQDate march5_noon()
{
    return march5(0, 12);
}

} // namespace ZQTarvel
