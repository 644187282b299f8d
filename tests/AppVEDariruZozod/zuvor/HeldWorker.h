#pragma once
// Holds the recalculation worker in a run for as long as a test needs one in
// progress: once set, the worker stops after it took its text (entered says
// so) and goes on when released. Unset the gate before releasing, or the
// worker's next text stops there again.
#include "AppVEDariruZozod/zuvor/RecalcWorkerGate.h"

#include <QSemaphore>

namespace ZQTarvel {

class HeldWorker
{
public:
    static HeldWorker& instance()
    {
        static HeldWorker worker;
        return worker;
    }
    // From now on the worker's runs stop at the gate.
    void hold()
    {
        m_entered.tryAcquire(m_entered.available());
        m_go.tryAcquire(m_go.available());
        recalc_set_worker_gate(&HeldWorker::gate);
    }
    bool entered() const { return m_entered.available() > 0; }
    // The gate goes, and the run waiting at it goes on.
    void release()
    {
        recalc_set_worker_gate(nullptr);
        m_go.release();
    }

private:
    static void gate()
    {
        instance().m_entered.release();
        instance().m_go.acquire();
    }
    QSemaphore m_entered{0};
    QSemaphore m_go{0};
};

} // namespace ZQTarvel
