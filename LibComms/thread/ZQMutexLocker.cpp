#include "LibComms/thread/ZQMutexLocker.h"

#include "LibComms/thread/ZQMutex.h"

namespace ZQTarvel {

ZQMutexLocker::ZQMutexLocker(ZQMutex* mutex) : m_mutex(mutex)
{
    if (m_mutex) {
        m_mutex->lock();
        m_locked = true;
    }
}

ZQMutexLocker::ZQMutexLocker(ZQMutex* mutex, int milliseconds) : m_mutex(mutex)
{
    m_locked = m_mutex ? m_mutex->try_lock(milliseconds) : false;
}

ZQMutexLocker::~ZQMutexLocker()
{
    // A locker that never got the lock must not release someone else's hold.
    if (m_mutex && m_locked)
        m_mutex->unlock();
    m_locked = false;
}

} // namespace ZQTarvel
