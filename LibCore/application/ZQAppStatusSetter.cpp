#include "LibCore/application/ZQAppStatusSetter.h"

#include "LibCore/application/ZQApplication.h"

namespace ZQTarvel {

ZQAppStatusSetter::ZQAppStatusSetter(const std::string& status, bool foreground, int delayMicro)
    : m_status(status), m_foreground(foreground)
{
    ZQApplication::instance()->set_status(m_status, 0.0, m_foreground, delayMicro);
}

ZQAppStatusSetter::~ZQAppStatusSetter()
{
    ZQApplication::instance()->clear_status(m_status, m_foreground);
}

} // namespace ZQTarvel
