#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQQtApp.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QApplication>
#include <QFile>
#include <QFileOpenEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

namespace {

// Runs step once the condition holds, looking every 10 ms (at most 20 s).
void when(std::function<bool()> ready, std::function<void()> step, int tries = 2000)
{
    QTimer::singleShot(10, [ready, step, tries] {
        if (ready())
            step();
        else if (tries > 0)
            when(ready, step, tries - 1);
    });
}

ZQErrorQt* shown_error_dialog()
{
    ZQErrorQt* dialog = qobject_cast<ZQErrorQt*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The planner's window once its file has loaded and it has started.
ZuvorMainQt* loaded_window(AppZuvor* app)
{
    ZuvorMainQt* window = app->main_window();
    return window && window->zuvor().is_loaded() && window->started() ? window : nullptr;
}

// A modal dialog of the class, shown.
template <class Dialog>
Dialog* shown_modal()
{
    Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The first start of a file greets the user; Start goes on.
void start_past_welcome()
{
    when([] { return shown_modal<WelcomeQt>() != nullptr; },
         [] {
             for (QPushButton* b : shown_modal<WelcomeQt>()->findChildren<QPushButton*>())
                 if (b->text() == "Start")
                     QTest::mouseClick(b, Qt::LeftButton);
         });
}

// Points the XDG folders at the home again, after another one took them.
void use_home(const TestHome& home)
{
    qputenv("XDG_CONFIG_HOME", home.path("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path("data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.path("cache").toLocal8Bit());
}

} // namespace

// The whole program in this process: the entry function with the planner's
// application object, driven from inside its event loop. Each run builds and
// ends its own Qt application.
class TestAppZuvor : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // The default data file, as the first run made it.
    QString m_defaultFile;

    // The entry function's exit code; inLoop runs once the program's loop runs.
    [[nodiscard]] static int run_program(const QStringList& args, std::function<void(AppZuvor*)> inLoop)
    {
        TestArgs a(QStringList{"vedariruzozod"} + args);
        int argc = a.argc();
        return ZQQtApp::run_program(argc, a.argv(), [inLoop](int& count, char** argv, ZQQtApp& qtApp) {
            AppZuvor* app = new AppZuvor(count, argv, qtApp);
            QTimer::singleShot(0, [app, inLoop] { inLoop(app); });
            return std::unique_ptr<ZQApplicationQt>(app);
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.is_valid()); }

    // No file named on the first run: the set-up makes the default data file
    // and the window opens it; EDITOR fills the option Editor; closing the
    // window ends the program with 0.
    void default_file_and_editor()
    {
        qputenv("EDITOR", "zq-test-editor --wait");
        QString editor, file, objectName, title, dataDir;
        bool started = false;
        const int code = run_program({}, [&](AppZuvor* app) {
            when([] { return shown_modal<ZQPremiumLoadQt>() != nullptr; },
                 [] {
                     QTest::mouseClick(shown_modal<ZQPremiumLoadQt>()->findChild<QPushButton*>("initNewButton"),
                                       Qt::LeftButton);
                     start_past_welcome();
                 });
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     started = true;
                     ZuvorMainQt* window = loaded_window(app);
                     editor = QString::fromStdString(ZQParam::instance()->value("Editor"));
                     file = QString::fromStdString(window->file_name());
                     dataDir = QString::fromStdString(app->data_dir());
                     objectName = window->objectName();
                     title = window->windowTitle();
                     window->close();
                 });
        });
        qunsetenv("EDITOR");
        QVERIFY(started);
        QCOMPARE(code, 0);
        QCOMPARE(editor, QString("zq-test-editor --wait"));
        QCOMPARE(objectName, QString("ZuvorMainQt"));
        QVERIFY2(dataDir.startsWith(m_home.path("data/")), qPrintable(dataDir));
        QCOMPARE(file, dataDir + "/VEDariruZozod.zqd");
        QVERIFY(QFile::exists(file));
        m_defaultFile = file;
        QCOMPARE(title, QString("VEDariruZozod"));
    }

    // A first run (no settings yet, no default data file) with a file named
    // on the command line opens that file: no set-up wizard, no default file.
    void first_run_opens_named_file()
    {
        TestHome first;
        QVERIFY(first.is_valid());
        const QString named = first.path("files/plan.zqd");
        QVERIFY(QDir().mkpath(first.path("files")));
        QVERIFY(QFile::copy(
            qEnvironmentVariable("ZQ_TEST_SOURCE_DIR") + "/AppVEDariruZozod/zuvor/golden/zuvor_complete.txt", named));
        QString wizard, file, dataDir;
        const int code = run_program({named}, [&](AppZuvor* app) {
            // Noted and rejected at once, so that the run ends rather than waits.
            auto* watch = new QTimer(QCoreApplication::instance());
            QObject::connect(watch, &QTimer::timeout, [&wizard] {
                if (ZQPremiumLoadQt* dialog = shown_modal<ZQPremiumLoadQt>()) {
                    wizard = dialog->windowTitle();
                    dialog->reject();
                }
            });
            watch->start(10);
            start_past_welcome();
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     file = QString::fromStdString(loaded_window(app)->file_name());
                     dataDir = QString::fromStdString(app->data_dir());
                     loaded_window(app)->close();
                 });
        });
        // The rest of the tests run in the shared home.
        use_home(m_home);
        QCOMPARE(wizard, QString());
        QCOMPARE(code, 0);
        QCOMPARE(file, named);
        QVERIFY2(dataDir.startsWith(first.path("data/")), qPrintable(dataDir));
        QVERIFY(!QFile::exists(dataDir + "/VEDariruZozod.zqd"));
    }

    // The option on the command line wins over the environment.
    void editor_option_beats_environment()
    {
        qputenv("EDITOR", "zq-test-editor");
        QString editor = "<not started>";
        const int code = run_program({"--Editor", "zq-option-editor"}, [&](AppZuvor* app) {
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     editor = QString::fromStdString(ZQParam::instance()->value("Editor"));
                     loaded_window(app)->close();
                 });
        });
        qunsetenv("EDITOR");
        QCOMPARE(code, 0);
        QCOMPARE(editor, QString("zq-option-editor"));
    }

    // A data file given as the argument is the one the window opens; a link
    // as the argument is no file name: the most recent file opens (the one
    // the row before opened) and the link is handed on once it has loaded.
    void given_file_or_link_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("opened");
        QTest::newRow("file") << "files/plan.zqd" << "files/plan.zqd";
        QTest::newRow("link in capitals") << "VEDARIRUZOZOD://Note/x" << "files/plan.zqd";
    }
    void given_file_or_link()
    {
        QFETCH(QString, argument);
        QFETCH(QString, opened);
        QVERIFY(QFile::exists(m_defaultFile));
        QDir().mkpath(m_home.path("files"));
        // A file with entries in it, so the window's picture shows a filled state.
        if (!QFile::exists(m_home.path("files/plan.zqd")))
            QVERIFY(QFile::copy(qEnvironmentVariable("ZQ_TEST_SOURCE_DIR") +
                                    "/AppVEDariruZozod/zuvor/golden/zuvor_complete.txt",
                                m_home.path("files/plan.zqd")));
        const QString expected = m_home.path(opened);
        const QString arg = argument.contains("://") ? argument : m_home.path(argument);
        QString file, pending = "<not loaded>";
        int tabs = 0;
        const int code = run_program({arg}, [&](AppZuvor* app) {
            start_past_welcome();
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     ZuvorMainQt* window = loaded_window(app);
                     file = QString::fromStdString(window->file_name());
                     pending = QString::fromStdString(app->pending_url());
                     tabs = window->mainTab->count();
                     window->close();
                 });
        });
        QCOMPARE(code, 0);
        QCOMPARE(file, expected);
        // The full window: its tabs, less the project tab of a file without several people per task.
        QCOMPARE(tabs, 8);
        // Handed on once the file had loaded.
        QCOMPARE(pending, QString());
    }

    // A named file that does not exist is asked about and not made; Quit
    // ends the run without a file loaded.
    void missing_file_is_asked_about_not_made()
    {
        const QString missing = m_home.path("files/none.zqd");
        QString question, loaded = "<no window>";
        const int code = run_program({missing}, [&](AppZuvor* app) {
            when([] { return shown_modal<ZQMessageBoxQt>() != nullptr; },
                 [&, app] {
                     ZQMessageBoxQt* box = shown_modal<ZQMessageBoxQt>();
                     question = box->findChild<QLabel*>("messageField")->text();
                     ZuvorMainQt* window = app->main_window();
                     loaded = !window ? "no window" : window->zuvor().is_loaded() ? "loaded" : "not loaded";
                     for (QPushButton* b : box->findChildren<QPushButton*>())
                         if (b->text() == "Quit")
                             QTest::mouseClick(b, Qt::LeftButton);
                 });
        });
        QCOMPARE(code, 0);
        QCOMPARE(question, "Could not find or access " + missing + ". Do you want to:");
        QCOMPARE(loaded, QString("not loaded"));
        QVERIFY(!QFile::exists(missing));
    }

    // A file that the desktop hands over after the start is only kept: the
    // window keeps its file and no second window opens.
    void file_open_after_start_opens_nothing()
    {
        QString kept, file;
        int windows = 0;
        const int code = run_program({}, [&](AppZuvor* app) {
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     QFileOpenEvent event(m_home.path("files/other.zqd"));
                     QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
                     kept = QString::fromStdString(app->zuvor_db());
                     windows = app->db_manager_count();
                     file = QString::fromStdString(loaded_window(app)->file_name());
                     loaded_window(app)->close();
                 });
        });
        QCOMPARE(code, 0);
        QCOMPARE(kept, m_home.path("files/other.zqd"));
        QCOMPARE(windows, 1);
        QVERIFY(file != kept);
    }

    // A loop that ends while the window is open (an error that ends the
    // program): the window still closes, and goes, before the program ends.
    void window_open_at_the_end_closes()
    {
        QPointer<ZuvorMainQt> window;
        const int code = run_program({}, [&](AppZuvor* app) {
            when([app] { return loaded_window(app) != nullptr; },
                 [&, app] {
                     window = loaded_window(app);
                     QCoreApplication::exit(0);
                 });
        });
        QCOMPARE(code, 0);
        QVERIFY(window.isNull());
    }

    // A bad option: the start-up dialog, then the entry function's dialog for
    // the same report (a quit that Qt posted when the first one closed must
    // not end the second at once), the report in the error log, exit code 1.
    void bad_option_ends_with_1_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("OK") << false;
        QTest::newRow("frame") << true;
    }
    void bad_option_ends_with_1()
    {
        QFETCH(bool, byFrame);
        QStringList titles;
        QString userText;
        std::function<void()> answer = [&] {
            when([] { return shown_error_dialog() != nullptr; },
                 [&] {
                     ZQErrorQt* dialog = shown_error_dialog();
                     titles << dialog->windowTitle();
                     userText = dialog->findChild<QLabel*>("errorField")->text();
                     if (titles.size() == 1)
                         zq_save_screen(dialog, "ZQErrorQt_startup");
                     if (byFrame && titles.size() == 1)
                         dialog->close();
                     else
                         QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
                     if (titles.size() < 2)
                         answer();
                 });
        };
        QString logPath;
        const int code = run_program({"--no-such-option"}, [&](AppZuvor* app) {
            logPath = QString::fromStdString(app->error_log_path());
            answer();
        });
        QCOMPARE(code, 1);
        QCOMPARE(titles, (QStringList{"Warning", "Warning"}));
        QVERIFY2(userText.startsWith("The program could not start"), qPrintable(userText));
        QVERIFY2(logPath.startsWith(m_home.path("cache/")) && logPath.endsWith("/VEDariruZozod_error.log"),
                 qPrintable(logPath));
        const QByteArray log = test_read_file(logPath);
        QVERIFY2(log.contains("no-such-option"), log.constData());
        QVERIFY(!ZQError::instance()->has_error());
    }
};

int main(int argc, char** argv)
{
    // No Qt application here: each run of the entry function makes its own.
    TestAppZuvor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appzuvor.moc"
