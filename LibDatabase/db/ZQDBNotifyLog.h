#pragma once
// The stored objects whose notifications or state changed, the latest last,
// over every object of the program and every thread: a poster that keeps what
// it posted finds here the few objects it must look at again. It holds the
// last Capacity changes; a poster further behind looks at every object.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZQTarvel {

class ZQDBNotifyLog
{
public:
    static constexpr std::size_t Capacity = 16384;

    // Records a change of the object; the revision moves by one.
    static void note(const void* object);
    static std::uint64_t revision();
    // Appends the objects of the changes after revision since, up to and
    // with upTo. They may be gone since: compare them, never follow them.
    // False, with nothing appended, once some of them are forgotten.
    static bool changed_since(std::uint64_t since, std::uint64_t upTo, std::vector<const void*>& out);
};

} // namespace ZQTarvel
