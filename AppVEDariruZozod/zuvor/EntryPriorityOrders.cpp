/*
 * Works out the rank offsets of the top-level subtrees again, skipping those whose stored result
 * still stands. Between two runs, note collects the ids of top-level entries and forget asks for a
 * full run; assign then joins these with the changed entries it is given, walks the top level from
 * last to first and hands the running offset from one subtree to the next. The offsets at both
 * ends of a subtree are kept in m_tops for the following run.
 */
#include "AppVEDariruZozod/zuvor/EntryPriorityOrders.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <unordered_set>

namespace ZQTarvel {

namespace {

const ZuvorEntry& top_of(const ZuvorEntry& entry)
{
    const ZuvorEntry* top = &entry;
    while (const ZuvorEntry* up = top->parent_entry())
        top = up;
    return *top;
}

} // namespace

void EntryPriorityOrders::note(const ZuvorEntry& entry)
{
    if (m_all)
        return;
    const int id = top_of(entry).id();
    // This drops only a repeat of the id noted just before. Other repeats take up room towards
    // MaxNoted, and the set in assign merges them later.
    if (!m_noted.empty() && m_noted.back() == id)
        return;
    m_noted.push_back(id);
    if (m_noted.size() > MaxNoted)
        forget();
}

void EntryPriorityOrders::forget()
{
    m_all = true;
    m_noted.clear();
}

int EntryPriorityOrders::assign(ZQDatabase& database, const std::vector<const ZuvorEntry*>& changed,
                                EntryPriority::Moved* moved)
{
    // Every entry's startable state against the same now.
    const ZQDateNowScope heldNow;
    std::vector<ZuvorEntry*> top;
    if (const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database))
        for (int i = 0; i < roots->count(); ++i)
            if (ZuvorEntry* entry = roots->get(i))
                top.push_back(entry);
    const ZQDate now = date_now();
    bool whole = m_all || m_now != now || m_objects != database.object_count() || m_tops.size() != top.size();
    // The kept pointers are compared but not followed, and the sizes were found equal first, so
    // the index stays in range.
    for (std::size_t i = 0; i < top.size() && !whole; ++i)
        whole = m_tops[i].entry != top[i] || m_tops[i].id != top[i]->id();
    std::unordered_set<int> again;
    if (!whole) {
        again.insert(m_noted.begin(), m_noted.end());
        const auto add = [&](const ZuvorEntry& entry) {
            if (entry.state() == 'D')
                whole = true;
            else
                again.insert(top_of(entry).id());
        };
        for (const ZuvorEntry* entry : changed)
            if (entry)
                add(*entry);
    }
    if (whole) {
        m_tops.clear();
        for (ZuvorEntry* entry : top)
            m_tops.push_back({entry, entry->id(), 0.0, 0.0});
    }
    const double step = EntryPriority::rank_step(database.object_count());
    // The top level keeps its stored order, walked from its last entry: a
    // subtree whose inputs stand and that starts from the same offset
    // keeps what it has.
    double running = 0.0;
    m_worked = 0;
    for (std::size_t k = top.size(); k-- > 0;) {
        Top& kept = m_tops[k];
        // With three top-level entries and a change in the middle one, the last is skipped and the
        // middle one worked out. The first is worked out too only if the middle one now ends at
        // another offset than before.
        if (!whole && kept.from == running && !again.count(kept.id)) {
            running = kept.to;
            continue;
        }
        kept.from = running;
        running = EntryPriority::work_out_top(*top[k], running, step, moved);
        kept.to = running;
        ++m_worked;
    }
    m_all = false;
    m_noted.clear();
    m_now = now;
    m_objects = database.object_count();
    return ZQErrC_ok;
}

} // namespace ZQTarvel
