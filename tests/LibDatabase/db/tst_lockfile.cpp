/*
 * Checks how a database path is mapped to its working and scratch paths, and how ZQLockFile
 * claims, refuses, takes over and releases the .dblock file named after the working stem. Several
 * tests write a lock file themselves, with a chosen process id, program and host or with no
 * content, and see what lock() makes of it. initTestCase has to come first, because the
 * application it creates supplies the cache and scratch folders. Each lock test uses its own data
 * file name, so a lock file left by one can't disturb another.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQLockFile.h"
#include "LibCore/log/ZQErrCode.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

class TestLockFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;

    // Callable only once initTestCase has created the application that instance() returns.
    static std::string cache() { return ZQApplication::instance()->cache_dir(); }
    static std::string scratch() { return ZQApplication::instance()->scratch_dir(); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        new ZQApplication(0, nullptr, "demo", "", ".zqd", "1.0", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(!cache().empty());
    }

    void working_path_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("scratch");
        // The folder name is made of the first character after each separator, the file name
        // included: Users, user, Documents and zuvor give UuDz. The drive letter adds nothing, as
        // no separator stands before it.
        QTest::newRow("windows path") << "C:\\Users\\user\\Documents\\zuvor.zqd" << "/UuDz/zuvor.zqd"
                                      << "/zuvor.zqd";
        QTest::newRow("backslashes") << "C:\\a\\b.zqd" << "/ab/b.zqd" << "/b.zqd";
        QTest::newRow("forward slashes") << "C:/a/b.zqd" << "/ab/b.zqd" << "/b.zqd";
        QTest::newRow("mixed") << "/a\\b/c.zqd" << "/abc/c.zqd" << "/c.zqd";
        QTest::newRow("linux home") << "/home/user/Documents/zuvor.zqd" << "/huDz/zuvor.zqd" << "/zuvor.zqd";
        QTest::newRow("no separator") << "zuvor.zqd" << "/zuvor.zqd" << "/zuvor.zqd";
        QTest::newRow("letters keep case") << "/Data/x/Plan.ZQD" << "/DxP/Plan.ZQD" << "/Plan.ZQD";
        // Nothing follows the last separator, so it adds no letter and the file name is empty.
        QTest::newRow("last separator ignored") << "/a/b/" << "/ab/" << "/";
    }
    void working_path()
    {
        QFETCH(QString, path);
        QFETCH(QString, working);
        QFETCH(QString, scratch);
        const std::string p = path.toStdString();
        QCOMPARE(qs(zq_working_path(p, true)), qs(cache()) + working);
        QCOMPARE(qs(zq_working_path(p, false)), path);
        // this-> is needed because the fetched column of the same name hides the method.
        QCOMPARE(qs(zq_scratch_path(p)), qs(this->scratch()) + scratch);
    }

    void lock_twice_and_unlock()
    {
        const std::string data = m_home->path("docs/plan.zqd").toStdString();
        const std::string lockName = zq_working_stem(data) + ".dblock";
        ZQLockFile lock;
        QCOMPARE(lock.unlock(), ZQErrC_ok); // idle
        QCOMPARE(lock.lock(data, false), ZQErrC_ok);
        QCOMPARE(qs(lock.lock_file_name()), qs(lockName));
        QCOMPARE(qs(lock.file_name()), qs(data));
        QVERIFY(QFile::exists(qs(lockName)));
        // The first lock is released before the second is taken.
        QCOMPARE(lock.lock(data, false), ZQErrC_ok);
        QVERIFY(QFile::exists(qs(lockName)));

        std::ostringstream dump;
        lock.dump(dump, 0);
        QVERIFY(dump.str().find("lockFileName") != std::string::npos);
        QVERIFY(dump.str().find(lockName) != std::string::npos);

        QCOMPARE(lock.unlock(), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(lockName)));
        // Unlocking also clears both names, so an idle lock refers to no file.
        QVERIFY(lock.file_name().empty());
        QVERIFY(lock.lock_file_name().empty());
    }

    void second_writer_is_refused()
    {
        const std::string data = m_home->path("docs/shared.zqd").toStdString();
        // Held by pointer so that the holder can be destroyed halfway through the test.
        std::unique_ptr<ZQLockFile> first(new ZQLockFile);
        QCOMPARE(first->lock(data, false), ZQErrC_ok);
        ZQLockFile second;
        {
            ZQErrorCapture capture;
            // A plain outcome: nothing is reported.
            QCOMPARE(second.lock(data, false), ZQErrC_FileOpen);
            QCOMPARE(error_current_code(), 0);
            QVERIFY(capture.text().empty());
        }
        {
            // A live holder keeps its lock also when a take-over is asked.
            ZQErrorCapture capture;
            const int status = second.lock(data, true);
            QVERIFY(error_is_failure(status));
            QCOMPARE(error_severity(status), ZQSevSerious);
            // The refused take-over adds a severity to the code, so the plain code is recovered as
            // the remainder of 100000.
            QCOMPARE(status % 100000, ZQErrC_FileOpen);
            QVERIFY(capture.text().find("Could not lock " + second.lock_file_name()) != std::string::npos);
        }
        // Destroying the holder releases its lock.
        first.reset();
        QCOMPARE(second.lock(data, false), ZQErrC_ok);
    }

    void lock_of_another_process()
    {
        const std::string data = m_home->path("docs/other.zqd").toStdString();
        const QString lockName = qs(zq_working_stem(data) + ".dblock");
        // A real child process gives an id that is in use on this machine; an id picked at random
        // could belong to no process and look stale.
        QProcess holder;
        holder.start("sleep", QStringList() << "30");
        QVERIFY(holder.waitForStarted());
        // The lock file holds three lines: process id, program name and host name.
        const QByteArray content = QByteArray::number(holder.processId()) + "\nsleep\n" +
                                   QSysInfo::machineHostName().toLocal8Bit() + "\n";
        QVERIFY(test_write_file(lockName, content));

        ZQLockFile lock;
        QCOMPARE(lock.lock(data, false), ZQErrC_FileOpen);
        QCOMPARE(test_read_file(lockName), content);
        // The holder must live until lock() has been refused. Waiting afterwards keeps QProcess
        // from being destroyed while its program runs.
        holder.kill();
        holder.waitForFinished();
    }

    // A power cut can leave the lock file empty: it names nobody, and it
    // is stale unless a running writer still holds it.
    void lock_file_that_names_nobody()
    {
        const std::string data = m_home->path("docs/cut.zqd").toStdString();
        const QString lockName = qs(zq_working_stem(data) + ".dblock");
        QVERIFY(test_write_file(lockName, QByteArray()));
        ZQLockFile lock;
        QCOMPARE(lock.lock(data, false), ZQErrC_ok);
        QVERIFY(test_read_file(lockName).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));

        // The holder's file emptied under it: the holder still keeps it.
        QVERIFY(test_write_file(lockName, QByteArray()));
        ZQLockFile second;
        // The file is empty again, so the refusal can't come from its content; the lock the first
        // object still holds must decide.
        QCOMPARE(second.lock(data, false), ZQErrC_FileOpen);
        QVERIFY(QFile::exists(lockName));
        QCOMPARE(lock.unlock(), ZQErrC_ok);
    }

    void stale_lock_of_another_host()
    {
        const std::string data = m_home->path("docs/roaming.zqd").toStdString();
        const QString lockName = qs(zq_working_stem(data) + ".dblock");
        // The host line differs from this machine's name, so the id 4242 says nothing about a
        // process here.
        const QByteArray content = "4242\nplanner\nzq-some-other-host-example\n";
        QVERIFY(test_write_file(lockName, content));

        ZQLockFile lock;
        // A lock of another host is never judged stale by this one.
        QCOMPARE(lock.lock(data, false), ZQErrC_FileOpen);
        QCOMPARE(test_read_file(lockName), content);
        // With take-over asked, a foreign lock is replaced, unlike the lock of a live local holder
        // in second_writer_is_refused.
        QCOMPARE(lock.lock(data, true), ZQErrC_ok);
        const QByteArray now = test_read_file(lockName);
        QVERIFY(now.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
        QCOMPARE(lock.unlock(), ZQErrC_ok);
        QVERIFY(!QFile::exists(lockName));
    }
};

QTEST_GUILESS_MAIN(TestLockFile)
#include "tst_lockfile.moc"
