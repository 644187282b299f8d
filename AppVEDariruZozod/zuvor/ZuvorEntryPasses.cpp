#include "zuvor/ZuvorEntryPasses.h"

#include "date/ZQDateNow.h"
#include "db/ZQDBObjectLink.h"
#include "db/ZQUpdateCounter.h"
#include "log/ZQError.h"
#include "zuvor/EntryDepend.h"
#include "zuvor/EntryDue.h"
#include "zuvor/EntryPriority.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorEntry.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

// Past this share of the entries a partial run saves too little for its
// look at the links.
const int PartialShare = 4;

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
    const int generation = zuvor_next_recalc_generation();
    // One moment for the whole run, and for the partial runs until the next full one.
    const ZQDateNowScope heldNow;
    m_second = heldNow.second();
    m_counter = zq_change_counter(false);
    zuvor.keep_stamps_from_now();
    m_structure = zuvor.last_structure_change();
    m_objectCount = zuvor.object_count();
    m_values = zuvor.get_settings().user_values();
    m_roots.clear();
    m_rootIndex.clear();
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        m_roots.push_back(zuvor.get_root_entry(i));
        m_rootIndex.emplace(m_roots.back(), i);
    }
    m_rootDates.assign(m_roots.size(), std::map<int, ZQDate>());
    ++m_runs;
    m_lastFull = true;
    m_lastRoots.clear();
    m_noted.clear();
    m_wasValid = false;
    std::vector<int> all(m_roots.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    m_valid = false;
    if (withPriorities)
        ZQ_CHECK(EntryPriority::assign_priority_orders(zuvor));
    ZQ_CHECK(run_roots(zuvor, all, generation));
    link_roots(zuvor);
    m_valid = true;
    return ZQErrC_ok;
}

void ZuvorEntryPasses::link_roots(Zuvor& zuvor)
{
    // The dependency lists stay as the dependency pass left them until the
    // next full run; a list need not name its entry back (a complete entry
    // is no successor of what it waits for), so both ends are linked here.
    m_rootLinks.assign(m_roots.size(), std::vector<int>());
    std::vector<const ZuvorEntry*> walk;
    for (std::size_t r = 0; r < m_roots.size(); ++r) {
        walk.assign(1, m_roots[r]);
        while (!walk.empty()) {
            const ZuvorEntry* e = walk.back();
            walk.pop_back();
            if (!e)
                continue;
            const EntryDepend& depend = e->get_depend();
            for (const std::vector<int>* list : {&depend.get_full_depend(), &depend.get_depend_on_this()})
                for (int id : *list) {
                    const ZuvorEntry* other = zuvor_held_entry(zuvor, id);
                    const int at = other ? root_position(*other) : -1;
                    if (at >= 0 && at != static_cast<int>(r)) {
                        m_rootLinks[r].push_back(at);
                        m_rootLinks[static_cast<std::size_t>(at)].push_back(static_cast<int>(r));
                    }
                }
            for (int i = 0; i < e->child_count(); ++i)
                walk.push_back(e->get_child(i));
        }
    }
    for (std::vector<int>& links : m_rootLinks) {
        std::sort(links.begin(), links.end());
        links.erase(std::unique(links.begin(), links.end()), links.end());
    }
}

void ZuvorEntryPasses::forget()
{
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

int ZuvorEntryPasses::run_update(Zuvor& zuvor, bool whole)
{
    std::vector<const ZuvorEntry*> seeds;
    if (whole || !m_partial || !changed_entries(zuvor, seeds))
        return run_full(zuvor, true);
    std::vector<int> positions;
    const std::map<int, ZQDate> before = zuvor.resource_dates();
    bool partial = false;
    {
        // Judged at the moment of the last full run, the rank offsets first:
        // an entry whose offset moved is changed for the passes.
        const ZQDateNowScope heldNow(m_second);
        std::vector<ZuvorEntry*> moved;
        ZQ_CHECK(EntryPriority::assign_priority_orders(zuvor, &moved));
        seeds.insert(seeds.end(), moved.begin(), moved.end());
        if (close_over_links(zuvor, seeds, positions)) {
            partial = true;
            m_noted.clear();
            ++m_runs;
            m_lastFull = false;
            m_lastRoots = positions;
            m_counter = zq_change_counter(false);
            zuvor.keep_stamps_from_now();
            m_valid = false;
            ZQ_CHECK(run_roots(zuvor, positions, zuvor_recalc_generation()));
            m_valid = true;
        }
    }
    // Too much to look at, or the other roots' pass 5 read the table as it was.
    if (!partial || zuvor.resource_dates() != before)
        return run_full(zuvor, true);
    return ZQErrC_ok;
}

int ZuvorEntryPasses::run_roots(Zuvor& zuvor, const std::vector<int>& positions, int generation)
{
    if (positions.empty())
        return ZQErrC_ok;
    // Pass 2 pushes dates along the dependencies with the remaining work
    // that pass 3 of the run before worked out: where this run changes it,
    // the next run pushes other dates, as a full one would, so those entries
    // count as changed for it.
    std::vector<std::pair<const ZuvorEntry*, ZQDuration>> pushing;
    std::vector<const ZuvorEntry*> walk;
    for (int i : positions) {
        walk.assign(1, i < zuvor.root_entry_count() ? zuvor.get_root_entry(i) : nullptr);
        while (!walk.empty()) {
            const ZuvorEntry* e = walk.back();
            walk.pop_back();
            if (!e)
                continue;
            const EntryDepend& depend = e->get_depend();
            if (!depend.get_full_depend().empty() || !depend.get_depend_on_this().empty())
                pushing.emplace_back(e, e->get_due().get_remaining_calc());
            for (int c = 0; c < e->child_count(); ++c)
                walk.push_back(e->get_child(c));
        }
    }
    // Each root's pass 3 records its own dates; pass 5 of every root reads
    // their merge, which is whole once the last root's pass 3 is done.
    zuvor.clear_resource_dates();
    ZQ_CHECK(zuvor_entry_recalculate_roots(zuvor, positions, generation, [&](int i) {
        m_rootDates[static_cast<std::size_t>(i)] = zuvor.resource_dates();
        zuvor.clear_resource_dates();
        if (i == positions.back())
            merge_resource_dates(zuvor);
    }));
    for (const auto& before : pushing)
        if (before.first->get_due().get_remaining_calc() != before.second)
            m_noted.push_back(before.first->id());
    return ZQErrC_ok;
}

bool ZuvorEntryPasses::changed_entries(Zuvor& zuvor, std::vector<const ZuvorEntry*>& seeds)
{
    seeds.clear();
    if (!m_valid || zuvor.last_structure_change() != m_structure || zuvor.object_count() != m_objectCount ||
        zuvor.root_entry_count() != static_cast<int>(m_roots.size()) || zuvor.is_newer_than(m_counter) ||
        !same_values(m_values, zuvor.get_settings().user_values()))
        return false;
    // Everything that depends on the clock waits at most this long.
    const ZQDateNowScope now;
    if (now.second() - m_second >= FullEvery || now.second() < m_second)
        return false;
    std::vector<ZQDBObject*> changed;
    if (!zuvor.objects_changed_since(m_counter, changed))
        return false;
    for (ZQDBObject* object : changed) {
        // Resources, time types and whatever else the passes read of the
        // zuvor: a change there reaches every entry.
        const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(object);
        if (!entry || entry->state() == 'D')
            return false;
        seeds.push_back(entry);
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

bool ZuvorEntryPasses::close_over_links(Zuvor& zuvor, const std::vector<const ZuvorEntry*>& seeds,
                                        std::vector<int>& positions)
{
    positions.clear();
    std::vector<char> taken(m_roots.size(), 0);
    std::vector<int> queue;
    const auto take = [&](const ZuvorEntry* entry) {
        const int at = entry ? root_position(*entry) : -1;
        if (at < 0)
            return false;
        if (!taken[static_cast<std::size_t>(at)]) {
            taken[static_cast<std::size_t>(at)] = 1;
            queue.push_back(at);
        }
        return true;
    };
    for (const ZuvorEntry* entry : seeds)
        if (!take(entry))
            return false;

    // Every root linked to one in the run joins it: dependencies both ways,
    // tags as the last run saw them and as they are now, and who tags it.
    const int limit = std::max(1, zuvor.object_count() / PartialShare);
    int entries = 0;
    bool whole = true;
    std::vector<const ZuvorEntry*> walk;
    for (std::size_t next = 0; next < queue.size() && whole; ++next) {
        const std::size_t root = static_cast<std::size_t>(queue[next]);
        if (root < m_rootLinks.size())
            for (int at : m_rootLinks[root])
                if (!taken[static_cast<std::size_t>(at)]) {
                    taken[static_cast<std::size_t>(at)] = 1;
                    queue.push_back(at);
                }
        walk.assign(1, m_roots[root]);
        while (!walk.empty() && whole) {
            const ZuvorEntry* e = walk.back();
            walk.pop_back();
            if (!e)
                continue;
            if (++entries > limit) {
                whole = false;
                break;
            }
            const auto follow = [&](int id) {
                const ZuvorEntry* other = zuvor_held_entry(zuvor, id);
                if (other && !take(other))
                    whole = false;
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
    if (!whole)
        return false;
    positions = queue;
    std::sort(positions.begin(), positions.end());
    return true;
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

void ZuvorEntryPasses::merge_resource_dates(Zuvor& zuvor) const
{
    zuvor.clear_resource_dates();
    for (const std::map<int, ZQDate>& own : m_rootDates)
        for (const auto& date : own)
            zuvor.record_resource_date(date.first, date.second);
}

} // namespace ZQTarvel
