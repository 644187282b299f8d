#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibDatabase/db/ZQStepBudget.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

// The update step's budget: when a job that can wait gives way, and that
// none waits for ever.
class TestStepBudget : public QObject
{
    Q_OBJECT

private slots:
    // Without a step on the thread nothing waits, however late it is.
    void nothing_waits_outside_a_step()
    {
        StepBudgetClock clock(1000);
        ZQStepBudget::Job job;
        for (int i = 0; i < 5; ++i)
            QVERIFY(!ZQStepBudget::give_way(job));
        QVERIFY(!ZQStepBudget::current());
        QVERIFY(ZQStepBudget::left_ms() > 1000);
    }

    // A job waits once what the step spent, with what the job took last
    // time (counted up to half the share), passes the share.
    void a_job_waits_once_the_share_is_spent_data()
    {
        QTest::addColumn<double>("perReading");
        QTest::addColumn<double>("lastMs");
        QTest::addColumn<bool>("waits");
        // Each reading of the clock here is perReading ms after the last;
        // give_way reads it once, so the step has spent perReading by then.
        const double share = ZQStepBudget::ShareMs;
        QTest::newRow("fresh step") << 1.0 << 0.0 << false;
        QTest::newRow("spent at the share") << share << 0.0 << false;
        QTest::newRow("spent past the share") << share + 1 << 0.0 << true;
        QTest::newRow("its last run would pass it") << share - 5 << 6.0 << true;
        QTest::newRow("its last run fits") << share - 5 << 4.0 << false;
        QTest::newRow("a long job counts half the share") << share / 2 - 1 << 100.0 << false;
        QTest::newRow("a long job in a spent step") << share / 2 + 1 << 100.0 << true;
    }
    void a_job_waits_once_the_share_is_spent()
    {
        QFETCH(double, perReading);
        QFETCH(double, lastMs);
        QFETCH(bool, waits);
        StepBudgetClock clock(perReading);
        ZQStepBudget step;
        ZQStepBudget::Job job;
        job.lastMs = lastMs;
        QCOMPARE(ZQStepBudget::current(), &step);
        QCOMPARE(ZQStepBudget::give_way(job), waits);
        QCOMPARE(step.work_left(), waits);
        QCOMPARE(job.waits, waits ? 1 : 0);
    }

    // However spent every step is, a job runs after MaxWaits steps of waiting,
    // and a run starts its count again.
    void no_job_waits_for_ever()
    {
        StepBudgetClock clock(100);
        ZQStepBudget::Job job;
        QList<bool> ran;
        for (int s = 0; s < 3 * (ZQStepBudget::MaxWaits + 1); ++s) {
            ZQStepBudget step;
            const bool waits = ZQStepBudget::give_way(job);
            if (!waits)
                ZQStepBudget::Run run(job);
            ran << !waits;
            QCOMPARE(step.work_left(), waits);
        }
        QList<bool> expected;
        for (int round = 0; round < 3; ++round) {
            for (int w = 0; w < ZQStepBudget::MaxWaits; ++w)
                expected << false;
            expected << true;
        }
        QCOMPARE(ran, expected);
    }

    // A run in a step is timed for the next decision; one outside a step is not.
    void a_run_is_timed_in_a_step()
    {
        StepBudgetClock clock(7);
        ZQStepBudget::Job job;
        {
            ZQStepBudget::Run run(job);
        }
        QCOMPARE(job.lastMs, 0.0);
        ZQStepBudget step;
        {
            ZQStepBudget::Run run(job);
        }
        QCOMPARE(job.lastMs, 7.0);
    }

    // A step inside another (a nested event loop) is the current one until it ends.
    void steps_nest()
    {
        ZQStepBudget outer;
        {
            ZQStepBudget inner;
            QCOMPARE(ZQStepBudget::current(), &inner);
        }
        QCOMPARE(ZQStepBudget::current(), &outer);
    }
};

QTEST_GUILESS_MAIN(TestStepBudget)
#include "tst_stepbudget.moc"
