/*
 * Drives the web service's base class through a derived one that records what it is asked to do,
 * with real files in temporary folders and file times set by hand. The scans compare file times
 * with a baseline and give each record a state: 0 is in step, 1 waits to be sent, 3 waits to be
 * fetched and 4 is being fetched. A sync step turns those states into calls of the derived class,
 * and the timer tests follow how the wait between steps grows and falls back.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/fileutils/ZQFile.h"
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQWebFile.h"
#include "LibComms/web/ZQWebService.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Counts what the base class asks of a derived service; can fail its listing.
class CountingService : public ZQWebService
{
public:
    int steps = 0;
    int lists = 0;
    QStringList uploads;
    QStringList downloads;
    bool failSerious = false;

    // Counts the step and then runs the real one, which in turn calls the overrides below; without
    // the base call there would be no listing or upload to count.
    [[nodiscard]] int sync_step() override
    {
        ++steps;
        return ZQWebService::sync_step();
    }
    int upload_file(ZQWebFile* f) override
    {
        uploads << qs(f->name());
        return ZQErrC_ok;
    }
    int download_file(ZQWebFile* f) override
    {
        downloads << qs(f->name());
        // Moves the record from state 3 to 4. The next download_next relies on this to see that a
        // fetch is under way.
        f->set_downloading();
        return ZQErrC_ok;
    }
    [[nodiscard]] int list_files() override
    {
        // Counted before the failure, so a refused listing still shows as asked for.
        ++lists;
        if (failSerious)
            return error_report_serious(ZQErrC_FileRead, ZQ_HERE, "listing refused");
        return ZQErrC_ok;
    }
};

ZQDate at_seconds(std::int64_t t)
{
    ZQDate d;
    d.set_from_time_t(t, 0);
    return d;
}

// A fixed base in whole seconds. File ages are offsets from it, so the results do not depend on
// when the tests run.
const std::int64_t T0 = 1700000000;

// Writes first and sets the times afterwards, because writing would stamp the file with the
// current time again. False covers a failure of either step.
bool write_at(const QString& path, const QByteArray& text, std::int64_t t)
{
    if (!test_write_file(path, text))
        return false;
    ZQFile f(path.toStdString());
    return f.set_times(at_seconds(t), at_seconds(t)) == ZQErrC_ok;
}

// Gives -1 when the service has no record of the name, so a missing record cannot pass for state
// 0, which is in step.
int state_of(const ZQWebService& s, const std::string& name)
{
    const ZQWebFile* f = s.find_by_name(name);
    return f ? f->state() : -1;
}

} // namespace

class TestWebService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Services and folders are
    // local to the tests, but the error object is shared, so a report left by one test would reach
    // the next.
    void init() { ZQError::instance()->clear(); }

    // An edit within a second of the synced time is file-system rounding.
    void scan_local_edit_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("state");
        QTest::newRow("untouched") << 0 << 0;
        QTest::newRow("one second later") << 1 << 0;
        QTest::newRow("two seconds later") << 2 << 1;
        QTest::newRow("a minute later") << 60 << 1;
        QTest::newRow("set back") << -30 << 0;
    }
    // A known file is measured against its own synced time, not the baseline. With offset 2 the
    // file is at T0 + 2, still before the baseline T0 + 100, yet it turns to state 1 because it is
    // more than one second past the synced T0. A time set back, such as T0 - 30, is no edit.
    void scan_local_edit()
    {
        QFETCH(int, offset);
        QFETCH(int, state);
        QTemporaryDir dir;
        const QString path = dir.path() + "/a.zqd";
        QVERIFY(write_at(path, "one", T0));
        CountingService s;
        QCOMPARE(s.set_dir(dir.path().toStdString(), at_seconds(T0 + 100)), ZQErrC_ok);
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(state_of(s, "a.zqd"), 0);
        QVERIFY(write_at(path, "two", T0 + offset));
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(state_of(s, "a.zqd"), state);
        QCOMPARE(s.file_count(), 1);
        // The scan that marks the edit also moves the synced time to the file's new time, for
        // example from T0 to T0 + 60.
        if (state == 1)
            QCOMPARE(s.find_by_name("a.zqd")->synced_time().to_time_t(), T0 + offset);
    }

    // A file first seen is sent only when it changed after the baseline.
    void scan_new_file_data()
    {
        QTest::addColumn<int>("baseline"); // offset from the file's time; 9999: end of time, -9999: unset
        QTest::addColumn<int>("state");
        QTest::newRow("older than the baseline") << 50 << 0;
        QTest::newRow("newer than the baseline") << -50 << 1;
        QTest::newRow("never synced (end of time)") << 9999 << 0;
        QTest::newRow("baseline unset") << -9999 << 0;
    }
    void scan_new_file()
    {
        QFETCH(int, baseline);
        QFETCH(int, state);
        QTemporaryDir dir;
        QVERIFY(write_at(dir.path() + "/n.txt", "x", T0));
        // Two baselines cannot be written as an offset, so marker numbers stand for them. Both
        // give state 0: without a real baseline, a file first seen is not marked for sending.
        ZQDate base = baseline == 9999 ? ZQDate::END_OF_TIME : baseline == -9999 ? ZQDate::UNSET
                                                                                 : at_seconds(T0 + baseline);
        CountingService s;
        s.set_dir(dir.path().toStdString(), base);
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(state_of(s, "n.txt"), state);
        // A scan that finds nothing new changes nothing.
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(state_of(s, "n.txt"), state);
    }

    // Gone from the folder: a file in step is dropped, one with a transfer
    // waiting is kept; a sub-folder never becomes a record.
    void scan_deleted_files()
    {
        QTemporaryDir dir;
        QVERIFY(write_at(dir.path() + "/kept.txt", "k", T0));
        QVERIFY(write_at(dir.path() + "/old.txt", "o", T0));
        QVERIFY(write_at(dir.path() + "/new.txt", "n", T0 + 500));
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        CountingService s;
        // The baseline T0 + 100 puts new.txt (T0 + 500) in state 1 and the two files at T0 in
        // state 0. After both removals the count drops from 3 to 2, as only old.txt loses its
        // record.
        s.set_dir(dir.path().toStdString(), at_seconds(T0 + 100));
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(s.file_count(), 3);
        QCOMPARE(state_of(s, "old.txt"), 0);
        QCOMPARE(state_of(s, "new.txt"), 1);
        QVERIFY(!s.find_by_name("sub"));
        QVERIFY(QFile::remove(dir.path() + "/old.txt"));
        QVERIFY(QFile::remove(dir.path() + "/new.txt"));
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(s.file_count(), 2);
        QVERIFY(!s.find_by_name("old.txt"));
        QCOMPARE(state_of(s, "new.txt"), 1);
        QCOMPARE(state_of(s, "kept.txt"), 0);
        // An unset or missing folder makes the scan change nothing.
        s.set_dir(dir.path().toStdString() + "/nowhere", at_seconds(T0));
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        QCOMPARE(s.file_count(), 2);
    }

    void sync_step_sends_changed_files()
    {
        QTemporaryDir dir;
        QVERIFY(write_at(dir.path() + "/same.txt", "s", T0));
        QVERIFY(write_at(dir.path() + "/changed.txt", "c", T0 + 500));
        CountingService s;
        s.set_dir(dir.path().toStdString(), at_seconds(T0 + 100));
        // One call does the whole round: it scans the folder, sends what the scan marked and asks
        // for the remote listing once. No scan_dir is needed before it.
        QCOMPARE(s.sync_step(), ZQErrC_ok);
        QCOMPARE(s.uploads, QStringList{"changed.txt"});
        QCOMPARE(s.lists, 1);
    }

    void remote_times_data()
    {
        QTest::addColumn<int>("remote"); // offset from the local time
        QTest::addColumn<int>("state");
        QTest::newRow("remote older") << -60 << 0;
        QTest::newRow("remote same") << 0 << 0;
        QTest::newRow("remote newer") << 60 << 3;
    }
    // Only a later remote time asks for a fetch: T0 + 60 against T0 gives state 3. An older remote
    // copy does not mark the local file for sending, and the remote id is stored in each case.
    void remote_times()
    {
        QFETCH(int, remote);
        QFETCH(int, state);
        QTemporaryDir dir;
        QVERIFY(write_at(dir.path() + "/r.txt", "r", T0));
        ZQWebFile f{ZQFile((dir.path() + "/r.txt").toStdString())};
        QCOMPARE(f.update_from_remote("id1", at_seconds(T0 + remote)), ZQErrC_ok);
        QCOMPARE(f.state(), state);
        QCOMPARE(f.id(), std::string("id1"));
    }

    // A fetched copy carries the remote time, so neither the next scan nor a
    // listing with the same time moves it again.
    void fetched_copy_stays_in_step()
    {
        QTemporaryDir dir;
        CountingService s;
        s.set_dir(dir.path().toStdString(), at_seconds(T0 - 100));
        const std::string path = (dir.path() + "/remote.txt").toStdString();
        // The braces matter: with round brackets, ZQWebFile f(ZQFile(path)) would declare a
        // function instead of a variable.
        ZQWebFile f{ZQFile(path)};
        QCOMPARE(f.update_from_remote("r1", at_seconds(T0)), ZQErrC_ok);
        QCOMPARE(f.state(), 3);
        QVERIFY(f.is_receiving());
        QCOMPARE(f.save_content("remote text"), ZQErrC_ok);
        QCOMPARE(f.state(), 0);
        QCOMPARE(test_read_file(qs(path)), QByteArray("remote text"));
        QCOMPARE(f.modified().to_time_t(), T0);
        // Looks at the file through a separate ZQFile, so that the time is checked on the file
        // itself and not just in the record.
        QCOMPARE(ZQFile(path).modified().to_time_t(), T0);
        QCOMPARE(f.synced_time(), f.modified());
        QCOMPARE(f.update_from_remote("r1", at_seconds(T0)), ZQErrC_ok);
        QCOMPARE(f.state(), 0);
        ZQFile reading(path);
        // The date passed, T0 - 100, is earlier than the file's time T0, which would mark a file
        // first seen. The state stays 0 because save_content left the synced time equal to the
        // file's time.
        QCOMPARE(f.update_from_local(reading, false, at_seconds(T0 - 100)), ZQErrC_ok);
        QCOMPARE(f.state(), 0);
    }

    void save_content_failure_is_reported()
    {
        ZQErrorCapture capture;
        QTemporaryDir dir;
        // The folders in this path do not exist, so the write has to fail. The record then keeps
        // state 3, still waiting for its content, instead of passing as in step.
        ZQWebFile f{ZQFile((dir.path() + "/no/such/folder/x.txt").toStdString())};
        f.update_from_remote("x", at_seconds(T0));
        const int status = f.save_content("x");
        QVERIFY(error_is_failure(status));
        QCOMPARE(f.state(), 3);
    }

    void backoff_and_reset()
    {
        ZQErrorCapture capture;
        CountingService s;
        QCOMPARE(s.start(), ZQErrC_ok);
        QVERIFY(s.is_running());
        QCOMPARE(s.timer_interval(), 10000);
        // Each idle tick multiplies the wait by 1.5 and drops the fraction: 50625 becomes 75937
        // (from 75937.5), then 113905. The next would be 170857, so the limit of 120000 takes over
        // and holds.
        const QList<int> expected{15000, 22500, 33750, 50625, 75937, 113905, 120000, 120000};
        QList<int> seen;
        for (int i = 0; i < expected.size(); ++i) {
            s.timer_triggred();
            seen << s.timer_interval();
        }
        QCOMPARE(seen, expected);
        QVERIFY(s.timer_active());
        // A serious failure of a step leaves the wait as it was.
        s.failSerious = true;
        s.timer_triggred();
        QCOMPARE(s.timer_interval(), 120000);
        // The tick deals with the step's error itself; nothing stays pending for later code to
        // trip over.
        QVERIFY(!ZQError::instance()->has_error());
        s.failSerious = false;
        // With nothing to fetch the wait stays; a fetch brings it back.
        QCOMPARE(s.download_next(), ZQErrC_ok);
        QCOMPARE(s.timer_interval(), 120000);
        QTemporaryDir dir;
        ZQWebFile* remote = new ZQWebFile(ZQFile((dir.path() + "/far.txt").toStdString()));
        remote->update_from_remote("f", at_seconds(T0));
        struct Adder : ZQWebService {
            static void add(ZQWebService& s, ZQWebFile* f) { static_cast<Adder&>(s).add_file(f); }
        };
        Adder::add(s, remote);
        // Picks the record in state 3 and hands it to download_file, which moves it to 4. Having
        // work to do sets the wait back from 120000 to its starting 10000.
        QCOMPARE(s.download_next(), ZQErrC_ok);
        QCOMPARE(s.downloads, QStringList{"far.txt"});
        QCOMPARE(s.timer_interval(), 10000);
        QCOMPARE(remote->state(), 4);
        // One fetch at a time: the file being fetched is not asked for again.
        QCOMPARE(s.download_next(), ZQErrC_ok);
        QCOMPARE(s.downloads.size(), 1);
    }

    void wake_runs_a_step_only_when_started()
    {
        CountingService s;
        QSignalSpy spy(&s, &ZQWebService::wake_up_signal);
        s.wake();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(s.steps, 0);
        QCOMPARE(s.start(), ZQErrC_ok);
        // start runs a step at once instead of waiting for the first tick.
        QCOMPARE(s.steps, 1);
        s.wake();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.steps, 1); // queued: runs on the event loop
        // Runs the event loop until the queued step has happened; a plain comparison would still
        // see 1.
        QTRY_COMPARE(s.steps, 2);
        // A woken step that finds no work lengthens the wait as a timer tick does: 10000 * 1.5 =
        // 15000.
        QCOMPARE(s.timer_interval(), 15000);
        QCOMPARE(s.stop(), ZQErrC_ok);
        // stop runs one last step before the timer ends, so the count goes from 2 to 3.
        QCOMPARE(s.steps, 3);
        QVERIFY(!s.timer_active());
        s.wake();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.steps, 3);
        // is_running stays true after stop, so it does not tell whether wake still has an effect;
        // the two checks before this show that it has none.
        QVERIFY(s.is_running());
    }

    void dumps_records()
    {
        QTemporaryDir dir;
        QVERIFY(write_at(dir.path() + "/d.txt", "d", T0));
        CountingService s;
        // The baseline lies after the file's time, which is why the dump is expected to show state
        // 0.
        s.set_dir(dir.path().toStdString(), at_seconds(T0 + 10));
        QCOMPARE(s.scan_dir(), ZQErrC_ok);
        std::ostringstream out;
        s.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY2(text.contains("ZQWebService") && text.contains("file[0]: ZQWebFile") && text.contains("state: 0") &&
                     text.contains("Base Class") && text.contains("ZQFile") && text.contains("d.txt") &&
                     text.contains("dir:"),
                 qPrintable(text));
    }
};

// Sets up a QCoreApplication: the timer and the queued wake call need an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestWebService)
#include "tst_webservice.moc"
