#include "LibComms/thread/ZQThread.h"

#include "LibCore/log/ZQDebug.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibComms/thread/ZQTsan.h"

#include <atomic>

namespace ZQTarvel {

int ZQErrC_ThreadStart = error_register_code("ZQErrC_ThreadStart", "Could not start a new thread.");

namespace {
std::atomic<std::int32_t> s_nextThreadId{1};
}

ZQThread::ZQThread() : m_status(ZQErrC_ok), m_threadId(s_nextThreadId.fetch_add(1))
{
}

ZQThread::~ZQThread()
{
    // Owners stop and wait first; a thread still running here is cut off so
    // that QThread's own destructor does not abort the program.
    if (isRunning()) {
        terminate();
        wait();
    }
    ZQMutexLocker lock(&m_mutex);
    m_stopRequested = false;
    // What the run did is seen by whoever waits for its end.
    zq_tsan_release(this);
}

std::ostream& ZQThread::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQThread", stream, indent);
    d.add_value("m_threadId", m_threadId);
    return stream;
}

int ZQThread::execute()
{
    if (!m_function)
        return ZQErrC_ok;
    ZQ_TRY
    {
        int status = m_function(m_userData);
        if (error_is_failure(status)) {
            // Without a pending report the function's own status is the answer.
            const int current = error_add_context(ZQ_HERE);
            return current != 0 ? current : status;
        }
        return status;
    }
    ZQ_CATCH_RETHROW
}

QThread::Priority ZQThread::priority_of_kind(int priorityKind)
{
    switch (priorityKind) {
    case 1:
        return QThread::TimeCriticalPriority;
    case 2:
        return QThread::LowestPriority;
    case 3:
        return QThread::IdlePriority;
    default:
        return QThread::InheritPriority;
    }
}

int ZQThread::start(int priorityKind)
{
    ZQDebug::instance()->set_thread_number_provider(zq_current_thread_number);
    {
        ZQMutexLocker lock(&m_mutex);
        m_stopRequested = false;
    }
    QThread::start(priority_of_kind(priorityKind));
    return ZQErrC_ok;
}

int ZQThread::start_function(void* userData, ZQThreadFunction function, int priorityKind)
{
    m_function = function;
    m_userData = userData;
    return start(priorityKind);
}

void ZQThread::run()
{
    // Reports are kept per platform thread id, and ids are reused: whatever an
    // ended thread of the same id left pending is not this run's.
    ZQError::instance()->clear();
    int result;
    try {
        result = execute();
        if (error_is_failure(result)) {
            const int current = error_add_context(ZQ_HERE);
            if (current != 0)
                result = current;
        }
    } catch (const ZQErrDetails& caught) {
        // The report stays with this thread; its code becomes the result.
        result = error_current_code();
        if (result == 0)
            result = caught.full_code();
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    }
    m_status = result;
    // Nobody can reach this thread's reports once it has ended.
    ZQError::instance()->clear();
    ZQMutexLocker lock(&m_mutex);
    m_stopRequested = false;
    // The run's work and status are seen by wait_finished.
    zq_tsan_release(this);
}

void ZQThread::request_stop()
{
    ZQMutexLocker lock(&m_mutex);
    m_stopRequested = true;
}

bool ZQThread::stop_requested() const
{
    ZQMutexLocker lock(&m_mutex);
    return m_stopRequested;
}

int ZQThread::wait_finished()
{
    // Even when isRunning already says no: the platform thread may still be
    // in its last steps, waking the waiters; an object destroyed then races it.
    wait();
    zq_tsan_acquire(this);
    return ZQErrC_ok;
}

std::int32_t zq_current_thread_number()
{
    const ZQThread* thread = dynamic_cast<const ZQThread*>(QThread::currentThread());
    return thread ? thread->thread_id() : 0;
}

bool zq_current_thread_stop_requested()
{
    const ZQThread* thread = dynamic_cast<const ZQThread*>(QThread::currentThread());
    return thread && thread->stop_requested();
}

} // namespace ZQTarvel
