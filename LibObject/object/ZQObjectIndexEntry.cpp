/*
 * Prints a registry entry as indented text to a C file or through the dump helper, where the
 * create function shows only as set or none.
 */
#include "LibObject/object/ZQObjectIndexEntry.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::string zq_print_indent(int level)
{
    // A negative level would turn into a huge size in the cast below. With both limits, level 3
    // gives 12 blanks and level 150 gives 400.
    if (level < 0)
        level = 0;
    if (level > 100)
        level = 100;
    return std::string(static_cast<std::size_t>(level) * 4, ' ');
}

void ZQObjectIndexEntry::print(FILE* stream, int level) const
{
    const std::string pad = zq_print_indent(level);
    std::fprintf(stream, "%sZQObjectIndexEntry Object:\n", pad.c_str());
    std::fprintf(stream, "%s ID   = %d\n", pad.c_str(), m_id);
    std::fprintf(stream, "%s Name = %s\n", pad.c_str(), m_name.c_str());
}

std::ostream& ZQObjectIndexEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQObjectIndexEntry", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_name", m_name);
    d.add("m_createFunction", m_createFunction ? "set" : "none");
    return stream;
}

} // namespace ZQTarvel
