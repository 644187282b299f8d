/*
 * Keeps date sets in one index that is reached both by name and by position, with the group
 * operations built on the positions.
 */
#pragma once
// Date sets kept under names (case matters), worked on all at once.
#include "LibDate/dateset/ZQDateSet.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"

#include <string>

namespace ZQTarvel {

class ZQDateSetGroup
{
public:
    ZQDateSetGroup() {}
    ZQDateSetGroup(const ZQDateSetGroup& other) { m_sets = other.m_sets; }
    ZQDateSetGroup& operator=(const ZQDateSetGroup& other)
    {
        if (&other != this)
            m_sets = other.m_sets;
        return *this;
    }
    virtual ~ZQDateSetGroup() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int add_slot(const ZQDateSlot& slot, int tag, const std::string& name, bool bulk);
    [[nodiscard]] int commit_bulk();
    // Answers null for an unknown name, which is how add_slot knows that it has to make a set.
    ZQDateSet* find(const std::string& name) const { return m_sets.lookup(name); }
    // Unlike ZQDateSet::entry this checks its bounds: with three sets, 0 to 2 answer a set, while
    // -1 and 3 answer null.
    ZQDateSet* set_at(int position) const
    {
        return position >= 0 && position < count() ? m_sets.get(position) : nullptr;
    }
    int count() const { return m_sets.count(); }
    void clear() { m_sets.clear(); }
    void add_all_to(ZQDateSet& target) const;
    int subtract_set(const ZQDateSet& other);
    int subtract(const ZQDateSlot& slot);

private:
    ZQPtrArrayIndex<ZQDateSet, std::string> m_sets;
};

} // namespace ZQTarvel
