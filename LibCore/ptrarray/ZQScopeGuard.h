#pragma once
#include <ostream>

namespace ZQTarvel {

// Sets a flag for the length of a scope, also when the scope is left by an exception.
class ZQScopeGuard
{
public:
    explicit ZQScopeGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    virtual ~ZQScopeGuard() { m_flag = false; }
    ZQScopeGuard(const ZQScopeGuard&) = delete;
    ZQScopeGuard& operator=(const ZQScopeGuard&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

private:
    bool& m_flag;
};

} // namespace ZQTarvel
