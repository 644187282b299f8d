/*
 * Holds no data; its virtual functions are what make a run-time check for a derived class
 * possible.
 */
#include "LibGui/base/ZQActionParam.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQActionParam::ZQActionParam() {}

ZQActionParam::~ZQActionParam() {}

std::ostream& ZQActionParam::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQActionParam", stream, indent);
    return stream;
}

} // namespace ZQTarvel
