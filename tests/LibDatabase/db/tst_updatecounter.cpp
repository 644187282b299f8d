#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQLockable.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

using namespace ZQTarvel;

namespace {
// The report text of a thrown report, both details joined.
template <class F>
std::string caught_text(F&& f)
{
    try {
        f();
    } catch (const ZQErrDetails& d) {
        return d.detail(0) + "|" + d.detail(1);
    }
    return std::string();
}
} // namespace

class TestUpdateCounter : public QObject
{
    Q_OBJECT
private slots:
    // Runs first: nothing has stamped yet in this process.
    void fresh_counter_and_stamps()
    {
        QCOMPARE(zq_change_counter(false), std::int64_t(0));
        ZQUpdateCounter a;
        QCOMPARE(a.last_update(), std::int64_t(-1));
        QVERIFY(!a.is_newer_than(-1));
        QVERIFY(a.is_newer_than(-2));
        QCOMPARE(a.stamp(), std::int64_t(1));
        QCOMPARE(zq_change_counter(false), std::int64_t(1));
        const std::int64_t period = zq_change_counter(true);
        QCOMPARE(period, std::int64_t(2));
        ZQUpdateCounter b;
        b.stamp();
        QVERIFY(b.last_update() > period);
        QVERIFY(b.is_newer_than(period));
        QVERIFY(!a.is_newer_than(period));
    }

    void set_last_update_leaves_counter()
    {
        const std::int64_t before = zq_change_counter(false);
        const std::int32_t time = ZQUpdateCounter::last_time();
        ZQUpdateCounter a;
        a.set_last_update(1000);
        QCOMPARE(a.last_update(), std::int64_t(1000));
        QCOMPARE(zq_change_counter(false), before);
        QCOMPARE(ZQUpdateCounter::last_time(), time);
    }

    void last_time_is_low_32_bits_of_now()
    {
        ZQUpdateCounter a;
        const std::int32_t expect = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
        a.stamp();
        QVERIFY(std::abs(static_cast<long long>(ZQUpdateCounter::last_time()) - expect) <= 2);
    }

    void copies_take_no_stamp()
    {
        ZQUpdateCounter a;
        a.stamp();
        ZQUpdateCounter b(a);
        QCOMPARE(b.last_update(), std::int64_t(-1));
    }

    // Two threads stamping at once never share a value.
    void stamps_from_two_threads_are_distinct()
    {
        const int n = 20000;
        std::vector<std::int64_t> s1, s2;
        auto work = [n](std::vector<std::int64_t>& out) {
            ZQUpdateCounter c;
            out.reserve(n);
            for (int i = 0; i < n; ++i)
                out.push_back(c.stamp());
        };
        const std::int64_t start = zq_change_counter(false);
        std::thread t1(work, std::ref(s1));
        std::thread t2(work, std::ref(s2));
        t1.join();
        t2.join();
        std::set<std::int64_t> all(s1.begin(), s1.end());
        all.insert(s2.begin(), s2.end());
        QCOMPARE(int(all.size()), 2 * n);
        QCOMPARE(zq_change_counter(false), start + 2 * n);
        for (size_t i = 1; i < s1.size(); ++i)
            QVERIFY(s1[i] > s1[i - 1]);
    }

    void lock_and_unlock()
    {
        ZQErrorCapture capture;
        ZQLockable l;
        QVERIFY(!l.is_locked());
        QCOMPARE(l.lock_id(), -1);
        std::string text = caught_text([&] { (void)l.unlock(); }); // the report it throws is what the test looks at
        QVERIFY2(text.find("Object already unlocked.") != std::string::npos, text.c_str());
        QCOMPARE(zq_caught_code([&] { (void)l.unlock(); }),
                 300000 + ZQErrC_ObjectNotLocked); // the report it throws is what the test looks at

        QCOMPARE(l.lock(5), 0);
        QVERIFY(l.is_locked());
        text = caught_text([&] { (void)l.lock(5); }); // the report it throws is what the test looks at
        QVERIFY2(text.find("Could not lock for ID 5") != std::string::npos, text.c_str());
        QCOMPARE(zq_caught_code([&] { (void)l.lock(9); }),
                 300000 + ZQErrC_ObjectLocked); // the report it throws is what the test looks at
        QCOMPARE(l.lock_id(), 5);
        QVERIFY(l.is_locked());

        QCOMPARE(l.unlock(), 0);
        QCOMPARE(l.lock_id(), -1);
        QVERIFY(!l.is_locked());
        QCOMPARE(l.lock(7), 0);
        QCOMPARE(l.unlock(), 0);
        QCOMPARE(l.lock_id(), -1);
        QVERIFY(!l.is_locked());
    }

    void copied_lock_is_free_and_dump()
    {
        ZQLockable l;
        QCOMPARE(l.lock(3), ZQErrC_ok);
        ZQLockable c(l);
        QVERIFY(!c.is_locked());
        std::ostringstream s;
        l.dump(s, 1);
        QCOMPARE(s.str(), std::string("    ZQLockable\n     id:    3\n     state: 0\n"));
    }

    // Only one of many threads racing for a free lock gets it.
    void one_winner_among_threads()
    {
        ZQErrorCapture capture;
        for (int round = 0; round < 50; ++round) {
            ZQLockable l;
            std::atomic<int> wins{0};
            std::vector<std::thread> ts;
            for (int t = 0; t < 4; ++t)
                ts.emplace_back([&, t] {
                    try {
                        if (l.lock(t) == 0)
                            ++wins;
                    } catch (const ZQErrDetails&) {
                    }
                });
            for (auto& t : ts)
                t.join();
            QCOMPARE(wins.load(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateCounter)
#include "tst_updatecounter.moc"
