/*
 * Dumps a signal as its class name, behind an indent helper that the derived dump shares.
 */
#include "LibObject/object/ZQSignal.h"

#include <string>

namespace ZQTarvel {

std::ostream& zq_signal_indent(std::ostream& stream, int indent)
{
    // A zero or negative indent writes nothing, and never reaches the unsigned cast.
    if (indent > 0)
        stream << std::string(static_cast<std::size_t>(indent) * 4, ' ');
    return stream;
}

std::ostream& ZQSignal::dump(std::ostream& stream, int indent) const
{
    zq_signal_indent(stream, indent) << "ZQSignal\n";
    return stream;
}

} // namespace ZQTarvel
