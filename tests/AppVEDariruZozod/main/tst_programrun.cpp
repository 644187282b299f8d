#include "tests/support/ZQTestHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// The built program, run as the desktop or a shell runs it.
class TestProgramRun : public QObject
{
    Q_OBJECT
    TestHome m_home;

    struct Run {
        int code = -1;
        QString out;
    };
    Run run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_home.path("config"));
        env.insert("XDG_DATA_HOME", m_home.path("data"));
        env.insert("XDG_CACHE_HOME", m_home.path("cache"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationDirPath() + "/vedariruzozod", args);
        Run r;
        if (!p.waitForStarted() || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            r.out = "the program did not end";
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAll());
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.is_valid()); }

    void output_ends_with_0_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList{"--help"} << "--Editor ARG  External editor";
        QTest::newRow("version") << QStringList{"--version"} << "VEDariruZozod";
    }
    void output_ends_with_0()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const Run r = run(args);
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        QCOMPARE(r.code, 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramRun)
#include "tst_programrun.moc"
