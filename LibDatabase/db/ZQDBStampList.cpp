#include "LibDatabase/db/ZQDBStampList.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibComms/thread/ZQMutexLocker.h"

#include <algorithm>
#include <utility>

namespace ZQTarvel {

namespace {
// Up to this many changed objects are placed by a search each.
const std::size_t PlacedBySearch = 8;
} // namespace

bool ZQDBStampList::note(int id)
{
    if (m_keptSince != INT64_MAX) {
        if (m_keptIds.size() >= MaxStamps) {
            m_keptIds.clear();
            m_keptSince = INT64_MAX;
        } else {
            m_keptIds.push_back(id);
        }
    }
    if (m_stampedSince == INT64_MAX)
        return true;
    if (m_stampedIds.size() >= MaxStamps)
        return false;
    m_stampedIds.push_back(id);
    return true;
}

void ZQDBStampList::restart(std::int64_t from, bool keepOther)
{
    m_stampedIds.clear();
    m_stampedSince = from;
    if (!keepOther) {
        m_keptIds.clear();
        m_keptSince = INT64_MAX;
    }
    // Not listing any more: the object list is gone or about to be read
    // again. A kept list goes on over objects that stay, unbound ones too.
    if (from == INT64_MAX) {
        if (!keepOther)
            m_unboundIds.clear();
        forget_top();
    }
}

void ZQDBStampList::keep_from(std::int64_t counter)
{
    m_keptIds.clear();
    m_keptSince = counter;
}

bool ZQDBStampList::lists_stamp_of(const ZQDBObject& object) const
{
    return object.is_newer_than(m_stampedSince);
}

void ZQDBStampList::drop_bound(const ZQPtrArrayIndex<ZQDBObject>& objects, const ZQDBStore* database)
{
    ZQMutexLocker lock(&m_topMutex);
    for (auto it = m_unboundIds.begin(); it != m_unboundIds.end();) {
        const ZQDBObject* o = objects.lookup(*it);
        if (!o || o->database() == database) {
            // What it took unbound stays in the highest stamp.
            if (o && m_topRevision.load() == objects.revision() && o->last_update() > m_top.load())
                m_top.store(o->last_update());
            it = m_unboundIds.erase(it);
        } else {
            ++it;
        }
    }
}

bool ZQDBStampList::changed_since(std::int64_t counter, const ZQPtrArrayIndex<ZQDBObject>& objects,
                                  std::vector<ZQDBObject*>& changed) const
{
    changed.clear();
    // The commits' list when it reaches back far enough, else the kept one.
    const std::vector<int>* listed = counter >= m_stampedSince ? &m_stampedIds
                                     : counter >= m_keptSince  ? &m_keptIds
                                                               : nullptr;
    // Two objects of one id: the index reaches only one of them.
    if (!listed || objects.keys().size() != static_cast<std::size_t>(objects.count()) ||
        m_unboundIds.size() > MaxStamps)
        return false;
    const auto look = [&](int id) {
        ZQDBObject* o = objects.lookup(id);
        if (o && o->is_newer_than(counter))
            changed.push_back(o);
    };
    for (int id : *listed)
        look(id);
    for (int id : m_unboundIds)
        look(id);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (changed.size() <= 1)
        return true;
    // Back into the order of the object list.
    std::vector<std::pair<int, ZQDBObject*>> placed;
    placed.reserve(changed.size());
    if (changed.size() <= PlacedBySearch) {
        for (ZQDBObject* o : changed)
            placed.emplace_back(objects.find(o), o);
    } else {
        for (int i = 0; i < objects.count(); ++i) {
            ZQDBObject* o = objects.get(i);
            if (std::binary_search(changed.begin(), changed.end(), o))
                placed.emplace_back(i, o);
        }
    }
    std::sort(placed.begin(), placed.end());
    changed.clear();
    for (const auto& p : placed)
        changed.push_back(p.second);
    return true;
}

void ZQDBStampList::note_top(const ZQDBObject& object, const ZQPtrArrayIndex<ZQDBObject>& objects)
{
    ZQMutexLocker lock(&m_topMutex);
    const std::int64_t stamp = object.last_update();
    // Below the highest it changes nothing; with the objects changed since
    // the last walk the next ask walks them again.
    if (stamp <= m_top.load() || m_topRevision.load() != objects.revision())
        return;
    if (m_topNoted.size() >= MaxStamps)
        fold_top(objects);
    m_topNoted.push_back({&object, object.id(), stamp});
}

void ZQDBStampList::forget_top()
{
    m_topRevision.store(0);
}

void ZQDBStampList::fold_top(const ZQPtrArrayIndex<ZQDBObject>& objects) const
{
    // The newest first: once one held is found, older stamps lie below it
    // and need no search.
    std::int64_t top = m_top.load();
    for (auto it = m_topNoted.rbegin(); it != m_topNoted.rend(); ++it) {
        if (it->stamp <= top)
            continue;
        // Only an object held under its id can be told held.
        const ZQDBObject* o = objects.lookup(it->id);
        if (o == it->object)
            top = std::max(top, o->last_update());
    }
    m_topNoted.clear();
    m_top.store(top);
}

std::int64_t ZQDBStampList::highest_stamp(const ZQPtrArrayIndex<ZQDBObject>& objects) const
{
    ZQMutexLocker lock(&m_topMutex);
    // Objects entered unbound stamp unnoticed; two of one id, and the index
    // cannot tell which is held.
    const bool indexed = objects.keys().size() == static_cast<std::size_t>(objects.count());
    if (!indexed || m_unboundIds.size() > MaxStamps || m_topRevision.load() != objects.revision()) {
        std::int64_t top = -1;
        for (int i = 0; i < objects.count(); ++i)
            if (const ZQDBObject* o = objects.get(i))
                top = std::max(top, o->last_update());
        m_topNoted.clear();
        m_top.store(top);
        m_topRevision.store(indexed ? objects.revision() : 0);
        return top;
    }
    fold_top(objects);
    std::int64_t top = m_top.load();
    for (int id : m_unboundIds)
        if (const ZQDBObject* o = objects.lookup(id))
            top = std::max(top, o->last_update());
    m_top.store(top);
    return top;
}

} // namespace ZQTarvel
