// The working files of a data file (session, journal, base, backups) are its
// own: named from its canonical path, never shared with another file of the
// same name, and found again under the earlier naming only when they belong.
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QtTest>
#include <fstream>
#include <memory>

using namespace ZQTarvel;

namespace {

[[nodiscard]] int create(ZQDatabase& db, const std::string& path)
{
    return db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string());
}

// Steps from..to, each committed.
void commit_steps(ZQDatabase& db, int from, int to)
{
    for (int k = from; k <= to; ++k) {
        QCOMPARE(test_crash_step(db, k), ZQErrC_ok);
        QCOMPARE(db.write_session("Step " + std::to_string(k)), ZQErrC_ok);
    }
}

// The steps a file holds when read as a complete file; -1 when it does not read.
int steps_in_file(const std::string& path)
{
    ZQDatabase probe;
    std::ifstream in(path, std::ios::binary);
    if (!in || probe.read_file(in, ZQReadFrom::SkipSaved) != ZQErrC_ok)
        return -1;
    std::string fault;
    return test_crash_contents(probe, fault);
}

// The steps the file holds after a recovery, -1 with a fault.
[[nodiscard]] int recovered_steps(const std::string& path)
{
    ZQDatabase db;
    if (test_crash_recover(db, path) != ZQErrC_ok)
        return -1;
    std::string fault;
    const int n = test_crash_contents(db, fault);
    if (n < 0)
        qWarning("%s", fault.c_str());
    return n;
}

std::string backup(const std::string& path, int k)
{
    return zq_scratch_stem(path) + ".bk" + std::to_string(k);
}

} // namespace

class TestDBWorkingFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    int m_caseNo = 0;

    std::string path_in(const QString& folder)
    {
        const QString dir = m_folder.path() + QString("/c%1/").arg(m_caseNo) + folder;
        QDir().mkpath(dir);
        return (dir + "/plan.zqd").toStdString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(test_install_settings_store("tst_dbworkingfiles"));
    }
    void init() { ++m_caseNo; }

    // One name for one file, and two for two files of one name.
    void names()
    {
        const std::string a = path_in("a");
        const std::string b = path_in("b");
        // Same initials as "a": the earlier naming mixed these up.
        const std::string a2 = path_in("a2");
        QVERIFY(zq_scratch_stem(a) != zq_scratch_stem(b));
        QVERIFY(zq_working_stem(a) != zq_working_stem(a2));
        QVERIFY(zq_scratch_stem(a).find("/plan.zqd-") != std::string::npos);
        // A link to the folder, a relative path and a path with ".." name the same file.
        const QString link = m_folder.path() + QString("/c%1/link").arg(m_caseNo);
        QVERIFY(QFile::link(QString::fromStdString(a).section('/', 0, -2), link));
        QCOMPARE(qs(zq_canonical_path((link + "/plan.zqd").toStdString())), qs(zq_canonical_path(a)));
        QCOMPARE(qs(zq_working_stem((link + "/../a/./plan.zqd").toStdString())), qs(zq_working_stem(a)));
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(a).section('/', 0, -2)));
        const std::string relative = zq_scratch_stem("plan.zqd");
        QVERIFY(QDir::setCurrent(here));
        QCOMPARE(qs(relative), qs(zq_scratch_stem(a)));
        // A file that does not exist yet, in a folder that does not either.
        QCOMPARE(qs(zq_canonical_path((link + "/new/x.zqd").toStdString())),
                 qs(zq_canonical_path(a)).section('/', 0, -2) + "/new/x.zqd");
    }

    // The first session of a new file, and that of a file opened without its
    // earlier session, keep a journal from their first commit, with the
    // save marker after every save.
    void journal_from_the_first_commit_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << true;
        QTest::newRow("opened without its session") << false;
    }
    void journal_from_the_first_commit()
    {
        QFETCH(bool, created);
        const std::string path = path_in("j");
        ZQDatabase db;
        if (created) {
            QCOMPARE(create(db, path), ZQErrC_ok);
        } else {
            {
                ZQDatabase first;
                QCOMPARE(create(first, path), ZQErrC_ok);
                commit_steps(first, 1, 2);
            }
            // Not kept: the earlier session is cleaned away.
            QCOMPARE(db.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        }
        commit_steps(db, created ? 1 : 3, created ? 2 : 4);
        QVERIFY(QFile::exists(qs(db.index_file())));
        QCOMPARE(qs(db.journal().file_name()), qs(db.index_file()));
        const int count = db.journal().count();
        QVERIFY(count >= 2);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        const QByteArray marker = "@I:\n{ZQDBIndex\n!lastSave!" + QByteArray::number(count) + "\n}\n";
        QVERIFY(test_read_file(qs(db.index_file())).endsWith(marker));
        ZQDBIndex back;
        back.set_file_name(db.index_file());
        QCOMPARE(back.read(), ZQErrC_ok);
        QCOMPARE(back.count(), count);
        QCOMPARE(back.last_save(), count);
        QCOMPARE(qs(back.transaction_at(count - 1)->operation()), QString(created ? "Step 2" : "Step 4"));
    }

    // Two files called plan.zqd in two folders, each with saves and unsaved
    // commits, interleaved: each reopens with its own commits and backups.
    void two_files_of_one_name()
    {
        const std::string a = path_in("a");
        const std::string b = path_in("b");
        {
            ZQDatabase da;
            ZQDatabase db;
            QCOMPARE(create(da, a), ZQErrC_ok);
            QCOMPARE(create(db, b), ZQErrC_ok);
            QVERIFY(da.session_file() != db.session_file());
            QCOMPARE(qs(da.session_file()), qs(zq_session_path(a)));
            QCOMPARE(qs(zq_session_path(a)), qs(zq_scratch_stem(a) + ".bpu"));
            QVERIFY(da.index_file() != db.index_file());
            commit_steps(da, 1, 2);
            commit_steps(db, 1, 3);
            // Snapshots rotate the backups at every save.
            QCOMPARE(da.take_snapshot(false), ZQErrC_ok);
            QCOMPARE(db.take_snapshot(false), ZQErrC_ok);
            commit_steps(da, 3, 4);
            commit_steps(db, 4, 6);
            QCOMPARE(da.take_snapshot(false), ZQErrC_ok);
            QCOMPARE(db.take_snapshot(false), ZQErrC_ok);
            commit_steps(da, 5, 5);
            commit_steps(db, 7, 8);
            // Both end without closing, as in a crash.
        }
        QCOMPARE(steps_in_file(a), 4);
        QCOMPARE(steps_in_file(b), 6);
        QCOMPARE(steps_in_file(backup(a, 0)), 2);
        QCOMPARE(steps_in_file(backup(b, 0)), 3);
        QCOMPARE(steps_in_file(backup(a, 1)), 0);
        QCOMPARE(steps_in_file(backup(b, 1)), 0);
        QCOMPARE(recovered_steps(a), 5);
        QCOMPARE(recovered_steps(b), 8);
        // Recovered once more, nothing is replayed twice.
        QCOMPARE(recovered_steps(a), 5);
        QCOMPARE(recovered_steps(b), 8);
    }

    // A file moved to another folder between two sessions opens with its
    // content, and the commits it left unsaved under its old place's names
    // come with it: they go on from its own state, and the old place holds
    // no file any more.
    void moved_file_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("left with unsaved commits") << false;
    }
    void moved_file()
    {
        QFETCH(bool, closed);
        const std::string from = path_in("from");
        const std::string to = path_in("to");
        {
            ZQDatabase db;
            QCOMPARE(create(db, from), ZQErrC_ok);
            commit_steps(db, 1, 3);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            if (closed)
                QCOMPARE(db.close(), ZQErrC_ok);
            else
                commit_steps(db, 4, 5);
        }
        QVERIFY(QFile::rename(qs(from), qs(to)));
        QCOMPARE(recovered_steps(to), closed ? 3 : 5);
        QCOMPARE(steps_in_file(to), 3);
        QVERIFY(!QFile::exists(qs(zq_scratch_stem(from) + ".bpu")));
        // Recovered once more, nothing is replayed twice.
        QCOMPARE(recovered_steps(to), closed ? 3 : 5);
    }

    // Working files written under the earlier naming: taken over once when
    // they belong to this file, left alone when another file of the same
    // name opens.
    void earlier_naming()
    {
        const std::string path = path_in("old");
        const std::string other = path_in("other");
        std::string session, journal;
        {
            ZQDatabase db;
            QCOMPARE(create(db, path), ZQErrC_ok);
            commit_steps(db, 1, 2);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            // The database's own header goes into the session with its write stamp.
            db.mark_modified(ZQ_HERE, true);
            commit_steps(db, 3, 4);
            session = db.session_file();
            journal = db.index_file();
        }
        // The other file's last save is not the same second.
        QThread::msleep(1100);
        {
            ZQDatabase db;
            QCOMPARE(create(db, other), ZQErrC_ok);
            commit_steps(db, 1, 1);
            QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
            QCOMPARE(db.close(), ZQErrC_ok);
        }
        const std::string oldSession = zq_scratch_path(path) + ".bpu";
        const std::string oldJournal = zq_working_path(path, true) + ZQDatabase::IndexExtension;
        QVERIFY(QDir().mkpath(qs(oldJournal).section('/', 0, -2)));
        QVERIFY(QFile::rename(qs(session), qs(oldSession)));
        QVERIFY(QFile::rename(qs(journal), qs(oldJournal)));

        // Another plan.zqd: the same earlier session name, not its session.
        QCOMPARE(recovered_steps(other), 1);
        QVERIFY(QFile::exists(qs(oldSession)));
        QVERIFY(QFile::exists(qs(oldJournal)));

        QCOMPARE(recovered_steps(path), 4);
        QVERIFY(!QFile::exists(qs(oldSession)));
        QVERIFY(!QFile::exists(qs(oldJournal)));
        QVERIFY(QFile::exists(qs(session)));
        QVERIFY(QFile::exists(qs(journal)));
        // Once: the next open finds its own files.
        QCOMPARE(recovered_steps(path), 4);
    }
};

QTEST_GUILESS_MAIN(TestDBWorkingFiles)

#include "tst_dbworkingfiles.moc"
