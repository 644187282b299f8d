#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObjectLink.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryEndPass.h"
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"
#include "AppVEDariruZozod/zuvor/EntryIdSlots.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryPriorityOrders.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace ZQTarvel {

namespace {

// Past this share of the entries a partial run saves too little for its
// look at the links.
const int PartialShare = 4;
// Where the whole runs go in slices a partial run still goes at once: past
// this share it takes longer than a slice.
const int SlicedPartialShare = 8;

// A partial run that keeps reaching further subtrees gives way to a full one.
const int MaxRestarts = 6;

// What a successor in another subtree reads of the entry in pass 4.
int startable_state(const ZuvorEntry& entry)
{
    return (entry.is_startable() ? 1 : 0) + 2 * (entry.get_depend().get_active_depends() + 1);
}

// The entries of the subtrees, each once.
template <typename Visit>
void walk_subtrees(Zuvor& zuvor, const std::vector<int>& positions, Visit visit)
{
    std::vector<ZuvorEntry*> walk;
    for (int i : positions) {
        walk.assign(1, i < zuvor.root_entry_count() ? zuvor.get_root_entry(i) : nullptr);
        while (!walk.empty()) {
            ZuvorEntry* e = walk.back();
            walk.pop_back();
            if (!e)
                continue;
            visit(*e);
            for (int c = 0; c < e->child_count(); ++c)
                walk.push_back(e->get_child(c));
        }
    }
}

// The entries whose remaining work pass 2 of the next run pushes with.
void note_pushing(Zuvor& zuvor, const std::vector<int>& positions,
                  ZuvorEntryPasses::PushInputs& pushing)
{
    walk_subtrees(zuvor, positions, [&](const ZuvorEntry& e) {
        const EntryDepend& depend = e.get_depend();
        if (!depend.get_full_depend().empty() || !depend.get_depend_on_this().empty())
            pushing.emplace(&e, std::make_pair(e.get_due().get_remaining_calc(), e.duration_pair().orig.percent() < 100.0));
    });
}

bool same_values(const ZuvorSettings::UserValues& a, const ZuvorSettings::UserValues& b)
{
    return a.reminderTime == b.reminderTime && a.planDays == b.planDays && a.editPasteAs == b.editPasteAs &&
           a.displaySlots == b.displaySlots && a.displayPlans == b.displayPlans &&
           a.futureWarnings == b.futureWarnings && a.recalcActivity == b.recalcActivity &&
           a.recalcIdle == b.recalcIdle;
}

} // namespace

int ZuvorEntryPasses::run_full(Zuvor& zuvor, bool withPriorities)
{
    // A whole run under way gives way: this one starts from what the
    // entries held before it.
    abandon_whole(&zuvor);
    restore_carried();
    ZQ_CHECK(begin_whole(zuvor, zq_flag_if(withPriorities, WholeStart::Priorities)));
    bool done = false;
    while (!done)
        ZQ_CHECK(whole_slice(zuvor, 0, done));
    return ZQErrC_ok;
}

int ZuvorEntryPasses::begin_whole(Zuvor& zuvor, ZQFlags<WholeStart> start, std::vector<Kept>* kept)
{
    std::unique_ptr<WholeRun> run(new WholeRun);
    m_partialOwed = false;
    run->generation = zuvor_next_recalc_generation();
    m_generation = run->generation;
    // One moment for the whole run, and for the partial runs until the next full one.
    const ZQDateNowScope heldNow;
    m_second = heldNow.second();
    m_counter = zq_change_counter(false);
    zuvor.keep_stamps_from_now();
    // A dependency edit changes no list the passes read: those the
    // dependency pass derives change only with a recalculation, which runs
    // the passes in full, or with the plans taken in from one.
    m_structure = zuvor.last_shape_change();
    m_objectCount = zuvor.object_count();
    m_values = zuvor.get_settings().user_values();
    m_roots.clear();
    m_rootIndex.clear();
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        m_roots.push_back(zuvor.get_root_entry(i));
        m_rootIndex.emplace(m_roots.back(), i);
    }
    m_rootDates.assign(m_roots.size(), std::map<int, ZQDate>());
    m_unlisted.clear();
    // The shape is recorded in the start's slices: a change of it, or an
    // object put in the place of another, gives the run way.
    m_shape.clear();
    forget_replaced();
    ++m_runs;
    m_lastFull = true;
    m_restarts = 0;
    m_lastRoots.clear();
    m_noted.clear();
    m_wasValid = false;
    run->all.resize(m_roots.size());
    for (std::size_t i = 0; i < run->all.size(); ++i)
        run->all[i] = static_cast<int>(i);
    m_valid = false;
    // What the entries held before, for a run that gives way part done.
    run->keep = start.has(WholeStart::Keep);
    run->priorities = start.has(WholeStart::Priorities);
    run->rankStep = EntryPriority::rank_step(zuvor.object_count());
    if (run->keep && kept) {
        run->kept.swap(*kept);
        run->keptGiven = true;
        run->keepMs = m_lastPauseMs;
    } else if (run->keep) {
        run->kept.reserve(static_cast<std::size_t>(zuvor.object_count()));
        run->sliceEnd.reserve(static_cast<std::size_t>(zuvor.object_count()));
    }
    // Nothing ran yet: the entries hold what was kept.
    run->endIsKept = true;
    m_endsOverflow = false;
    // Each root's pass 3 records its own dates; pass 5 of every root reads
    // their merge, which is whole once the last root's pass 3 is done.
    zuvor.clear_resource_dates();
    run->shape = zuvor.last_shape_change();
    run->objects = zuvor.object_count();
    run->seen = zq_change_counter(false);
    m_whole = std::move(run);
    return ZQErrC_ok;
}

bool ZuvorEntryPasses::start_slice(Zuvor& zuvor, const std::function<bool()>& spent)
{
    WholeRun& run = *m_whole;
    const std::size_t roots = run.all.size();
    while (run.start != WholeRun::Begun) {
        const bool walks = run.start == WholeRun::Shape || run.start == WholeRun::Pushing ||
                           (run.start == WholeRun::Keep && run.keep && !run.keptGiven) ||
                           (run.start == WholeRun::Offsets && run.priorities);
        if (walks && run.startNext < roots) {
            const std::size_t k = run.startNext++;
            const int at = run.all[run.start == WholeRun::Offsets ? roots - 1 - k : k];
            const std::vector<int> one(1, at);
            if (run.start == WholeRun::Shape) {
                note_shape(zuvor, at);
            } else if (run.start == WholeRun::Keep) {
                const auto begun = Clock::now();
                const std::size_t from = run.kept.size();
                keep_entries(zuvor, one, run.kept);
                run.keepMs += std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
                // The first record at a slice's end would touch all of its
                // fresh memory in one step; a copy of what was kept touches
                // it a root at a time.
                run.sliceEnd.insert(run.sliceEnd.end(), run.kept.begin() + static_cast<std::ptrdiff_t>(from),
                                    run.kept.end());
            } else if (run.start == WholeRun::Offsets) {
                if (ZuvorEntry* top = at < zuvor.root_entry_count() ? zuvor.get_root_entry(at) : nullptr)
                    run.running = EntryPriority::assign_top_offsets(*top, run.running, run.rankStep);
            } else {
                note_pushing(zuvor, one, run.pushing);
                note_unlisted(zuvor, one);
            }
            if (spent())
                return false;
            continue;
        }
        if (run.start == WholeRun::Shape) {
            note_objects(zuvor);
        } else if (run.start == WholeRun::Keep && run.keep) {
            // The rank offsets are worked out from those of the run before.
            run.ranks.reset(new EntryPriority[run.kept.size()]);
            for (std::size_t i = 0; i < run.kept.size(); ++i)
                run.ranks[i] = run.kept[i].entry->get_priority();
            // The first look at the entries after a slice takes about as long.
            run.pauseMs = run.keepMs;
        }
        ++run.start;
        run.startNext = 0;
    }
    return true;
}

int ZuvorEntryPasses::whole_slice(Zuvor& zuvor, double budgetMs, bool& done)
{
    WholeRun& run = *m_whole;
    done = false;
    const ZQDateNowScope heldNow(m_second);
    const auto begun = std::chrono::steady_clock::now();
    int taken = 0;
    // A slice ends at a root's end once its time or its count of roots is
    // used; the time holds the look at the entries after it, as long as the
    // last one took.
    const auto spent = [&] {
        if (budgetMs <= 0)
            return false;
        if (m_sliceRoots > 0 && taken >= m_sliceRoots)
            return true;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count() >=
               slice_entries_ms(budgetMs, run.pauseMs);
    };
    if (run.start != WholeRun::Begun && !start_slice(zuvor, [&] {
            ++taken;
            return spent();
        })) {
        // The entries hold what was kept still, with the offsets of part of the tree.
        run.seen = zq_change_counter(false);
        return ZQErrC_ok;
    }
    EntryPushGate gate(*this, nullptr);
    const EntryEndPass::Apart endsApart;
    Pushes made;
    const std::vector<int>& all = run.all;
    while (run.pass <= 5) {
        if (run.pass == 2) {
            // A top-level entry's leaves, then some nodes or a way a part.
            if (!run.dates)
                run.dates.reset(new EntryDuePass::Parts(zuvor));
            bool through = false;
            while (!through) {
                if (run.next < all.size())
                    run.dates->add_root(all[run.next++]);
                else
                    through = run.dates->step(static_cast<std::size_t>(m_sliceNodes));
                ++taken;
                if (!through && spent())
                    break;
            }
            if (!through)
                break;
            take_dates(run.dates->nodes());
            run.dates.reset();
            ++run.pass;
            run.next = 0;
            if (spent())
                break;
            continue;
        }
        while (run.next < all.size()) {
            const int i = all[run.next++];
            if (i < 0 || i >= zuvor.root_entry_count())
                continue;
            if (run.pass == 1 && run.keep)
                walk_subtrees(zuvor, std::vector<int>(1, i), [&run](ZuvorEntry& e) {
                    if (!e.reverse_tags().empty())
                        run.cleared[&e].held = e.reverse_tags();
                });
            // A failing root does not keep the others from their passes.
            gate.record_into(&made);
            if (ZuvorEntry* root = zuvor.get_root_entry(i))
                (void)root->recalculate(run.pass, zuvor, run.generation);
            gate.record_into(nullptr);
            if (!made.empty()) {
                run.fresh[group_key(run.pass, i)].swap(made);
                made.clear();
            }
            if (run.pass == 3) {
                m_rootDates[static_cast<std::size_t>(i)] = zuvor.resource_dates();
                zuvor.clear_resource_dates();
                if (i == all.back())
                    merge_resource_dates(zuvor);
            }
            // The subtree's states stand from here on: what later roots read.
            if (run.pass == 4)
                keep_read_states(zuvor, std::vector<int>(1, i), run.readStates);
            ++taken;
            if (spent())
                break;
        }
        if (run.next < all.size())
            break;
        if (run.pass == 4 && !run.endsDone) {
            // The ends go in a slice of their own unless what is left of
            // this one holds them as long as they took the last time (or,
            // before that, as long as a few objects' walk takes). Counted,
            // they are a part that ends its slice.
            const double endsMs = m_endsMs >= 0 ? m_endsMs : EndsMsPerObject * zuvor.object_count();
            if (taken > 0 && budgetMs > 0 &&
                (m_sliceRoots > 0 ||
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count() +
                         endsMs >= slice_entries_ms(budgetMs, run.pauseMs)))
                break;
            const auto endsBegun = std::chrono::steady_clock::now();
            push_ends(zuvor, all, nullptr, run.fresh);
            m_endsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - endsBegun).count();
            run.endsDone = true;
            ++taken;
        }
        ++run.pass;
        run.next = 0;
        if (spent())
            break;
    }
    // Between two slices: what the entries hold now tells an edit after it.
    const auto pause = [&] {
        run.seen = zq_change_counter(false);
        for (auto& cleared : run.cleared)
            cleared.second.seen = cleared.first->reverse_tags();
        if (run.ranks) {
            const auto looked = std::chrono::steady_clock::now();
            run.endIsKept = false;
            keep_slice_end(zuvor, run, m_replacedIds.empty());
            run.pauseMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - looked).count();
            m_lastPauseMs = run.pauseMs;
        }
    };
    if (run.pass <= 5) {
        pause();
        return ZQErrC_ok;
    }
    // The record at the end goes in parts of their own unless this slice
    // left most of its time (or its count of parts); the entries are
    // through already.
    const auto late = [&] {
        return budgetMs > 0 && taken > 0 &&
               ((m_sliceRoots > 0 && taken >= m_sliceRoots) ||
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count() >=
                    budgetMs / 2);
    };
    for (; run.recorded < 3; ++run.recorded, ++taken) {
        // Counted, the cycles' record is a part of its own too.
        if (late() || (run.recorded == 2 && taken > 0 && budgetMs > 0 && m_sliceRoots > 0)) {
            pause();
            return ZQErrC_ok;
        }
        // What the run found, as the record of the next partial runs.
        if (run.recorded == 0) {
            m_endsUnknown = m_endsOverflow;
            m_pushes.swap(run.fresh);
            m_dates.clear();
            for (const EntryDuePass::Node& node : m_freshDates)
                m_dates.emplace(node.entry, node);
            restart_date_groups(m_freshDates);
            m_freshDates.clear();
            note_changed_remaining(run.pushing);
        } else if (run.recorded == 1) {
            // As the successors read them, but for what edits amid pass 4
            // set: between those that read a state before them and those
            // after. An edit shows at once only in the entry's own state
            // and in those of its parents (one reads its children's).
            m_readStates.swap(run.readStates);
            for (const ZuvorEntry* e : run.readsMixed)
                for (; e; e = e->parent_entry())
                    m_readStates.erase(e);
        } else {
            find_cycles(zuvor);
        }
    }
    // A run carried past edits hands over with the next update: the
    // partial run after it, over what they reach, needs a step's share of
    // its own. Edits meanwhile are told against what the entries hold now.
    // One whose record took most of the slice ends with the next update
    // too: the display numbering follows its end in the same step.
    if (budgetMs > 0 && ((run.carried && !run.handing) || late())) {
        run.handing = run.carried;
        pause();
        return ZQErrC_ok;
    }
    m_valid = true;
    if (run.carried) {
        // Where each root's entries stand in what the run kept. They were
        // kept in a walk from each root in turn, a root before its
        // descendants, and the tree has its shape of then: an entry that is
        // no root is one of the last root's before it.
        run.rootStarts.assign(1, 0);
        int at = 0;
        for (std::size_t i = 0; i < run.kept.size(); ++i) {
            const auto root = m_rootIndex.find(run.kept[i].entry);
            if (root != m_rootIndex.end())
                at = root->second;
            while (run.rootStarts.size() <= static_cast<std::size_t>(at))
                run.rootStarts.push_back(i);
        }
        while (run.rootStarts.size() <= m_roots.size())
            run.rootStarts.push_back(run.kept.size());
        m_carried = std::move(m_whole);
        ++m_carriedRuns;
    }
    m_whole.reset();
    m_abandoned = 0;
    done = true;
    return ZQErrC_ok;
}

std::pair<int, std::size_t> ZuvorEntryPasses::whole_at() const
{
    return m_whole ? std::make_pair(m_whole->pass, m_whole->next) : std::make_pair(-1, std::size_t(0));
}

bool ZuvorEntryPasses::whole_disturbed(const Zuvor& zuvor) const
{
    // Anything stamped, added or removed between the slices but the run's own work.
    // The change counter is the program's: the worker's copy moves it too.
    return zuvor.max_change_counter() > m_whole->seen || zuvor.last_shape_change() != m_whole->shape ||
           zuvor.object_count() != m_whole->objects || zuvor.root_entry_count() != static_cast<int>(m_roots.size()) ||
           !same_values(m_values, zuvor.get_settings().user_values());
}

void ZuvorEntryPasses::keep_edit(const WholeRun& run, std::size_t i, Kept& into)
{
    // What an edit set (an entered value, and the calculated one with it)
    // differs from what the last slice left.
    const Kept& k = run.kept[i];
    const ZuvorEntry& e = *k.entry;
    const bool aligned = run.endIsKept || (i < run.sliceEnd.size() && run.sliceEnd[i].entry == k.entry);
    const auto edited = [aligned](const auto& now, const auto& left, const auto& before) {
        return aligned ? !(now.orig == left.orig && now.calc == left.calc && now.id == left.id)
                       : !(now.orig == before.orig);
    };
    const Kept* left = run.endIsKept ? &k : aligned ? &run.sliceEnd[i] : &k;
    // An edit sets values, never where a calculated one came from: an id
    // it left as the last slice did is the run's, and the one before stays.
    const auto take = [aligned](const auto& now, const auto& left, auto& into) {
        const int id = into.id;
        into = now;
        if (aligned && now.id == left.id)
            into.id = id;
    };
    if (edited(e.start_pair(), left->start, k.start))
        take(e.start_pair(), left->start, into.start);
    if (edited(e.due_pair(), left->due, k.due))
        take(e.due_pair(), left->due, into.due);
    if (edited(e.time_pair(), left->time, k.time))
        take(e.time_pair(), left->time, into.time);
    if (edited(e.priority_pair(), left->priority, k.priority))
        take(e.priority_pair(), left->priority, into.priority);
    // A run sets the share done too (a parent's from its children, the
    // automatic progress): one that no edit set is as it was before the run,
    // and one an edit set is the edit's even where the run had left it so.
    const bool progressSet = e.get_due().progress_set_since(run.seen);
    if (progressSet || edited(e.duration_pair(), left->progress, k.progress)) {
        const double share = k.progress.orig.percent();
        into.progress = e.duration_pair();
        if (!progressSet && into.progress.orig.percent() != share)
            into.progress.orig.set_percent(share);
    }
    // An edit that asks for a new plan unsets it; no pass does.
    const ZQDate& mustStart = e.get_plan().get_must_start();
    if (aligned ? mustStart != left->mustStart : mustStart.is_end_of_time())
        into.mustStart = mustStart;
}

bool ZuvorEntryPasses::abandon_whole(Zuvor* zuvor, std::vector<Kept>* retaken)
{
    if (!m_whole)
        return false;
    std::unique_ptr<WholeRun> run = std::move(m_whole);
    m_valid = false;
    if (!zuvor)
        return false;
    // Only entries still in the tree take their values back; what an edit
    // meanwhile set stays as the user left it. An object an undo or redo
    // put in the place of another may sit where a gone one was: it keeps
    // what it was read with.
    std::vector<int> replaced = m_replacedIds;
    std::sort(replaced.begin(), replaced.end());
    const auto was_replaced = [&replaced](int id) { return std::binary_search(replaced.begin(), replaced.end(), id); };
    if (retaken && run->all.size() == static_cast<std::size_t>(zuvor->root_entry_count())) {
        // The walk meets each kept entry where it was, or an object put in
        // its place: each takes its values back and is kept as it is then.
        std::vector<ZuvorEntry*> now;
        now.reserve(run->kept.size());
        walk_subtrees(*zuvor, run->all, [&now](ZuvorEntry& e) { now.push_back(&e); });
        bool placed = now.size() == run->kept.size();
        for (std::size_t i = 0; placed && i < now.size(); ++i)
            placed = now[i] == run->kept[i].entry || (now[i]->id() == run->kept[i].id && was_replaced(now[i]->id()));
        if (placed) {
            retaken->clear();
            retaken->reserve(now.size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                ZuvorEntry& e = *now[i];
                if (&e == run->kept[i].entry && !was_replaced(e.id())) {
                    Kept back = run->kept[i];
                    if (e.is_newer_than(run->seen))
                        keep_edit(*run, i, back);
                    if (run->ranks)
                        e.get_priority() = run->ranks[i];
                    put_back_one(back);
                }
                keep_entries_one(e, *retaken);
            }
            return true;
        }
    }
    std::unordered_map<const ZuvorEntry*, bool> live;
    for (int i = 0; i < zuvor->object_count(); ++i)
        if (const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor->object_at(i)))
            if (!was_replaced(e->id()))
                live.emplace(e, e->is_newer_than(run->seen));
    std::vector<Kept> back;
    back.reserve(run->kept.size());
    for (std::size_t i = 0; i < run->kept.size(); ++i) {
        const Kept& k = run->kept[i];
        const auto found = live.find(k.entry);
        if (found == live.end())
            continue;
        back.push_back(k);
        if (found->second)
            keep_edit(*run, i, back.back());
        if (run->ranks)
            k.entry->get_priority() = run->ranks[i];
    }
    put_back(back);
    put_back_cleared(*zuvor, *run, live);
    return false;
}

void ZuvorEntryPasses::keep_tag_edits(WholeRun& run)
{
    // Between slices only edits touch the lists: an untagging takes an id
    // out, a tagging adds one at the end. What the list kept of the one
    // seen in its order stood; the rest of it came after.
    const auto lists = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (auto& cleared : run.cleared) {
        const std::vector<int>& now = cleared.first->reverse_tags();
        std::vector<int>& seen = cleared.second.seen;
        std::vector<int>& held = cleared.second.held;
        std::size_t at = 0;
        std::size_t stood = 0;
        std::vector<char> kept(seen.size(), 0);
        for (; stood < now.size(); ++stood) {
            const auto found = std::find(seen.begin() + static_cast<std::ptrdiff_t>(at), seen.end(), now[stood]);
            if (found == seen.end())
                break;
            at = static_cast<std::size_t>(found - seen.begin());
            kept[at++] = 1;
        }
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (!kept[i])
                held.erase(std::remove(held.begin(), held.end(), seen[i]), held.end());
        for (std::size_t i = stood; i < now.size(); ++i)
            if (!lists(held, now[i]))
                held.push_back(now[i]);
        seen = now;
    }
}

void ZuvorEntryPasses::put_back_cleared(Zuvor& zuvor, WholeRun& run,
                                        const std::unordered_map<const ZuvorEntry*, bool>& live)
{
    if (run.cleared.empty())
        return;
    std::vector<int> all(static_cast<std::size_t>(zuvor.root_entry_count()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    walk_subtrees(zuvor, all, [&run](ZuvorEntry& e) { run.cleared.erase(&e); });
    for (auto it = run.cleared.begin(); it != run.cleared.end();)
        it = live.count(it->first) ? std::next(it) : run.cleared.erase(it);
    keep_tag_edits(run);
    for (const auto& gone : run.cleared)
        gone.first->set_reverse_tags(gone.second.held);
}

void ZuvorEntryPasses::carry_whole()
{
    // The entries keep what the run worked out; what they held before it,
    // with what the edits set, goes back into those a partial run after it
    // takes, as a run at once over the edited data would start from it.
    WholeRun& run = *m_whole;
    const bool amidReads = run.pass == 4 && run.next > 0 && run.next < run.all.size();
    for (std::size_t i = 0; i < run.kept.size(); ++i)
        if (run.kept[i].entry->is_newer_than(run.seen)) {
            keep_edit(run, i, run.kept[i]);
            if (amidReads)
                run.readsMixed.push_back(run.kept[i].entry);
        }
    keep_tag_edits(run);
    run.carried = true;
}

void ZuvorEntryPasses::put_back_carried(const std::vector<int>& positions)
{
    const WholeRun& run = *m_carried;
    for (int at : positions) {
        if (at < 0 || static_cast<std::size_t>(at) + 1 >= run.rootStarts.size())
            continue;
        for (std::size_t i = run.rootStarts[static_cast<std::size_t>(at)];
             i < run.rootStarts[static_cast<std::size_t>(at) + 1]; ++i) {
            const Kept& k = run.kept[i];
            put_back_one(k);
            k.entry->get_priority() = run.assigned[i];
        }
    }
}

bool ZuvorEntryPasses::same_shape_as(const Zuvor& zuvor, const WholeRun& run)
{
    return zuvor.last_shape_change() == run.shape && zuvor.object_count() == run.objects;
}

bool ZuvorEntryPasses::swap_in_carried(Zuvor& zuvor, std::vector<Kept>& ends,
                                       std::unique_ptr<EntryPriority[]>& endRanks)
{
    const WholeRun& run = *m_carried;
    const std::size_t count = run.kept.size();
    ends.reserve(count);
    if (!m_replacedIds.empty() || !same_shape_as(zuvor, run)) {
        keep_entries(zuvor, run.all, ends);
        if (ends.size() != count)
            return false;
        endRanks.reset(new EntryPriority[count]);
        put_back(run.kept);
        for (std::size_t i = 0; i < count; ++i) {
            EntryPriority& priority = ends[i].entry->get_priority();
            endRanks[i] = priority;
            priority = run.ranks[i];
        }
        return true;
    }
    // The entries are those kept, in their order: each is read, put back and
    // given its offsets in one visit (20,000 entries scattered in memory
    // cost more in the visits than in the copies).
    endRanks.reset(new EntryPriority[count]);
    for (std::size_t i = 0; i < count; ++i) {
        prefetch_kept(run.kept, i);
        ZuvorEntry& e = *run.kept[i].entry;
        keep_entries_one(e, ends);
        EntryPriority& priority = e.get_priority();
        endRanks[i] = priority;
        put_back_one(run.kept[i]);
        priority = run.ranks[i];
    }
    return true;
}

void ZuvorEntryPasses::restore_carried()
{
    if (!m_carried)
        return;
    const std::unique_ptr<WholeRun> run = std::move(m_carried);
    // Each entry's own values only: one visit each.
    for (std::size_t i = 0; i < run->kept.size(); ++i) {
        prefetch_kept(run->kept, i);
        put_back_one(run->kept[i]);
        run->kept[i].entry->get_priority() = run->ranks[i];
    }
    m_valid = false;
}

int ZuvorEntryPasses::continue_whole(Zuvor& zuvor, bool& done)
{
    done = false;
    if (!m_whole)
        return ZQErrC_ok;
    if (whole_disturbed(zuvor)) {
        // Stamps alone: the run goes on, and a partial run over what they
        // reach follows it.
        if (!m_whole->keep || zuvor.last_shape_change() != m_whole->shape || zuvor.object_count() != m_whole->objects ||
            zuvor.root_entry_count() != static_cast<int>(m_roots.size()) ||
            !same_values(m_values, zuvor.get_settings().user_values())) {
            // An undo or redo comes at the user's pace: however many land
            // in a run, it starts over in slices.
            if (m_replacedIds.empty())
                ++m_abandoned;
            m_whole->givenWay = true;
            return ZQErrC_ok;
        }
        carry_whole();
    }
    ZQ_CHECK(whole_slice(zuvor, std::max(m_sliceMs / 2.0, std::min<double>(m_sliceMs, ZQStepBudget::left_ms())), done));
    return ZQErrC_ok;
}

int ZuvorEntryPasses::start_whole(Zuvor& zuvor, bool sliced, Clock::time_point begun)
{
    // One that gave way again and again goes at once: edits keep coming
    // between its slices.
    if (!sliced || m_sliceMs <= 0 || m_abandoned >= MaxAbandoned) {
        m_abandoned = 0;
        return run_full(zuvor, true);
    }
    std::vector<Kept> retaken;
    const bool walked = !m_carried && abandon_whole(&zuvor, &retaken);
    restore_carried();
    ZQ_CHECK(begin_whole(zuvor, WholeStart::Priorities | WholeStart::Keep, walked ? &retaken : nullptr));
    // Its first slice takes what the update left of one, and no more than
    // the step has left of its share (taking a result in whole may have
    // spent it), unless that is less than half: then it starts with the
    // next update.
    const double left = std::min<double>(
        m_sliceMs - std::chrono::duration<double, std::milli>(Clock::now() - begun).count(), ZQStepBudget::left_ms());
    bool done = false;
    if (2 * left > m_sliceMs)
        ZQ_CHECK(whole_slice(zuvor, left, done));
    return ZQErrC_ok;
}

bool ZuvorEntryPasses::roots_to_number(int sortOrder, std::vector<char>& taken) const
{
    // A partial run leaves every other subtree as the run before left it:
    // what it changed lies in its own subtrees.
    if (m_numberedRun < 0 || m_runs != m_numberedRun + 1 || m_lastFull || !m_valid || sortOrder != m_numberedSort)
        return false;
    taken.assign(m_roots.size(), 0);
    for (int at : m_lastRoots) {
        if (at < 0 || static_cast<std::size_t>(at) >= taken.size())
            return false;
        taken[static_cast<std::size_t>(at)] = 1;
    }
    return true;
}

void ZuvorEntryPasses::note_numbered(int sortOrder, bool inPart, std::vector<int> tops)
{
    m_numberedRun = m_runs;
    m_numberedSort = sortOrder;
    m_numberedInPart = inPart;
    m_numberedTops = std::move(tops);
}

void ZuvorEntryPasses::note_changed_remaining(const PushInputs& pushing)
{
    // Pass 2 pushes dates along the dependencies with the remaining work
    // that pass 3 of the run before worked out, between entries whose
    // progress that pass 3 left open: where a run changes either, the next
    // run pushes other dates, as a full one would, so those entries count as
    // changed for it.
    for (const auto& before : pushing)
        if (before.first->get_due().get_remaining_calc() != before.second.first ||
            (before.first->duration_pair().orig.percent() < 100.0) != before.second.second)
            m_noted.push_back(before.first->id());
}

void ZuvorEntryPasses::keep_read_states(Zuvor& zuvor, const std::vector<int>& positions,
                                        std::unordered_map<const ZuvorEntry*, int>& into) const
{
    // The lists are transitive: the same ids come again and again, each
    // looked up and placed once. Made on first need: pass 4 calls this for
    // every top-level entry, most of which have no successors.
    std::optional<EntryIdCache> ids;
    std::optional<EntryIdSlots> placed;
    const auto root_of = [&](int id) {
        if (!ids) {
            ids.emplace(zuvor);
            placed.emplace(zuvor);
        }
        const int known = placed->get(id);
        if (known >= 0)
            return known - 1;
        const ZuvorEntry* other = ids->held(id);
        const int at = other ? root_position(*other) : -2;
        placed->set(id, at + 1);
        return at;
    };
    std::vector<int> after;
    walk_subtrees(zuvor, positions, [&](const ZuvorEntry& e) {
        readers_of(e, after);
        if (after.empty())
            return;
        const int own = root_position(e);
        for (int id : after) {
            const int at = root_of(id);
            if (at != -2 && at != own) {
                into[&e] = startable_state(e);
                break;
            }
        }
    });
}

void ZuvorEntryPasses::note_unlisted(Zuvor& zuvor, const std::vector<int>& positions)
{
    walk_subtrees(zuvor, positions, [&](const ZuvorEntry& e) {
        for (int id : e.get_depend().get_full_depend()) {
            const ZuvorEntry* target = zuvor_held_entry(zuvor, id);
            if (!target)
                continue;
            const std::vector<int>& listed = target->get_depend().get_depend_on_this();
            if (!std::binary_search(listed.begin(), listed.end(), e.id()))
                m_unlisted[id].push_back(e.id());
        }
    });
}

void ZuvorEntryPasses::readers_of(const ZuvorEntry& entry, std::vector<int>& into) const
{
    into = entry.get_depend().get_depend_on_this();
    if (m_unlisted.empty())
        return;
    const auto found = m_unlisted.find(entry.id());
    if (found != m_unlisted.end())
        into.insert(into.end(), found->second.begin(), found->second.end());
}

void ZuvorEntryPasses::find_cycles(Zuvor& zuvor)
{
    // Which entry a pass 4 reads first decides what a cycle's entries
    // find of each other: the subtrees of one cycle always run together.
    m_cycleRoots.assign(m_roots.size(), std::vector<int>());
    std::vector<const ZuvorEntry*> nodes;
    EntryIdSlots index(zuvor);
    std::vector<int> all(m_roots.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    // An entry that waits for none has no way on: it is in no cycle, and
    // leaving it out changes neither the others' parts nor their order.
    walk_subtrees(zuvor, all, [&](const ZuvorEntry& e) {
        if (!e.get_depend().get_full_depend().empty()) {
            index.set(e.id(), static_cast<int>(nodes.size()));
            nodes.push_back(&e);
        }
    });
    const int n = static_cast<int>(nodes.size());
    std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
    EntryIdCache ids(zuvor);
    for (int v = 0; v < n; ++v) {
        const std::vector<int>& list = nodes[static_cast<std::size_t>(v)]->get_depend().get_full_depend();
        next[static_cast<std::size_t>(v)].reserve(list.size());
        for (int id : list) {
            const int found = index.get(id);
            if (found >= 0 && ids.held(id))
                next[static_cast<std::size_t>(v)].push_back(found);
        }
    }
    // Strongly connected parts, without recursion.
    std::vector<int> order(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n), 0);
    std::vector<char> onStack(static_cast<std::size_t>(n), 0);
    std::vector<int> stack;
    std::vector<std::pair<int, std::size_t>> calls;
    int counter = 0;
    for (int s = 0; s < n; ++s) {
        if (order[static_cast<std::size_t>(s)] >= 0)
            continue;
        calls.emplace_back(s, 0);
        while (!calls.empty()) {
            const int v = calls.back().first;
            const std::size_t vi = static_cast<std::size_t>(v);
            std::size_t& edge = calls.back().second;
            if (edge == 0 && order[vi] < 0) {
                order[vi] = low[vi] = counter++;
                stack.push_back(v);
                onStack[vi] = 1;
            }
            if (edge < next[vi].size()) {
                const int w = next[vi][edge++];
                const std::size_t wi = static_cast<std::size_t>(w);
                if (order[wi] < 0)
                    calls.emplace_back(w, 0);
                else if (onStack[wi])
                    low[vi] = std::min(low[vi], order[wi]);
                continue;
            }
            if (low[vi] == order[vi] && stack.back() == v) {
                // A part of one entry: no roots to run together.
                stack.pop_back();
                onStack[vi] = 0;
            } else if (low[vi] == order[vi]) {
                std::vector<int> roots;
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[static_cast<std::size_t>(w)] = 0;
                    roots.push_back(root_position(*nodes[static_cast<std::size_t>(w)]));
                } while (w != v);
                std::sort(roots.begin(), roots.end());
                roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
                if (roots.size() > 1)
                    for (int r : roots)
                        if (r >= 0)
                            m_cycleRoots[static_cast<std::size_t>(r)] = roots;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const std::size_t pi = static_cast<std::size_t>(calls.back().first);
                low[pi] = std::min(low[pi], low[vi]);
            }
        }
    }
}

void ZuvorEntryPasses::forget()
{
    // The entries a whole run under way holds may be gone.
    m_whole.reset();
    m_carried.reset();
    m_partialOwed = false;
    m_wasValid = m_valid;
    m_valid = false;
}

void ZuvorEntryPasses::resume(const std::vector<ZuvorEntry*>& changed)
{
    if (!m_wasValid)
        return;
    for (const ZuvorEntry* entry : changed)
        if (entry)
            m_noted.push_back(entry->id());
    m_valid = true;
    m_wasValid = false;
}

int ZuvorEntryPasses::run_update(Zuvor& zuvor, ZQFlags<UpdateRun> run)
{
    const Clock::time_point begun = Clock::now();
    const bool whole = run.has(UpdateRun::Whole);
    const bool sliced = run.has(UpdateRun::Sliced);
    m_partialShare = sliced && m_sliceMs > 0 ? SlicedPartialShare : PartialShare;
    if (m_whole && sliced) {
        bool done = false;
        ZQ_CHECK(continue_whole(zuvor, done));
        if ((m_whole && !m_whole->givenWay) || (done && !m_carried))
            return ZQErrC_ok;
        // It gave way to a change: a new one starts over the data as it is now.
        if (!done)
            return start_whole(zuvor, sliced, begun);
    }
    // Asked for at once: the rest goes now.
    if (m_whole && !whole_disturbed(zuvor)) {
        bool done = false;
        while (!done)
            ZQ_CHECK(whole_slice(zuvor, 0, done));
        if (!whole && !m_carried)
            return ZQErrC_ok;
    }
    abandon_whole(&zuvor);
    // The window's updates: where the step has spent its share, the run waits
    // for the next one (a whole run's slices take what the step has left).
    // The rest of a carried run goes on at once: an edit in between would
    // find its entries' values put back over it.
    if (sliced && !whole && m_sliceMs > 0 && !m_carried && ZQStepBudget::give_way(m_partialJob)) {
        m_partialOwed = true;
        return ZQErrC_ok;
    }
    m_partialOwed = false;
    const ZQStepBudget::Run timed(m_partialJob);
    std::vector<const ZuvorEntry*> seeds;
    if (whole || !m_partial || m_endsUnknown || !changed_entries(zuvor, seeds))
        return start_whole(zuvor, sliced, begun);
    // After a carried run the offsets are worked out over every entry
    // twice before the roots are taken; roots whose offsets moved only add
    // to them, so a run already too large for its seeds goes whole first.
    if (m_carried && !seeds_fit(zuvor, seeds))
        return start_whole(zuvor, sliced, begun);
    const std::map<int, ZQDate> before = zuvor.resource_dates();
    bool partial = false;
    EntryPriority::Moved moved;
    bool tooMuch = false;
    {
        // Judged at the moment of the last full run, the rank offsets first:
        // an entry whose offset moved is changed for the passes.
        const ZQDateNowScope heldNow(m_second);
        // After a run carried on past edits the offsets are worked out from
        // what the entries held before it, against those it ran with.
        std::vector<Kept> ends;
        std::unique_ptr<EntryPriority[]> endRanks;
        if (m_carried && !swap_in_carried(zuvor, ends, endRanks)) {
            ends.clear();
            restore_carried();
            return start_whole(zuvor, sliced, begun);
        }
        ZQ_CHECK(zuvor.priority_orders().assign(zuvor, seeds, &moved));
        if (m_carried) {
            // What moved is told against the offsets the carried run went
            // with. Too much for a part: the whole run follows, from what
            // the entries held before the carried one.
            moved.clear();
            for (std::size_t i = 0; i < ends.size(); ++i) {
                prefetch_kept(ends, i);
                if (ends[i].entry->get_priority().get_priority_order() != endRanks[i].get_priority_order())
                    moved.emplace_back(ends[i].entry, endRanks[i].get_priority_order());
            }
            std::vector<const ZuvorEntry*> reached = seeds;
            for (const auto& m : moved)
                reached.push_back(m.first);
            tooMuch = !seeds_fit(zuvor, reached);
            // An entry it finds unstartable keeps the offset of the run
            // before the carried one. Each entry's own values only: the
            // putting back and the offsets go in one pass.
            if (!tooMuch) {
                m_carried->assigned.reset(new EntryPriority[ends.size()]);
                for (std::size_t i = 0; i < ends.size(); ++i) {
                    prefetch_kept(ends, i);
                    put_back_one(ends[i]);
                    EntryPriority& priority = ends[i].entry->get_priority();
                    m_carried->assigned[i] = priority;
                    const double order = priority.get_priority_order();
                    priority = endRanks[i];
                    priority.set_priority_order(order);
                }
            }
        }
        for (const auto& m : moved)
            seeds.push_back(m.first);
        std::vector<int> roots;
        bool known = true;
        for (const ZuvorEntry* entry : seeds) {
            const int at = entry ? root_position(*entry) : -1;
            known = known && at >= 0;
            roots.push_back(at);
        }
        std::vector<char> taken(m_roots.size(), 0);
        int entries = 0;
        m_kept.clear();
        if (!tooMuch && known && take_roots(zuvor, roots, taken, entries)) {
            m_noted.clear();
            ++m_runs;
            m_lastFull = false;
            m_counter = zq_change_counter(false);
            zuvor.keep_stamps_from_now();
            m_valid = false;
            ZuvorEntryPasses::PushInputs pushing;
            std::map<std::int64_t, Pushes> fresh;
            std::vector<char> kept(taken.size(), 0);
            m_endsOverflow = false;
            // After a carried run it is the rest of that run: one generation
            // decides which entries get the full work, as in a run at once.
            m_generation = m_carried ? m_carried->generation : zuvor_recalc_generation();
            for (m_restarts = 0;; ++m_restarts) {
                std::vector<int> positions, fresher;
                for (std::size_t i = 0; i < taken.size(); ++i)
                    if (taken[i]) {
                        positions.push_back(static_cast<int>(i));
                        if (!kept[i])
                            fresher.push_back(static_cast<int>(i));
                        kept[i] = 1;
                    }
                put_back(m_kept);
                keep_entries(zuvor, fresher, m_kept);
                if (m_carried)
                    put_back_carried(positions);
                note_pushing(zuvor, positions, pushing);
                // What successors elsewhere read of the run's entries, as
                // the last run left it (an edit may have changed it since).
                std::vector<std::pair<const ZuvorEntry*, int>> startable;
                std::vector<int> readers;
                walk_subtrees(zuvor, positions, [&](const ZuvorEntry& e) {
                    readers_of(e, readers);
                    for (int id : readers) {
                        const ZuvorEntry* other = zuvor_held_entry(zuvor, id);
                        const int at = other ? root_position(*other) : -1;
                        if (at >= 0 && !taken[static_cast<std::size_t>(at)]) {
                            const auto read = m_readStates.find(&e);
                            startable.emplace_back(&e, read == m_readStates.end() ? -1 : read->second);
                            break;
                        }
                    }
                });
                fresh.clear();
                ZQ_CHECK(run_roots(zuvor, positions, m_generation, &taken, fresh));
                if (m_datesUnknown)
                    break;
                std::vector<int> more = m_datesReached;
                roots_reached_anew(zuvor, taken, fresh, startable, more);
                if (more.empty()) {
                    partial = true;
                    m_lastRoots = positions;
                    break;
                }
                if (m_restarts >= MaxRestarts || !take_roots(zuvor, more, taken, entries))
                    break;
            }
            if (!partial)
                put_back(m_kept);
            if (partial) {
                // The run's walks wrote down what their pushes set going in
                // the rest, as before.
                for (auto it = m_pushes.begin(); it != m_pushes.end();) {
                    if (taken[static_cast<std::size_t>(group_root(it->first))])
                        it = m_pushes.erase(it);
                    else
                        ++it;
                }
                for (auto& group : fresh)
                    m_pushes[group.first].swap(group.second);
                for (const EntryDuePass::Node& node : m_freshDates)
                    m_dates[node.entry] = node;
                m_freshDates.clear();
                note_changed_remaining(pushing);
                keep_read_states(zuvor, m_lastRoots, m_readStates);
                m_endsUnknown = m_endsOverflow;
                m_valid = true;
            }
        }
    }
    // Too much to look at, or the other roots' pass 5 read the table as it was.
    if (partial && zuvor.resource_dates() != before)
        put_back(m_kept);
    const bool full = !partial || zuvor.resource_dates() != before;
    m_kept.clear();
    if (!full) {
        m_carried.reset();
        return ZQErrC_ok;
    }
    // The full run starts from the offsets of the run before, as one at once
    // would: an entry it finds unstartable keeps its offset, and the one
    // worked out against the held moment is not that.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        it->first->get_priority().set_priority_order(it->second);
    return start_whole(zuvor, sliced, begun);
}

int ZuvorEntryPasses::run_roots(Zuvor& zuvor, const std::vector<int>& positions, int generation,
                                const std::vector<char>* inRun, std::map<std::int64_t, Pushes>& fresh)
{
    if (positions.empty())
        return ZQErrC_ok;
    const auto in = [inRun](int root) {
        return root >= 0 && static_cast<std::size_t>(root) < inRun->size() && (*inRun)[static_cast<std::size_t>(root)];
    };
    EntryPushGate gate(*this, inRun);
    const EntryEndPass::Apart endsApart;
    // The pushes the rest of the forest made into the run, again, in the
    // place of the walk where they were made; those the run itself makes
    // come from its own walk.
    const auto replay = [&](std::int64_t key, const Pushes& old) {
        bool into = false;
        for (const EntryPushGate::Push& push : old)
            into = into || (!in(push.senderRoot) && in(push.receiverRoot));
        if (!into)
            return;
        Pushes& now = fresh[key];
        now.clear();
        gate.record_into(&now, &old, &zuvor);
        gate.replay_walk();
        gate.record_into(nullptr);
    };
    Pushes made;
    // Each root's pass 3 records its own dates; pass 5 of every root reads
    // their merge, which is whole once the last root's pass 3 is done.
    zuvor.clear_resource_dates();
    for (int pass = 0; pass <= 5; ++pass) {
        if (pass == 2) {
            ZQ_CHECK(push_dates(zuvor, positions, inRun));
            continue;
        }
        auto old = inRun ? m_pushes.lower_bound(group_key(pass, 0)) : m_pushes.end();
        const auto end = inRun ? m_pushes.lower_bound(group_key(pass + 1, 0)) : m_pushes.end();
        const auto replay_before = [&](int root) {
            for (; old != end && group_root(old->first) < root; ++old)
                if (!in(group_root(old->first)))
                    replay(old->first, old->second);
            if (old != end && group_root(old->first) == root)
                ++old;
        };
        for (int i : positions) {
            if (i < 0 || i >= zuvor.root_entry_count())
                continue;
            if (inRun)
                replay_before(i);
            // A failing root does not keep the others from their passes.
            const auto was = inRun ? m_pushes.find(group_key(pass, i)) : m_pushes.end();
            gate.record_into(&made, was == m_pushes.end() ? nullptr : &was->second, &zuvor);
            if (ZuvorEntry* root = zuvor.get_root_entry(i))
                (void)root->recalculate(pass, zuvor, generation);
            gate.record_into(nullptr);
            if (!made.empty()) {
                fresh[group_key(pass, i)].swap(made);
                made.clear();
            }
            if (pass == 3) {
                m_rootDates[static_cast<std::size_t>(i)] = zuvor.resource_dates();
                zuvor.clear_resource_dates();
                if (i == positions.back())
                    merge_resource_dates(zuvor);
            }
        }
        if (inRun)
            replay_before(std::numeric_limits<int>::max());
        if (pass == 4)
            push_ends(zuvor, positions, inRun, fresh);
    }
    return ZQErrC_ok;
}

void ZuvorEntryPasses::push_ends(Zuvor& zuvor, const std::vector<int>& positions, const std::vector<char>* inRun,
                                 std::map<std::int64_t, Pushes>& fresh)
{
    const auto in = [inRun](int root) {
        return !inRun ||
               (root >= 0 && static_cast<std::size_t>(root) < inRun->size() && (*inRun)[static_cast<std::size_t>(root)]);
    };
    // The ends the rest of the forest handed into the run, as recorded.
    std::vector<EntryEndPass::Incoming> incoming;
    std::vector<std::pair<std::int64_t, std::size_t>> from;
    const auto last = m_pushes.lower_bound(group_key(EndsGroup + 1, 0));
    for (auto it = inRun ? m_pushes.lower_bound(group_key(EndsGroup, 0)) : last; it != last; ++it) {
        if (in(group_root(it->first)))
            continue;
        for (std::size_t k = 0; k < it->second.size(); ++k) {
            const EntryPushGate::Push& push = it->second[k];
            if (!in(push.senderRoot) && in(push.receiverRoot)) {
                incoming.push_back(EntryEndPass::Incoming{push.receiver, push.date, push.source, push.number});
                from.emplace_back(it->first, k);
            }
        }
    }
    std::vector<Pushes> made(incoming.size());
    // Of the ends one root's pushes hand from one subtree to a receiver, only
    // the latest counts (where it came first in a push, or from a lower id
    // than before in it): what the receiver comes to and takes it from is
    // the same. The pass hands the latest ends on first.
    // Keyed by group, sending subtree and receiver, in a table of its own:
    // there are as many hand-overs as ids in the lists.
    struct Slot
    {
        int group = -2;
        int senderRoot = 0;
        int receiver = 0;
        ZQDate date;
        std::uint64_t place = 0;
        int source = 0;
    };
    std::vector<Slot> cells(1024);
    std::size_t used = 0;
    const std::size_t cap = std::max<std::size_t>(MinEndRecord, EndRecordPerObject * zuvor.object_count());
    const auto find = [](std::vector<Slot>& table, int group, int senderRoot, int receiver) -> Slot& {
        // Receivers and roots along a chain grow together: the key is mixed
        // whole, or the probes run into each other.
        std::uint64_t h = static_cast<std::uint32_t>(receiver) * 0x9e3779b97f4a7c15ull;
        h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(group)) << 32 |
             static_cast<std::uint32_t>(senderRoot);
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        h ^= h >> 31;
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& at = table[i];
            if (at.group == -2 || (at.group == group && at.senderRoot == senderRoot && at.receiver == receiver))
                return at;
        }
    };
    const auto slot_of = [&](int group, int senderRoot, int receiver) -> Slot& {
        if (2 * (used + 1) > cells.size()) {
            std::vector<Slot> bigger(cells.size() * 2);
            for (const Slot& old : cells)
                if (old.group != -2)
                    find(bigger, old.group, old.senderRoot, old.receiver) = old;
            cells.swap(bigger);
        }
        return find(cells, group, senderRoot, receiver);
    };
    const bool told = EntryEndPass::run_roots(
        zuvor, positions, incoming, [this](const ZuvorEntry& e) { return root_position(e); },
        [&](int k, const EntryPushGate::Push& push) {
            const int group = k < 0 ? EntryEndPass::place_root(push.number)
                                    : group_root(from[static_cast<std::size_t>(k)].first);
            Slot& kept = slot_of(group, push.senderRoot, push.receiver->id());
            if (kept.group == -2 && used >= cap) {
                m_endsOverflow = true;
                return false;
            }
            if (kept.group == -2) {
                kept.group = group;
                kept.senderRoot = push.senderRoot;
                kept.receiver = push.receiver->id();
                kept.date = push.date;
                ++used;
            } else if (push.date != kept.date || (push.number == kept.place && push.source >= kept.source)) {
                return true;
            }
            kept.place = push.number;
            kept.source = push.source;
            (k < 0 ? fresh[group_key(EndsGroup, group)] : made[static_cast<std::size_t>(k)]).push_back(push);
            return true;
        },
        cap);
    m_endsOverflow = m_endsOverflow || !told;
    if (m_endsOverflow) {
        // A record that large costs more than the partial runs it serves.
        fresh.erase(fresh.lower_bound(group_key(EndsGroup, 0)), fresh.lower_bound(group_key(EndsGroup + 1, 0)));
        return;
    }
    // A group of the run's own holds what its pushes set going on in the
    // rest, from one entry there to another: that stands as recorded, or
    // what the run hands the rest differs from the record and the run
    // starts over with the subtrees it reaches.
    if (inRun)
        for (auto it = m_pushes.lower_bound(group_key(EndsGroup, 0)); it != last; ++it) {
            if (!in(group_root(it->first)))
                continue;
            Pushes* now = nullptr;
            for (const EntryPushGate::Push& push : it->second)
                if (!in(push.senderRoot)) {
                    if (!now)
                        now = &fresh[it->first];
                    now->push_back(push);
                }
        }
    // A group of the rest that handed ends in stands as recorded, with what
    // each of them set going in the run after it.
    for (std::size_t k = 0; k < from.size();) {
        const std::int64_t key = from[k].first;
        const Pushes& old = m_pushes.find(key)->second;
        Pushes& now = fresh[key];
        now.clear();
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (in(old[i].senderRoot))
                continue;
            now.push_back(old[i]);
            if (k < from.size() && from[k].first == key && from[k].second == i) {
                now.insert(now.end(), made[k].begin(), made[k].end());
                ++k;
            }
        }
    }
}

void ZuvorEntryPasses::take_dates(std::vector<EntryDuePass::Node>& nodes)
{
    m_freshDates.swap(nodes);
    m_datesReached.clear();
    m_datesUnknown = false;
    for (const EntryDuePass::Node& node : m_freshDates)
        EntryDuePass::write(node);
}

int ZuvorEntryPasses::push_dates(Zuvor& zuvor, const std::vector<int>& positions, const std::vector<char>* inRun)
{
    m_freshDates.clear();
    m_datesReached.clear();
    m_datesUnknown = false;
    std::vector<std::pair<ZuvorEntry*, std::int64_t>> leaves;
    EntryDuePass::collect_leaves(zuvor, positions, leaves);
    // Of each entry the pass reaches: whether it is in the run, and what the
    // record keeps of it. Each is asked for up to three times; its walk to
    // the top and its record are looked up once.
    struct Place {
        bool in = true;
        const EntryDuePass::Node* kept = nullptr;
    };
    std::unordered_map<const ZuvorEntry*, Place> places;
    const auto place_of = [&](const ZuvorEntry& e, const EntryDuePass::Node* kept) -> const Place& {
        const auto [at, added] = places.try_emplace(&e);
        if (added) {
            const int root = root_position(e);
            at->second.in =
                root >= 0 && static_cast<std::size_t>(root) < inRun->size() && (*inRun)[static_cast<std::size_t>(root)];
            if (!kept) {
                const auto found = m_dates.find(&e);
                kept = found == m_dates.end() ? nullptr : &found->second;
            }
            at->second.kept = kept;
        }
        return at->second;
    };
    const auto in = [&](const ZuvorEntry& e) { return !inRun || place_of(e, nullptr).in; };
    // Only the groups linked to the run's entries can come out otherwise:
    // those of their records (what they were linked to at the last run),
    // and those of the rest's entries that the pass reaches. The rest's
    // leaves of those groups push as they did; a group reached that was not
    // taken sends the pass round again with its leaves.
    std::vector<char> linked;
    bool all = false;
    const auto link = [&](const EntryDuePass::Node& kept) {
        const int group = date_group(kept.group);
        if (group < 0) {
            const bool added = !all;
            all = true;
            return added;
        }
        if (static_cast<std::size_t>(group) >= linked.size())
            linked.resize(static_cast<std::size_t>(group) + 1, 0);
        const bool added = !linked[static_cast<std::size_t>(group)];
        linked[static_cast<std::size_t>(group)] = 1;
        return added;
    };
    const auto is_linked = [&](const EntryDuePass::Node& kept) {
        const int group = date_group(kept.group);
        return all || group < 0 ||
               (static_cast<std::size_t>(group) < linked.size() && linked[static_cast<std::size_t>(group)]);
    };
    if (inRun)
        walk_subtrees(zuvor, positions, [&](const ZuvorEntry& e) {
            const auto found = m_dates.find(&e);
            if (found != m_dates.end())
                link(found->second);
        });
    const auto read = [&](ZuvorEntry& e, EntryDuePass::Inputs& inputs) {
        if (in(e)) {
            inputs = EntryDuePass::inputs_of(e);
            return true;
        }
        const EntryDuePass::Node* kept = place_of(e, nullptr).kept;
        if (!kept)
            return false;
        inputs = kept->in;
        return true;
    };
    const std::size_t own = leaves.size();
    bool known = true;
    for (bool more = true; more;) {
        more = false;
        leaves.resize(own);
        if (inRun)
            for (const auto& kept : m_dates)
                if (kept.second.position >= 0 && is_linked(kept.second) && !place_of(*kept.first, &kept.second).in)
                    leaves.emplace_back(kept.second.entry, kept.second.position);
        known = EntryDuePass::run(zuvor, leaves, read, m_freshDates);
        if (!known || !inRun)
            break;
        for (const EntryDuePass::Node& node : m_freshDates)
            if (const EntryDuePass::Node* kept = place_of(*node.entry, nullptr).kept)
                more = link(*kept) || more;
    }
    if (!known) {
        m_datesUnknown = true;
        m_freshDates.clear();
        return ZQErrC_ok;
    }
    if (inRun) {
        std::vector<const EntryDuePass::Node*> kept;
        kept.reserve(m_freshDates.size());
        for (const EntryDuePass::Node& node : m_freshDates)
            kept.push_back(place_of(*node.entry, nullptr).kept);
        join_date_groups(m_freshDates, kept);
    }
    // The run's own nodes stay for its record; the rest's are told apart
    // here, where their places are known, and not looked up again.
    std::size_t owned = 0;
    for (std::size_t i = 0; i < m_freshDates.size(); ++i) {
        const EntryDuePass::Node& node = m_freshDates[i];
        if (in(*node.entry)) {
            EntryDuePass::write(node);
            if (owned != i)
                m_freshDates[owned] = std::move(m_freshDates[i]);
            ++owned;
            continue;
        }
        const EntryDuePass::Node* kept = place_of(*node.entry, nullptr).kept;
        if (!kept || kept->out != node.out) {
            const int root = root_position(*node.entry);
            if (root < 0)
                m_datesUnknown = true;
            else
                m_datesReached.push_back(root);
        }
    }
    m_freshDates.erase(m_freshDates.begin() + static_cast<std::ptrdiff_t>(owned), m_freshDates.end());
    return ZQErrC_ok;
}

int ZuvorEntryPasses::date_group(int group)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_dateGroups.size())
        return -1;
    std::size_t at = static_cast<std::size_t>(group);
    while (m_dateGroups[at] != static_cast<int>(at)) {
        m_dateGroups[at] = m_dateGroups[static_cast<std::size_t>(m_dateGroups[at])];
        at = static_cast<std::size_t>(m_dateGroups[at]);
    }
    return static_cast<int>(at);
}

void ZuvorEntryPasses::restart_date_groups(const std::vector<EntryDuePass::Node>& nodes)
{
    int groups = 0;
    for (const EntryDuePass::Node& node : nodes)
        groups = std::max(groups, node.group + 1);
    m_dateGroups.resize(static_cast<std::size_t>(groups));
    for (int i = 0; i < groups; ++i)
        m_dateGroups[static_cast<std::size_t>(i)] = i;
}

void ZuvorEntryPasses::join_date_groups(std::vector<EntryDuePass::Node>& nodes,
                                        const std::vector<const EntryDuePass::Node*>& kept)
{
    // Per group of the pass, the record's group its nodes' records join in.
    std::vector<int> joined;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int group = nodes[i].group;
        if (group < 0)
            continue;
        if (static_cast<std::size_t>(group) >= joined.size())
            joined.resize(static_cast<std::size_t>(group) + 1, -1);
        const int was = kept[i] ? date_group(kept[i]->group) : -1;
        if (was < 0)
            continue;
        int& to = joined[static_cast<std::size_t>(group)];
        const int now = to < 0 ? was : date_group(to);
        to = std::min(now, was);
        m_dateGroups[static_cast<std::size_t>(std::max(now, was))] = to;
    }
    for (int& to : joined)
        if (to < 0) {
            to = static_cast<int>(m_dateGroups.size());
            m_dateGroups.push_back(to);
        }
    for (EntryDuePass::Node& node : nodes)
        if (node.group >= 0)
            node.group = date_group(joined[static_cast<std::size_t>(node.group)]);
}

void ZuvorEntryPasses::roots_reached_anew(Zuvor& zuvor, const std::vector<char>& inRun, const std::map<std::int64_t, Pushes>& fresh,
                                          const std::vector<std::pair<const ZuvorEntry*, int>>& startable,
                                          std::vector<int>& more) const
{
    const auto in = [&inRun](int root) {
        return root >= 0 && static_cast<std::size_t>(root) < inRun.size() && inRun[static_cast<std::size_t>(root)];
    };
    // The pushes out of the run, in order, against those of the record.
    const auto outwards = [&](const Pushes* pushes) {
        std::vector<const EntryPushGate::Push*> out;
        if (pushes)
            for (const EntryPushGate::Push& push : *pushes)
                if (in(push.senderRoot) && !in(push.receiverRoot))
                    out.push_back(&push);
        return out;
    };
    const auto compare = [&](const Pushes* was, const Pushes* now) {
        const std::vector<const EntryPushGate::Push*> a = outwards(was);
        const std::vector<const EntryPushGate::Push*> b = outwards(now);
        std::size_t same = 0;
        while (same < a.size() && same < b.size() && a[same]->same_as(*b[same]))
            ++same;
        for (std::size_t i = same; i < a.size(); ++i)
            more.push_back(a[i]->receiverRoot);
        for (std::size_t i = same; i < b.size(); ++i)
            more.push_back(b[i]->receiverRoot);
    };
    for (const auto& group : fresh) {
        const auto was = m_pushes.find(group.first);
        compare(was == m_pushes.end() ? nullptr : &was->second, &group.second);
    }
    for (const auto& group : m_pushes)
        if (in(group_root(group.first)) && !fresh.count(group.first))
            compare(&group.second, nullptr);
    std::vector<int> readers;
    for (const auto& entry : startable)
        if (startable_state(*entry.first) != entry.second) {
            readers_of(*entry.first, readers);
            for (int id : readers) {
                const ZuvorEntry* other = zuvor_held_entry(zuvor, id);
                const int at = other ? root_position(*other) : -1;
                if (at >= 0 && !in(at))
                    more.push_back(at);
            }
        }
}
bool ZuvorEntryPasses::changed_entries(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds)
{
    seeds.clear();
    if (!m_valid || zuvor.object_count() != m_objectCount ||
        zuvor.root_entry_count() != static_cast<int>(m_roots.size()) ||
        !same_values(m_values, zuvor.get_settings().user_values()))
        return false;
    // Everything that depends on the clock waits at most this long.
    const ZQDateNowScope now;
    if (now.second() - m_second >= FullEvery || now.second() < m_second)
        return false;
    std::vector<ZQDBObject*> changed;
    if (zuvor.last_shape_change() != m_structure || zuvor.is_newer_than(m_counter) || !m_replacedIds.empty() ||
        !zuvor.objects_changed_since(m_counter, changed)) {
        if (!changed_in_place(zuvor, seeds))
            return false;
    } else {
        for (ZQDBObject* object : changed) {
            // Resources, time types and whatever else the passes read of the
            // zuvor: a change there reaches every entry.
            const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(object);
            if (!entry || entry->state() == 'D')
                return false;
            seeds.push_back(entry);
        }
    }
    for (int id : m_noted) {
        const ZuvorEntry* entry = zuvor_held_entry(zuvor, id);
        if (!entry)
            return false;
        seeds.push_back(entry);
    }
    // The running session's time grows without a stamp.
    if (const ZuvorEntry* session = zuvor.get_session_entry())
        seeds.push_back(session);
    return true;
}

void ZuvorEntryPasses::note_replaced(const ZQDBObject& old)
{
    m_replacedIds.push_back(old.id());
    m_replaced.push_back(Replaced{&old, old.parent_id(), old.state() != 'D', old.container_tag()});
}

void ZuvorEntryPasses::forget_replaced()
{
    m_replacedIds.clear();
    m_replaced.clear();
    m_stepShape = -1;
}

void ZuvorEntryPasses::note_step_begins(const Zuvor& zuvor)
{
    // The shape the records stand for: the last run's, or that the steps
    // before this one left.
    m_stepStood = m_valid && (m_replacedIds.empty() ? zuvor.last_shape_change() == m_structure
                                                    : m_stepShape >= 0 && zuvor.last_shape_change() == m_stepShape);
    m_stepShape = -1;
}

void ZuvorEntryPasses::note_step_ended(const Zuvor& zuvor)
{
    // The step's own read of the zuvor's record stamps the shape.
    m_stepShape = std::exchange(m_stepStood, false) ? zuvor.last_shape_change() : -1;
}

namespace {

// Each entry of the tree, top-level entries in order and each before its
// children, with its id and number of children (a missing child as none).
// The walk is bound by memory: it asks for the children ahead.
template <typename Visit>
bool walk_shape_of(const ZuvorEntry* root, Visit visit)
{
    if (!visit(root ? root->id() : -1, root ? root->child_count() : 0))
        return false;
    // The entries whose children are being visited, and the next child of each.
    std::vector<std::pair<const ZuvorEntry*, int>> walk;
    if (root && root->child_count() > 0)
        walk.emplace_back(root, 0);
    while (!walk.empty()) {
        const ZuvorEntry* parent = walk.back().first;
        const int c = walk.back().second++;
        if (c >= parent->child_count()) {
            walk.pop_back();
            continue;
        }
        parent->prefetch_children_after(c);
        const ZuvorEntry* e = parent->get_child(c);
        const int children = e ? e->child_count() : 0;
        if (!visit(e ? e->id() : -1, children))
            return false;
        if (children > 0)
            walk.emplace_back(e, 0);
    }
    return true;
}

// The checks by place walk the object list, bound by memory: they ask for
// the object eight ahead and for its data four ahead.
void ask_ahead(const Zuvor& zuvor, int i)
{
    const int count = zuvor.object_count();
    if (i + 8 < count)
        __builtin_prefetch(zuvor.object_at(i + 8));
    if (i + 4 < count)
        if (const ZQDBObject* next = zuvor.object_at(i + 4))
            next->prefetch_data();
}

template <typename Visit>
bool walk_shape(Zuvor& zuvor, Visit visit)
{
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        if (!walk_shape_of(zuvor.get_root_entry(i), visit))
            return false;
    return true;
}

} // namespace

void ZuvorEntryPasses::note_shape(Zuvor& zuvor, int position)
{
    if (position >= zuvor.root_entry_count())
        return;
    (void)walk_shape_of(zuvor.get_root_entry(position), [this](int id, int children) {
        m_shape.push_back(id);
        m_shape.push_back(children);
        return true;
    });
}

void ZuvorEntryPasses::note_objects(Zuvor& zuvor)
{
    const int count = zuvor.object_count();
    m_objects.resize(static_cast<std::size_t>(count));
    m_entries.resize(static_cast<std::size_t>(count));
    m_objectIds.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        m_objects[static_cast<std::size_t>(i)] = o;
        m_entries[static_cast<std::size_t>(i)] = dynamic_cast<const ZuvorEntry*>(o);
        m_objectIds[static_cast<std::size_t>(i)] = o ? o->id() : -1;
    }
    m_objectsRevision = zuvor.object_revision();
}

bool ZuvorEntryPasses::same_shape(Zuvor& zuvor) const
{
    std::size_t at = 0;
    return walk_shape(zuvor,
                      [&](int id, int children) {
                          if (at + 1 >= m_shape.size() || m_shape[at] != id || m_shape[at + 1] != children)
                              return false;
                          at += 2;
                          return true;
                      }) &&
           at == m_shape.size();
}

bool ZuvorEntryPasses::put_by_steps(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds,
                                    std::vector<std::size_t>& others,
                                    std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved)
{
    // Places kept: an object put in place of another takes its place in
    // the list without a new revision; anything else gives one.
    std::vector<ZQDBObject*> stamped;
    if (m_stepShape < 0 || zuvor.last_shape_change() != m_stepShape || zuvor.object_revision() != m_objectsRevision ||
        m_replaced.size() != m_replacedIds.size() || !zuvor.objects_changed_since(m_counter, stamped))
        return false;
    // The last run's objects wanted: those stamped since (-1) and the old
    // ones put in place (their records, by address: they are gone).
    using Wanted = std::pair<const ZQDBObject*, int>;
    std::vector<Wanted> wanted;
    for (std::size_t r = 0; r < m_replaced.size(); ++r)
        wanted.emplace_back(m_replaced[r].old, static_cast<int>(r));
    for (const ZQDBObject* o : stamped)
        wanted.emplace_back(o, -1);
    std::sort(wanted.begin(), wanted.end());
    std::vector<const ZuvorEntry*> found;
    std::vector<std::size_t> places;
    std::unordered_map<const ZuvorEntry*, ZuvorEntry*> put;
    std::vector<int> putIds;
    const int count = zuvor.object_count();
    for (int i = 1; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const ZQDBObject* was = m_objects[at];
        const auto hit = std::lower_bound(wanted.begin(), wanted.end(), Wanted(was, -1));
        if (hit == wanted.end() || hit->first != was)
            continue;
        ZQDBObject* o = zuvor.object_at(i);
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(o);
        if (!entry || entry->state() == 'D' || o->id() != m_objectIds[at])
            return false;
        // Several steps may put objects in one place: the first record is
        // of the object the last run saw there.
        const auto record =
            std::find_if(hit, wanted.end(), [was](const Wanted& w) { return w.first != was || w.second >= 0; });
        if (record == wanted.end() || record->first != was) {
            if (o != was)
                return false;
        } else {
            // The tree keeps its shape where the object kept its parent,
            // its container and its life: the relink puts it where the old
            // one was.
            const Replaced& old = m_replaced[static_cast<std::size_t>(record->second)];
            if (o == was || !m_entries[at] || !old.live || old.parentId != o->parent_id() ||
                old.tag != o->container_tag())
                return false;
            places.push_back(at);
            put.emplace(m_entries[at], entry);
            putIds.push_back(o->id());
        }
        found.push_back(entry);
    }
    // Every object put in place found so, and every stamped one found or
    // one of those.
    std::vector<int> replaced = m_replacedIds;
    std::sort(replaced.begin(), replaced.end());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    std::sort(putIds.begin(), putIds.end());
    if (putIds != replaced)
        return false;
    for (const ZQDBObject* o : stamped)
        if (!std::binary_search(putIds.begin(), putIds.end(), o->id()) &&
            std::find(found.begin(), found.end(), o) == found.end())
            return false;
    seeds.insert(seeds.end(), found.begin(), found.end());
    others.insert(others.end(), places.begin(), places.end());
    moved.insert(put.begin(), put.end());
    return true;
}

bool ZuvorEntryPasses::put_by_walk(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds,
                                   std::vector<std::size_t>& others,
                                   std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved)
{
    if (!same_shape(zuvor))
        return false;
    std::vector<int> replaced = m_replacedIds;
    std::sort(replaced.begin(), replaced.end());
    const int count = zuvor.object_count();
    for (int i = 1; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        ask_ahead(zuvor, i);
        ZQDBObject* o = zuvor.object_at(i);
        if (!o || o->id() != m_objectIds[at])
            return false;
        // An object put in the place of another may sit where the old one was.
        const bool put = o != m_objects[at] || std::binary_search(replaced.begin(), replaced.end(), o->id());
        if (put)
            others.push_back(at);
        if (!put && !o->is_newer_than(m_counter))
            continue;
        ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(o);
        if (!entry || entry->state() == 'D' || (put && !m_entries[at]))
            return false;
        seeds.push_back(entry);
        if (put)
            moved.emplace(m_entries[at], entry);
    }
    return true;
}

bool ZuvorEntryPasses::changed_in_place(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds)
{
    // The zuvor's own record: only the stamp an undo or redo left, which
    // read the planner's part back the same.
    if (zuvor.is_newer_than(m_counter) && (zuvor.last_update() != m_ownKept.second || m_ownKept.first > m_counter))
        return false;
    const int count = zuvor.object_count();
    if (m_objects.size() != static_cast<std::size_t>(count))
        return false;
    std::unordered_map<const ZuvorEntry*, ZuvorEntry*> moved;
    // Where an object was put: only there the record's objects change.
    std::vector<std::size_t> others;
    if (!put_by_steps(zuvor, seeds, others, moved) && !put_by_walk(zuvor, seeds, others, moved))
        return false;
    if (!moved.empty()) {
        move_records(moved);
        // An entry an old one tagged lists it still; a full run's first
        // pass clears those lists. An entry that tags a new one is what
        // fills the new one's list again (it comes without it).
        std::vector<int> put;
        for (const auto& m : moved)
            put.push_back(m.second->id());
        std::sort(put.begin(), put.end());
        const auto lists_put = [&put](const std::vector<int>& ids) {
            for (int id : ids)
                if (std::binary_search(put.begin(), put.end(), id))
                    return true;
            return false;
        };
        // A moved one is gone: it is not read (the moved ones are those at
        // the places of others). Then the lists, which sit in the entry,
        // before its state, which does not; the walk asks for the lists ahead.
        std::vector<std::size_t> gone = others;
        std::sort(gone.begin(), gone.end());
        auto nextGone = gone.begin();
        for (int i = 1; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            if (i + 8 < count && !std::binary_search(gone.begin(), gone.end(), at + 8))
                if (const ZuvorEntry* later = m_entries[at + 8]) {
                    __builtin_prefetch(&later->reverse_tags());
                    __builtin_prefetch(&later->tags());
                }
            if (nextGone != gone.end() && *nextGone == at) {
                ++nextGone;
                continue;
            }
            const ZuvorEntry* e = m_entries[at];
            if (e && (lists_put(e->reverse_tags()) || lists_put(e->tags())) && e->state() != 'D')
                seeds.push_back(e);
        }
    }
    for (std::size_t at : others) {
        m_objects[at] = zuvor.object_at(static_cast<int>(at));
        m_entries[at] = dynamic_cast<const ZuvorEntry*>(m_objects[at]);
    }
    forget_replaced();
    m_objectsRevision = zuvor.object_revision();
    m_structure = zuvor.last_shape_change();
    return true;
}

void ZuvorEntryPasses::move_records(const std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved)
{
    // The old objects are gone: their addresses are keys only.
    const auto to = [&moved](const ZuvorEntry* e) -> ZuvorEntry* {
        const auto found = moved.find(e);
        return found == moved.end() ? const_cast<ZuvorEntry*>(e) : found->second;
    };
    m_rootIndex.clear();
    for (std::size_t i = 0; i < m_roots.size(); ++i) {
        m_roots[i] = to(m_roots[i]);
        m_rootIndex.emplace(m_roots[i], static_cast<int>(i));
    }
    std::unordered_map<const ZuvorEntry*, EntryDuePass::Node> dates;
    dates.reserve(m_dates.size());
    for (auto& kept : m_dates) {
        kept.second.entry = to(kept.second.entry);
        dates.emplace(to(kept.first), kept.second);
    }
    m_dates.swap(dates);
    std::unordered_map<const ZuvorEntry*, int> states;
    states.reserve(m_readStates.size());
    for (const auto& kept : m_readStates)
        states.emplace(to(kept.first), kept.second);
    m_readStates.swap(states);
    for (auto& group : m_pushes)
        for (EntryPushGate::Push& push : group.second) {
            push.sender = to(push.sender);
            push.receiver = to(push.receiver);
        }
}

bool ZuvorEntryPasses::seeds_fit(Zuvor& zuvor, const std::vector<const ZuvorEntry*>& seeds)
{
    std::vector<int> roots;
    for (const ZuvorEntry* entry : seeds) {
        const int at = entry ? root_position(*entry) : -1;
        if (at < 0)
            return false;
        roots.push_back(at);
    }
    std::vector<char> taken(m_roots.size(), 0);
    int entries = 0;
    return take_roots(zuvor, roots, taken, entries);
}

bool ZuvorEntryPasses::take_roots(Zuvor& zuvor, const std::vector<int>& roots, std::vector<char>& taken, int& entries)
{
    std::vector<int> queue;
    bool known = true;
    const auto take = [&](int at) {
        if (at < 0 || static_cast<std::size_t>(at) >= taken.size()) {
            known = false;
            return;
        }
        if (!taken[static_cast<std::size_t>(at)]) {
            taken[static_cast<std::size_t>(at)] = 1;
            queue.push_back(at);
        }
    };
    for (int at : roots)
        take(at);
    const int limit = std::max(1, zuvor.object_count() / m_partialShare);
    std::vector<const ZuvorEntry*> walk;
    // A push of the run into the rest goes on there as recorded, unless it
    // comes back into the run in the middle of a walk: then the subtree it
    // came back from runs too.
    const auto back_into_run = [&]() {
        for (const auto& group : m_pushes)
            if (taken[static_cast<std::size_t>(group_root(group.first))])
                for (const EntryPushGate::Push& push : group.second)
                    if (push.senderRoot >= 0 && push.receiverRoot >= 0 &&
                        !taken[static_cast<std::size_t>(push.senderRoot)] &&
                        taken[static_cast<std::size_t>(push.receiverRoot)])
                        take(push.senderRoot);
    };
    for (std::size_t next = 0; known && (next < queue.size() || (back_into_run(), next < queue.size())); ++next) {
        const int root = queue[next];
        // The subtrees of one cycle run together.
        for (int at : m_cycleRoots[static_cast<std::size_t>(root)])
            take(at);
        // Tags as the last run saw them and as they are now, and who tags it.
        walk.assign(1, m_roots[static_cast<std::size_t>(root)]);
        while (!walk.empty() && known) {
            const ZuvorEntry* e = walk.back();
            walk.pop_back();
            if (!e)
                continue;
            if (++entries > limit)
                return false;
            const auto follow = [&](int id) {
                if (const ZuvorEntry* other = zuvor_held_entry(zuvor, id))
                    take(root_position(*other));
            };
            for (int id : e->tags())
                follow(id);
            for (int id : e->reverse_tags())
                follow(id);
            for (const ZQDBObjectLink& link : e->links())
                if (link.m_tag == ZQDEntryTagLink)
                    follow(link.m_id.m_id);
            for (int i = 0; i < e->child_count(); ++i)
                walk.push_back(e->get_child(i));
        }
    }
    return known;
}

int ZuvorEntryPasses::root_position(const ZuvorEntry& entry) const
{
    const ZuvorEntry* top = &entry;
    // A parent chain longer than there are objects is no tree.
    for (int depth = 0; depth <= m_objectCount && top->parent_entry(); ++depth)
        top = top->parent_entry();
    const auto found = m_rootIndex.find(top);
    return found == m_rootIndex.end() ? -1 : found->second;
}

void ZuvorEntryPasses::keep_entries_one(ZuvorEntry& e, std::vector<Kept>& kept)
{
    kept.push_back(Kept{&e, e.start_pair(), e.due_pair(), e.time_pair(), e.duration_pair(), e.priority_pair(),
                        e.get_plan().get_must_start(), e.get_due().total_progress(), e.get_spent().get_time_spent(),
                        e.get_plan().is_planned(), e.get_depend().get_active_depends(), e.needs_recalculate(),
                        e.last_recalculate(), e.id()});
}

void ZuvorEntryPasses::keep_entries(Zuvor& zuvor, const std::vector<int>& positions, std::vector<Kept>& kept)
{
    walk_subtrees(zuvor, positions, [&kept](ZuvorEntry& e) { keep_entries_one(e, kept); });
}

void ZuvorEntryPasses::prefetch_kept(const std::vector<Kept>& kept, std::size_t i)
{
    // Bound by memory: eight ahead the entry, four ahead its data.
    if (i + 8 < kept.size())
        kept[i + 8].entry->prefetch_values();
    if (i + 4 < kept.size())
        kept[i + 4].entry->prefetch_value_parts();
}

void ZuvorEntryPasses::keep_slice_end(Zuvor& zuvor, WholeRun& run, bool inPlace)
{
    run.sliceEnd.clear();
    // In the shape the run started in, with no object put in the place of
    // another, the tree holds the entries it kept, in their order: they are
    // taken again without the walk.
    if (!inPlace || !same_shape_as(zuvor, run)) {
        keep_entries(zuvor, run.all, run.sliceEnd);
        return;
    }
    const std::size_t count = run.kept.size();
    run.sliceEnd.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        prefetch_kept(run.kept, i);
        keep_entries_one(*run.kept[i].entry, run.sliceEnd);
    }
}

void ZuvorEntryPasses::put_back_one(const Kept& k)
{
    // The entered dates are the user's (a repeat moves them on again alike).
    const auto calculated = [](auto& pair, const auto& was) {
        pair.calc = was.calc;
        pair.id = was.id;
    };
    ZuvorEntry& e = *k.entry;
    calculated(e.start_pair(), k.start);
    calculated(e.due_pair(), k.due);
    calculated(e.time_pair(), k.time);
    calculated(e.priority_pair(), k.priority);
    // The progress entered includes what the automatic progress set.
    e.duration_pair() = k.progress;
    e.get_plan().set_must_start(k.mustStart);
    e.get_due().set_total_progress(k.total);
    e.get_spent().set_time_spent(k.timeSpent);
    e.get_plan().set_is_planned(k.isPlanned);
    e.get_depend().set_active_depends(k.activeDepends);
    e.set_needs_recalculate(k.needsRecalculate);
    e.set_last_recalculate(k.lastRecalculate);
}

void ZuvorEntryPasses::put_back(const std::vector<Kept>& kept)
{
    for (const Kept& k : kept)
        put_back_one(k);
}

void ZuvorEntryPasses::merge_resource_dates(Zuvor& zuvor) const
{
    zuvor.clear_resource_dates();
    for (const std::map<int, ZQDate>& own : m_rootDates)
        for (const auto& date : own)
            zuvor.record_resource_date(date.first, date.second);
}

} // namespace ZQTarvel
