// One system call of a commit or a save made to fail (the Nth write, sync,
// rename, copy or probe of the file layer, for every N the operation makes):
// the failure is reported, the data file is the one before or the whole new
// one, the journal opens, and a reopen holds every commit that returned and
// none that failed.
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cerrno>

using namespace ZQTarvel;

namespace {

QByteArray bytes_of(const std::string& path)
{
    return test_read_file(qs(path));
}

[[nodiscard]] int commit_step(ZQDatabase& db, int k)
{
    ZQ_CHECK(test_crash_step(db, k));
    ZQ_CHECK(db.write_session("Step " + std::to_string(k)));
    return ZQErrC_ok;
}

// The status of a step, a thrown report taken as its status.
template <class Step>
[[nodiscard]] int outcome(Step step)
{
    try {
        return step();
    } catch (const ZQErrDetails& caught) {
        return caught.full_code();
    }
}

[[nodiscard]] int recovered_steps(const std::string& path)
{
    ZQDatabase db;
    if (outcome([&] { return test_crash_recover(db, path); }) != ZQErrC_ok)
        return -1;
    std::string fault;
    return test_crash_contents(db, fault);
}

} // namespace

class TestDBFaults : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    int m_fileNo = 0;

    // A file with steps 1 to 3 saved and step 4 committed after, left as by
    // a crash; answers its path.
    std::string fixture()
    {
        const std::string path = (m_folder.path() + QString("/f%1/plan.zqd").arg(++m_fileNo)).toStdString();
        ZQDatabase db;
        if (db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
            return std::string();
        for (int k = 1; k <= 4; ++k) {
            if (commit_step(db, k) != ZQErrC_ok)
                return std::string();
            if (k == 3 && db.save(ZQSave::Stamp) != ZQErrC_ok)
                return std::string();
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(test_install_settings_store("tst_dbfaults"));
    }
    void cleanup() { file_fault_arm(0, 0); }

    void every_call_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<int>("error");
        QTest::newRow("commit, EIO") << false << EIO;
        QTest::newRow("commit, ENOSPC") << false << ENOSPC;
        QTest::newRow("save, EIO") << true << EIO;
        QTest::newRow("save, ENOSPC") << true << ENOSPC;
    }
    void every_call()
    {
        QFETCH(bool, saving);
        QFETCH(int, error);
        ZQErrorCapture capture;
        int failed = 0;
        for (int n = 1; n < 200; ++n) {
            const std::string path = fixture();
            QVERIFY(!path.empty());
            const std::string where = "call " + std::to_string(n);
            int status = ZQErrC_ok;
            QByteArray before;
            std::string journal;
            std::string complete;
            {
                // The next run of the program: it recovers, commits step 5,
                // and saves; the fault hits the commit or the save.
                ZQDatabase db;
                QCOMPARE(test_crash_recover(db, path), ZQErrC_ok);
                journal = db.index_file();
                if (saving)
                    QCOMPARE(commit_step(db, 5), ZQErrC_ok);
                before = bytes_of(path);
                QCOMPARE(db.export_file(std::string(), &complete, false), ZQErrC_ok);
                file_fault_arm(n, error);
                status = outcome([&] { return saving ? db.save(ZQFlags<ZQSave>()) : commit_step(db, 5); });
                const int calls = file_fault_calls();
                file_fault_arm(0, 0);
                if (calls < n) {
                    // Every call of the operation has had its turn.
                    QVERIFY2(status == ZQErrC_ok, where.c_str());
                    QVERIFY(n > 3);
                    break;
                }
                QVERIFY2(error_is_failure(status), where.c_str());
                ++failed;
                if (!saving) {
                    // Dropped as an operation that failed half-way is, then
                    // made again: it must be there once.
                    QVERIFY2(outcome([&] { return db.discard_changes(); }) == ZQErrC_ok, where.c_str());
                    QVERIFY2(commit_step(db, 5) == ZQErrC_ok, where.c_str());
                }
            }
            const QByteArray after = bytes_of(path);
            QVERIFY2(after == before || (saving && after == QByteArray::fromStdString(complete)), where.c_str());
            QVERIFY2(!QFile::exists(QString::fromStdString(path + ".old")) || QFile::exists(QString::fromStdString(path)),
                     where.c_str());
            ZQDBIndex index;
            QCOMPARE(index.set_file_name(journal), ZQErrC_ok);
            QVERIFY2(outcome([&] { return index.read(); }) == ZQErrC_ok, where.c_str());
            // Step 5 returned: the save's, or the commit's second try.
            QCOMPARE(recovered_steps(path), 5);
            // And nothing comes back at a second reopen either.
            QCOMPARE(recovered_steps(path), 5);
            capture.reset_text();
        }
        // A commit: the session's write and sync, the journal's write.
        QVERIFY(failed >= 3);
    }

    // The cleanup of the working files and the check for them look at every
    // name first: a look that fails is no absence, the check fails, and
    // every file stays as it is.
    void leftover_checks_that_could_not_look_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("leftovers");
        QTest::newRow("cleanup, with leftovers") << true << true;
        QTest::newRow("cleanup, without leftovers") << true << false;
        QTest::newRow("check, session kept") << false << false;
    }
    void leftover_checks_that_could_not_look()
    {
        QFETCH(bool, clean);
        QFETCH(bool, leftovers);
        ZQErrorCapture capture;
        int failed = 0;
        for (int n = 1; n < 50; ++n) {
            const std::string path = fixture();
            QVERIFY(!path.empty());
            const std::string where = "call " + std::to_string(n);
            ZQDatabase db;
            QCOMPARE(test_crash_recover(db, path), ZQErrC_ok);
            std::vector<std::string> names{path, db.session_file(), db.index_file()};
            if (leftovers) {
                for (const char* ending : {".new", ".old"}) {
                    QVERIFY(test_write_file(qs(path + ending), "left over\n"));
                    names.push_back(path + ending);
                }
            }
            std::vector<QByteArray> before;
            for (const std::string& name : names)
                before.push_back(bytes_of(name));
            file_fault_arm(n, EIO);
            const int status =
                outcome([&] { return db.check_leftovers(clean ? ZQLeftovers::Clean : ZQLeftovers::KeepSession); });
            const int calls = file_fault_calls();
            file_fault_arm(0, 0);
            if (calls < n) {
                QVERIFY2(status == ZQErrC_ok, where.c_str());
                QVERIFY2(!QFile::exists(qs(db.session_file())) || !clean, where.c_str());
                break;
            }
            ++failed;
            QVERIFY2(error_is_failure(status), where.c_str());
            // The looks come first (the data file, ".new" and ".old", the
            // session): when one of them fails, nothing has gone.
            const int looks = leftovers ? 4 : 2;
            if (n <= looks || !clean) {
                QVERIFY2(capture.text().find("Could not look for ") != std::string::npos, where.c_str());
                for (size_t i = 0; i < names.size(); ++i)
                    QVERIFY2(bytes_of(names[i]) == before[i], (where + ": " + names[i]).c_str());
            }
            capture.reset_text();
        }
        QVERIFY(failed >= (clean ? 4 : 2));
    }

    // An open that recovers: it restores ".old" in place of a missing data
    // file, or it writes again the journal records that a power cut took.
    // Whatever call of it fails, the data is at one of the two names, whole,
    // no empty file was made in its place, and a reopen recovers every commit.
    void open_that_recovers_data()
    {
        QTest::addColumn<bool>("fromOld");
        QTest::addColumn<bool>("journalCut");
        QTest::newRow("data file at .old") << true << false;
        QTest::newRow("journal records lost") << false << true;
    }
    void open_that_recovers()
    {
        QFETCH(bool, fromOld);
        QFETCH(bool, journalCut);
        ZQErrorCapture capture;
        int failed = 0;
        for (int n = 1; n < 400; ++n) {
            const std::string path = fixture();
            QVERIFY(!path.empty());
            const QByteArray data = bytes_of(path);
            if (fromOld)
                QVERIFY(QFile::rename(qs(path), qs(path + ".old")));
            if (journalCut)
                QVERIFY(test_crash_lose_journal_tail(path));
            const std::string where = "call " + std::to_string(n);
            int status = ZQErrC_ok;
            int calls = 0;
            {
                ZQDatabase db;
                file_fault_arm(n, EIO);
                status = outcome([&] {
                    return db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                                   std::string());
                });
                calls = file_fault_calls();
                file_fault_arm(0, 0);
            }
            const bool restored = bytes_of(path) == data;
            QVERIFY2(restored || (!QFile::exists(qs(path)) && bytes_of(path + ".old") == data), where.c_str());
            if (calls < n) {
                QVERIFY2(status == ZQErrC_ok, where.c_str());
                QVERIFY(restored);
                break;
            }
            if (error_is_failure(status))
                ++failed;
            QVERIFY2(recovered_steps(path) == 4, (where + capture.text()).c_str());
            capture.reset_text();
        }
        QVERIFY(failed > 2);
    }

    // The look for the data file fails: the open fails, and no new file is
    // created over the one that is there.
    void open_that_could_not_look()
    {
        const std::string path = fixture();
        QVERIFY(!path.empty());
        const QByteArray before = bytes_of(path);
        ZQErrorCapture capture;
        {
            ZQDatabase db;
            file_fault_arm(1, EIO);
            const int status = outcome([&] {
                return db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers,
                               std::string());
            });
            file_fault_arm(0, 0);
            QVERIFY(error_is_failure(status));
            QVERIFY(capture.text().find("Could not look for " + path) != std::string::npos);
        }
        QCOMPARE(bytes_of(path), before);
        QCOMPARE(recovered_steps(path), 4);
    }
};

QTEST_GUILESS_MAIN(TestDBFaults)

#include "tst_dbfaults.moc"
