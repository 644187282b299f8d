#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQDebug.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/thread/ZQCondVar.h"
#include "LibComms/thread/ZQMutex.h"
#include "LibComms/thread/ZQMutexLocker.h"
#include "LibComms/thread/ZQThread.h"

#include <QFile>
#include <QtTest/QtTest>
#include <atomic>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace ZQTarvel;

namespace {

// Records what the thread saw of itself while it ran.
class ProbeThread : public ZQThread
{
public:
    int execute() override
    {
        m_seenNumber = zq_current_thread_number();
        m_seenPriority = priority();
        return ZQErrC_ok;
    }
    std::int32_t m_seenNumber = -1;
    Priority m_seenPriority = InheritPriority;
};

// The background loop the owners of threads run: passes until a stop is
// requested, sleeping on a wait condition between passes.
class LoopThread : public ZQThread
{
public:
    [[nodiscard]] int execute() override
    {
        while (!stop_requested()) {
            ++m_passes;
            m_wake.wait(m_sleepMs);
        }
        return ZQErrC_okFinished;
    }
    ZQCondVar m_wake;
    std::uint32_t m_sleepMs = 10000;
    std::atomic<int> m_passes{0};
};

// Whether the thread sleeps in the kernel (a wait, a lock), from its state in /proc.
bool thread_sleeps(pid_t thread)
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name, which is in brackets and may hold spaces.
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "S";
}

[[nodiscard]] int stop_then_fail(void* data)
{
    static_cast<ZQThread*>(data)->request_stop();
    return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "cannot open %s", "x");
}

[[nodiscard]] int fail_internal(void*)
{
    return error_report_internal(ZQErrC_Assert, ZQ_HERE, "broken");
}

[[nodiscard]] int fail_without_report(void*)
{
    return 200000 + ZQErrC_FileRead;
}

[[nodiscard]] int add_one(void* data)
{
    ++*static_cast<int*>(data);
    return ZQErrC_okSucceeded;
}

int request_own_stop(void* data)
{
    static_cast<ZQThread*>(data)->request_stop();
    return ZQErrC_ok;
}

} // namespace

class TestThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first, so these are the first threads the process makes.
    void numbers()
    {
        ProbeThread first;
        ProbeThread second;
        QCOMPARE(first.thread_id(), 1);
        QCOMPARE(second.thread_id(), 2);
        QCOMPARE(zq_current_thread_number(), 0);

        QCOMPARE(second.start(0), ZQErrC_ok);
        QCOMPARE(second.wait_finished(), ZQErrC_ok);
        QCOMPARE(second.m_seenNumber, 2);

        std::int32_t fromPlain = -1;
        std::thread plain([&] { fromPlain = zq_current_thread_number(); });
        plain.join();
        QCOMPARE(fromPlain, 0);

        // The first start installs the thread numbers in the profiler.
        QVERIFY(ZQDebug::has_instance());
        QCOMPARE(ZQDebug::instance()->thread_number(), 0);

        std::ostringstream o;
        first.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQThread\n threadId: 1\n"));
    }

    void priorities_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("priority");
        QTest::newRow("0") << 0 << int(QThread::InheritPriority);
        QTest::newRow("4") << 4 << int(QThread::InheritPriority);
        QTest::newRow("-1") << -1 << int(QThread::InheritPriority);
        QTest::newRow("1") << 1 << int(QThread::TimeCriticalPriority);
        QTest::newRow("2") << 2 << int(QThread::LowestPriority);
        QTest::newRow("3") << 3 << int(QThread::IdlePriority);
    }
    void priorities()
    {
        QFETCH(int, kind);
        QFETCH(int, priority);
        QCOMPARE(int(ZQThread::priority_of_kind(kind)), priority);
        ProbeThread t;
        t.start(kind);
        t.wait_finished();
        QCOMPARE(int(t.m_seenPriority), priority);
    }

    void results()
    {
        ZQErrorCapture cap;
        ZQThread none;
        none.start(0);
        none.wait_finished();
        QCOMPARE(none.status(), ZQErrC_ok);

        int counter = 41;
        ZQThread adder;
        QCOMPARE(adder.start_function(&counter, add_one, 0), ZQErrC_ok);
        adder.wait_finished();
        QCOMPARE(counter, 42);
        QCOMPARE(adder.status(), ZQErrC_okSucceeded);

        // A failure stays in the status, and the stop flag is clear afterwards.
        ZQThread serious;
        QCOMPARE(serious.start_function(&serious, stop_then_fail, 0), ZQErrC_ok);
        serious.wait_finished();
        QCOMPARE(serious.status(), 200000 + ZQErrC_FileOpen);
        QVERIFY(!serious.stop_requested());

        // A thrown report does not leave the thread; its code is the result.
        ZQThread internal;
        QCOMPARE(internal.start_function(nullptr, fail_internal, 0), ZQErrC_ok);
        internal.wait_finished();
        QCOMPARE(internal.status(), 300000 + ZQErrC_Assert);

        // A failure without a report is not turned into success.
        ZQThread bare;
        QCOMPARE(bare.start_function(nullptr, fail_without_report, 0), ZQErrC_ok);
        bare.wait_finished();
        QCOMPARE(bare.status(), 200000 + ZQErrC_FileRead);

        // The reports were made on the threads, not on this one.
        QCOMPARE(ZQError::instance()->pending_count(), 0);
    }

    void stop_flag()
    {
        ZQThread t;
        QVERIFY(!t.stop_requested());
        t.request_stop();
        QVERIFY(t.stop_requested());
        // Starting forgets a stop requested before the start.
        QCOMPARE(t.start_function(&t, request_own_stop, 0), ZQErrC_ok);
        t.wait_finished();
        QVERIFY(!t.stop_requested());
        QCOMPARE(t.status(), ZQErrC_ok);

        // A thread that never started answers at once (a wait for it would hang the test).
        ZQThread idle;
        QCOMPARE(idle.wait_finished(), ZQErrC_ok);
        QVERIFY(!idle.isRunning());
    }

    void stop_protocol_and_restart()
    {
        LoopThread t;
        t.m_sleepMs = 300;
        for (int round = 0; round < 2; ++round) {
            t.m_passes = 0;
            t.start(0);
            QTRY_VERIFY(t.m_passes > 0);
            t.request_stop();
            t.m_wake.wake_all();
            t.wait_finished();
            QVERIFY(t.isFinished());
            QCOMPARE(t.status(), ZQErrC_okFinished);
            QVERIFY(!t.stop_requested());
        }
    }

    void condvar_times_out()
    {
        // Nobody wakes it: the wait ends by its time limit and says so.
        ZQCondVar c;
        QVERIFY(!c.wait(100));
    }

    void condvar_wakes()
    {
        ZQCondVar c;
        std::atomic<int> answer{-1};
        std::atomic<pid_t> waiterId{0};
        std::thread waiter([&] {
            waiterId = pid_t(::syscall(SYS_gettid));
            answer = c.wait(600000) ? 1 : 0;
        });
        // The waiter holds still in its wait until the wake comes.
        QTRY_VERIFY_WITH_TIMEOUT(waiterId != 0 && thread_sleeps(waiterId), 60000);
        QCOMPARE(int(answer), -1);
        // A wake before the waiter sleeps is lost (it may have slept on
        // something else first), so keep waking until it answers.
        while (answer < 0) {
            c.wake_all();
            QThread::msleep(1);
        }
        waiter.join();
        QCOMPARE(int(answer), 1);

        std::ostringstream o;
        c.dump(o, 1);
        QCOMPARE(qs(o.str()), QString("    ZQCondVar\n"));
    }

    void mutex_and_lockers()
    {
        ZQMutex m;
        {
            ZQMutexLocker lock(&m);
            QVERIFY(lock.is_locked());
            QVERIFY(!m.try_lock(0));
        }
        QVERIFY(m.try_lock(0));
        QCOMPARE(m.unlock(), ZQErrC_ok);
        {
            ZQMutexLocker lock(&m, 0);
            QVERIFY(lock.is_locked());
        }
        QVERIFY(m.try_lock(0));
        m.unlock();

        std::ostringstream o;
        m.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQMutex\n"));
    }

    void timed_locker_that_failed_does_not_unlock()
    {
        ZQMutex m;
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::thread holder([&] {
            m.lock();
            held = true;
            while (!release)
                QThread::msleep(5);
            m.unlock();
        });
        QTRY_VERIFY(held);
        {
            ZQMutexLocker lock(&m, 60);
            QVERIFY(!lock.is_locked());
        }
        // Still held by the other thread after the failed locker ended.
        QVERIFY(!m.try_lock(0));
        release = true;
        holder.join();
        {
            ZQMutexLocker lock(&m, 1000);
            QVERIFY(lock.is_locked());
        }
        QVERIFY(m.try_lock(0));
        m.unlock();
    }

    // A timed locker waits for the holder: the holder lets go only once the
    // locker is seen asleep in its wait, and the locker then has the lock.
    void timed_locker_waits_for_the_release()
    {
        ZQMutex m;
        const pid_t lockerId = pid_t(::syscall(SYS_gettid));
        std::atomic<bool> held{false};
        std::atomic<bool> locking{false};
        std::atomic<bool> sawWait{false};
        std::thread holder([&] {
            m.lock();
            held = true;
            while (!locking)
                QThread::msleep(1);
            while (!thread_sleeps(lockerId))
                QThread::msleep(1);
            sawWait = true;
            m.unlock();
        });
        QTRY_VERIFY(held);
        locking = true;
        {
            ZQMutexLocker lock(&m, 600000);
            QVERIFY(lock.is_locked());
            QVERIFY(sawWait);
        }
        holder.join();
        QVERIFY(m.try_lock(0));
        m.unlock();
    }
};

QTEST_GUILESS_MAIN(TestThread)
#include "tst_thread.moc"
