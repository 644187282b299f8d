#include "LibDatabase/db/ZQDBNotifyLog.h"

#include <array>
#include <atomic>
#include <mutex>

namespace ZQTarvel {

namespace {

struct Log {
    std::mutex mutex;
    std::atomic<std::uint64_t> revision{0};
    // The change of revision r sits at r % Capacity.
    std::array<const void*, ZQDBNotifyLog::Capacity> objects{};
};

Log& log()
{
    static Log instance;
    return instance;
}

} // namespace

void ZQDBNotifyLog::note(const void* object)
{
    Log& l = log();
    std::lock_guard<std::mutex> hold(l.mutex);
    const std::uint64_t r = l.revision.load(std::memory_order_relaxed) + 1;
    l.objects[r % Capacity] = object;
    l.revision.store(r, std::memory_order_relaxed);
}

std::uint64_t ZQDBNotifyLog::revision()
{
    return log().revision.load(std::memory_order_relaxed);
}

bool ZQDBNotifyLog::changed_since(std::uint64_t since, std::uint64_t upTo, std::vector<const void*>& out)
{
    Log& l = log();
    std::lock_guard<std::mutex> hold(l.mutex);
    const std::uint64_t now = l.revision.load(std::memory_order_relaxed);
    // Kept: the revisions after now - Capacity.
    if (since > upTo || upTo > now || now - since > Capacity)
        return false;
    // Thousands at a time: grown one by one, the array moved a dozen times.
    out.reserve(out.size() + static_cast<std::size_t>(upTo - since));
    for (std::uint64_t r = since + 1; r <= upTo; ++r)
        out.push_back(l.objects[r % Capacity]);
    return true;
}

} // namespace ZQTarvel
