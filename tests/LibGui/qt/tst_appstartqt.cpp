/*
 * Runs the application's start-up with different command lines and checks whether start is
 * reached, what status comes back and what is reported. StartingApp notes the depth of the event
 * loop and ends the loop itself, so run returns. For the bad option a polling step waits for the
 * modal error dialog and presses its button while run is still blocked. The error stays pending
 * after run, so the test clears it at the end.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQErrorQt.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

// The program's start: it ends the loop itself once it has run.
class StartingApp : public ZQApplicationQt
{
public:
    explicit StartingApp(TestArgs& args)
        : ZQApplicationQt(args.argc(), args.argv(), "VEDariruZozod", "", ".zqd", "1.0", "t1", "", "A planner", "",
                          "", "", "", "", "", "", "")
    {
    }
    int starts = 0;
    int loopLevel = 0;
    int add_options(ZQParam&, ZQParamCmdLine& declaration, ZQParamFile&) override
    {
        ZQParamValueGroup plain("", "Specify the file to load");
        plain.add_value(ZQParamValue("file", "Name of the file.", nullptr, false));
        declaration.add_value_group(plain);
        return ZQErrC_ok;
    }
    int start() override
    {
        ++starts;
        // The level is 0 outside any event loop, so 1 or more proves that start was called from
        // inside one.
        loopLevel = QThread::currentThread()->loopLevel();
        // Exit acts on a running loop; called before the loop began it would have no effect.
        QCoreApplication::exit(7);
        return ZQErrC_ok;
    }
};

// Looks every 10 ms and re-arms itself until the dialog is visible. With 400 further tries it
// gives up after about four seconds.
static void when_error_shown(std::function<void(ZQErrorQt*)> step, int tries = 400)
{
    QTimer::singleShot(10, [step, tries] {
        ZQErrorQt* dialog = qobject_cast<ZQErrorQt*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            step(dialog);
        else if (tries > 0)
            when_error_shown(step, tries - 1);
    });
}

class TestAppStartQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    // Otherwise closing the error dialog, as the last window, could end the application's loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void start_up_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("starts");
        QTest::newRow("plain") << QStringList{"vedariruzozod"} << false << 1;
        // Help and version end the run without calling start, yet they count as success.
        QTest::newRow("help") << QStringList{"vedariruzozod", "--help"} << false << 0;
        QTest::newRow("version") << QStringList{"vedariruzozod", "--version"} << false << 0;
        QTest::newRow("bad option") << QStringList{"vedariruzozod", "--no-such-option"} << true << 0;
    }
    void start_up()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, failed);
        QFETCH(int, starts);
        TestArgs args(arguments);
        QString title;
        if (failed)
            when_error_shown([&title](ZQErrorQt* dialog) {
                title = dialog->windowTitle();
                QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            });
        int status = 0;
        int ran = 0;
        int level = 0;
        {
            StartingApp app(args);
            status = app.run();
            // Copied out here because the application object is destroyed at the end of the block.
            ran = app.starts;
            level = app.loopLevel;
        }
        QCOMPARE(ran, starts);
        if (starts)
            QVERIFY(level >= 1);
        QCOMPARE(error_is_failure(status), failed);
        if (!failed)
            return;
        QCOMPARE(title, QString("Warning"));
        // The report stays pending for the entry function.
        QVERIFY(ZQError::instance()->has_error());
        const QByteArray log = test_read_file(m_home.path("cache/VEDariruZozod/VEDariruZozod_error.log"));
        QVERIFY2(log.contains("no-such-option"), log.constData());
        // Cleared so that the error does not leak into a later test.
        ZQError::instance()->clear();
    }
};

QTEST_MAIN(TestAppStartQt)
#include "tst_appstartqt.moc"
