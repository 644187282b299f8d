#include "tests/support/ZQTestHome.h"
#include "tests/LibDatabase/db/TestPlainFile.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

std::string lock_name(const std::string& data)
{
    return zq_working_stem(data) + ".dblock";
}

bool has_member(const ZQDatabase& db, const std::string& tag)
{
    for (int id = 1; id < db.unique_id(); ++id)
        if (ZQDBObject* o = db.find_object(id))
            if (o->member_tag() == tag)
                return true;
    return false;
}

// The second program: opens the data file for writing and commits one change.
struct Driver {
    QProcess process;

    // Answers the first line it wrote ("open", or "refused" and its status).
    QString start(const std::string& data)
    {
        process.setProgram(QCoreApplication::applicationDirPath() + "/zq_store_writer_driver");
        process.setArguments({qs(data)});
        process.start();
        if (!process.waitForStarted(10000))
            return "not started";
        return read_line();
    }
    QString read_line()
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(20000))
                return "no answer: " + QString::fromLocal8Bit(process.readAllStandardError());
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    QString rest()
    {
        process.waitForFinished(20000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    ~Driver()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

} // namespace

class TestDBWriter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    int m_files = 0;

    std::string fresh_data_file()
    {
        const std::string path = m_home->path("docs/plan" + QString::number(++m_files) + ".zqd").toStdString();
        const bool written = test_write_file(qs(path), QByteArray::fromStdString(test_plain_data_file()));
        return written ? path : std::string();
    }

    static std::string holder_text(qint64 pid, const std::string& program)
    {
        return "(process " + std::to_string(pid) + " (" + program + ") on " +
               QSysInfo::machineHostName().toStdString() + ")";
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        // The same application as the driver's, so both find the same lock.
        new ZQApplication(0, nullptr, "demo", "", ".zqd", "1.0", "", "", "", "", "", "", "", "", "", "", "");
    }

    // While another program writes the file, a writable open is refused
    // with its holder named, changes nothing, and a read-only open works.
    void second_program_is_refused()
    {
        const std::string path = fresh_data_file();
        QVERIFY(!path.empty());
        Driver driver;
        QCOMPARE(driver.start(path), QString("open"));
        const QByteArray dataBefore = test_read_file(qs(path));
        ZQDatabase probe;
        probe.set_file_name(path);
        const QByteArray sessionBefore = test_read_file(qs(probe.session_file()));
        const QByteArray lockBefore = test_read_file(qs(lock_name(path)));
        QVERIFY(lockBefore.startsWith(QByteArray::number(driver.process.processId()) + "\n"));

        {
            ZQDatabase db("Plain");
            ZQErrorCapture capture;
            QCOMPARE(test_status_of([&] {
                         return db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, "");
                     }),
                     100000 + ZQErrC_DatabaseLocked);
            QVERIFY(!db.is_loaded());
            const std::string message = path + " is open for writing in another program " +
                                        holder_text(driver.process.processId(), "zq_store_writer_driver") +
                                        "; it can be opened read-only.";
            QCOMPARE(qs(ZQError::instance()->user_message()), qs(message));
            // Closing what was refused leaves the writer's working files alone.
            QCOMPARE(db.close(), ZQErrC_ok);
        }
        // Nothing the refused open could have cleaned or set aside was touched.
        QCOMPARE(test_read_file(qs(path)), dataBefore);
        QCOMPARE(test_read_file(qs(probe.session_file())), sessionBefore);
        QCOMPARE(test_read_file(qs(lock_name(path))), lockBefore);

        {
            // Read-only, the other program's committed change is seen.
            ZQDatabase reader("Plain");
            QCOMPARE(reader.open_read_only(path, ZQSession::Keep | ZQSession::Replay), ZQErrC_ok);
            QVERIFY(reader.is_read_only());
            QVERIFY(has_member(reader, "disk"));
            QVERIFY(has_member(reader, "driver"));
            QCOMPARE(reader.close(), ZQErrC_ok);
        }
        QCOMPARE(test_read_file(qs(probe.session_file())), sessionBefore);

        {
            // Saving another file under the held name is refused before anything moves.
            const std::string other = fresh_data_file();
            ZQDatabase db("Plain");
            QCOMPARE(db.open(other, ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
            ZQErrorCapture capture;
            QCOMPARE(test_status_of([&] { return db.save_as(path, false); }), 100000 + ZQErrC_DatabaseLocked);
            QCOMPARE(qs(db.file_name()), qs(other));
            QCOMPARE(test_read_file(qs(path)), dataBefore);
            QCOMPARE(db.close(), ZQErrC_ok);
        }

        // Once the other program has closed the file, it opens for writing.
        driver.process.write("close\n");
        QCOMPARE(driver.read_line(), QString("closed"));
        driver.rest();
        QVERIFY(!QFile::exists(qs(lock_name(path))));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
        QVERIFY(!db.is_read_only());
        QCOMPARE(db.close(), ZQErrC_ok);
    }

    // A program killed while it holds the file leaves its lock behind; the
    // next writer takes it over and recovers the killed program's commit.
    void lock_of_a_killed_program_is_taken_over()
    {
        const std::string path = fresh_data_file();
        QVERIFY(!path.empty());
        {
            Driver killed;
            QCOMPARE(killed.start(path), QString("open"));
            killed.process.kill();
            QVERIFY(killed.process.waitForFinished(10000));
        }
        QVERIFY(QFile::exists(qs(lock_name(path))));

        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession | ZQOpen::Replay, ""), ZQErrC_ok);
        QVERIFY(!db.is_read_only());
        QVERIFY(has_member(db, "driver"));
        const QByteArray mine = QByteArray::number(QCoreApplication::applicationPid()) + "\n";
        QVERIFY(test_read_file(qs(lock_name(path))).startsWith(mine));
        struct stat st;
        QCOMPARE(::stat(lock_name(path).c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);

        // Now this program is the holder the next one is told about.
        {
            Driver refused;
            const QString answer = refused.start(path);
            QVERIFY2(answer.startsWith("refused " + QString::number(100000 + ZQErrC_DatabaseLocked)),
                     qPrintable(answer));
            const QString message = refused.rest();
            QVERIFY2(message.contains(qs(holder_text(QCoreApplication::applicationPid(),
                                                     "LibDatabase_db_tst_dbwriter"))),
                     qPrintable(message));
        }
        // So is a second database of this same program.
        {
            ZQDatabase second("Plain");
            ZQErrorCapture capture;
            QCOMPARE(test_status_of([&] { return second.open(path, ZQOpen::KeepSession | ZQOpen::Replay, ""); }),
                     100000 + ZQErrC_DatabaseLocked);
        }
        QCOMPARE(db.close(), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(lock_name(path))));
    }

    // A lock written on another host is never judged stale here: the open
    // is refused until the user asks to take it over.
    void lock_of_another_host_is_taken_over_on_request()
    {
        const std::string path = fresh_data_file();
        QVERIFY(!path.empty());
        const QByteArray content = "4242\nplanner\nzq-some-other-host-example\n";
        QVERIFY(test_write_file(qs(lock_name(path)), content));

        ZQDatabase db("Plain");
        {
            ZQErrorCapture capture;
            QCOMPARE(test_status_of([&] { return db.open(path, ZQOpen::CleanLeftovers, ""); }),
                     100000 + ZQErrC_DatabaseLocked);
            QVERIFY(capture.text().find("(process 4242 (planner) on zq-some-other-host-example)") !=
                    std::string::npos);
        }
        QCOMPARE(test_read_file(qs(lock_name(path))), content);
        QCOMPARE(db.lock_file(path, true), ZQErrC_ok);
        QCOMPARE(db.open(path, ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
        QVERIFY(!db.is_read_only());
        QVERIFY(test_read_file(qs(lock_name(path))).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
        QCOMPARE(db.close(), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(lock_name(path))));
    }

    // Creating a file, a read-only open and a scratch verification: who holds the lock when.
    void lock_follows_the_writable_file()
    {
        const std::string path = m_home->path("docs/created.zqd").toStdString();
        {
            ZQDatabase db("Plain");
            QCOMPARE(db.create_file(path, false), ZQErrC_ok);
            QVERIFY(QFile::exists(qs(lock_name(path))));
            // A verified save loads the file once more inside the held lock.
            QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            const std::string renamed = m_home->path("docs/renamed.zqd").toStdString();
            QCOMPARE(db.save_as(renamed, false), ZQErrC_ok);
            QVERIFY(!QFile::exists(qs(lock_name(path))));
            QVERIFY(QFile::exists(qs(lock_name(renamed))));
        }
        // Destroying the database without a close releases it too.
        QVERIFY(!QFile::exists(qs(lock_name(m_home->path("docs/renamed.zqd").toStdString()))));

        ZQDatabase reader("Plain");
        QCOMPARE(reader.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(lock_name(path))));
        ZQDatabase writer("Plain");
        QCOMPARE(writer.open(path, ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
        QCOMPARE(writer.close(), ZQErrC_ok);
        QCOMPARE(reader.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestDBWriter)
#include "tst_dbwriter.moc"
