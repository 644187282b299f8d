#pragma once
#include <QMutex>
#include <QWaitCondition>
#include <cstdint>
#include <ostream>

namespace ZQTarvel {

// A wait condition with its own mutex. wake_all does not take the mutex, so a
// wake before the waiter sleeps is lost: waiters always pass a time limit and
// re-check their condition afterwards.
class ZQCondVar
{
public:
    ZQCondVar() {}
    virtual ~ZQCondVar() {}
    ZQCondVar(const ZQCondVar&) = delete;
    ZQCondVar& operator=(const ZQCondVar&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // True when woken, false when the time ran out.
    bool wait(std::uint32_t milliseconds);
    void wake_all();

private:
    QWaitCondition m_condition;
    QMutex m_mutex;
};

} // namespace ZQTarvel
