/*
 * Writes a dump headed by the class name alone, as this base holds no data.
 */
#include "LibCore/log/ZQErrorBase.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQErrorBase::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrorBase", stream, indent);
    return stream;
}

} // namespace ZQTarvel
