/*
 * Dumps a title and two headings at the given level, then the base signal one level deeper.
 */
#include "LibObject/object/ZQSignalObject.h"

namespace ZQTarvel {

std::ostream& ZQSignalObject::dump(std::ostream& stream, int indent) const
{
    zq_signal_indent(stream, indent) << "ZQSignalObject\n";
    zq_signal_indent(stream, indent) << " Value\n";
    zq_signal_indent(stream, indent) << " Base Class\n";
    return ZQSignal::dump(stream, indent + 1);
}

} // namespace ZQTarvel
