#include "AppVEDariruZozod/zuvor/EntryEndPass.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"
#include "AppVEDariruZozod/zuvor/EntryIdSlots.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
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
    bool reached = false;
    ZQDate end;
    bool taken = false;
    int source = -1;
    // The push that last went through it.
    std::size_t push = 0;
};

// A receiver in the run, or one outside it (node -1).
struct Edge
{
    int node;
    ZuvorEntry* outside;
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

void EntryEndPass::run_roots(ZQDatabase& database, const std::vector<int>& positions,
                             const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return;
    std::vector<std::pair<ZuvorEntry*, int>> tops;
    for (int at : positions)
        if (at >= 0 && at < roots->count() && roots->get(at))
            tops.emplace_back(roots->get(at), at);
    run(database, tops, false, incoming, rootOf, tell);
}

void EntryEndPass::run(ZQDatabase& database, const std::vector<std::pair<ZuvorEntry*, int>>& tops, bool reachOut,
                       const std::vector<Incoming>& incoming, const RootOf& rootOf, const Tell& tell)
{
    std::vector<Node> nodes;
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
    // complete entry takes no end and hands none on.
    std::vector<Edge> edges;
    edges.reserve(listed);
    EntryIdCache ids(database);
    const auto receiver = [&](int id, ZuvorEntry* known) -> std::pair<int, ZuvorEntry*> {
        const int found = index.get(id);
        if (found >= 0)
            return {nodes[static_cast<std::size_t>(found)].complete ? -2 : found, nullptr};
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
        if (!nodes[i].complete) {
            ZuvorEntry* e = nodes[i].entry;
            for (int id : e->get_depend().get_depend_on_this()) {
                const std::pair<int, ZuvorEntry*> to = receiver(id, nullptr);
                if (to.first >= 0 || (to.first == -1 && tell))
                    edges.push_back(Edge{to.first, to.second});
            }
            if (ZuvorEntry* parent = e->parent_entry()) {
                const std::pair<int, ZuvorEntry*> to = receiver(parent->id(), parent);
                if (to.first >= 0)
                    edges.push_back(Edge{to.first, nullptr});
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
    std::vector<int> queue;
    for (std::size_t k : byDate) {
        const Push& p = pushes[k];
        Node& start = nodes[static_cast<std::size_t>(p.node)];
        if (start.reached || (p.incoming >= 0 && start.own.is_valid() && !(p.date > start.own)))
            continue;
        start.reached = true;
        start.end = p.date;
        queue.assign(1, p.node);
        while (!queue.empty()) {
            const Node& n = nodes[static_cast<std::size_t>(queue.back())];
            queue.pop_back();
            for (std::size_t e = n.first; e < n.last; ++e) {
                const int to = edges[e].node;
                if (to < 0)
                    continue;
                Node& next = nodes[static_cast<std::size_t>(to)];
                if (next.reached || (next.own.is_valid() && !(p.date > next.own)))
                    continue;
                next.reached = true;
                next.end = p.date;
                queue.push_back(to);
            }
        }
    }

    // Each end's pushes in the walk's order, among the entries that come to
    // it: a later end never passes through them, an earlier one is
    // overtaken. A task takes the end from the first push that brings it;
    // an entry that is not a task hands on what is later than its own, once
    // a push.
    std::vector<std::size_t> inOrder;
    for (std::size_t k = 0; k < pushes.size(); ++k) {
        const Push& p = pushes[k];
        if (nodes[static_cast<std::size_t>(p.node)].end == p.date)
            inOrder.push_back(k);
    }
    std::sort(inOrder.begin(), inOrder.end(), [&](std::size_t a, std::size_t b) {
        const Push& x = pushes[a];
        const Push& y = pushes[b];
        if (x.date != y.date)
            return y.date < x.date;
        if (x.place != y.place)
            return x.place < y.place;
        return x.order < y.order;
    });
    const auto takes = [&](Node& n, const ZQDate& date, int source, std::size_t push) {
        if (n.end != date || n.push == push)
            return false;
        if (n.own.is_valid() && !(date > n.own))
            return false;
        if (n.task) {
            if (n.taken)
                return false;
            n.taken = true;
            n.source = source;
        }
        n.push = push;
        return true;
    };
    struct Frame
    {
        int node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    bool telling = static_cast<bool>(tell);
    std::size_t push = 0;
    std::uint64_t lastPlace = 0;
    ZQDate lastDate;
    for (std::size_t at = 0; at < inOrder.size(); ++at) {
        const Push& p = pushes[inOrder[at]];
        // Ends handed in by one push from outside share its marks.
        if (at == 0 || p.place != lastPlace || p.date != lastDate || p.incoming < 0)
            ++push;
        lastPlace = p.place;
        lastDate = p.date;
        Node& start = nodes[static_cast<std::size_t>(p.node)];
        if (p.incoming < 0) {
            // The entry's own end goes out whatever it holds.
            if (start.push == push)
                continue;
            start.push = push;
        } else if (!takes(start, p.date, p.source, push)) {
            continue;
        }
        stack.assign(1, Frame{p.node, start.first});
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Node& n = nodes[static_cast<std::size_t>(f.node)];
            if (f.next >= n.last) {
                stack.pop_back();
                continue;
            }
            const Edge& edge = edges[f.next++];
            Node* to = edge.node >= 0 ? &nodes[static_cast<std::size_t>(edge.node)] : nullptr;
            const int toRoot = to ? to->root : (rootOf ? rootOf(*edge.outside) : -1);
            if (telling && toRoot != n.root)
                telling = tell(p.incoming, EntryPushGate::Push{EntryPushGate::End, n.entry, to ? to->entry : edge.outside, n.root,
                                                     toRoot, p.date, 0.0, n.entry->id(), 0, p.place});
            if (to && takes(*to, p.date, n.entry->id(), push))
                stack.push_back(Frame{edge.node, to->first});
        }
    }

    for (const Node& n : nodes)
        if (n.taken) {
            ZQCalcPair<ZQDateSlot>& pair = n.entry->time_pair();
            pair.calc.set_end(n.end);
            pair.id = n.source;
        }
}

} // namespace ZQTarvel
