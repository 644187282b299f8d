#include "base/ZQActionParam.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQActionParam::ZQActionParam() {}

ZQActionParam::~ZQActionParam() {}

std::ostream& ZQActionParam::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQActionParam", stream, indent);
    return stream;
}

} // namespace ZQTarvel
