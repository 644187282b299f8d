#include "log/ZQErrorBase.h"
#include "log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQErrorBase::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQErrorBase", stream, indent);
    return stream;
}

} // namespace ZQTarvel
