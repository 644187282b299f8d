#pragma once
#include "LibObject/object/ZQSignal.h"

namespace ZQTarvel {

// The static object whose address names one signal of a class.
class ZQSignalObject : public ZQSignal
{
public:
    ZQSignalObject() {}
    ~ZQSignalObject() override {}
    std::ostream& dump(std::ostream& stream, int indent) const override;
};

} // namespace ZQTarvel
