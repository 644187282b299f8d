#pragma once
// The entries a pass over the dependency lists names, by id: the lists are
// transitive, so one id comes again in many of them, and the database's own
// index is an ordered tree, slow to ask that often.
#include <unordered_map>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryIdCache
{
public:
    explicit EntryIdCache(const ZQDatabase& database) : m_database(database) {}
    // Any entry with the id, deleted ones too; null for none.
    ZuvorEntry* any(int id);
    // A live entry, as zuvor_held_entry answers.
    ZuvorEntry* held(int id);

private:
    const ZQDatabase& m_database;
    std::unordered_map<int, ZuvorEntry*> m_entries;
};

} // namespace ZQTarvel
