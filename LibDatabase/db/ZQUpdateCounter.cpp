#include "LibDatabase/db/ZQUpdateCounter.h"

#include "LibCore/log/ZQDump.h"

#include <ctime>

namespace ZQTarvel {

namespace {

// Background threads stamp objects too: the counter is atomic so no two changes
// share a value, and 64 bits wide so it never wraps within a run.
std::atomic<std::int64_t> g_mainCounter{0};
std::atomic<std::int32_t> g_lastTime{static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)))};

std::int64_t bump_counter()
{
    const std::int64_t value = g_mainCounter.fetch_add(1) + 1;
    g_lastTime.store(static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr))));
    return value;
}

} // namespace

std::int64_t ZQUpdateCounter::stamp()
{
    m_lastUpdate = bump_counter();
    return m_lastUpdate;
}

std::int64_t ZQUpdateCounter::main_counter()
{
    return g_mainCounter.load();
}

std::int32_t ZQUpdateCounter::last_time()
{
    return g_lastTime.load();
}

std::int64_t zq_change_counter(bool bump)
{
    if (bump)
        return bump_counter();
    return g_mainCounter.load();
}

std::ostream& ZQUpdateCounter::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQUpdateCounter", stream, indent);
    d.add_value("m_mainCounter", main_counter());
    d.add_value("m_lastTime", last_time());
    d.add_value("m_lastUpdate", m_lastUpdate);
    return stream;
}

} // namespace ZQTarvel
