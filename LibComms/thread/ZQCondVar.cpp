/*
 * Sleeps on a Qt wait condition under the object's own mutex, which the wait gives up while asleep
 * and holds again on return, hence the unlock after it.
 */
#include "LibComms/thread/ZQCondVar.h"

#include <string>

namespace ZQTarvel {

std::ostream& ZQCondVar::dump(std::ostream& stream, int indent) const
{
    stream << std::string(indent > 0 ? static_cast<size_t>(indent) * 4 : 0, ' ') << "ZQCondVar" << std::endl;
    return stream;
}

bool ZQCondVar::wait(std::uint32_t milliseconds)
{
    m_mutex.lock();
    const bool woken = m_condition.wait(&m_mutex, static_cast<unsigned long>(milliseconds));
    m_mutex.unlock();
    return woken;
}

void ZQCondVar::wake_all()
{
    m_condition.wakeAll();
}

} // namespace ZQTarvel
