// A process killed with SIGKILL at random points of a commit and save loop
// (and, as a power cut, its journal's records since the last sync lost):
// the file reopened through the recovery holds every commit that returned,
// none twice, and nothing older than the last save.
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestDBCrash : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    int m_fileNo = 0;

    std::string fresh_path()
    {
        return (m_folder.path() + QString("/f%1/plan.zqd").arg(++m_fileNo)).toStdString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(test_install_settings_store("tst_dbcrash"));
    }

    // Each round a new file, killed in its first session; and one file
    // killed again and again, each run going on from the last recovery.
    void killed_data()
    {
        QTest::addColumn<bool>("freshFiles");
        QTest::addColumn<int>("saveEvery");
        QTest::addColumn<bool>("powerCut");
        QTest::newRow("new files, commits only") << true << 0 << false;
        QTest::newRow("new files, commits and saves") << true << 3 << false;
        QTest::newRow("earlier sessions, commits and saves") << false << 4 << false;
        // The commits stand on their closed session appends alone.
        QTest::newRow("power cut, new files, commits only") << true << 0 << true;
        QTest::newRow("power cut, earlier sessions, commits and saves") << false << 4 << true;
    }
    void killed()
    {
        QFETCH(bool, freshFiles);
        QFETCH(int, saveEvery);
        QFETCH(bool, powerCut);
        const QString driver = QString::fromUtf8(ZQ_CRASH_DRIVER);
        std::string path = fresh_path();
        int checked = 0;
        for (int round = 0; round < 12; ++round) {
            if (freshFiles && round > 0)
                path = fresh_path();
            const bool create = freshFiles || round == 0;
            const TestCrashRound r = test_crash_round(driver, path, create, 25, saveEvery, powerCut);
            const std::string where = "round " + std::to_string(round) + ": " + test_crash_describe(r);
            QVERIFY2(r.fault.empty(), where.c_str());
            if (r.ready >= 0)
                ++checked;
        }
        QVERIFY(checked > 0);
    }
};

QTEST_GUILESS_MAIN(TestDBCrash)

#include "tst_dbcrash.moc"
