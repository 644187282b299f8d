#include "date/ZQDateNow.h"

#include "date/ZQLocale.h"
#include "log/ZQDump.h"

#include <atomic>
#include <ctime>

namespace ZQTarvel {

namespace {

std::int64_t system_clock_micro()
{
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::atomic<ZQDateClock> g_clock{nullptr};
// Bumped when the clock is replaced, so no thread keeps a date of the old clock.
std::atomic<unsigned> g_clockGeneration{0};

std::int64_t read_clock()
{
    ZQDateClock c = g_clock.load();
    return c ? c() : system_clock_micro();
}

std::int64_t whole_seconds(std::int64_t micro)
{
    std::int64_t s = micro / 1000000;
    if (micro % 1000000 < 0)
        --s;
    return s;
}

// Each thread keeps its own cache: the recalculation worker and the cloud
// threads ask for the time too, and an unguarded shared cache would tear.
struct NowCache {
    ZQDate date;
    std::int64_t second = 0;
    int zone = ZONE_LOCAL;
    unsigned generation = ~0u;
    bool made = false;
};
thread_local NowCache t_cache;

const ZQDate& refresh(std::int64_t second)
{
    int zone = ZQLocale::instance()->default_zone();
    unsigned generation = g_clockGeneration.load();
    if (t_cache.made && second == t_cache.second && zone == t_cache.zone &&
        generation == t_cache.generation)
        return t_cache.date;
    t_cache.date.set_from_time_t(second, ZONE_DEFAULT);
    t_cache.second = second;
    t_cache.zone = zone;
    t_cache.generation = generation;
    t_cache.made = true;
    return t_cache.date;
}

// The held moment of this thread's outermost ZQDateNowScope.
struct HeldNow {
    int depth = 0;
    bool read = false;
    std::int64_t second = 0;
    unsigned generation = 0;
};
thread_local HeldNow t_held;

std::int64_t current_second()
{
    if (t_held.depth == 0)
        return whole_seconds(read_clock());
    const unsigned generation = g_clockGeneration.load();
    if (!t_held.read || generation != t_held.generation) {
        t_held.second = whole_seconds(read_clock());
        t_held.generation = generation;
        t_held.read = true;
    }
    return t_held.second;
}

} // namespace

ZQDateNowScope::ZQDateNowScope()
{
    if (t_held.depth++ == 0)
        t_held.read = false;
}

ZQDateNowScope::~ZQDateNowScope()
{
    --t_held.depth;
}

std::ostream& ZQDateNowScope::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateNowScope", stream, indent);
    d.add_value("depth", t_held.depth);
    d.add_value("read", t_held.read);
    d.add_value("second", t_held.second);
    return stream;
}

void date_set_clock(ZQDateClock clock)
{
    g_clock.store(clock);
    g_clockGeneration.fetch_add(1);
}

ZQDate date_now()
{
    return refresh(current_second());
}

ZQDate date_now_precise()
{
    std::int64_t micro = read_clock();
    std::int64_t second = whole_seconds(micro);
    ZQDate out = refresh(second);
    out.set_micro(static_cast<int>(micro - second * 1000000));
    return out;
}

} // namespace ZQTarvel
