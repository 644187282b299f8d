/*
 * Writes a choice's three texts to a dump stream under their member names, leaving the choice
 * itself unchanged.
 */
#include "LibDatabase/db/ZQDBChildChoice.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQDBChildChoice::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBChildChoice", stream, indent);
    o.add("m_specName", m_specName);
    o.add("m_memberTag", m_memberTag);
    o.add("m_label", m_label);
    return stream;
}

} // namespace ZQTarvel
