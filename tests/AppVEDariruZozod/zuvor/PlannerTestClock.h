#pragma once
// A pinned clock installed by hand, for the tests not yet on ZQTestClock.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"

#include <cstdint>

namespace ZQTarvel {

// The pinned clock in microseconds; a test may move it on.
inline std::int64_t& planner_test_now()
{
    static std::int64_t now = 0;
    return now;
}
inline std::int64_t planner_test_clock() { return planner_test_now(); }
// Pins the program's clock at the given seconds since 1970 (UTC).
inline void planner_test_pin_clock(std::int64_t seconds)
{
    planner_test_now() = seconds * 1000000;
    date_set_clock(&planner_test_clock);
}
// Moves the pinned clock to the date.
inline void planner_test_set_now(const ZQDate& date) { planner_test_now() = date.to_time_t() * 1000000; }

} // namespace ZQTarvel
