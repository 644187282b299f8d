#pragma once
// When the entry passes run over what: the whole forest, or only the
// top-level entries whose subtrees changed since the last run together with
// every top-level entry linked to them. A run over part of the forest gives
// what a run over all of it would, judged at the moment of the last full
// run: every other subtree has the inputs it had then, and no pass reaches
// from a recomputed subtree into one that is not (the links they share,
// dependencies and tags, put both into the run).
#include "date/ZQDate.h"
#include "zuvor/ZuvorSettings.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class Zuvor;
class ZuvorEntry;

class ZuvorEntryPasses
{
public:
    // A partial run waits at most this long (seconds) for a full one, which
    // brings everything that depends on the clock up to date.
    static const int FullEvery = 60;

    // The six passes over the whole forest with a new generation; with
    // priorities the rank offsets are worked out first.
    int run_full(Zuvor& zuvor, bool withPriorities);
    // An update's rank offsets and passes: over what changed since the last
    // run; over the whole forest when asked, when that cannot be told or when
    // it is a large part of the forest.
    int run_update(Zuvor& zuvor, bool whole);
    // Whether updates may run over part of the forest (on unless switched
    // off, e.g. to measure full runs).
    void set_partial(bool on) { m_partial = on; }
    bool partial() const { return m_partial; }
    // The next run is a full one.
    void forget();
    // After a forget: the runs go on as before it, and the entries count as
    // changed for the next one (values taken over without stamps).
    void resume(const std::vector<ZuvorEntry*>& changed);

    // What the last run covered: every top-level entry, or these positions.
    bool last_was_full() const { return m_lastFull; }
    // How many runs there were: a caller tells whether one ran since it looked.
    int run_count() const { return m_runs; }
    const std::vector<int>& last_roots() const { return m_lastRoots; }

private:
    // The entries stamped since the last run, or false when a full run is due.
    bool changed_entries(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds);
    // The positions of the roots of the seeds and of every root linked to
    // them, ascending; false when they are too many.
    bool close_over_links(Zuvor& zuvor, const std::vector<const ZuvorEntry*>& seeds, std::vector<int>& positions);
    int run_roots(Zuvor& zuvor, const std::vector<int>& positions, int generation);
    int root_position(const ZuvorEntry& entry) const;
    // The roots that the dependency lists link, each way, after a full run.
    void link_roots(Zuvor& zuvor);
    void merge_resource_dates(Zuvor& zuvor) const;

    bool m_valid = false;
    bool m_partial = true;
    // Whether the last forget may be taken back, and what was valid before it.
    bool m_wasValid = false;
    std::vector<int> m_noted;
    bool m_lastFull = false;
    int m_runs = 0;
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
    std::vector<std::vector<int>> m_rootLinks;
};

} // namespace ZQTarvel
