/*
 * Drives the saving side of ZQDatabase against real files: verified saves, backup rotation, the
 * base file, save as, linked copies, export and recovery. A typical test takes a path from
 * fresh_path, creates a database there, adds an object as the unsaved change, saves, and compares
 * the bytes on disk with whole_text or with bytes read earlier. The tests share a settable clock,
 * a home folder and the error list; init resets the clock and the FragileDB switches, and cleanup
 * empties the error list. Expected failures go through outcome, which turns a thrown or pending
 * error into one number.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibCore/log/ZQLog.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

// Times in these tests are offsets from this fixed instant, so an interval of 7200 or 7201 seconds
// is exact however long a test takes to run.
const std::int64_t StartSeconds = 1800000000;

// A database whose loads fail while the flag is set: the verification's
// scratch database is made through create, so it inherits the failure.
class FragileDB : public ZQDatabase
{
public:
    // Static because the test never holds the instance that create makes; both instances have to
    // see the same switch. A test sets it after create_file, so the file itself is made while
    // loads still work.
    static bool s_failLoads;
    // Loads then commit a change of their own, as a stage that adds defaults does.
    static bool s_commitOnLoad;
    FragileDB() : ZQDatabase("Fragile") {}
    ZQDatabase* create(const std::string&) const override { return new FragileDB; }
    [[nodiscard]] int after_load(bool lenient) override
    {
        if (s_failLoads)
            return error_report_internal(ZQErrC_CorruptDatabase, ZQ_HERE, "broken on purpose");
        ZQ_CHECK(ZQDatabase::after_load(lenient));
        if (!s_commitOnLoad)
            return ZQErrC_ok;
        // The change is marked first and then written as a session entry labelled "Loaded", so a
        // load leaves a trace wherever this instance keeps its session.
        mark_modified(ZQ_HERE, true);
        return write_session("Loaded");
    }
};
bool FragileDB::s_failLoads = false;
bool FragileDB::s_commitOnLoad = false;

// Gives the database one unsaved change. The id comes from the database itself, so repeated calls
// in one test enter distinct objects, and the object is not deleted here once it has been entered.
ZQDBObject* add_object(ZQDatabase& db)
{
    ZQDBObject* o = new ZQDBObject;
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", "", &db);
    ZQ_EXPECT_OK(db.enter_object(o));
    // Comes after attach and enter_object, when the object already knows its database; the tests
    // rely on has_unsaved_changes being true from here on.
    o->mark_modified(ZQ_HERE, true);
    return o;
}

// The text the database would write now, taken from memory and not from disk. A failed write gives
// "<failed>", so a comparison with a real data file fails instead of matching half a text.
std::string whole_text(ZQDatabase& db)
{
    std::ostringstream out;
    return db.write_file(out, 0, false, std::string()) == ZQErrC_ok ? out.str() : std::string("<failed>");
}

QByteArray read_path(const std::string& path) { return test_read_file(QString::fromStdString(path)); }
bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// The full code of a failure, thrown or left pending; 0 for success.
template <class F>
[[nodiscard]] int outcome(F&& f)
{
    try {
        const int status = f();
        // A negative status is replaced by the full code of the newest report, which tells more
        // than the status. Without a report, or with a status of zero or more, the status goes
        // back as it is.
        if (status < 0 && ZQError::instance()->top())
            return ZQError::instance()->top()->full_code();
        return status;
    } catch (const ZQErrDetails& d) {
        return d.full_code();
    }
}

// The newest pending report as written out.
std::string pending_report()
{
    std::ostringstream out;
    if (const ZQErrDetails* d = ZQError::instance()->top())
        d->write(out);
    return out.str();
}

} // namespace

class TestDBSave : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;
    // The offset is absolute and not a step: set_seconds(600) after set_seconds(100000) would turn
    // the time back. It needs the clock that initTestCase makes, since the optional is empty
    // before that.
    void set_seconds(std::int64_t seconds) { m_clock->set(StartSeconds + seconds); }

    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    // A new data file path in a folder of its own.
    std::string fresh_path()
    {
        // arg fills both places of %1, so the first call gives files1/plan1.zqd and the second
        // files2/plan2.zqd. Counting goes on across tests, which keeps one test's backups from
        // turning up in another.
        ++m_fileNo;
        // Backups and the last known good copy go by the file name alone.
        return m_home->path(QString("files%1/plan%1.zqd").arg(m_fileNo)).toStdString();
    }
    // Number 0 is the newest backup and higher numbers are older. The name is built on the scratch
    // stem and not on the data file's own path.
    std::string backup(const std::string& path, int k) { return zq_scratch_stem(path) + ".bk" + std::to_string(k); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbsave"));
        m_clock.emplace(StartSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void init()
    {
        // The backup tests count from this offset: a file created at the top of a test is made at
        // 100000, so 100000 + 7201 is just over two hours later.
        set_seconds(100000);
        FragileDB::s_failLoads = false;
        FragileDB::s_commitOnLoad = false;
    }
    // The error list belongs to the process and outlives a test. Left filled, it would let outcome
    // and detail_text(0) in the next test pick up an old report.
    void cleanup() { ZQError::instance()->clear(); }

    void save_writes_the_whole_file_and_counts_as_unchanged()
    {
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        add_object(db);
        QVERIFY(db.has_unsaved_changes());
        QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        // The expected text is taken after the save, so whatever the save itself changed in the
        // data is part of both sides.
        QCOMPARE(read_path(path), QByteArray::fromStdString(whole_text(db)));
        QVERIFY(!db.has_unsaved_changes());
        QVERIFY(!exists(path + ".new"));
        QVERIFY(!exists(path + ".old"));
        // The verified file is kept as the last known good copy.
        QCOMPARE(read_path(zq_scratch_stem(path) + ".lkg"), read_path(path));
    }

    // The files of the set are the user's alone from the start; a mode the
    // user gave the data file is kept over every save.
    void files_are_private_and_a_save_keeps_the_mode()
    {
        const std::string path = fresh_path();
        // Gives the permission bits, or -1 when the file cannot be examined, a value that equals
        // no real mode.
        auto mode_of = [](const std::string& name) {
            struct stat st;
            return ::stat(name.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        add_object(db);
        QCOMPARE(db.write_session("Add"), ZQErrC_ok);
        QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        add_object(db);
        QCOMPARE(db.write_session("Add again"), ZQErrC_ok);
        // Name and mode are compared as one string with the mode in octal, as in "plan.zqd 600",
        // so a mismatch shows which file it was and what mode it had.
        auto check_private = [&](const std::string& name) {
            QCOMPARE(QString("%1 %2").arg(qs(name)).arg(mode_of(name), 0, 8),
                     QString("%1 %2").arg(qs(name)).arg(0600, 0, 8));
        };
        // All five files must exist by now, because a missing one gives -1 and fails as well. The
        // session was written once more after the save, so the session file is looked at in its
        // state after a save.
        for (const std::string& name : {path, db.session_file(), db.index_file(),
                                        zq_working_stem(path) + ZQDatabase::BaseExtension,
                                        zq_scratch_stem(path) + ".lkg"})
            check_private(name);
        std::string safety;
        // The call fills in safety with the path of a file it made, and that file has to be as
        // private as the others.
        QCOMPARE(db.restore_snapshot(zq_scratch_stem(path) + ".lkg", safety), ZQErrC_ok);
        check_private(safety);

        // The save puts a newly made file in the data file's place, and new files start out as
        // 0600. Reading 0640, 0664 or 0604 afterwards shows that the mode was carried over from
        // the file replaced.
        for (int mode : {0640, 0664, 0604}) {
            QVERIFY(::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0);
            add_object(db);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            QCOMPARE(mode_of(path), mode);
        }
        QCOMPARE(db.close(), ZQErrC_ok);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only") << true << "This database was opened read-only.";
        // The two blanks in the message are part of the expected text.
        QTest::newRow("nothing loaded") << false << "Database file  not loaded.";
    }
    void refusals()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        const std::string path = fresh_path();
        {
            // Makes the file with a database of its own and closes it, so the database under test
            // starts with nothing loaded; only the read-only row then opens the file.
            ZQDatabase maker("Plain");
            QCOMPARE(maker.create_file(path, false), ZQErrC_ok);
            QCOMPARE(maker.close(), ZQErrC_ok);
        }
        const QByteArray before = read_path(path);
        ZQDatabase db("Plain");
        if (readOnly)
            QCOMPARE(db.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        ZQErrorCapture capture;
        const int code = outcome([&] { return db.save(ZQSave::Stamp | ZQSave::Push | ZQSave::Verify); });
        // A full code is the plain error code plus a multiple of 100000, here 300000. The plain
        // code alone would not match.
        QCOMPARE(code, 300000 + (readOnly ? ZQErrC_DatabaseReadOnly : ZQErrC_DatabaseNotLoaded));
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), message);
        QVERIFY(!exists(path + ".new"));
        // A refusal must come before any file is touched: no ".new" appears and the data file
        // keeps its bytes, even with stamping, pushing and verification all asked for.
        QCOMPARE(read_path(path), before);
    }

    void backups_rotate_at_most_every_two_hours_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("backupsAfterSecond");
        QTest::addColumn<bool>("secondRotated");
        QTest::newRow("five, second save within two hours") << 5 << 600 << 1 << false;
        // The interval has to be exceeded and not just reached: a gap of 7200 seconds rotates
        // nothing, while 7201 in the next row does.
        QTest::newRow("five, exactly two hours") << 5 << 7200 << 1 << false;
        QTest::newRow("five, just over two hours") << 5 << 7201 << 2 << true;
        // With a count of 0 no backup is made by either save, however long the gap.
        QTest::newRow("none kept") << 0 << 99999 << 0 << false;
    }
    void backups_rotate_at_most_every_two_hours()
    {
        QFETCH(int, count);
        QFETCH(int, gap);
        QFETCH(int, backupsAfterSecond);
        QFETCH(bool, secondRotated);
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        db.set_backup_count(count);
        // Creating saved (and rotated) once; two hours later the created file becomes backup 0.
        const QByteArray created = read_path(path);
        // The creation at 100000 counted as a rotation, so the first save must lie more than 7200
        // seconds later to rotate at all. The second comes at 107201 + gap: with 7200 that is
        // 114401, still not over two hours after the first, and one backup remains.
        set_seconds(100000 + 7201);
        add_object(db);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        const QByteArray first = read_path(path);
        QCOMPARE(exists(backup(path, 0)), count > 0);
        if (count > 0)
            QCOMPARE(read_path(backup(path, 0)), created);
        set_seconds(100000 + 7201 + gap);
        add_object(db);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        int backups = 0;
        // Looks at numbers 0 to 5, one more than the largest count in the table, so a sixth backup
        // would be counted and fail the test.
        for (int k = 0; k < 6; ++k)
            backups += exists(backup(path, k)) ? 1 : 0;
        QCOMPARE(backups, backupsAfterSecond);
        QVERIFY(!exists(path + ".old"));
        // After a second rotation backup 0 holds the file as the first save left it, not the one
        // just written.
        if (secondRotated)
            QCOMPARE(read_path(backup(path, 0)), first);
    }

    // The time of the last rotation is kept with the backups: quick restarts
    // that each save once rotate nothing until two hours have passed.
    void backups_rotate_at_most_every_two_hours_across_runs()
    {
        const std::string path = fresh_path();
        {
            ZQDatabase db("Plain");
            QCOMPARE(db.create_file(path, false), ZQErrC_ok);
            db.set_backup_count(5);
            QCOMPARE(db.close(), ZQErrC_ok);
        }
        set_seconds(100000 + 7201);
        QByteArray previous;
        // Each run has a new database object, so a rotation time kept only in memory would be lost
        // between runs. The saves fall at 107201, 107202 and so on to 107208; only the first is
        // more than 7200 seconds after the creation.
        for (int run = 0; run < 8; ++run) {
            ZQDatabase db("Plain");
            QCOMPARE(db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                     ZQErrC_ok);
            previous = read_path(path);
            add_object(db);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            QCOMPARE(db.close(), ZQErrC_ok);
            // The first run is past the interval since the creation; the others follow within seconds.
            QVERIFY2(exists(backup(path, 0)), qPrintable(QString("run %1").arg(run)));
            QVERIFY2(!exists(backup(path, 1)), qPrintable(QString("run %1").arg(run)));
            set_seconds(100000 + 7201 + run + 1);
        }
        // Gives 114403, which is 7202 seconds after the rotation of the first run at 107201, so
        // this save rotates again and a second backup appears.
        set_seconds(100000 + 2 * 7201 + 1);
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                 ZQErrC_ok);
        // Read after opening and before saving, as these are the bytes the rotation has to move
        // into backup 0.
        previous = read_path(path);
        add_object(db);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(read_path(backup(path, 0)), previous);
        QVERIFY(exists(backup(path, 1)));
        QVERIFY(!exists(backup(path, 2)));
    }

    void full_rotation_drops_the_oldest()
    {
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        db.set_backup_count(3);
        // Fills all three places with distinct texts, so that each file can be followed by its
        // content. After one rotation "backup 0" is number 1, "backup 1" is number 2, and "backup
        // 2" is gone.
        for (int k = 0; k < 3; ++k)
            QVERIFY(test_write_file(QString::fromStdString(backup(path, k)), QByteArray("backup ") + char('0' + k)));
        // 100000 seconds after the creation, far past the two hours, so the next save is sure to
        // rotate.
        set_seconds(200000);
        const QByteArray previous = read_path(path);
        add_object(db);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(read_path(backup(path, 0)), previous);
        QCOMPARE(read_path(backup(path, 1)), QByteArray("backup 0"));
        QCOMPARE(read_path(backup(path, 2)), QByteArray("backup 1"));
        QVERIFY(!exists(backup(path, 3)));
        // An exact match is possible only because the test clock stands still between the save and
        // this line.
        QCOMPARE(db.last_backup(), date_now());
    }

    void base_file_is_established_once()
    {
        const std::string path = fresh_path();
        const std::string base = zq_working_stem(path) + ZQDatabase::BaseExtension;
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        // A new file: the base is the file just written.
        QCOMPARE(read_path(base), read_path(path));
        const QByteArray created = read_path(base);
        add_object(db);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        // The base keeps the state at creation while later saves move the data file on. The line
        // after this one matters too: without it the test would also pass if the save had written
        // nothing.
        QCOMPARE(read_path(base), created);
        QVERIFY(read_path(path) != created);
    }

    void failed_verification_puts_the_previous_file_back()
    {
        const std::string path = fresh_path();
        FragileDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        const QByteArray previous = read_path(path);
        add_object(db);
        // Set only now, so the creation succeeds and there is a good previous file to return to.
        FragileDB::s_failLoads = true;
        ZQErrorCapture capture;
        const int code = outcome([&] { return db.save(ZQSave::Stamp | ZQSave::Verify); });
        QCOMPARE(code, 300000 + ZQErrC_CorruptDatabase);
        // By the time the verification fails the new file is already in place and the previous one
        // is ".old". The failure moves ".old" back, which is why no ".old" is left and the added
        // object still counts as unsaved.
        QCOMPARE(read_path(path), previous);
        QVERIFY(!exists(path + ".old"));
        QVERIFY(db.has_unsaved_changes());
        const std::string report = pending_report();
        QVERIFY2(report.find("Moved " + path + ".old back to " + path) != std::string::npos, report.c_str());
        // The failure is also written to the log, not only to the pending report, so both are
        // looked at.
        const std::string log = ZQLog::instance()->read(ZQDatabase::CloudLog);
        QVERIFY(log.find("@verify Failed") != std::string::npos);
        QVERIFY(log.find("!Failed Validate") != std::string::npos);
    }

    void failed_verification_without_previous_file_keeps_the_new_one()
    {
        const std::string path = fresh_path();
        FragileDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        // With the data file gone there is no previous file to put back when the verification
        // fails. The new file stays although it did not verify, since it is the only copy on disk,
        // and the changes still count as unsaved.
        QVERIFY(QFile::remove(QString::fromStdString(path)));
        add_object(db);
        FragileDB::s_failLoads = true;
        ZQErrorCapture capture;
        QCOMPARE(outcome([&] { return db.save(ZQSave::Stamp | ZQSave::Verify); }), 300000 + ZQErrC_CorruptDatabase);
        QCOMPARE(read_path(path), QByteArray::fromStdString(whole_text(db)));
        QVERIFY(db.has_unsaved_changes());
    }

    void a_file_that_cannot_be_created_leaves_the_data_file()
    {
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        const QByteArray before = read_path(path);
        // A folder where the new file should go.
        QVERIFY(QDir().mkpath(QString::fromStdString(path + ".new")));
        // The folder blocks the very first step, writing ".new", so the save stops before the data
        // file is moved and its bytes stay as they were.
        add_object(db);
        ZQErrorCapture capture;
        QCOMPARE(outcome([&] { return db.save(ZQSave::Stamp); }), 100000 + ZQErrC_FileCreate);
        QCOMPARE(qs(ZQError::instance()->user_message()), qs("Could not create the file " + path + ".new"));
        QCOMPARE(read_path(path), before);
        QVERIFY(db.has_unsaved_changes());
    }

    void save_as_moves_the_working_files_and_copies_the_data()
    {
        const std::string path = fresh_path();
        // The second path has another file name as well as another folder, which keeps the backups
        // of the two names apart.
        const std::string other = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        db.set_backup_count(2);
        const std::string oldBase = zq_working_stem(path) + ZQDatabase::BaseExtension;
        const std::string oldSession = db.session_file();
        // A recognisable text put in by hand: finding it under the new name shows that the session
        // file was moved and not written afresh.
        QVERIFY(test_write_file(QString::fromStdString(oldSession), "session\n"));
        QVERIFY(exists(oldBase));
        const QByteArray original = read_path(path);
        set_seconds(300000);
        add_object(db);
        QCOMPARE(db.save_as(other, false), ZQErrC_ok);
        QCOMPARE(db.file_name(), other);
        // The old data file stays where it is with its old content; the added object reaches only
        // the new file.
        QCOMPARE(read_path(path), original);
        QCOMPARE(read_path(other), QByteArray::fromStdString(whole_text(db)));
        QVERIFY(!exists(oldBase));
        // The base was taken from the file at its creation, so under the new name it still equals
        // the original bytes and not the data just saved.
        QCOMPARE(read_path(zq_working_stem(other) + ZQDatabase::BaseExtension), original);
        QVERIFY(!exists(oldSession));
        QCOMPARE(read_path(db.session_file()), QByteArray("session\n"));
        // The copy of the old file became the new name's newest backup.
        QCOMPARE(read_path(backup(other, 0)), original);
    }

    void manager_saves_only_when_changed_and_auto_save_is_on_data()
    {
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("written");
        QTest::newRow("auto-save off") << false << true << false;
        QTest::newRow("nothing changed") << true << false << false;
        QTest::newRow("changed") << true << true << true;
    }
    void manager_saves_only_when_changed_and_auto_save_is_on()
    {
        QFETCH(bool, autoSave);
        QFETCH(bool, changed);
        QFETCH(bool, written);
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        db.set_auto_save(autoSave);
        if (changed)
            add_object(db);
        const QByteArray before = read_path(path);
        // Declared after the database it points to, so it is destroyed first.
        ZQDBManager manager(&db);
        QCOMPARE(manager.file_name(), path);
        QCOMPARE(manager.save_if_changed(true), ZQErrC_ok);
        QCOMPARE(read_path(path) != before, written);
        // Changes stay unsaved exactly when there were some and nothing was written. With
        // auto-save off that is true && !false, so they remain; in the other two rows the result
        // is false.
        QCOMPARE(db.has_unsaved_changes(), changed && !written);
        db.set_auto_save(true);
    }

    // Which linked copies a save writes: the ones it may, manual ones only when pushed.
    void full_saves_write_the_linked_copies_data()
    {
        QTest::addColumn<bool>("stamp");
        QTest::addColumn<bool>("push");
        QTest::addColumn<QString>("written");
        QTest::newRow("full save") << true << false << "alpha@auto";
        QTest::newRow("full save, pushed") << true << true << "alpha@auto alpha@manual";
        // Without Stamp no linked copy is written at all, not even with Push set.
        QTest::newRow("plain save") << false << true << "";
    }
    void full_saves_write_the_linked_copies()
    {
        QFETCH(bool, stamp);
        QFETCH(bool, push);
        QFETCH(QString, written);
        QTemporaryDir share;
        QVERIFY(share.isValid());
        // The host name becomes the first part of each copy's file name, hence "alpha@auto" in the
        // table.
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "alpha"), ZQErrC_ok);
        QCOMPARE(ZQLocalService::instance()->set_share_folder(share.path().toStdString()), ZQErrC_ok);
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        QCOMPARE(db.adopt_external(new ZQExternalDB('l', "auto.zqd")), ZQErrC_ok);
        ZQExternalDB* manual = new ZQExternalDB('l', "manual.zqd");
        manual->set_manual(true);
        QCOMPARE(db.adopt_external(manual), ZQErrC_ok);
        add_object(db);
        // Both objects were made with new and are not deleted here; adopt_external takes them
        // over.
        QCOMPARE(db.save(zq_flag_if(stamp, ZQSave::Stamp) | zq_flag_if(push, ZQSave::Push)), ZQErrC_ok);
        QStringList names;
        QDirIterator it(share.path(), QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = QFileInfo(file).fileName();
            if (!name.endsWith(".zqd"))
                continue;
            // Keeps what stands before the first dot, so anything between that and the final .zqd
            // does not matter to the comparison.
            names << name.section('.', 0, 0);
            QCOMPARE(test_read_file(file), QByteArray::fromStdString(whole_text(db)));
        }
        // QDirIterator promises no order, while the table lists the names sorted.
        names.sort();
        QCOMPARE(names.join(' '), written);
        // The service is shared by the whole process and the share folder is deleted when this
        // test ends, so the setting must not outlive it.
        QCOMPARE(ZQLocalService::instance()->set_share_folder(std::string()), ZQErrC_ok);
    }

    void export_changes_nothing()
    {
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        {
            ZQErrorCapture capture;
            QCOMPARE(outcome([&] { return db.export_file(path, nullptr, false); }),
                     300000 + ZQErrC_DatabaseNotLoaded);
        }
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        add_object(db);
        const std::string before = whole_text(db);
        std::string text;
        // Given a string, the export writes there; given nullptr, as further down, it writes to
        // the path.
        QCOMPARE(db.export_file(std::string(), &text, true), ZQErrC_ok);
        QCOMPARE(text, before);
        const std::string out = m_home->path("export/copy.zqd").toStdString();
        QVERIFY(QDir().mkpath(m_home->path("export")));
        QCOMPARE(db.export_file(out, nullptr, false), ZQErrC_ok);
        QCOMPARE(read_path(out), QByteArray::fromStdString(before));
        // Unlike a save, an export leaves the changes marked as unsaved, and the data in memory
        // stays the same to the byte.
        QVERIFY(db.has_unsaved_changes());
        QCOMPARE(whole_text(db), before);
    }

    void a_save_stopped_midway_is_recovered_at_the_next_load()
    {
        const std::string path = fresh_path();
        {
            ZQDatabase db("Plain");
            QCOMPARE(db.create_file(path, false), ZQErrC_ok);
            add_object(db);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        }
        const QByteArray previous = read_path(path);
        // The data file moved aside, the new one not yet in place.
        QVERIFY(QFile::rename(QString::fromStdString(path), QString::fromStdString(path + ".old")));
        // A text that breaks off in its second line, as a half-written file would. It must not win
        // over the whole ".old": the load puts ".old" back as the data file and removes this one.
        QVERIFY(test_write_file(QString::fromStdString(path + ".new"), "ZQDatabase:7685\n!Vers"));
        ZQDatabase db("Plain");
        QCOMPARE(db.load(path, ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(read_path(path), previous);
        QVERIFY(!exists(path + ".old"));
        QVERIFY(!exists(path + ".new"));
        // The database's own object, the one added and the two built-in object specs.
        QCOMPARE(db.object_count(), 4);
    }

    // The scratch database loads the live file's path: what it commits while
    // loading must not reach the live session file.
    void verification_leaves_the_session_file_alone()
    {
        const std::string path = fresh_path();
        FragileDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        add_object(db);
        QCOMPARE(db.write_session("Added"), ZQErrC_ok);
        const QByteArray session = read_path(db.session_file());
        QVERIFY(session.contains("Added"));
        FragileDB::s_commitOnLoad = true;
        // Verifies directly, without a save around it. With the switch set, the scratch database
        // writes a "Loaded" entry during its load; if that went to the live session file, the
        // bytes compared next would differ.
        QCOMPARE(db.verify_file(path, "Fragile"), ZQErrC_ok);
        QCOMPARE(read_path(db.session_file()), session);
    }

    void save_as_without_a_data_file_fails()
    {
        const std::string path = fresh_path();
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        QVERIFY(QFile::remove(QString::fromStdString(path)));
        ZQErrorCapture capture;
        // Saving under a new name starts from the data file on disk, so its absence is an error
        // although the database is still loaded in memory.
        QVERIFY(outcome([&] { return db.save_as(fresh_path(), false); }) != 0);
        QCOMPARE(qs(ZQError::instance()->detail_text(0)), qs("The file " + path + " does not exist."));
    }
};

QTEST_GUILESS_MAIN(TestDBSave)
#include "tst_dbsave.moc"
