#pragma once
// The tests' clock: while one lives, the program's clock stands at its
// moment (on every thread) until the test moves it on; when it goes, the
// clock it replaced is back. Clocks nest: an inner one restores the outer.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ZQTarvel {

class ZQTestClock
{
public:
    // Seconds since 1970-01-01 00:00:00 UTC.
    explicit ZQTestClock(std::int64_t seconds) : m_nested(s_active), m_outer(s_micros.load())
    {
        s_micros = seconds * 1000000;
        s_active = true;
        date_set_clock(&ZQTestClock::read);
    }
    explicit ZQTestClock(const ZQDate& moment) : ZQTestClock(moment.to_time_t()) {}
    ~ZQTestClock()
    {
        if (m_nested) {
            s_micros = m_outer;
        } else {
            s_active = false;
            date_set_clock(nullptr);
        }
    }
    ZQTestClock(const ZQTestClock&) = delete;
    ZQTestClock& operator=(const ZQTestClock&) = delete;

    void set(std::int64_t seconds) { set_micros(seconds * 1000000); }
    void set(const ZQDate& moment) { set(moment.to_time_t()); }
    void advance_seconds(std::int64_t seconds) { advance_micros(seconds * 1000000); }
    void advance_days(int days) { advance_seconds(std::int64_t(days) * 86400); }
    // For the code that reads the fraction of a second (date_now_precise()).
    void set_micros(std::int64_t micros)
    {
        check_live();
        s_micros = micros;
    }
    void advance_micros(std::int64_t micros)
    {
        check_live();
        s_micros += micros;
    }
    std::int64_t seconds() const { return s_micros / 1000000; }

    // The clock function the program reads: microseconds since 1970.
    static std::int64_t read() { return s_micros; }

private:
    // Moving a clock that is gone (an empty std::optional, say) would move
    // nothing the program reads: a fault of the test, stopped at once.
    static void check_live()
    {
        if (!s_active) {
            std::fputs("ZQTestClock: moved while no test clock is in place\n", stderr);
            std::abort();
        }
    }

    bool m_nested;
    std::int64_t m_outer;
    static inline std::atomic<std::int64_t> s_micros{0};
    static inline bool s_active = false;
};

} // namespace ZQTarvel
