#pragma once
#include <QMutex>
#include <ostream>

namespace ZQTarvel {

// A non-recursive mutex whose lock and unlock answer a status.
class ZQMutex
{
public:
    ZQMutex() {}
    virtual ~ZQMutex() {}
    ZQMutex(const ZQMutex&) = delete;
    ZQMutex& operator=(const ZQMutex&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int lock();
    // 0 tries once; a negative time waits without limit.
    bool try_lock(int milliseconds);
    int unlock();

private:
    QMutex m_mutex;
};

} // namespace ZQTarvel
