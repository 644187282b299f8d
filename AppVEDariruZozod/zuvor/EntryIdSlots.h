#pragma once
// A number a pass keeps per entry id (the index of the entry's node): the
// transitive lists name the same ids over and over, and a table indexed by
// id answers faster than a hash.
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;

class EntryIdSlots
{
public:
    explicit EntryIdSlots(const ZQDatabase& database);
    // The number kept for the id; -1 for none.
    int get(int id) const
    {
        if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size())
            return m_dense[static_cast<std::size_t>(id)];
        const auto found = m_sparse.find(id);
        return found == m_sparse.end() ? -1 : found->second;
    }
    void set(int id, int value)
    {
        if (id >= 0 && static_cast<std::size_t>(id) < m_dense.size())
            m_dense[static_cast<std::size_t>(id)] = value;
        else
            m_sparse[id] = value;
    }

private:
    // Ids are handed out in turn: most fit a table a few times as long as
    // the object count; the rest go by hash.
    std::vector<int> m_dense;
    std::unordered_map<int, int> m_sparse;
};

} // namespace ZQTarvel
