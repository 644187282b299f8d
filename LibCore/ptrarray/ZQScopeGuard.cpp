/*
 * Opens a ZQDump under the class name and adds no fields to it.
 */
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQScopeGuard::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQScopeGuard", stream, indent);
    return stream;
}

} // namespace ZQTarvel
