/*
 * Gives the base dump that derived members call for their base section.
 */
#include "LibObject/object/ZQSrl.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQSrl::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSrl", stream, indent);
    return stream;
}

} // namespace ZQTarvel
