#pragma once

namespace ZQTarvel {

class ZQMutex;

// Holds a mutex for the length of a scope. The time-limited form may come away
// without the lock: callers test is_locked and give a neutral answer then.
class ZQMutexLocker
{
public:
    explicit ZQMutexLocker(ZQMutex* mutex);
    ZQMutexLocker(ZQMutex* mutex, int milliseconds);
    virtual ~ZQMutexLocker();
    ZQMutexLocker(const ZQMutexLocker&) = delete;
    ZQMutexLocker& operator=(const ZQMutexLocker&) = delete;

    bool is_locked() const { return m_locked; }

private:
    ZQMutex* m_mutex;
    bool m_locked = false;
};

} // namespace ZQTarvel
