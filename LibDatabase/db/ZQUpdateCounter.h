#pragma once
// The stamp of the program-wide change counter that an object took when it
// was last changed. Observers remember a counter value and ask is_newer_than.
#include <atomic>
#include <cstdint>
#include <ostream>

namespace ZQTarvel {

class ZQUpdateCounter
{
public:
    ZQUpdateCounter() {}
    ZQUpdateCounter(const ZQUpdateCounter&) : m_lastUpdate(-1) {}
    ZQUpdateCounter& operator=(const ZQUpdateCounter&) { return *this; }
    virtual ~ZQUpdateCounter() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Takes a fresh counter value for this object and answers it.
    std::int64_t stamp();
    void set_last_update(std::int64_t value) { m_lastUpdate = value; }
    std::int64_t last_update() const { return m_lastUpdate; }
    bool is_newer_than(std::int64_t counter) const { return m_lastUpdate > counter; }

    static std::int64_t main_counter();
    // Seconds since 1970 of the last increment, low 32 bits.
    static std::int32_t last_time();

private:
    std::int64_t m_lastUpdate = -1;
};

// With bump, opens a new period (a value no object has yet); answers the counter.
std::int64_t zq_change_counter(bool bump);

} // namespace ZQTarvel
