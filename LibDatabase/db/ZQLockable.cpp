/*
 * Gives each lockable object its own non-nesting lock, marked with the id that took it. Locking
 * and unlocking change state, id and the program-wide count together under a mutex, while the
 * readers look at single atomics without it. A refused call reports an error and changes nothing.
 */
#include "LibDatabase/db/ZQLockable.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibComms/thread/ZQMutex.h"

#include <atomic>
#include <string>

namespace ZQTarvel {

int ZQErrC_ObjectLocked = error_register_code("ZQErrC_ObjectLocked", "The specified record is locked elsewhere.");
int ZQErrC_ObjectNotLocked =
    error_register_code("ZQErrC_ObjectNotLocked", "Attempting to edit a record that is not locked.");

namespace {
// Moves by one with each change of state, so it equals the number of lockables whose state is 0.
std::atomic<std::size_t> g_held{0};
} // namespace

struct ZQLockable::Impl {
    std::atomic<int> id{-1};
    std::atomic<int> state{1}; // 1 free, 0 locked
    ZQMutex mutex;
};

ZQLockable::ZQLockable() : impl(new Impl) {}

ZQLockable::ZQLockable(const ZQLockable&) : impl(new Impl) {}

ZQLockable::~ZQLockable()
{
    // An object destroyed while locked gives its count back here; otherwise held_count() would
    // stay too high.
    if (impl->state == 0)
        g_held.fetch_sub(1, std::memory_order_relaxed);
    delete impl;
}

// Fails even when the holder asks again with the same id: after lock(5), a second lock(5) reports
// ZQErrC_ObjectLocked.
int ZQLockable::lock(int id)
{
    impl->mutex.lock();
    if (impl->state == 1) {
        impl->state = 0;
        impl->id = id;
        g_held.fetch_add(1, std::memory_order_relaxed);
        impl->mutex.unlock();
        return ZQErrC_ok;
    }
    impl->mutex.unlock();
    return error_report_internal(ZQErrC_ObjectLocked, ZQ_HERE, "Could not lock for ID %d", id);
}

int ZQLockable::unlock()
{
    impl->mutex.lock();
    if (impl->state != 1) {
        impl->state = 1;
        // Back to -1, the id of a lock that was never taken.
        impl->id = -1;
        g_held.fetch_sub(1, std::memory_order_relaxed);
        impl->mutex.unlock();
        return ZQErrC_ok;
    }
    impl->mutex.unlock();
    return error_report_internal(ZQErrC_ObjectNotLocked, ZQ_HERE, "Object already unlocked.");
}

bool ZQLockable::is_locked() const
{
    return impl->state == 0;
}

std::size_t ZQLockable::held_count()
{
    return g_held.load(std::memory_order_relaxed);
}

int ZQLockable::lock_id() const
{
    return impl->id;
}

std::ostream& ZQLockable::dump(std::ostream& stream, int indent) const
{
    const std::string pad(indent > 0 ? static_cast<size_t>(indent) * 4 : 0, ' ');
    stream << pad << "ZQLockable\n";
    stream << pad << " id:    " << impl->id << "\n";
    stream << pad << " state: " << impl->state << "\n";
    return stream;
}

} // namespace ZQTarvel
