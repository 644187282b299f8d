/*
 * Looks ids up in the database on demand and remembers each answer, null included, so an id
 * without an entry is searched for once.
 */
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

// Only its address counts: it marks a cell not yet looked up, where null already means no entry.
char EntryIdCache::s_unknown = 0;

EntryIdCache::EntryIdCache(const ZQDatabase& database)
    : m_database(database), m_dense(4 * static_cast<std::size_t>(database.object_count()) + 1024, unknown()),
      m_live(m_dense.size(), -1)
{}

ZuvorEntry* EntryIdCache::look_up(int id) const
{
    return dynamic_cast<ZuvorEntry*>(m_database.find_object(id));
}

ZuvorEntry* EntryIdCache::sparse(int id)
{
    const auto found = m_entries.find(id);
    if (found != m_entries.end())
        return found->second;
    ZuvorEntry* entry = look_up(id);
    m_entries.emplace(id, entry);
    return entry;
}

bool EntryIdCache::is_live(const ZuvorEntry* entry)
{
    return entry && entry->state() != 'D';
}

} // namespace ZQTarvel
