#pragma once
// Pass 2 of the entry passes: start-afters forwards to what waits for an
// entry, due dates backwards to what it waits for. Each entry hands its date
// on once, in dependency order, when everything that hands to it has done
// so: the dates in force are those that following every date as it comes
// reaches, without following the many that a later one overtakes. Of two
// equal dates the one handed first in the walk's order stays, the entry's
// own before any.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryDuePass
{
public:
    // What the pass reads of an entry: its dates after pass 1, what it adds
    // to a date it hands on, and what decides whether it takes one.
    struct Inputs
    {
        ZQDate start;
        int startId = -1;
        ZQDate due;
        int dueId = -1;
        // A leaf's own dates go out with the first, those it takes with the second.
        ZQDuration ownLength;
        ZQDuration chainLength;
        bool leaf = false;
        bool open = true;
        bool repeats = false;
        ZQDate enteredStart;
        ZQDate enteredDue;
    };
    // The dates in force after the pass.
    struct Outputs
    {
        ZQDate start;
        int startId = -1;
        ZQDate due;
        int dueId = -1;
        bool operator==(const Outputs& other) const;
        bool operator!=(const Outputs& other) const { return !(*this == other); }
    };
    struct Node
    {
        ZuvorEntry* entry = nullptr;
        Inputs in;
        Outputs out;
        // Where a leaf's own pushes come in the walk (top-level position in
        // the high half, the place in its subtree's post-order in the low);
        // -1 for an entry that only takes dates.
        std::int64_t position = -1;
        // The nodes joined by lists either way share a group, numbered from
        // 0 in the order of their first node: what one group works out does
        // not depend on the others.
        int group = -1;
    };
    // An entry's inputs as it stands.
    static Inputs inputs_of(const ZuvorEntry& entry);
    // The leaves of the top-level entries at the positions with their places
    // in the walk (ascending), those without dependencies left out.
    static void collect_leaves(ZQDatabase& database, const std::vector<int>& positions,
                               std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves);
    // The same for one subtree, placed as the top-level entry at the position.
    static void collect_subtree(ZuvorEntry& top, int position,
                                std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves);

    // Works out the dates of the leaves and of every entry their lists reach.
    // The inputs come from the reader (an entry's own, or what a record kept
    // of it); false when an entry is not known to the reader, and then the
    // nodes are not worked out. The nodes come back with their outputs;
    // nothing is written into the entries.
    using Reader = std::function<bool(ZuvorEntry&, Inputs&)>;
    static bool run(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, std::int64_t>>& leaves,
                    const Reader& read, std::vector<Node>& nodes);
    // Pass 2 over top-level entries in parts, for a run in slices, with the
    // entries' own inputs: the leaves a top-level entry at a time, then the
    // lists of some nodes at a time, then each way. It comes to the nodes
    // run does over the same leaves; the tree must stay as it is between
    // the parts.
    class Parts
    {
    public:
        explicit Parts(ZQDatabase& database);
        ~Parts();
        Parts(const Parts&) = delete;
        Parts& operator=(const Parts&) = delete;
        // The leaves of the top-level entry at the position, after those added.
        void add_root(int position);
        // One part past the leaves: up to this many leaves or nodes, or a
        // way; true once the nodes are worked out.
        bool step(std::size_t nodes);
        std::vector<Node>& nodes() { return m_nodes; }

    private:
        struct Work;
        ZQDatabase& m_database;
        std::vector<std::pair<ZuvorEntry*, std::int64_t>> m_leaves;
        std::vector<Node> m_nodes;
        std::unique_ptr<Work> m_work;
    };

    // The outputs into the node's entry.
    static void write(const Node& node);
    // Pass 2 over the top-level entries at the positions, written into them.
    static int run_roots(ZQDatabase& database, const std::vector<int>& positions);

    // One date taken by an entry and handed on along its lists, as
    // EntryDue::push_due and push_start do: answers the entry's date after.
    static ZQDate push_one(ZuvorEntry& entry, bool due, const ZQDate& date, bool recurse, ZQDatabase* database,
                           int sourceId);
};

} // namespace ZQTarvel
