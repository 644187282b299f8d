// ZQDatabase: the background thread that runs the derived database's work,
// and the update flag that both threads touch.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQCondVar.h"
#include "LibComms/thread/ZQMutexLocker.h"

namespace ZQTarvel {

int ZQDatabase::execute()
{
    while (!stop_requested()) {
        impl->m_wakeCondition.wait(10000);
        if (stop_requested())
            break;
        try {
            if (error_is_failure(background_work()))
                (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        } catch (const ZQErrDetails&) {
            // The report stays pending with the error convention; the loop goes on.
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        }
    }
    return ZQErrC_ok;
}

int ZQDatabase::start_background(int priorityKind)
{
    ZQ_CHECK(ZQThread::start(priorityKind));
    return ZQErrC_ok;
}

int ZQDatabase::stop_background()
{
    if (!isRunning())
        return ZQErrC_ok;
    request_stop();
    // Asked from the background work itself: the loop ends after this pass.
    if (QThread::currentThread() == this)
        return ZQErrC_ok;
    impl->m_wakeCondition.wake_all();
    // A wake that comes before the thread waits is lost; keep waking until it ends.
    while (!QThread::wait(50))
        impl->m_wakeCondition.wake_all();
    return wait_finished();
}

int ZQDatabase::wake_background()
{
    impl->m_wakeCondition.wake_all();
    return ZQErrC_ok;
}

void ZQDatabase::post_update()
{
    ZQMutexLocker lock(&impl->m_updateMutex);
    impl->m_updatePending = true;
}

bool ZQDatabase::update_posted() const
{
    ZQMutexLocker lock(&impl->m_updateMutex);
    return impl->m_updatePending;
}

bool ZQDatabase::take_update()
{
    ZQMutexLocker lock(&impl->m_updateMutex);
    if (!impl->m_updatePending)
        return false;
    impl->m_updatePending = false;
    return true;
}

} // namespace ZQTarvel
