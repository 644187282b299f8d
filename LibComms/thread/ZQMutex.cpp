#include "thread/ZQMutex.h"

#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"

namespace ZQTarvel {

std::ostream& ZQMutex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMutex", stream, indent);
    return stream;
}

int ZQMutex::lock()
{
    m_mutex.lock();
    return ZQErrC_ok;
}

bool ZQMutex::try_lock(int milliseconds)
{
    return m_mutex.tryLock(milliseconds);
}

int ZQMutex::unlock()
{
    m_mutex.unlock();
    return ZQErrC_ok;
}

} // namespace ZQTarvel
