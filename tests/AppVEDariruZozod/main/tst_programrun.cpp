/*
 * Starts the built program as a child process with given arguments and checks that its output
 * holds an expected text and that it exits with 0. Each data row becomes one run, with or without
 * a display, and all runs share one temporary home for their config, data and cache directories.
 */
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
    // With display false, the run has none: no platform named, no X or Wayland display.
    Run run(const QStringList& args, bool display = true)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            // These are removed from the child's copy of the environment; inherited values would
            // otherwise give it a display after all.
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
                env.remove(name);
        }
        env.insert("XDG_CONFIG_HOME", m_home.path("config"));
        env.insert("XDG_DATA_HOME", m_home.path("data"));
        env.insert("XDG_CACHE_HOME", m_home.path("cache"));
        p.setProcessEnvironment(env);
        // Joins stderr to stdout, so the expected text is found on either.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The program must lie in the same directory as this test's executable.
        p.start(QCoreApplication::applicationDirPath() + "/vedariruzozod", args);
        Run r;
        // A failed start skips the wait; either failure leaves code at -1, which the test's
        // comparison with 0 rejects.
        if (!p.waitForStarted() || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            r.out = "the program did not end";
            return r;
        }
        // After a crash exitCode() means nothing, so -1 stands in for it.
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
        QTest::addColumn<bool>("display");
        QTest::newRow("help") << QStringList{"--help"} << "--Editor ARG  External editor" << true;
        QTest::newRow("version") << QStringList{"--version"} << "VEDariruZozod" << true;
        QTest::newRow("help, no display") << QStringList{"--help"} << "--Editor ARG  External editor" << false;
        QTest::newRow("-h, no display") << QStringList{"-h"} << "--Editor ARG  External editor" << false;
        QTest::newRow("version, no display") << QStringList{"--version"} << "VEDariruZozod" << false;
    }
    void output_ends_with_0()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QFETCH(bool, display);
        const Run r = run(args, display);
        // Checked before the code, so a run that failed prints its output.
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        QCOMPARE(r.code, 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramRun)
#include "tst_programrun.moc"
