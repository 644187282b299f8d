#include "LibDate/date/ZQDateNow.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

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
// The held moment of the thread's outermost ZQDateNowScope lives alongside,
// so one look-up of the thread's state serves a call.
struct NowCache {
    ZQDate date;
    std::int64_t second = 0;
    int zone = ZONE_LOCAL;
    unsigned generation = ~0u;
    bool made = false;

    int heldDepth = 0;
    bool heldRead = false;
    std::int64_t heldSecond = 0;
    unsigned heldGeneration = 0;
};
thread_local NowCache t_cache;

const ZQDate& refresh(NowCache& cache, std::int64_t second)
{
    int zone = ZQLocale::instance()->default_zone();
    unsigned generation = g_clockGeneration.load();
    if (cache.made && second == cache.second && zone == cache.zone && generation == cache.generation)
        return cache.date;
    cache.date.set_from_time_t(second, ZONE_DEFAULT);
    cache.second = second;
    cache.zone = zone;
    cache.generation = generation;
    cache.made = true;
    return cache.date;
}

std::int64_t current_second(NowCache& cache)
{
    if (cache.heldDepth == 0)
        return whole_seconds(read_clock());
    const unsigned generation = g_clockGeneration.load();
    if (!cache.heldRead || generation != cache.heldGeneration) {
        cache.heldSecond = whole_seconds(read_clock());
        cache.heldGeneration = generation;
        cache.heldRead = true;
    }
    return cache.heldSecond;
}

} // namespace

ZQDateNowScope::ZQDateNowScope()
{
    if (t_cache.heldDepth++ == 0)
        t_cache.heldRead = false;
}

ZQDateNowScope::ZQDateNowScope(std::int64_t second)
{
    if (t_cache.heldDepth++ == 0) {
        t_cache.heldSecond = second;
        t_cache.heldGeneration = g_clockGeneration.load();
        t_cache.heldRead = true;
    }
}

std::int64_t ZQDateNowScope::second() const
{
    return current_second(t_cache);
}

ZQDateNowScope::~ZQDateNowScope()
{
    --t_cache.heldDepth;
}

std::ostream& ZQDateNowScope::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateNowScope", stream, indent);
    d.add_value("depth", t_cache.heldDepth);
    d.add_value("read", t_cache.heldRead);
    d.add_value("second", t_cache.heldSecond);
    return stream;
}

void date_set_clock(ZQDateClock clock)
{
    g_clock.store(clock);
    g_clockGeneration.fetch_add(1);
}

ZQDate date_now()
{
    NowCache& cache = t_cache;
    return refresh(cache, current_second(cache));
}

ZQDate date_now_precise()
{
    std::int64_t micro = read_clock();
    std::int64_t second = whole_seconds(micro);
    ZQDate out = refresh(t_cache, second);
    out.set_micro(static_cast<int>(micro - second * 1000000));
    return out;
}

} // namespace ZQTarvel
