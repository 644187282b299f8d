#pragma once
// The entries a pass over the dependency lists names, by id: the lists are
// transitive, so one id comes again in many of them, and the database's own
// index is an ordered tree, slow to ask that often.
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;

class EntryIdCache
{
public:
    explicit EntryIdCache(const ZQDatabase& database);
    // Any entry with the id, deleted ones too; null for none.
    ZuvorEntry* any(int id)
    {
        if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size()) {
            ZuvorEntry*& at = m_dense[static_cast<std::size_t>(id)];
            if (at == unknown())
                at = look_up(id);
            return at;
        }
        return sparse(id);
    }
    // A live entry, as zuvor_held_entry answers.
    ZuvorEntry* held(int id)
    {
        if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size()) {
            signed char& live = m_live[static_cast<std::size_t>(id)];
            if (live < 0)
                live = is_live(any(id)) ? 1 : 0;
            return live ? m_dense[static_cast<std::size_t>(id)] : nullptr;
        }
        ZuvorEntry* entry = sparse(id);
        return is_live(entry) ? entry : nullptr;
    }

private:
    static ZuvorEntry* unknown() { return reinterpret_cast<ZuvorEntry*>(&s_unknown); }
    ZuvorEntry* look_up(int id) const;
    static bool is_live(const ZuvorEntry* entry);
    ZuvorEntry* sparse(int id);

    static char s_unknown;
    const ZQDatabase& m_database;
    // Ids are handed out in turn, so most fit a table as long as a few
    // times the object count; the rest go by hash.
    std::vector<ZuvorEntry*> m_dense;
    // Whether the entry of the id is not deleted: -1 not yet looked at.
    std::vector<signed char> m_live;
    std::unordered_map<int, ZuvorEntry*> m_entries;
};

} // namespace ZQTarvel
