#pragma once
#include <ostream>

namespace ZQTarvel {

// Mix-in base of classes that report through the error convention.
class ZQErrorBase
{
public:
    virtual ~ZQErrorBase() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
};

} // namespace ZQTarvel
