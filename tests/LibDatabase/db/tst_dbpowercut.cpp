// A power cut at any point of a new file's first session, and of a second
// run that recovered it after a crash: a run in a child process records what
// each sync made durable; the disk after a cut behind each sync in turn is
// rebuilt from those records alone (every write no sync reached is dropped,
// as a disk cache would drop it) and opened: every commit that had returned
// is there.
#include "tests/LibDatabase/db/PowerCutDisk.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestDBPowerCut : public QObject
{
    Q_OBJECT

    // Made first: the program's folders do not exist yet, and they are the
    // disk the cuts are made on.
    TestHome m_home;
    QTemporaryDir m_logDir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(m_logDir.isValid());
        QVERIFY(test_install_settings_store("tst_dbpowercut"));
    }

    void first_session_loses_nothing_data()
    {
        QTest::addColumn<int>("commits");
        QTest::addColumn<int>("saveAfter");
        QTest::addColumn<bool>("reopen");
        QTest::newRow("commits only") << 6 << 0 << false;
        QTest::newRow("a save between commits") << 6 << 3 << false;
        // Nothing after the save makes its cut of the session last but the save itself.
        QTest::newRow("a save after the last commit") << 6 << 6 << false;
        // The second run starts beside the journal of a session that its save cut.
        QTest::newRow("a save, a crash, then commits and a save after the recovery") << 6 << 3 << true;
    }
    void first_session_loses_nothing()
    {
        QFETCH(int, commits);
        QFETCH(int, saveAfter);
        QFETCH(bool, reopen);
        const QString root = m_home.dir.path();
        const QString file = root + "/documents/plans/2027/plan.zqd";
        QVERIFY(QDir(root).removeRecursively() && QDir().mkpath(root));
        const QString log = m_logDir.path() + "/syncs.log";

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromUtf8(ZQ_POWERCUT_DRIVER), {log, root, file, QString::number(commits),
                                                            QString::number(saveAfter), reopen ? "reopen" : "once"});
        QVERIFY(child.waitForFinished(-1));
        QCOMPARE(child.exitCode(), 0);

        const std::vector<PowerCutRecord> records = powercut_read_log(log);
        const std::map<std::string, int> marks = powercut_marks(records);
        QVERIFY(marks.count("start") && marks.count("commit " + std::to_string(commits)));
        QVERIFY(!reopen || (marks.count("reopened") && marks.count("saved again")));
        const int syncs = powercut_sync_count(records);
        QVERIFY(syncs > marks.at("start"));

        for (int cut = marks.at("start"); cut <= syncs; ++cut) {
            QVERIFY(powercut_rebuild(records, cut, root));
            int returned = 0;
            for (int i = 1; i <= commits; ++i)
                if (marks.at("commit " + std::to_string(i)) <= cut)
                    returned = i;
            const QString where = QString("cut after sync %1 of %2, %3 commits returned")
                                      .arg(cut)
                                      .arg(syncs)
                                      .arg(returned);
            // A save that returned has cut its session for good: none comes back.
            if (!reopen && saveAfter == commits && cut >= marks.at("saved")) {
                QDirIterator it(root, {"*.bpu"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                QVERIFY2(!it.hasNext(), qPrintable(where + ": a session is back after the save"));
            }
            TestTreeDB db("Clip", "CH");
            const int opened = db.open(file.toStdString(),
                                       ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string());
            // The commit in flight at the cut may be there or not; each one
            // that returned must be.
            if (returned == 0) {
                // Nothing was promised yet: no file is right too.
                QVERIFY2(opened != ZQErrC_ok || db.top_count() <= 1, qPrintable(where));
            } else {
                QVERIFY2(opened == ZQErrC_ok, qPrintable(where + ": the file does not open"));
                QVERIFY2(db.top_count() >= returned && db.top_count() <= std::min(commits, returned + 1),
                         qPrintable(where + QString(": %1 nodes read").arg(db.top_count())));
            }
            if (opened == ZQErrC_ok)
                QCOMPARE(db.close(), ZQErrC_ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestDBPowerCut)

#include "tst_dbpowercut.moc"
