/*
 * Follows an application object from construction to deletion: the identity it gives to Qt, its
 * folders and their modes, the host name, the startup run and the error log. init builds a new
 * home folder and, except for the first test, a new application; cleanup deletes them again, the
 * application first. The application, the parameter store and the error object are singletons, so
 * anything left over would reach the next test. The slot that needs a process without an
 * application has to stay first, as Qt Test runs slots in the order of their declaration.
 */
#include "tests/LibCore/application/ZQAppTestSupport.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamFile.h"

#include <QtTest/QtTest>
#include <optional>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

// Returns just the permission bits, without the file type, so the result compares directly with
// values such as 0700. A path that cannot be examined gives -1, which no real mode equals.
int mode_of(const QString& path)
{
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 0777);
}

// 22:13:20.123456 UTC: 80000 seconds into the day.
constexpr std::int64_t FixedMicros = 1700000000123456LL;

// Has the shape of m_startStatus, a plain function pointer, and lets a test make the start fail
// with a serious status.
[[nodiscard]] int failing_start()
{
    return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "The start failed.");
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

    TestHome* m_home = nullptr;
    // Holds the argc and argv that m_app was built from, so it is deleted after m_app.
    TestArgs* m_args = nullptr;
    TestApp* m_app = nullptr;

    // Filled by host_name alone; cleanup resets it, so the fixed time ends with that test.
    std::optional<ZQTestClock> m_clock;

    // Replaces the application that init built when a test needs other arguments or another
    // release. The old one has to go first: while it lives it stays the registered instance, and a
    // new one would not take its place.
    void make_app(const QStringList& arguments, const std::string& release = "4.5.00")
    {
        delete m_app;
        delete m_args;
        // The program's path goes in front because the first argument is the executable by
        // convention; executable() returns it.
        m_args = new TestArgs(QStringList{"/opt/demo/bin/demo"} + arguments);
        m_app = new TestApp(*m_args, release);
    }

private Q_SLOTS:
    // Runs first: no application has been built yet.
    void instance_before_any_application()
    {
        // Sets a name beforehand, so the empty name found below proves that the bare application
        // overwrote it.
        QCoreApplication::setOrganizationName("Someone");
        // With no application registered, instance() builds an empty one and returns the same one
        // on the next call. The test deletes it at the end, because a leftover would keep the next
        // TestApp from registering.
        ZQApplication* app = ZQApplication::instance();
        QVERIFY(app);
        QCOMPARE(ZQApplication::instance(), app);
        QCOMPARE(qs(app->application()), QString());
        QCOMPARE(qs(app->title()), QString());
        QCOMPARE(qs(app->executable()), QString());
        QCOMPARE(app->m_argc, 0);
        QCOMPARE(QCoreApplication::organizationName(), QString());
        QVERIFY(app->start_time().is_valid());
        delete app;
        QVERIFY(!ZQApplication::has_instance());
    }

    void init()
    {
        // Comes before the application, so that the folders it asks for lie under the test's own
        // home.
        m_home = new TestHome;
        QVERIFY(m_home->dir.isValid());
        ZQError::instance()->clear();
        // init also runs before the first slot, and building a TestApp there would register it and
        // spoil that test.
        if (QByteArray(QTest::currentTestFunction()) != "instance_before_any_application")
            make_app({});
    }

    void cleanup()
    {
        delete m_app;
        m_app = nullptr;
        delete m_args;
        m_args = nullptr;
        delete m_home;
        m_home = nullptr;
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void identity()
    {
        QCOMPARE(ZQApplication::instance(), static_cast<ZQApplication*>(m_app));
        QCOMPARE(qs(m_app->executable()), QString("/opt/demo/bin/demo"));
        QCOMPARE(qs(m_app->application()), QString("demo"));
        QCOMPARE(qs(m_app->title()), QString("Demo Planner"));
        QCOMPARE(qs(m_app->extension()), QString(".zqd"));
        QCOMPARE(qs(m_app->tag()), QString("b77"));
        QCOMPARE(qs(m_app->date()), QString("Jan 12 2024"));
        QCOMPARE(qs(m_app->website()), QString("https://maker.example/demo"));
        QCOMPARE(qs(m_app->attribution()), QString());
        QCOMPARE(qs(m_app->release_name()), QString("demo-4.5.00"));
        QCOMPARE(QCoreApplication::applicationName(), QString("demo"));
        QCOMPARE(QCoreApplication::applicationVersion(), QString("4.5.00"));
        QCOMPARE(QCoreApplication::organizationName(), QString("Maker"));
        QCOMPARE(QCoreApplication::organizationDomain(), QString("maker.example"));
        const QString dump = qs(zq_dump_object(*m_app));
        // The dump opens with the name of the base class, as TestApp adds no dump of its own.
        QVERIFY(dump.startsWith("ZQApplication"));
        QVERIFY(dump.contains("Demo Planner"));
    }

    void second_application_stays_unregistered()
    {
        TestArgs args({"other"});
        {
            // Built while m_app is registered, so it gets no registration. The inner block ends
            // its life before the last check.
            TestApp second(args, "9.9");
            QCOMPARE(ZQApplication::instance(), static_cast<ZQApplication*>(m_app));
        }
        // Its end leaves the registered one alone.
        QCOMPARE(ZQApplication::instance(), static_cast<ZQApplication*>(m_app));
    }

    // The release is cut at its first dot, hyphen or comma, and the part before it follows the
    // application name: "10-rc1" gives "demo-10". An empty release still leaves the hyphen.
    void versioned_name_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("name");
        QTest::newRow("dots") << "4.5.00" << "demo-4";
        QTest::newRow("empty") << "" << "demo-";
        QTest::newRow("hyphen") << "10-rc1" << "demo-10";
        QTest::newRow("comma") << "3,2" << "demo-3";
        QTest::newRow("plain") << "7" << "demo-7";
    }

    void versioned_name()
    {
        QFETCH(QString, release);
        QFETCH(QString, name);
        make_app({}, release.toStdString());
        QCOMPARE(qs(m_app->versioned_name()), name);
    }

    // The number is the first part times 1000 plus the second: "4.5" gives 4 * 1000 + 5 = 4005,
    // and a third part is ignored. Each part counts by its leading digits, so "2b.3rc" gives 2003,
    // and a part that is missing or has no digits counts as 0.
    void version_numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("4.5") << "4.5" << 4005;
        QTest::newRow("4") << "4" << 4000;
        QTest::newRow("4.5.1") << "4.5.1" << 4005;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("10.12") << "10.12" << 10012;
        QTest::newRow("no digits") << "x.y" << 0;
        QTest::newRow("leading number") << "2b.3rc" << 2003;
    }

    void version_numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(version_number(text.toStdString()), number);
    }

    void folders()
    {
        // The cache and data folders get the organization and the application name as two extra
        // levels; the configuration folder is used directly, and its file carries the application
        // name instead.
        const QString cache = m_home->path("cache/Maker/demo");
        const QString data = m_home->path("data/Maker/demo");
        QCOMPARE(qs(m_app->config_dir()), m_home->path("config"));
        QCOMPARE(qs(m_app->cache_dir()), cache);
        QCOMPARE(qs(m_app->data_dir()), data);
        // Made for the user alone, each new level of them.
        QCOMPARE(mode_of(cache), 0700);
        // The level above is checked on its own, since a plain recursive creation would leave it
        // with the default mode that the umask allows.
        QCOMPARE(mode_of(m_home->path("cache/Maker")), 0700);
        QCOMPARE(mode_of(data), 0700);
        QCOMPARE(qs(m_app->error_log_path()), cache + "/demo_error.log");
        QCOMPARE(qs(m_app->scratch_dir()), data + "/scratch");
        QCOMPARE(qs(m_app->program_dir()), QCoreApplication::applicationDirPath());
        // Unlike the other folders here, this one ends in a slash, so a file name can be appended
        // as it is.
        QCOMPARE(qs(m_app->doc_dir()), QCoreApplication::applicationDirPath() + "/Doc/");
        QCOMPARE(qs(m_app->documents_dir()), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void existing_folder_keeps_its_mode()
    {
        QDir().mkpath(m_home->path("cache/Maker/demo"));
        // Owner with full access, group with read and enter: mode 0750. It differs from the 0700
        // of a new folder, so tightening an existing folder would show in the check below.
        QFile::setPermissions(m_home->path("cache/Maker/demo"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        m_app->cache_dir();
        QCOMPARE(mode_of(m_home->path("cache/Maker/demo")), 0750);
    }

    void host_name_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("machine name") << "box" << "box";
        // An empty name and exactly "localhost" are replaced by "host" and the seconds since
        // midnight. For the fixed clock, 1700000000 modulo 86400 is 80000, hence "host80000".
        QTest::newRow("localhost") << "localhost" << "host80000";
        QTest::newRow("no name") << "" << "host80000";
        QTest::newRow("only exactly localhost") << "localhost2" << "localhost2";
    }

    void host_name()
    {
        QFETCH(QString, machine);
        QFETCH(QString, expected);
        m_clock.emplace(0);
        // The fallback name is made from the time, so the clock has to stand still for it to be
        // predictable.
        m_clock->set_micros(FixedMicros);
        {
            CoutCapture out;
            // Has to come before host_name, which saves the name in the user configuration that
            // this sets up.
            QCOMPARE(m_app->setup_parameters(), ZQErrC_ok);
        }
        // Set before host_name is first asked, since the name is kept from then on.
        m_app->m_machine = machine.toStdString();
        QCOMPARE(qs(m_app->host_name()), expected);
        const QString cfg = m_home->path("config/demo.cfg");
        QCOMPARE(test_read_file(cfg), ("System=Hostname=" + expected + "\n").toUtf8());
        QCOMPARE(mode_of(cfg), 0600);

        // Kept: the next call neither asks the system nor saves.
        const int asked = m_app->m_machineAsked;
        // With the file gone, a second save would show by creating it again.
        QFile::remove(cfg);
        QCOMPARE(qs(m_app->host_name()), expected);
        QCOMPARE(m_app->m_machineAsked, asked);
        QVERIFY(!QFile::exists(cfg));
    }

    void startup_with_help_starts_nothing_else()
    {
        make_app({"--help"});
        CoutCapture out;
        // A help request counts as success, so the status does not tell it from a normal run; the
        // start count of 0 does.
        QCOMPARE(m_app->run_startup(), ZQErrC_ok);
        QCOMPARE(m_app->m_starts, 0);
        // The general options come first; the group from TestApp::add_options follows at the end.
        QCOMPARE(out.str(), QString("demo -h|--help \n"
                                    "\n"
                                    "    Display this help page.\n"
                                    "\n"
                                    "demo --man \n"
                                    "\n"
                                    "    Output the program options in man-page format.\n"
                                    "\n"
                                    "demo -v|--version \n"
                                    "\n"
                                    "    Output the program version information.\n"
                                    "\n"
                                    "demo [zuvor] \n"
                                    "\n"
                                    "    Specify the zuvor to load\n"
                                    "\n"
                                    "                    zuvor  Name of the zuvor file.\n"
                                    "\n"));
    }

    void startup_with_version()
    {
        make_app({"-v"});
        CoutCapture out;
        QCOMPARE(m_app->run_startup(), ZQErrC_ok);
        QCOMPARE(m_app->m_starts, 0);
        // Release, tag, date and author are the texts that TestApp hands to its base class, and
        // the year is the one in its build date.
        QCOMPARE(out.str(), QString("demo 4.5.00\n"
                                    "\n"
                                    "  Build Tag:  b77\n"
                                    "  Build Date: Jan 12 2024\n"
                                    "\n"
                                    "Copyright (c) 2024 Maker\n"
                                    "\n"
                                    "Written by A. Author\n"));
    }

    void startup_runs_the_steps()
    {
        CoutCapture out;
        QCOMPARE(m_app->run_startup(), ZQErrC_ok);
        QCOMPARE(m_app->m_starts, 1);
        // A normal run prints nothing, so output here would be a stray message from one of the
        // steps.
        QCOMPARE(out.str(), QString());
        ZQParam* store = ZQParam::instance();
        QCOMPARE(qs(store->program_name()), QString("demo"));
        QVERIFY(store->user_config_file());
        QCOMPARE(qs(store->user_config_file()->file_name()), m_home->path("config/demo.cfg"));
        QCOMPARE(mode_of(m_home->path("config")), 0700);
        // System values can be stored from the start.
        QCOMPARE(store->set_system("LastFile", "/a.zqd;"), ZQErrC_ok);
        // No save call comes in between, so set_system itself writes the file. The semicolon at
        // the end belongs to the value.
        QCOMPARE(test_read_file(m_home->path("config/demo.cfg")), QByteArray("System=LastFile=/a.zqd;\n"));
    }

    void startup_with_a_bad_command_line()
    {
        make_app({"--bogus"});
        CoutCapture out;
        ZQErrorCapture capture;
        const int status = m_app->run_startup();
        QVERIFY(error_is_failure(status));
        // The status combines severity and code; the remainder leaves the code.
        QCOMPARE(status % 100000, ZQErrC_ParamInvalid);
        QCOMPARE(m_app->m_starts, 0);
        // Both go to standard output, the message first and the help page after a blank line.
        QVERIFY2(out.str().startsWith("Error: Invalid option --bogus\n\ndemo -h|--help"),
                 out.str().toUtf8().constData());
        // A mistyped option is the user's mistake and must not be presented as a fault of the
        // program.
        QVERIFY(!out.str().contains("Internal program error."));
    }

    void startup_with_a_failing_start()
    {
        // Can be set after construction, because start is called later, from within run_startup.
        m_app->m_startStatus = failing_start;
        CoutCapture out;
        ZQErrorCapture capture;
        const int status = m_app->run_startup();
        // run_startup hands on the severity and code of the failed start. Unlike a bad option,
        // this prints no message or help page on standard output.
        QCOMPARE(error_severity(status), ZQSevSerious);
        QCOMPARE(status % 100000, ZQErrC_InvalidValue);
        QCOMPARE(m_app->m_starts, 1);
        QCOMPARE(out.str(), QString());
    }

    // The log is chosen by severity: the serious report is written, the one meant for the user is
    // left out. The file and its folder are both open to the owner alone.
    void error_log_is_private()
    {
        CoutCapture out;
        QCOMPARE(m_app->run_startup(), ZQErrC_ok);
        const QString log = qs(m_app->error_log_path());
        (void)error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                "A message for the user."); // The report is what the test looks at.
        (void)error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                   "Something serious."); // The report is what the test looks at.
        ZQError::instance()->clear();
        const QByteArray text = test_read_file(log);
        QVERIFY2(text.contains("Something serious."), text.constData());
        QVERIFY(!text.contains("A message for the user."));
        QCOMPARE(mode_of(log), 0600);
        QCOMPARE(mode_of(QFileInfo(log).absolutePath()), 0700);
    }

    void end_of_the_application_releases_the_store()
    {
        CoutCapture out;
        QCOMPARE(m_app->run_startup(), ZQErrC_ok);
        QVERIFY(ZQSingleton<ZQParam>::has_instance());
        // Taken now, because the path comes from the application that is deleted next.
        const QString log = qs(m_app->error_log_path());
        delete m_app;
        // Keeps cleanup from deleting the application a second time; deleting a null pointer does
        // nothing.
        m_app = nullptr;
        // The parameter store ends with the application, so the next one starts without the
        // options and values of this one.
        QVERIFY(!ZQSingleton<ZQParam>::has_instance());
        QVERIFY(!ZQApplication::has_instance());
        // Its log handler went with it: reports no longer reach its file.
        QFile::remove(log);
        (void)error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                   "After the end."); // The report is what the test looks at.
        ZQError::instance()->clear();
        // The file was removed after the application ended, so a handler still attached would show
        // by creating it again.
        QVERIFY(!QFile::exists(log));
    }
};

QTEST_GUILESS_MAIN(TestApplication)
#include "tst_application.moc"
