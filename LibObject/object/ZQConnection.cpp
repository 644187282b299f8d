#include "LibObject/object/ZQConnection.h"

#include "LibObject/object/ZQSignal.h"

namespace ZQTarvel {

std::ostream& ZQConnection::dump(std::ostream& stream, int indent) const
{
    zq_signal_indent(stream, indent) << "ZQConnection\n";
    return stream;
}

} // namespace ZQTarvel
