/*
 * Dumps the container's tag, which ZQDBContainer shows in the last section of its dump.
 */
#include "LibDatabase/db/ZQDBContainerBase.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQDBContainerBase::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBContainerBase", stream, indent);
    d.add("m_tag", m_tag);
    return stream;
}

} // namespace ZQTarvel
