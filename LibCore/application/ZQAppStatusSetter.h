#pragma once
// Posts a status message for the length of a scope.
#include <string>

namespace ZQTarvel {

class ZQAppStatusSetter
{
public:
    ZQAppStatusSetter(const std::string& status, bool foreground, int delayMicro = 0);
    virtual ~ZQAppStatusSetter();
    ZQAppStatusSetter(const ZQAppStatusSetter&) = delete;
    ZQAppStatusSetter& operator=(const ZQAppStatusSetter&) = delete;

private:
    std::string m_status;
    bool m_foreground;
};

} // namespace ZQTarvel
