#pragma once
// The rank offsets of a zuvor as the last working out over every top-level
// entry left them, so that the next one works out again only the subtrees
// whose order inputs may have changed: those of the entries it is told of,
// those whose top-level entry a pass walked or whose offsets were put back
// since (noted), and every one after them whose starting offset moved. The
// values come out as EntryPriority::assign_priority_orders gives them; a
// change of the clock, of the number of objects or of the top level, or
// too many entries noted, and the whole tree is worked out again.
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "LibDate/date/ZQDate.h"

#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryPriorityOrders
{
public:
    // An entry whose order inputs or offsets may have moved without a stamp.
    void note(const ZuvorEntry& entry);
    // The next working out goes over every top-level entry.
    void forget();

    // The offsets and maxima of every entry as a working out of the whole
    // tree gives them, given every entry stamped or put in place of
    // another since the last one, the tree below the top level standing
    // by ids as it stood then (the passes' partial runs make sure of both).
    // With a list, the entries whose offset changed are added to it as the
    // whole working out adds them.
    [[nodiscard]] int assign(ZQDatabase& database, const std::vector<const ZuvorEntry*>& changed,
                             EntryPriority::Moved* moved = nullptr);
    // How many top-level entries the last assign worked out again.
    int worked_last() const { return m_worked; }

private:
    // The top-level entries noted at most; more, and all go again.
    static const std::size_t MaxNoted = 256;
    struct Top {
        const ZuvorEntry* entry;
        int id;
        // The offset the walk reached it with and went on from.
        double from;
        double to;
    };
    std::vector<Top> m_tops;
    std::vector<int> m_noted;
    bool m_all = true;
    ZQDate m_now;
    int m_objects = -1;
    int m_worked = 0;
};

} // namespace ZQTarvel
