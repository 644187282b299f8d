#include "AppVEDariruZozod/zuvor/EntryEndPass.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"
#include "AppVEDariruZozod/zuvor/EntryIdSlots.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace ZQTarvel {

// Named: the unity build puts this file's helpers beside others'.
namespace end_pass {

struct Node
{
    ZuvorEntry* entry = nullptr;
    int root = -1;
    std::uint64_t place = 0;
    ZQDate own;
    bool task = false;
    bool complete = false;
    // Whether it pushes its own end in this run.
    bool pushes = false;
    // Where its lists' receivers start in the edges.
    std::size_t first = 0;
    std::size_t last = 0;
    // The end it comes to (when any reaches it), and what the pushes left.
    ZQDate end;
    bool taken = false;
    int source = -1;
};

// One push of an end: an entry's own at its place in the walk, or one
// handed in from outside (several of one push share its place).
struct Push
{
    ZQDate date;
    std::uint64_t place;
    int order;
    int node;
    int incoming;
    int source;
};

// Whether the hand-overs between subtrees outnumber the limit for sure.
// Every open entry that some end reaches hands on along each of its lists'
// entries at least once, so a subtree hands over to at least as many
// receivers as any one of its entries names in other subtrees.
bool surely_more(const std::vector<Node>& nodes, const std::vector<int>& endClass, const std::vector<int>& edges,
                 std::size_t limit)
{
    std::vector<int> rootOf(nodes.size());
    int roots = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        rootOf[i] = nodes[i].root;
        roots = std::max(roots, nodes[i].root + 1);
    }
    std::vector<std::size_t> widest(static_cast<std::size_t>(roots), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.complete || endClass[i] < 0 || n.root < 0)
            continue;
        std::size_t across = 0;
        for (std::size_t e = n.first; e < n.last; ++e)
            if (edges[e] >= 0 && rootOf[static_cast<std::size_t>(edges[e])] != n.root)
                ++across;
        std::size_t& most = widest[static_cast<std::size_t>(n.root)];
        most = std::max(most, across);
    }
    std::size_t total = 0;
    for (std::size_t most : widest)
        total += most;
    return total > limit;
}

} // namespace end_pass

using namespace end_pass;

namespace {
thread_local bool t_apart = false;
} // namespace

EntryEndPass::Apart::Apart() : m_outer(t_apart)
{
    t_apart = true;
}

EntryEndPass::Apart::~Apart()
{
    t_apart = m_outer;
}

bool EntryEndPass::Apart::active()
{
    return t_apart;
}

bool EntryEndPass::run_roots(ZQDatabase& database, const std::vector<int>& positions,
                             const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell,
                             std::size_t tellAtMost)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return true;
    std::vector<std::pair<ZuvorEntry*, int>> tops;
    for (int at : positions)
        if (at >= 0 && at < roots->count() && roots->get(at))
            tops.emplace_back(roots->get(at), at);
    return run(database, tops, false, incoming, rootOf, tell, tellAtMost);
}

bool EntryEndPass::run(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, int>>& tops, bool reachOut,
                       const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell,
                       std::size_t tellAtMost)
{
    std::vector<Node> nodes;
    // What the walks along the lists read of each node, apart from the
    // rest: there are many more list entries than nodes, and these stay in
    // the cache. The end a node comes to is known by the class of its date
    // (equal dates, one class); -1 when none reaches it.
    std::vector<char> complete;
    std::vector<int> endClass;
    std::vector<std::size_t> pushMark;
    // The nodes by id: the lists name them by id, over and over.
    EntryIdSlots index(database);
    const auto add = [&](ZuvorEntry* e, int id, int root, std::uint64_t at, bool pushes) {
        index.set(id, static_cast<int>(nodes.size()));
        Node n;
        n.entry = e;
        n.root = root;
        n.place = at;
        n.own = e->time_pair().calc.end();
        n.task = e->kind_letter() == ZQKindTask;
        n.complete = e->is_complete();
        n.pushes = pushes;
        nodes.push_back(n);
        complete.push_back(n.complete ? 1 : 0);
        endClass.push_back(-1);
        pushMark.push_back(0);
    };
    // The walk of pass 4: each entry before its children, in their order.
    std::vector<ZuvorEntry*> walk;
    std::size_t listed = 0;
    for (const auto& top : tops) {
        std::uint32_t preorder = 0;
        walk.assign(1, top.first);
        while (!walk.empty()) {
            ZuvorEntry* e = walk.back();
            walk.pop_back();
            const int id = e ? e->id() : -1;
            if (!e || index.get(id) >= 0)
                continue;
            add(e, id, top.second, place(top.second, preorder++), true);
            listed += e->get_depend().get_depend_on_this().size() + 1;
            for (int c = e->child_count() - 1; c >= 0; --c)
                walk.push_back(e->get_child(c));
        }
    }
    // Each list read once: what waits for the entry, then its parent. A
    // complete entry takes no end and hands none on. A receiver outside the
    // run is kept apart: its edge is -1 - its place there.
    std::vector<int> edges;
    std::vector<ZuvorEntry*> outside;
    edges.reserve(listed);
    EntryIdCache ids(database);
    const auto receiver = [&](int id, ZuvorEntry* known) -> std::pair<int, ZuvorEntry*> {
        const int found = index.get(id);
        if (found >= 0)
            return {complete[static_cast<std::size_t>(found)] ? -2 : found, nullptr};
        ZuvorEntry* other = known ? known : ids.any(id);
        if (!other || other->is_complete())
            return {-2, nullptr};
        if (!reachOut)
            return {-1, other};
        add(other, id, rootOf ? rootOf(*other) : -1, ~std::uint64_t(0), false);
        return {static_cast<int>(nodes.size()) - 1, nullptr};
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].first = edges.size();
        if (!complete[i]) {
            ZuvorEntry* e = nodes[i].entry;
            for (int id : e->get_depend().get_depend_on_this()) {
                const std::pair<int, ZuvorEntry*> to = receiver(id, nullptr);
                if (to.first >= 0) {
                    edges.push_back(to.first);
                } else if (to.first == -1 && tell) {
                    edges.push_back(-1 - static_cast<int>(outside.size()));
                    outside.push_back(to.second);
                }
            }
            if (ZuvorEntry* parent = e->parent_entry()) {
                const std::pair<int, ZuvorEntry*> to = receiver(parent->id(), parent);
                if (to.first >= 0)
                    edges.push_back(to.first);
            }
        }
        nodes[i].last = edges.size();
    }

    // The pushes: the entries' own ends and those handed in.
    std::vector<Push> pushes;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].pushes && !nodes[i].complete && nodes[i].own.is_valid())
            pushes.push_back(Push{nodes[i].own, nodes[i].place, 0, static_cast<int>(i), -1, nodes[i].entry->id()});
    for (std::size_t k = 0; k < incoming.size(); ++k) {
        const Incoming& in = incoming[k];
        const int found = in.receiver ? index.get(in.receiver->id()) : -1;
        if (found < 0 || nodes[static_cast<std::size_t>(found)].complete || !in.date.is_valid())
            continue;
        pushes.push_back(Push{in.date, in.origin, static_cast<int>(k) + 1, found, static_cast<int>(k), in.source});
    }

    // The end each entry comes to: the latest pushes first, each entry
    // taken by the first that reaches it and hands on more than its own.
    std::vector<std::size_t> byDate(pushes.size());
    for (std::size_t k = 0; k < byDate.size(); ++k)
        byDate[k] = k;
    std::stable_sort(byDate.begin(), byDate.end(),
                     [&](std::size_t a, std::size_t b) { return pushes[b].date < pushes[a].date; });
    // The class of each push's date: equal dates sort next to each other
    // (dates of one instant in other zones among them).
    std::vector<int> dateClass(pushes.size(), -1);
    int classes = 0;
    for (std::size_t at = 0, run = 0; at < byDate.size(); ++at) {
        const ZQDate& date = pushes[byDate[at]].date;
        if (date < pushes[byDate[run]].date)
            run = at;
        for (std::size_t k = run; k < at && dateClass[byDate[at]] < 0; ++k)
            if (pushes[byDate[k]].date == date)
                dateClass[byDate[at]] = dateClass[byDate[k]];
        if (dateClass[byDate[at]] < 0)
            dateClass[byDate[at]] = classes++;
    }
    std::vector<int> queue;
    for (std::size_t k : byDate) {
        const Push& p = pushes[k];
        const int cls = dateClass[k];
        Node& start = nodes[static_cast<std::size_t>(p.node)];
        if (endClass[static_cast<std::size_t>(p.node)] >= 0 ||
            (p.incoming >= 0 && start.own.is_valid() && !(p.date > start.own)))
            continue;
        endClass[static_cast<std::size_t>(p.node)] = cls;
        start.end = p.date;
        queue.assign(1, p.node);
        while (!queue.empty()) {
            const Node& n = nodes[static_cast<std::size_t>(queue.back())];
            queue.pop_back();
            for (std::size_t e = n.first; e < n.last; ++e) {
                const int to = edges[e];
                if (to < 0 || endClass[static_cast<std::size_t>(to)] >= 0)
                    continue;
                Node& next = nodes[static_cast<std::size_t>(to)];
                if (next.own.is_valid() && !(p.date > next.own))
                    continue;
                endClass[static_cast<std::size_t>(to)] = cls;
                next.end = p.date;
                queue.push_back(to);
            }
        }
    }

    // Each end's pushes in the walk's order, among the entries that come to
    // it: a later end never passes through them, an earlier one is
    // overtaken. A task takes the end from the first push that brings it
    // (from the lowest id it comes from in that push) and hands it on; an
    // entry that is not a task hands on what is later than its own, once a
    // push.
    std::vector<std::size_t> inOrder;
    for (std::size_t k = 0; k < pushes.size(); ++k)
        if (endClass[static_cast<std::size_t>(pushes[k].node)] == dateClass[k])
            inOrder.push_back(k);
    std::sort(inOrder.begin(), inOrder.end(), [&](std::size_t a, std::size_t b) {
        const Push& x = pushes[a];
        const Push& y = pushes[b];
        if (x.date != y.date)
            return y.date < x.date;
        if (x.place != y.place)
            return x.place < y.place;
        return x.order < y.order;
    });
    const auto takes = [&](int at, int cls, const ZQDate& date, int source, std::size_t push) {
        const std::size_t i = static_cast<std::size_t>(at);
        if (endClass[i] != cls)
            return false;
        Node& n = nodes[i];
        if (n.own.is_valid() && !(date > n.own))
            return false;
        // Of the entries that bring a task its end in one push, the lowest
        // id: a run over part of the forest, handed the rest's ends, reaches
        // the task in another order than one over all of it.
        if (n.task && n.taken) {
            if (pushMark[i] == push)
                n.source = std::min(n.source, source);
            return false;
        }
        if (pushMark[i] == push)
            return false;
        if (n.task) {
            n.taken = true;
            n.source = source;
        }
        pushMark[i] = push;
        return true;
    };
    struct Frame
    {
        int node;
        std::size_t next;
        std::size_t last;
        // The entry's id: the source it hands on.
        int id;
    };
    std::vector<Frame> stack;
    bool telling = static_cast<bool>(tell);
    const bool told = !telling || tellAtMost == SIZE_MAX || !surely_more(nodes, endClass, edges, tellAtMost);
    telling = telling && told;
    std::size_t push = 0;
    std::uint64_t lastPlace = 0;
    ZQDate lastDate;
    for (std::size_t at = 0; at < inOrder.size(); ++at) {
        const Push& p = pushes[inOrder[at]];
        const int cls = dateClass[inOrder[at]];
        // Ends handed in by one push from outside share its marks.
        if (at == 0 || p.place != lastPlace || p.date != lastDate || p.incoming < 0)
            ++push;
        lastPlace = p.place;
        lastDate = p.date;
        const std::size_t from = static_cast<std::size_t>(p.node);
        if (p.incoming < 0) {
            // The entry's own end goes out whatever it holds.
            if (pushMark[from] == push)
                continue;
            pushMark[from] = push;
        } else if (!takes(p.node, cls, p.date, p.source, push)) {
            continue;
        }
        stack.assign(1, Frame{p.node, nodes[from].first, nodes[from].last, nodes[from].entry->id()});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next >= f.last) {
                stack.pop_back();
                continue;
            }
            const int edge = edges[f.next++];
            if (telling) {
                const Node& n = nodes[static_cast<std::size_t>(f.node)];
                ZuvorEntry* away = edge < 0 ? outside[static_cast<std::size_t>(-1 - edge)] : nullptr;
                const Node* to = edge >= 0 ? &nodes[static_cast<std::size_t>(edge)] : nullptr;
                const int toRoot = to ? to->root : (rootOf ? rootOf(*away) : -1);
                if (toRoot != n.root)
                    telling = tell(p.incoming, EntryPushGate::Push{EntryPushGate::End, n.entry, to ? to->entry : away,
                                                                   n.root, toRoot, p.date, 0.0, f.id, 0, p.place});
            }
            if (edge >= 0 && takes(edge, cls, p.date, f.id, push)) {
                const Node& to = nodes[static_cast<std::size_t>(edge)];
                stack.push_back(Frame{edge, to.first, to.last, to.entry->id()});
            }
        }
    }

    for (const Node& n : nodes)
        if (n.taken) {
            ZQCalcPair<ZQDateSlot>& pair = n.entry->time_pair();
            pair.calc.set_end(n.end);
            pair.id = n.source;
        }
    return told;
}

} // namespace ZQTarvel
