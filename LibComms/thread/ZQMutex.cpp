/*
 * Wraps a Qt mutex and tells ThreadSanitizer of each hand-over: the acquire is noted after the
 * lock is gained, the release before it is given up, so both happen while the mutex is held.
 */
#include "LibComms/thread/ZQMutex.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibComms/thread/ZQTsan.h"

namespace ZQTarvel {

std::ostream& ZQMutex::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMutex", stream, indent);
    return stream;
}

int ZQMutex::lock()
{
    m_mutex.lock();
    zq_tsan_acquire(&m_mutex);
    return ZQErrC_ok;
}

bool ZQMutex::try_lock(int milliseconds)
{
    if (!m_mutex.tryLock(milliseconds))
        return false;
    zq_tsan_acquire(&m_mutex);
    return true;
}

int ZQMutex::unlock()
{
    zq_tsan_release(&m_mutex);
    m_mutex.unlock();
    return ZQErrC_ok;
}

} // namespace ZQTarvel
