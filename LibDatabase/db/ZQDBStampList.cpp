#include "LibDatabase/db/ZQDBStampList.h"
#include "LibDatabase/db/ZQDBObject.h"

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
    // Not listing any more: the object list is gone or about to be read again.
    if (from == INT64_MAX)
        m_unboundIds.clear();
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
    for (auto it = m_unboundIds.begin(); it != m_unboundIds.end();) {
        const ZQDBObject* o = objects.lookup(*it);
        if (!o || o->database() == database)
            it = m_unboundIds.erase(it);
        else
            ++it;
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

} // namespace ZQTarvel
