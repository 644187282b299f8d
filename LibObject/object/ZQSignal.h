#pragma once
// A signal is named by the address of its (static) signal object.
#include <ostream>

namespace ZQTarvel {

class ZQSignal
{
public:
    ZQSignal() {}
    virtual ~ZQSignal() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
};

// Writes the dump indent of the signal classes: four blanks per level.
std::ostream& zq_signal_indent(std::ostream& stream, int indent);

} // namespace ZQTarvel
