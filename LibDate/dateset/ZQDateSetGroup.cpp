/*
 * Applies one operation to a whole group of named date sets. add_slot makes a set the first time
 * its name is used, and the other operations walk the sets by position. Slots added in bulk need a
 * later commit_bulk.
 */
#include "LibDate/dateset/ZQDateSetGroup.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

int ZQDateSetGroup::add_slot(const ZQDateSlot& slot, int tag, const std::string& name, bool bulk)
{
    // The set is registered before its slot goes in, so count() includes it even while its only
    // slot is still waiting for the bulk commit.
    ZQDateSet* set = m_sets.lookup(name);
    if (!set) {
        set = new ZQDateSet();
        m_sets.add(set, name);
    }
    if (bulk)
        set->add_bulk(slot, tag);
    else
        set->insert(slot, tag);
    return ZQErrC_ok;
}

int ZQDateSetGroup::commit_bulk()
{
    ZQ_TRY
    {
        for (int i = 0; i < count(); ++i)
            ZQ_CHECK(m_sets.get(i)->commit_bulk());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

void ZQDateSetGroup::add_all_to(ZQDateSet& target) const
{
    for (int i = 0; i < count(); ++i)
        target.add_set(*m_sets.get(i));
}

int ZQDateSetGroup::subtract_set(const ZQDateSet& other)
{
    for (int i = 0; i < count(); ++i)
        m_sets.get(i)->subtract_set(other);
    return ZQErrC_ok;
}

int ZQDateSetGroup::subtract(const ZQDateSlot& slot)
{
    for (int i = 0; i < count(); ++i)
        m_sets.get(i)->subtract(slot, -1);
    return ZQErrC_ok;
}

std::ostream& ZQDateSetGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateSetGroup", stream, indent);
    for (int i = 0; i < count(); ++i) {
        const ZQDateSet* set = m_sets.get(i);
        std::string name;
        // Sets are walked by position but named by key, so the name is found by comparing
        // pointers; it stays empty if no key leads to the set.
        for (const auto& kv : m_sets.keys())
            if (kv.second == set) {
                name = kv.first;
                break;
            }
        set->dump(d.section(name), indent + 1);
    }
    d.section("Base Class");
    return stream;
}

} // namespace ZQTarvel
