#pragma once
// The parameter of a named action as the action manager receives it; a
// derived manager converts it to its own parameter class by a run-time check.
#include <ostream>

namespace ZQTarvel {

class ZQActionParam
{
public:
    ZQActionParam();
    virtual ~ZQActionParam();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
};

} // namespace ZQTarvel
