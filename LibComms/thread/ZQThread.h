#pragma once
#include "LibComms/thread/ZQMutex.h"

#include <QThread>
#include <cstdint>
#include <ostream>

namespace ZQTarvel {

extern int ZQErrC_ThreadStart;

typedef int (*ZQThreadFunction)(void* userData);

// A platform thread with a process-wide number (from 1; 0 is the main thread
// and threads the platform made), a stop-request flag under its own mutex and
// the status of its last run. Derived threads override execute and loop until
// stop_requested; owners stop them with request_stop, a wake of the thread's
// wait condition and wait_finished, in that order.
class ZQThread : public QThread
{
public:
    ZQThread();
    ~ZQThread() override;
    ZQThread(const ZQThread&) = delete;
    ZQThread& operator=(const ZQThread&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    [[nodiscard]] virtual int execute();

    // Kind 1 time-critical, 2 lowest, 3 idle, anything else inherited.
    int start(int priorityKind);
    [[nodiscard]] int start_function(void* userData, ZQThreadFunction function, int priorityKind);

    void request_stop();
    bool stop_requested() const;
    int wait_finished();

    std::int32_t thread_id() const { return m_threadId; }
    // Read only after wait_finished.
    int status() const { return m_status; }

    static Priority priority_of_kind(int priorityKind);

protected:
    void run() override;

private:
    int m_status;
    bool m_stopRequested = false;
    mutable ZQMutex m_mutex;
    std::int32_t m_threadId;
    ZQThreadFunction m_function = nullptr;
    void* m_userData = nullptr;
};

// The number of the calling thread's ZQThread, 0 for any other thread.
std::int32_t zq_current_thread_number();
// Whether the calling thread is a ZQThread asked to stop; false on any other
// thread, so long work that checks it runs on to the end there.
bool zq_current_thread_stop_requested();

} // namespace ZQTarvel
