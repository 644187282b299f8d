#pragma once
// The current date, cached per thread for the clock second it was made from.
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <iosfwd>

namespace ZQTarvel {

ZQDate date_now();
// With the microseconds of the current second.
ZQDate date_now_precise();

// The clock: microseconds since 1970-01-01 00:00:00 UTC. Tests install a
// fixed clock; null restores the system clock.
using ZQDateClock = std::int64_t (*)();
void date_set_clock(ZQDateClock clock);

// While one lives, date_now() on this thread gives the moment of its first
// read: a run over many entries reads the clock once, and every entry sees
// the same now. Scopes nest (the outermost one's moment holds); other
// threads and date_now_precise() read the clock as before; a clock installed
// meanwhile is read afresh.
class ZQDateNowScope
{
public:
    ZQDateNowScope();
    // Holds the given second (when it is the outermost scope): a run that
    // continues an earlier one judges by that run's moment.
    explicit ZQDateNowScope(std::int64_t second);
    ~ZQDateNowScope();
    ZQDateNowScope(const ZQDateNowScope&) = delete;
    ZQDateNowScope& operator=(const ZQDateNowScope&) = delete;
    // The held second, read from the clock on the first ask.
    std::int64_t second() const;
    std::ostream& dump(std::ostream& stream, int indent) const;
};

} // namespace ZQTarvel
