#pragma once
// Pass 4's calculated ends: every entry's end goes on to what waits for it
// and to its parent, and a task takes a later end than its own. Worked out
// in one pass instead of push after push: first the end each entry comes to
// (the latest that reaches it), then, for each such end, its pushes in the
// walk's order among only the entries that come to it. That settles which
// entry each task took its end from as the pushes one after another did
// (the first to bring the latest end, from the lowest id in that push),
// while every list is read once.
#include "LibDate/date/ZQDate.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryEndPass
{
public:
    // An end handed into the run from outside it, as the run before
    // recorded it: the push it came with has the place in the walk `origin`.
    struct Incoming
    {
        ZuvorEntry* receiver;
        ZQDate date;
        int source;
        std::uint64_t origin;
    };
    // A hand-over from one top-level subtree into another: the incoming end
    // whose push made it (its index), or -1 for a push of the run's own.
    // The listener answers whether it wants more.
    using Tell = std::function<bool(int incoming, const EntryPushGate::Push&)>;
    // Where the top-level entry of an entry outside the run stands (-1 unknown).
    using RootOf = std::function<int(const ZuvorEntry&)>;

    // The pushes of the subtrees of the top-level entries (each with its
    // position), written into the entries they reach: the entries of other
    // subtrees too when asked (else those are outside the run and only told
    // to the listener). With an listener, every hand-over between subtrees is
    // told to it, in the order the pushes made them, unless the listener
    // takes at most `tellAtMost` different ones (by pushing subtree, sending
    // subtree and receiver) and the run has surely more: then none is told
    // and the answer is false.
    static bool run(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, int>>& tops, bool reachOut,
                    const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell,
                    std::size_t tellAtMost = SIZE_MAX);
    // The same over the top-level entries at the positions.
    static bool run_roots(ZQDatabase& database, const std::vector<int>& positions,
                          const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell,
                          std::size_t tellAtMost = SIZE_MAX);

    // While one is in force on the thread, pass 4 of a top-level entry
    // leaves its ends to the caller, who runs this pass over all at once.
    class Apart
    {
    public:
        Apart();
        ~Apart();
        Apart(const Apart&) = delete;
        Apart& operator=(const Apart&) = delete;
        static bool active();

    private:
        bool m_outer;
    };

    // The place in the walk of an entry: its top-level position in the high
    // half, its place in the subtree's pre-order in the low.
    static std::uint64_t place(int root, std::uint32_t preorder)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(root)) << 32) | preorder;
    }
    static int place_root(std::uint64_t place) { return static_cast<int>(place >> 32); }
};

} // namespace ZQTarvel
