#pragma once
// When the entry passes run over what: the whole forest, or only the
// top-level entries whose subtrees changed since the last run and those the
// changes reach. A run over part of the forest gives what a run over all of
// it would, judged at the moment of the last full run: every other subtree
// has the inputs it had then. The pushes between subtrees (see
// EntryPushGate) are recorded in each run; a partial run plays those from
// the rest of the forest into its part again and compares those from its
// part into the rest with the record: where one differs, or where what the
// rest reads of the part (startable states) moved, the subtree it reaches
// joins the run, which starts again. Tags and dependency cycles tie their
// subtrees together for good.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQProgress.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZQTarvel {

class Zuvor;
class ZuvorEntry;
class ZQDBObject;

// How a run over the whole forest starts: with the rank offsets worked out
// first; keeping what the entries hold, for a run that gives way part done.
enum class WholeStart { Priorities = 1, Keep = 2 };
ZQ_FLAGS(WholeStart)

// What an update's run covers: the whole forest, and that in slices.
enum class UpdateRun { Whole = 1, Sliced = 2 };
ZQ_FLAGS(UpdateRun)

class ZuvorEntryPasses
{
public:
    // A partial run waits at most this long (seconds) for a full one, which
    // brings everything that depends on the clock up to date.
    static const int FullEvery = 60;

    // The six passes over the whole forest with a new generation; with
    // priorities the rank offsets are worked out first.
    [[nodiscard]] int run_full(Zuvor& zuvor, bool withPriorities);
    // An update's rank offsets and passes: over what changed since the last
    // run; over the whole forest when asked, when that cannot be told or when
    // it is a large part of the forest. Sliced, a run over the whole forest
    // goes a slice an update (see whole_under_way).
    [[nodiscard]] int run_update(Zuvor& zuvor, ZQFlags<UpdateRun> run);
    // A sliced run over the whole forest takes about this long (ms) an
    // update, whole top-level entries at a time (its start's walks too; the
    // ends of pass 4 and the record at the end are a slice each; pass 2
    // goes a top-level entry's leaves, this many nodes or one way a part);
    // 0 runs it at once. With a count of parts too, a slice ends at
    // whichever comes first.
    static const int SliceMs = 20;
    static const int SliceNodes = 256;
    // The time a slice of budgetMs gives its top-level entries when the look
    // at the entries after it took pauseMs: that look holds at most half, so
    // a look slowed down by a busy machine still leaves the slice its entries.
    static double slice_entries_ms(double budgetMs, double pauseMs)
    {
        return budgetMs - std::min(pauseMs, budgetMs / 2);
    }
    void set_slice(int ms, int roots = 0, int nodes = SliceNodes)
    {
        m_sliceMs = ms;
        m_sliceRoots = roots;
        m_sliceNodes = nodes;
    }
    // A sliced run is under way: the entries hold part of it, so nothing is
    // to be shown from them, planned or taken in until it is through. A
    // change between its slices (a stamp, the tree's shape, the user's
    // settings) puts back what the entries held before it and starts it
    // again; one that gave way this many times in a row goes at once (an
    // undo or redo, which puts objects in the places of others, does not
    // count). A partial run that waits for the next update step counts too:
    // the entries hold plans taken in that no pass has been over yet.
    bool whole_under_way() const { return m_whole != nullptr || m_partialOwed; }
    // The partial run waits for the next update step (see run_update).
    bool partial_owed() const { return m_partialOwed; }
    // The pass of the run under way and how many top-level entries it is
    // through in it; -1 and 0 for none.
    std::pair<int, std::size_t> whole_at() const;
    // How many runs went on past edits between their slices.
    int carried_runs() const { return m_carriedRuns; }
    // Such a run is through its passes and hands over with the next update
    // (the partial run after it goes then).
    bool hands_over() const { return m_whole && m_whole->handing; }
    // Whether the zuvor's updates slice their whole runs: the main window's
    // updates do, while the database thread plans.
    void set_sliced_updates(bool on) { m_slicedUpdates = on; }
    bool sliced_updates() const { return m_slicedUpdates; }
    static const int MaxAbandoned = 3;
    // Whether updates may run over part of the forest (on unless switched
    // off, e.g. to measure full runs).
    void set_partial(bool on) { m_partial = on; }
    bool partial() const { return m_partial; }
    // The next run is a full one.
    void forget();
    // After a forget: the runs go on as before it, and the entries count as
    // changed for the next one (values taken over without stamps).
    void resume(const std::vector<ZuvorEntry*>& changed);

    // An undo or redo puts objects read again from the files in the places
    // of these (the old one is gone after the step): their records move to
    // the new ones, which count as changed. With the zuvor's own record the
    // same after the step, the stamp it left there (from the one before it)
    // tells no change.
    void note_replaced(const ZQDBObject& old);
    // Around an undo or redo (of the zuvor's own, keeping plans): with the
    // records as the last run left them before it and the object list in
    // its places after it, only the objects it put in place changed
    // unstamped, and the records need no walk of every object to find them.
    void note_step_begins(const Zuvor& zuvor);
    void note_step_ended(const Zuvor& zuvor);
    void note_own_kept(std::int64_t before, std::int64_t after) { m_ownKept = {before, after}; }

    // What the last run covered: every top-level entry, or these positions.
    bool last_was_full() const { return m_lastFull; }
    // How many runs there were: a caller tells whether one ran since it looked.
    int run_count() const { return m_runs; }
    const std::vector<int>& last_roots() const { return m_lastRoots; }
    // How many times the last partial run started over with more subtrees.
    int last_restarts() const { return m_restarts; }
    // The generation that decided which entries got the last run's full work.
    int last_generation() const { return m_generation; }

    // The display numbering: the top-level positions whose subtrees may
    // have changed since it was last brought up to date (the last run's, when
    // it was a partial run right after that numbering), or false when it is
    // to be done over the whole tree.
    bool roots_to_number(int sortOrder, std::vector<char>& taken) const;
    // With the numbers that numbering left the top-level entries, by position.
    void note_numbered(int sortOrder, bool inPart, std::vector<int> tops);
    const std::vector<int>& numbered_tops() const { return m_numberedTops; }
    bool last_numbered_in_part() const { return m_numberedInPart; }

    // The position of the top-level entry whose subtree holds the entry, or
    // -1 when it came after the last full run.
    int root_position(const ZuvorEntry& entry) const;

private:
    // A run over the whole forest in slices, and where it is.
    struct WholeRun;
    struct Kept;
    // Keeping what the entries hold, it takes what it is given (as they
    // hold it, in the order of a walk over the tree). The start's walks
    // over the tree go with the run's first slices.
    [[nodiscard]] int begin_whole(Zuvor& zuvor, ZQFlags<WholeStart> start, std::vector<Kept>* kept = nullptr);
    // The start's walks, a top-level entry at a time until one reports the
    // slice spent: true once they are through.
    bool start_slice(Zuvor& zuvor, const std::function<bool()>& spent);
    // Runs on to the end, or until the budget (ms; 0 for none) is spent.
    [[nodiscard]] int whole_slice(Zuvor& zuvor, double budgetMs, bool& done);
    bool whole_disturbed(const Zuvor& zuvor) const;
    // Drops the run under way; with the zuvor, the entries take back what
    // they held before it. Asked for what they hold then, it takes that in
    // the same walk where the tree still has its entries in their places
    // (true), so the run starting again need not walk it once more.
    bool abandon_whole(Zuvor* zuvor = nullptr, std::vector<Kept>* retaken = nullptr);
    [[nodiscard]] int continue_whole(Zuvor& zuvor, bool& done);
    // What is left of the slice after the update's work since begun goes
    // to the new run's first slice.
    using Clock = std::chrono::steady_clock;
    [[nodiscard]] int start_whole(Zuvor& zuvor, bool sliced, Clock::time_point begun);
    std::unique_ptr<WholeRun> m_whole;
    double m_lastPauseMs = 0.0;
    int m_sliceMs = SliceMs;
    int m_sliceRoots = 0;
    int m_sliceNodes = SliceNodes;
    int m_abandoned = 0;
    bool m_slicedUpdates = false;
    // In sliced updates a partial run goes at once unless the update step
    // has spent its share before it (taking the rest of a result at once):
    // then it is the next step's first work.
    ZQStepBudget::Job m_partialJob;
    bool m_partialOwed = false;

    // The entries stamped since the last run, or false when a full run is due.
    bool changed_entries(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds);
    // After a change of the tree's shape stamp, objects put in the places of
    // others or stamps that cannot tell: the tree of the last run by ids,
    // its objects stamped since or put in place of others (whose records
    // move to them). False when anything else changed.
    bool changed_in_place(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds);
    // The part of it for history steps that left every object in its place
    // and the tree's shape alone: the objects they put in place and those
    // stamped since, in list order, from what the steps told. False when
    // that cannot tell (the walk of every object follows).
    bool put_by_steps(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds, std::vector<std::size_t>& others,
                      std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved);
    // The walk of every object, the tree's shape first.
    bool put_by_walk(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds, std::vector<std::size_t>& others,
                     std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved);
    void forget_replaced();
    // The shape of the subtree at the position, after those noted before it;
    // then the objects by their place in the list.
    void note_shape(Zuvor& zuvor, int position);
    void note_objects(Zuvor& zuvor);
    bool same_shape(Zuvor& zuvor) const;
    void move_records(const std::unordered_map<const ZuvorEntry*, ZuvorEntry*>& moved);
    // The tree of the last full run (id and number of children of each
    // entry, top-level entries in order, each before its children) and its
    // objects by their place in the list.
    std::vector<int> m_shape;
    std::vector<const ZQDBObject*> m_objects;
    std::vector<const ZuvorEntry*> m_entries;
    std::vector<int> m_objectIds;
    std::vector<int> m_replacedIds;
    // What each object put in place of another was (with m_replacedIds):
    // its address, parent, whether it was live and its container.
    struct Replaced {
        const ZQDBObject* old;
        int parentId;
        bool live;
        std::string tag;
    };
    std::vector<Replaced> m_replaced;
    // The list's revision when m_objects were its objects in their places;
    // the shape stamp the history steps since then left (-1: not told),
    // and whether the one under way began with the records standing.
    std::uint64_t m_objectsRevision = 0;
    std::int64_t m_stepShape = -1;
    bool m_stepStood = false;
    std::pair<std::int64_t, std::int64_t> m_ownKept{-1, -1};
    using Pushes = std::vector<EntryPushGate::Push>;
    // Pushes are kept by pass and by the root whose walk made them.
    static std::int64_t group_key(int pass, int root) { return (static_cast<std::int64_t>(pass) << 32) | root; }
    static int group_root(std::int64_t key) { return static_cast<int>(key & 0xffffffff); }

    // Takes the roots into the run, with every root tied to them (tags,
    // cycles, pushes of the last record that pass through them); false when
    // the run grows too large.
    bool take_roots(Zuvor& zuvor, const std::vector<int>& roots, std::vector<char>& taken, int& entries);
    // Whether the seeds' roots alone stay within a partial run.
    bool seeds_fit(Zuvor& zuvor, const std::vector<const ZuvorEntry*>& seeds);
    // The run's entries stay within this share of the objects (one over the number).
    int m_partialShare = 4;
    // Runs the passes over the positions (all of them without a list of
    // the roots in the run) and records the pushes between subtrees.
    [[nodiscard]] int run_roots(Zuvor& zuvor, const std::vector<int>& positions, int generation,
                                const std::vector<char>* inRun, std::map<std::int64_t, Pushes>& fresh);
    // Pass 2 over the positions. A partial run takes the rest of the
    // forest's dates as the record has them and writes only into its own
    // subtrees; where an entry of the rest comes out otherwise than the
    // record says, its root is one the run reaches anew. Only the groups of
    // the record linked to the run's entries are worked out: no other can
    // come out otherwise.
    int push_dates(Zuvor& zuvor, const std::vector<int>& positions, const std::vector<char>* inRun);
    // A whole run's pass 2, worked out in parts: into the entries and the run's own record.
    void take_dates(std::vector<EntryDuePass::Node>& nodes);
    // Pass 4's ends over the positions (EntryEndPass), recorded under a
    // group of their own per root; a partial run takes the ends the rest
    // handed in from the record.
    static constexpr int EndsGroup = 6;
    // Past this many hand-overs (a floor, or so many per object) the record
    // of the ends is given up, and updates run in full until a full run
    // records them again: long chains of transitive lists hand over to every
    // pair along them.
    static constexpr std::size_t MinEndRecord = 20000;
    static constexpr std::size_t EndRecordPerObject = 2;
    bool m_endsOverflow = false;
    // How long the last whole run's ends took (ms; -1 before one), and a
    // guess per object before that.
    double m_endsMs = -1.0;
    static constexpr double EndsMsPerObject = 0.002;
    bool m_endsUnknown = false;
    void push_ends(Zuvor& zuvor, const std::vector<int>& positions, const std::vector<char>* inRun,
                   std::map<std::int64_t, Pushes>& fresh);
    // After a partial run: the roots its pushes or startable states reach
    // differently from the last record (none when it stands).
    void roots_reached_anew(Zuvor& zuvor, const std::vector<char>& inRun, const std::map<std::int64_t, Pushes>& fresh,
                            const std::vector<std::pair<const ZuvorEntry*, int>>& startable,
                            std::vector<int>& more) const;
public:
    // What pass 2 reads of a pushing entry from the run before: its
    // remaining work and whether its progress is open.
    using PushInputs = std::unordered_map<const ZuvorEntry*, std::pair<ZQDuration, bool>>;

private:
    void note_changed_remaining(const PushInputs& pushing);
    // What each entry with successors in other subtrees showed them in the
    // last run that took it (a whole run's, as its root's pass 4 left it).
    void keep_read_states(Zuvor& zuvor, const std::vector<int>& positions,
                          std::unordered_map<const ZuvorEntry*, int>& into) const;
    std::unordered_map<const ZuvorEntry*, int> m_readStates;
    // Pass 4 reads the states of the entries on an entry's full list; the
    // lists of dependants leave out those that were complete when the lists
    // were made. Those left out, by the id of the entry they read, as a
    // whole run's start notes them (the lists change only with a full run).
    std::unordered_map<int, std::vector<int>> m_unlisted;
    void note_unlisted(Zuvor& zuvor, const std::vector<int>& positions);
    // The ids of the entries that read the entry's state in pass 4.
    void readers_of(const ZuvorEntry& entry, std::vector<int>& into) const;
    // The roots that share a dependency cycle, after a full run.
    void find_cycles(Zuvor& zuvor);
    void merge_resource_dates(Zuvor& zuvor) const;

    // What a run leaves behind that the next run reads before working it
    // out again: a partial run that starts over, or gives way to a full one,
    // first puts back what its entries held before it.
    struct Kept
    {
        ZuvorEntry* entry;
        ZQCalcPair<ZQDate> start;
        ZQCalcPair<ZQDate> due;
        ZQCalcPair<ZQDateSlot> time;
        ZQCalcPair<ZQProgress> progress;
        ZQCalcPair<double> priority;
        // Pass 3 sets it only where a new plan was asked for since (it is
        // unset then): a run that starts again must find it as it was.
        ZQDate mustStart;
        // What pass 3 works out only for the entries that get the full work:
        // a run that starts again may give it to others.
        ZQProgress total;
        ZQDuration timeSpent;
        bool isPlanned;
        int activeDepends;
        bool needsRecalculate;
        std::int64_t lastRecalculate;
        // The entry's id: the object may be gone when it is read back.
        int id;
    };
    struct WholeRun {
        int generation = 0;
        std::vector<int> all;
        // Where its start is: the tree's shape recorded, what the entries
        // hold kept, the rank offsets worked out (from the last top-level
        // entry on, with the offset the next one starts from), the pushing
        // entries noted; the position in the one under way.
        enum Start { Shape, Keep, Offsets, Pushing, Begun };
        int start = Shape;
        std::size_t startNext = 0;
        bool keep = false;
        bool keptGiven = false;
        bool priorities = false;
        double running = 0.0;
        double rankStep = 0.0;
        double keepMs = 0.0;
        // The pass and the position in it of the next root; the ends of pass 4 once done.
        int pass = 0;
        std::size_t next = 0;
        bool endsDone = false;
        // The parts of the record at the end done so far; a carried run
        // through them that waits for the next update to hand over.
        int recorded = 0;
        bool handing = false;
        PushInputs pushing;
        std::map<std::int64_t, Pushes> fresh;
        // Pass 2 under way.
        std::unique_ptr<EntryDuePass::Parts> dates;
        std::vector<Kept> kept;
        std::unique_ptr<EntryPriority[]> ranks;
        // What the entries held at the end of the last slice: an edit after
        // it is told by what differs. Before the first, a copy of kept.
        std::vector<Kept> sliceEnd;
        // How long taking that took (ms); before the first, as long as
        // keeping what the entries held or the last run's took.
        double pauseMs = 0.0;
        // No slice ran yet: the entries hold what was kept.
        bool endIsKept = false;
        // It gave way to a change, and starts over with the next update.
        bool givenWay = false;
        // The change counter after the last slice, and the shape then.
        std::int64_t seen = 0;
        std::int64_t shape = 0;
        int objects = 0;
        // Edits came between its slices: it went on, and a partial run over
        // what they reach follows it, starting those entries from what
        // they held before it (where each root's entries start in kept).
        bool carried = false;
        std::vector<std::size_t> rootStarts;
        // The rank offsets and maxima worked out from what they held before it.
        std::unique_ptr<EntryPriority[]> assigned;
        // The lists of who tags them that pass 1 cleared: the next run lists
        // them again over the tree, but an entry that left it meanwhile keeps
        // what it listed, with what the edits since did to it (told against
        // what it listed at the end of the last slice).
        struct Cleared {
            std::vector<int> held;
            std::vector<int> seen;
        };
        std::unordered_map<ZuvorEntry*, Cleared> cleared;
        // What the entries showed successors in other subtrees once their
        // root's pass 4 was through, and those edited amid pass 4.
        std::unordered_map<const ZuvorEntry*, int> readStates;
        std::vector<const ZuvorEntry*> readsMixed;
    };
    // What the edits since the last slice did to the cleared lists, into those held.
    static void keep_tag_edits(WholeRun& run);
    // Those whose entries left the tree, and are live still, take them back.
    static void put_back_cleared(Zuvor& zuvor, WholeRun& run, const std::unordered_map<const ZuvorEntry*, bool>& live);
    static void keep_entries(Zuvor& zuvor, const std::vector<int>& positions, std::vector<Kept>& kept);
    static void keep_entries_one(ZuvorEntry& entry, std::vector<Kept>& kept);
    // The tree's shape and object count those of the run's last slice: with
    // no object put in the place of another, the tree holds the entries it
    // kept, in their order.
    static bool same_shape_as(const Zuvor& zuvor, const WholeRun& run);
    // Walking kept in its order, at i: the entries a little ahead are fetched.
    static void prefetch_kept(const std::vector<Kept>& kept, std::size_t i);
    // What the entries hold at the end of a slice, into the run's sliceEnd;
    // inPlace when no object of the tree was put in the place of another.
    static void keep_slice_end(Zuvor& zuvor, WholeRun& run, bool inPlace);
    static void put_back(const std::vector<Kept>& kept);
    static void put_back_one(const Kept& kept);
    // What an edit after the last slice set, into what an entry takes back.
    static void keep_edit(const WholeRun& run, std::size_t i, Kept& into);
    void carry_whole();
    // A run carried on past edits, through until the partial run after it:
    // the roots' entries take back what they held before it, with the rank
    // offsets worked out from that; or all of them take it back.
    void put_back_carried(const std::vector<int>& positions);
    void restore_carried();
    // Before the partial run after a carried one: every entry of the carried
    // run takes back what it held before it, with the rank offsets it had
    // then; what it holds now goes into ends and endRanks (in the run's
    // order). False when the tree no longer holds as many entries.
    bool swap_in_carried(Zuvor& zuvor, std::vector<Kept>& ends, std::unique_ptr<EntryPriority[]>& endRanks);
    std::unique_ptr<WholeRun> m_carried;
    int m_carriedRuns = 0;
    std::vector<Kept> m_kept;

    bool m_valid = false;
    bool m_partial = true;
    // Whether the last forget may be taken back, and what was valid before it.
    bool m_wasValid = false;
    std::vector<int> m_noted;
    bool m_lastFull = false;
    int m_runs = 0;
    // The run after which the display numbering was last done, and its order.
    int m_numberedRun = -1;
    int m_numberedSort = 0;
    bool m_numberedInPart = false;
    std::vector<int> m_numberedTops;
    std::vector<int> m_lastRoots;
    // The change counter when the last run started: what is stamped after
    // it is new to the passes, their own stamps included.
    std::int64_t m_counter = 0;
    std::int64_t m_structure = 0;
    int m_objectCount = 0;
    // The held second of the last full run, and the user's settings then
    // (the parameter store changes without stamps).
    std::int64_t m_second = 0;
    ZuvorSettings::UserValues m_values;
    // The latest due date per resource that each root recorded in pass 3:
    // the zuvor's table is their merge.
    std::vector<std::map<int, ZQDate>> m_rootDates;
    // The top-level entries of the last full run, by position.
    std::vector<const ZuvorEntry*> m_roots;
    std::unordered_map<const ZuvorEntry*, int> m_rootIndex;
    // The pushes between subtrees as the forest stands after the last run.
    std::map<std::int64_t, Pushes> m_pushes;
    // What pass 2 read and gave of every entry on a dependency, after the
    // last run; the run under way's own, the roots of the rest it came out
    // otherwise for, and whether it met an entry the record does not know.
    std::unordered_map<const ZuvorEntry*, EntryDuePass::Node> m_dates;
    std::vector<EntryDuePass::Node> m_freshDates;
    std::vector<int> m_datesReached;
    bool m_datesUnknown = false;
    // The groups of the record's nodes (EntryDuePass::Node::group), each
    // under the one it joined: a partial run joins the groups of the nodes
    // it finds linked, so nodes linked at any run since the last full one
    // are in one group. The group of a number; -1 for none.
    std::vector<int> m_dateGroups;
    int date_group(int group);
    // A whole run's groups, as its pass 2 numbered them.
    void restart_date_groups(const std::vector<EntryDuePass::Node>& nodes);
    // A partial run's nodes take the group their records join (kept: each
    // node's record, or null), a new one where none has a record.
    void join_date_groups(std::vector<EntryDuePass::Node>& nodes, const std::vector<const EntryDuePass::Node*>& kept);
    // For each root, the other roots in a dependency cycle with it.
    std::vector<std::vector<int>> m_cycleRoots;
    int m_restarts = 0;
    int m_generation = 0;
};

} // namespace ZQTarvel
