#pragma once
// The tests' clock: while one lives, the program's clock stands at its
// moment (on every thread) until the test moves it on; when it goes, the
// clock it replaced is back. Clocks nest: an inner one restores the outer.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"

#include <atomic>
#include <cstdint>

namespace ZQTarvel {

class ZQTestClock
{
public:
    // Seconds since 1970-01-01 00:00:00 UTC.
    explicit ZQTestClock(std::int64_t seconds) : m_outer(s_active ? s_micros.load() : -1)
    {
        set(seconds);
        s_active = true;
        date_set_clock(&ZQTestClock::read);
    }
    explicit ZQTestClock(const ZQDate& moment) : ZQTestClock(moment.to_time_t()) {}
    ~ZQTestClock()
    {
        if (m_outer >= 0) {
            s_micros = m_outer;
        } else {
            s_active = false;
            date_set_clock(nullptr);
        }
    }
    ZQTestClock(const ZQTestClock&) = delete;
    ZQTestClock& operator=(const ZQTestClock&) = delete;

    void set(std::int64_t seconds) { s_micros = seconds * 1000000; }
    void set(const ZQDate& moment) { set(moment.to_time_t()); }
    void advance_seconds(std::int64_t seconds) { s_micros += seconds * 1000000; }
    void advance_days(int days) { advance_seconds(std::int64_t(days) * 86400); }
    std::int64_t seconds() const { return s_micros / 1000000; }

    // The clock function the program reads: microseconds since 1970.
    static std::int64_t read() { return s_micros; }

private:
    std::int64_t m_outer;
    static inline std::atomic<std::int64_t> s_micros{0};
    static inline bool s_active = false;
};

} // namespace ZQTarvel
