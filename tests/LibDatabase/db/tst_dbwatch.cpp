/*
 * Tests when a database decides that something has changed, settled or is due for a sync, and
 * which file a program starts with. Time is held at StartSeconds and moved by the tests
 * themselves, except while the background thread is tested, which needs the system clock. One
 * application, built in initTestCase, lives through the whole run and supplies the data directory.
 * Around each data row, init puts the clock back and cleanup empties the shared error object.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQUpdateChecker.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/param/ZQParamValueGroup.h"

#include <QDir>
#include <QtTest/QtTest>
#include <atomic>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Where the tests start the clock, in seconds since 1970.
const std::int64_t StartSeconds = 1800000000;

// A linked copy whose cloud side reports fixed answers.
class FakeCopy : public ZQExternalDB
{
public:
    // In the rows below, state 4 stands for idle, 3 for uploading, 1 for unavailable and 0 for
    // starting.
    FakeCopy(int state, bool pending = false, bool due = false)
        : ZQExternalDB(1, "data.zqd"), m_state(state), m_pending(pending), m_due(due)
    {
    }
    int state() const override { return m_state; }
    bool is_pending() const override { return m_pending; }
    bool is_due() const override { return m_due; }
    int m_state;
    bool m_pending;
    bool m_due;
};

// The object gets its id and its database before it is entered. Callers use the returned pointer
// while the database lives and do not delete it.
ZQDBObject* add(ZQDatabase& db)
{
    ZQDBObject* object = new ZQDBObject;
    object->set_id(db.next_unique_id(), date_now(), true);
    object->attach(&db, "", "", &db);
    ZQ_EXPECT_OK(db.enter_object(object));
    return object;
}

// A database whose background work always fails.
class FailingDB : public ZQDatabase
{
public:
    // Atomic because the background thread counts while the test thread polls.
    std::atomic<int> m_passes{0};
    [[nodiscard]] int background_work() override
    {
        ++m_passes;
        return error_report_user(ZQErrC_FileRead, ZQ_HERE, "pass %d failed", m_passes.load());
    }
};

class PlainApp : public ZQApplication
{
public:
    using ZQApplication::ZQApplication;
    int add_options(ZQParam&, ZQParamCmdLine& declaration, ZQParamFile&) override
    {
        declaration.add_value_group(ZQParamValueGroup("", "Start"));
        return ZQErrC_ok;
    }
};

} // namespace

class TestDBWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    ZQApplication* m_app = nullptr;
    // Optional so that a test can take the clock away and put it back; set_seconds_after_start
    // needs it to be there.
    std::optional<ZQTestClock> m_clock;

    void set_seconds_after_start(std::int64_t seconds) { m_clock->set(StartSeconds + seconds); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        m_clock.emplace(StartSeconds);
        static char arg0[] = "tst_dbwatch";
        static char* argv[] = {arg0, nullptr};
        // The short name and the extension given here come back in the expected paths, such as
        // watchtest.zqd, and in the buffer name watchtestBuffer.
        m_app = new PlainApp(1, argv, "watchtest", "Watch Test", ".zqd", "1.0", "", "", "", "", "", "", "", "",
                             "", "", "");
        ZQErrorCapture capture;
        QCOMPARE(m_app->setup_parameters(), ZQErrC_ok);
    }
    void cleanupTestCase()
    {
        m_clock.reset();
        ZQParam::destroy_instance();
        delete m_app;
        m_home.reset();
    }
    // Qt Test calls this before each data row, so the seconds in a row count from zero.
    void init() { set_seconds_after_start(0); }
    void cleanup() { ZQError::instance()->clear(); }

    // Each step is a check at a time after start: 'c' check_and_reset, 'h'
    // has_changed, 'i' invalidate, 'm' an object changes, 's' the structure
    // changes. The answers of the checks, in order, are compared.
    void checker_fires_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("answers");
        QTest::newRow("once without time-out fires once until invalidated")
            << true << 2 << 0 << "0c 1c 900c 900i 901c 902c" << "10010";
        // The time-out must be exceeded, not just reached: after firing at 0 the check at 600
        // stays quiet and 601 fires; from there 1201 is again exactly 600 later, and 1202 fires.
        QTest::newRow("once with time-out fires again only after it")
            << true << 2 << 600 << "0c 600c 601c 1201c 1202c" << "10101";
        QTest::newRow("no database never fires") << false << 2 << 10 << "0c 100c 100i 200c" << "000";
        QTest::newRow("unknown type never fires, time-out passed")
            << true << 5 << 10 << "0c 100c 100i 200c" << "000";
        QTest::newRow("change counter fires on each change, not on a structure stamp")
            << true << 0 << 0 << "0c 1c 2m 3c 4c 5s 6c" << "10100";
        QTest::newRow("structure counter ignores plain changes")
            << true << 1 << 0 << "0c 1m 2c 3s 4c 5c" << "1010";
        // Both early h steps answer 1 because nothing has been recorded yet; the check at 2 still
        // fires, and it is what silences the steps at 3 and 4.
        QTest::newRow("has_changed records nothing")
            << true << 2 << 0 << "0h 1h 2c 3h 4c" << "11100";
        QTest::newRow("invalidate makes a counter checker fire")
            << true << 0 << 0 << "0c 1c 2i 3h 3c 4c" << "10110";
    }
    void checker_fires()
    {
        QFETCH(bool, withDatabase);
        QFETCH(int, type);
        QFETCH(int, timeout);
        QFETCH(QString, steps);
        QFETCH(QString, answers);
        ZQDatabase db;
        ZQDBObject* object = add(db);
        ZQUpdateChecker checker;
        QCOMPARE(checker.set_up(withDatabase ? &db : nullptr, type, timeout), ZQErrC_ok);
        QString got;
        for (const QString& step : steps.split(' ')) {
            // The last character is the action and the rest is the time, so 900c sets the clock to
            // 900 seconds and then checks. The clock moves before the action runs.
            set_seconds_after_start(step.chopped(1).toLongLong());
            switch (step.back().toLatin1()) {
            case 'c':
                got += checker.check_and_reset() ? '1' : '0';
                break;
            case 'h':
                got += checker.has_changed() ? '1' : '0';
                break;
            case 'i':
                checker.invalidate();
                break;
            case 'm':
                object->mark_modified(ZQ_HERE, true);
                break;
            case 's':
                db.stamp_structure_change(*object);
                break;
            }
        }
        QCOMPARE(got, answers);
    }

    void checker_clear_and_set_up()
    {
        ZQDatabase db;
        ZQUpdateChecker checker;
        checker.set_up(&db, ZQUpdateChecker::WatchOnce, 600);
        QVERIFY(checker.check_and_reset());
        QCOMPARE(checker.last_action(), std::int64_t(0));
        // A new set-up keeps the last firing time: the time-out still counts from it.
        checker.set_up(&db, ZQUpdateChecker::WatchOnce, 600);
        // Setting up again puts last_action at -1, and the next check fires at once although the
        // clock still stands at 0 and the time-out is 600.
        QCOMPARE(checker.last_action(), std::int64_t(-1));
        QVERIFY(checker.check_and_reset());
        set_seconds_after_start(300);
        QVERIFY(!checker.check_and_reset());
        checker.clear();
        QCOMPARE(checker.action_type(), int(ZQUpdateChecker::WatchChanges));
        QCOMPARE(checker.timeout(), std::int64_t(0));
        QVERIFY(!checker.check_and_reset());
        checker.invalidate();
        QCOMPARE(checker.last_action(), std::int64_t(-2));
        std::ostringstream out;
        checker.dump(out, 0);
        QVERIFY(out.str().find("lastAction") != std::string::npos);
        QVERIFY(out.str().find("actionType") != std::string::npos);
        QVERIFY(out.str().find("timeout") != std::string::npos);
    }

    // With no time-out and no invalidation, just one firing is due in all 4000 checks. If checking
    // and recording were two separate steps, both threads could see the same change and the count
    // could reach 2.
    void two_threads_never_both_see_one_change()
    {
        ZQDatabase db;
        ZQUpdateChecker checker;
        checker.set_up(&db, ZQUpdateChecker::WatchOnce, 0);
        std::atomic<int> fired{0};
        std::atomic<bool> go{false};
        auto poll = [&] {
            // Both threads spin here until go is set, so that their first checks come close
            // together.
            while (!go)
                ;
            for (int i = 0; i < 2000; ++i)
                if (checker.check_and_reset())
                    ++fired;
        };
        std::thread a(poll);
        std::thread b(poll);
        go = true;
        a.join();
        b.join();
        QCOMPARE(fired.load(), 1);
    }

    void failing_background_work_keeps_the_thread()
    {
        ZQErrorCapture capture;
        // The worker's waits run on the system clock.
        const std::int64_t held = m_clock->seconds();
        m_clock.reset();
        FailingDB db;
        QCOMPARE(db.start_background(0), ZQErrC_ok);
        // A second pass can only happen if the failure of the first did not end the thread. The
        // wait is bounded at 300 rounds of 10 ms, about three seconds, so a dead thread fails the
        // test rather than hanging it.
        for (int i = 0; i < 300 && db.m_passes < 2; ++i) {
            db.wake_background();
            QThread::msleep(10);
        }
        QVERIFY(db.m_passes >= 2);
        QVERIFY(db.isRunning());
        QCOMPARE(db.stop_background(), ZQErrC_ok);
        QVERIFY(!db.isRunning());
        // The init slot moves the clock before the next test, so it has to exist again by then.
        m_clock.emplace(held);
    }

    // States of the linked copies as digits, 'p' after one for pending work.
    void linked_databases_settled_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("settled");
        QTest::newRow("no linked copy") << "" << 60 << 0 << true;
        QTest::newRow("all idle") << "4 4" << 60 << 0 << true;
        QTest::newRow("idle but pending") << "4 4p" << 60 << 0 << false;
        QTest::newRow("one uploading, first minute") << "4 3" << 60 << 59 << false;
        // The limit is inclusive: with 60 seconds allowed, 59 is still waiting and 60 counts as
        // settled, though the copy goes on uploading.
        QTest::newRow("one uploading, a minute passed") << "4 3" << 60 << 60 << true;
        // With a limit of zero or less, waiting is not cut short: even an hour later an unfinished
        // copy keeps the answer false.
        QTest::newRow("unavailable, zero seconds") << "1" << 0 << 3600 << false;
        QTest::newRow("starting, negative seconds") << "0" << -5 << 3600 << false;
    }
    void linked_databases_settled()
    {
        QFETCH(QString, copies);
        QFETCH(int, seconds);
        QFETCH(int, elapsed);
        QFETCH(bool, settled);
        ZQDatabase db;
        // Without SkipEmptyParts an empty list would split into one empty string and adopt a copy
        // in state 0. The test hands each copy over and does not delete it.
        for (const QString& c : copies.split(' ', Qt::SkipEmptyParts))
            QCOMPARE(db.adopt_external(new FakeCopy(c.left(1).toInt(), c.endsWith('p'))), ZQErrC_ok);
        // The clock moves only after the copies are adopted, so the whole elapsed time falls after
        // the database was made.
        set_seconds_after_start(elapsed);
        QCOMPARE(db.linked_databases_settled(seconds), settled);
    }

    void sync_due_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("due");
        QTest::newRow("changes without a linked copy") << true << "" << false;
        // A change is enough once a copy is linked: this copy is not due itself.
        QTest::newRow("changes with a linked copy") << true << "4" << true;
        QTest::newRow("nothing changed, copy not due") << false << "4" << false;
        QTest::newRow("nothing changed, copy due and available") << false << "4d" << true;
        QTest::newRow("nothing changed, copy due but unavailable") << false << "1d" << false;
    }
    void sync_due()
    {
        QFETCH(bool, changed);
        QFETCH(QString, copies);
        QFETCH(bool, due);
        ZQDatabase db;
        for (const QString& c : copies.split(' ', Qt::SkipEmptyParts))
            QCOMPARE(db.adopt_external(new FakeCopy(c.left(1).toInt(), false, c.endsWith('d'))), ZQErrC_ok);
        // The database's own stamp at the counter's start stands for "all written".
        static_cast<ZQUpdateCounter&>(db).set_last_update(0);
        if (changed)
            add(db)->mark_modified(ZQ_HERE, true);
        QCOMPARE(db.has_unsaved_changes(), changed);
        ZQDBManager manager(&db);
        QCOMPARE(manager.has_linked_databases(), !copies.isEmpty());
        QCOMPARE(manager.sync_due(), due);
    }

    // In the expected column, @ stands for the application's data directory. An extension is added
    // only when the last part of the path has none, so the dot in /srv/a.b/plans does not count
    // and the result ends in plans.zqd.
    void default_database_path_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty name") << "" << "@/watchtest.zqd";
        QTest::newRow("relative without extension") << "plans" << "@/plans.zqd";
        QTest::newRow("relative with extension") << "plans.txt" << "@/plans.txt";
        QTest::newRow("relative in a folder") << "sub/plans" << "@/sub/plans.zqd";
        QTest::newRow("absolute without extension") << "/srv/plans" << "/srv/plans.zqd";
        QTest::newRow("absolute with extension") << "/srv/plans.zqd" << "/srv/plans.zqd";
        QTest::newRow("dot in a folder only") << "/srv/a.b/plans" << "/srv/a.b/plans.zqd";
    }
    void default_database_path()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString dataDir = QString::fromStdString(m_app->data_dir());
        // The directory is removed first, so that finding it afterwards proves the call created
        // it. This is checked only for names placed inside it, not for absolute ones.
        QDir(dataDir).removeRecursively();
        expected.replace("@", dataDir);
        QCOMPARE(qs(ZQDBManager::default_database_path(name.toStdString())), expected);
        if (name.isEmpty() || !name.startsWith('/'))
            QVERIFY(QDir(dataDir).exists());
    }

    void choose_start_file_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("lastFile");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("defaulted");
        QTest::newRow("given path kept") << "/srv/given.zqd" << "/srv/recent.zqd" << "/srv/given.zqd" << false;
        // Entries are separated by semicolons and the first one wins.
        QTest::newRow("recent file") << "" << "/srv/recent.zqd;/srv/older.zqd" << "/srv/recent.zqd" << false;
        QTest::newRow("nothing recent") << "" << "" << "@/start.zqd" << true;
    }
    void choose_start_file()
    {
        QFETCH(QString, given);
        QFETCH(QString, lastFile);
        QFETCH(QString, expected);
        QFETCH(bool, defaulted);
        ZQParam* store = ZQParam::instance();
        // The parameter store is shared by the rows, so both values are written each time; with
        // LastSession empty, the recent file has to come from LastFile.
        QCOMPARE(store->set_system("LastSession", ""), ZQErrC_ok);
        QCOMPARE(store->set_system("LastFile", lastFile.toStdString()), ZQErrC_ok);
        std::string path = given.toStdString();
        // The path goes in as the given file and comes out as the chosen one; the result is true
        // only when the fallback name had to be used.
        QCOMPARE(ZQDBManager::choose_start_file(path, "start"), defaulted);
        expected.replace("@", QString::fromStdString(m_app->data_dir()));
        QCOMPARE(qs(path), expected);
    }

    // A manager without a database must still answer: an empty file name, no linked databases and
    // no sync due.
    void manager_basics()
    {
        ZQDBManager none;
        QCOMPARE(none.file_name(), std::string());
        QVERIFY(!none.has_linked_databases());
        QVERIFY(!none.sync_due());
        QCOMPARE(ZQDBManager::buffer_file_name(), std::string("watchtestBuffer"));
        std::ostringstream out;
        none.dump(out, 0);
        QVERIFY(out.str().find("pauseUpdate") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDBWatch)
#include "tst_dbwatch.moc"
