#include "AppVEDariruZozod/zuvor/EntryIdCache.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

namespace ZQTarvel {

ZuvorEntry* EntryIdCache::any(int id)
{
    const auto found = m_entries.find(id);
    if (found != m_entries.end())
        return found->second;
    ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(m_database.find_object(id));
    m_entries.emplace(id, entry);
    return entry;
}

ZuvorEntry* EntryIdCache::held(int id)
{
    ZuvorEntry* entry = any(id);
    return entry && entry->state() != 'D' ? entry : nullptr;
}

} // namespace ZQTarvel
