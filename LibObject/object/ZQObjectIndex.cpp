/*
 * Keeps the registered classes in an array where the position of an entry is its class id, with a
 * lookup by name over the same entries. Registering appends, so ids run upward from 0 in order of
 * registration.
 */
#include "LibObject/object/ZQObjectIndex.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

int ZQObjectIndex::register_class(const std::string& name, ZQCreateFunction fn)
{
    if (ZQObjectIndexEntry* e = find(name))
        return e->id();
    // The count before the add is the position the new entry takes: the first class gets 0, the
    // second 1. entry relies on this match.
    const int id = m_entries.count();
    m_entries.add(new ZQObjectIndexEntry(id, name, fn), name);
    return id;
}

ZQObjectIndexEntry* ZQObjectIndex::entry(int id) const
{
    // A negative id is the mark of an unregistered object and gives null without a report, unlike
    // an id past the end.
    if (id < 0)
        return nullptr;
    if (id >= m_entries.count()) {
        (void)error_report_internal(
            ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", id,
            m_entries.count()); // No status to give: the report (thrown, as an internal one is) tells.
        return nullptr;
    }
    return m_entries.get(id);
}

void ZQObjectIndex::print(FILE* stream, int level) const
{
    std::fprintf(stream, "%sZQObjectIndex Object:\n", zq_print_indent(level).c_str());
    for (int i = 0; i < m_entries.count(); ++i)
        if (ZQObjectIndexEntry* e = m_entries.get(i))
            e->print(stream, level + 1);
}

std::ostream& ZQObjectIndex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQObjectIndex", stream, indent);
    d.section("Entries");
    for (int i = 0; i < m_entries.count(); ++i)
        if (ZQObjectIndexEntry* e = m_entries.get(i))
            e->dump(stream, indent + 1);
    return stream;
}

} // namespace ZQTarvel
