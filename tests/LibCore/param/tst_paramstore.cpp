/*
 * Takes a parameter store through complete program starts and compares the return code, the text
 * written to the stream, the values held afterwards and the bytes of the user configuration file.
 * init() gives each test, and each data row, a new home folder and an empty error stack;
 * make_store() then builds the store, whose configuration path lies inside that home, so it may
 * only be called from within a test. A test that needs a configuration file writes it to m_cfg
 * before the parse, because parse() is what loads it. The functions ending in _data supply rows to
 * the test of the same name.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamFile.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The exact usage text for the forms that make_store() declares, shared by the help, man-page and
// command line error checks. A change to the forms there must be matched here, trailing spaces
// included. The forms --tag and --release work in the tests below but have no entry here.
const char kUsage[] = "demo -h|--help \n"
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
                      "demo (DB options) [zuvor] \n"
                      "\n"
                      "    Specify the zuvor to load\n"
                      "\n"
                      "                    zuvor  Name of the zuvor file.\n"
                      "\n"
                      "  DB options:\n"
                      "\n"
                      "             --Editor ARG  External editor\n"
                      "\n";

} // namespace

class TestParamStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Path of the user configuration file inside the current home. init() sets it again for each
    // row, so a copy taken earlier would name a folder of a previous home.
    QString m_cfg;

    // The store as the application builds it, with the planner-like plain form.
    ZQParam* make_store(TestArgs& args, const std::string& date = "Jan 12 2024")
    {
        // The caller owns the returned store, and the tests put it straight into a unique_ptr.
        // They also declare args before the store, so the argument array is destroyed after the
        // store that was given it.
        ZQParam* store = new ZQParam(args.argc(), args.argv(), "demo", "4.5", "A planner.", "Maker Ltd",
                                     "A. Author", date, "demo-4.5", "b1234");
        ZQParamCmdLine cmd;
        // The order of these calls is the order of the forms in the usage text: help and man page,
        // then version, then the plain form.
        cmd.add_help_options();
        cmd.add_version_options();
        ZQParamValueGroup plain("", "Specify the zuvor to load");
        // The final false makes the value optional, which is why the usage text shows it in
        // brackets as [zuvor].
        plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", nullptr, false));
        ZQParamOptionGroup db("DB", "DB options");
        db.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue));
        // The form is put together from the inside out: option into group, group into form, form
        // into command line. Each part is complete before it is handed on.
        plain.add_option_group(db);
        cmd.add_value_group(plain);
        // The path can be asked for before any parse, as it follows from the program name and the
        // home folder.
        ZQParamFile file(store->user_config_path(), true);
        file.add_value_group(ZQParamValueGroup("", "User settings"));
        store->set_command_line(cmd);
        store->add_file(file);
        return store;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folders are named after the application; make it first.
        new ZQApplication(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    }

    // Qt calls this before each test function and again before each data row, so a file written
    // for one row is not seen by the next. If a check fails here, the test function itself is not
    // run.
    void init()
    {
        // The new home is constructed before reset() would delete an old one. cleanup() has
        // already emptied the pointer, so two homes do not exist side by side.
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        m_cfg = m_home->path("config/demo.cfg");
        // The error stack belongs to a single instance for the process. An error left by another
        // test would make the has_error() checks below fail.
        ZQError::instance()->clear();
    }

    // Runs after a failed test too. This matters because a failing QVERIFY or QCOMPARE returns
    // from the test at once and skips whatever follows it.
    void cleanup()
    {
        ZQError::instance()->clear();
        m_home.reset();
    }

    void executable_name_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // The folder part keeps its closing separator, and "./" stands in when the first argument
        // has no folder.
        QTest::newRow("no folder") << "demo.exe" << "./" << "demo";
        QTest::newRow("with folder") << "/opt/zq/bin/planner" << "/opt/zq/bin/" << "planner";
        // Backslashes count as separators on whichever platform the test runs.
        QTest::newRow("backslash folder") << "C:\\zq\\planner.exe" << "C:\\zq\\" << "planner";
        // The cut is made at the lower-case .exe and drops what follows it too: tool.exe.old gives
        // tool. The next row shows that .EXE is not matched, so TOOL.EXE stays whole.
        QTest::newRow("further extension") << "tool.exe.old" << "./" << "tool";
        QTest::newRow("upper-case extension kept") << "TOOL.EXE" << "./" << "TOOL.EXE";
        QTest::newRow("root folder") << "/demo" << "/" << "demo";
    }

    void executable_name()
    {
        QFETCH(QString, first);
        QFETCH(QString, path);
        QFETCH(QString, name);
        TestArgs args({first});
        // The empty third argument is what makes the store derive its name from the first program
        // argument.
        ZQParam store(args.argc(), args.argv(), "", "1", "", "", "", "", "", "");
        QCOMPARE(qs(store.exe_path()), path);
        QCOMPARE(qs(store.program_name()), name);
        // A given name wins over the derived one.
        ZQParam named(args.argc(), args.argv(), "given", "1", "", "", "", "", "", "");
        QCOMPARE(qs(named.program_name()), QString("given"));
        QCOMPARE(qs(named.exe_path()), path);
    }

    void empty_store()
    {
        ZQParam store;
        QCOMPARE(qs(store.program_name()), QString());
        QCOMPARE(store.file_count(), 0);
        QVERIFY(store.user_config_file() == nullptr);
        // Nothing has been parsed here, so the caller's fallback comes back. system_values() shows
        // the different answer after a parse.
        QCOMPARE(qs(store.get_system("Hostname", "fallback")), QString("fallback"));
        ZQErrorCapture capture;
        const int status = store.set_system("Hostname", "box");
        QCOMPARE(error_severity(status), ZQSevSerious);
        // A status carries severity and error code in one number, and the remainder by 100000
        // leaves the code: 300012 would give 12. The severity is checked separately above.
        QCOMPARE(status % 100000, ZQErrC_FileNotExist);
        // The detail may run over several lines, so section() picks out the first. Reading top()
        // also relies on this error still being on the stack, unlike the failing save further
        // down, which leaves the stack empty.
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)).section('\n', 0, 0), QString("No user config file set."));
        std::ostringstream out;
        store.write_version(out);
        // The line is name, space, version. With an empty name the space remains in front,
        // followed by the default version 1.0.
        QVERIFY(qs(out.str()).startsWith(" 1.0\n"));
    }

    void user_config_path()
    {
        TestArgs args({"demo"});
        ZQParam store(args.argc(), args.argv(), "demo", "1", "", "", "", "", "", "");
        QCOMPARE(qs(store.user_config_path()), m_home->path("config/demo.cfg"));
    }

    void shutdown_requests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("expected");
        const QString man = QString("NAME\n"
                                    "        demo - A planner.\n"
                                    "\n"
                                    "SYNOPSIS\n") +
                            kUsage +
                            "\n"
                            "DESCRIPTION\n"
                            "\n"
                            "\n"
                            "FILES\n"
                            "\n"
                            "    %1\n"
                            "\n"
                            "AUTHORS\n"
                            "        A. Author\n"
                            "\n"
                            "COPYRIGHT\n"
                            "        Copyright (c) 2024 Maker Ltd\n"
                            "\n"
                            "demo  4.5 (b1234) Jan 12 2024\n";
        const QString version = "demo 4.5\n"
                                "\n"
                                "  Build Tag:  b1234\n"
                                "  Build Date: Jan 12 2024\n"
                                "\n"
                                "Copyright (c) 2024 Maker Ltd\n"
                                "\n"
                                "Written by A. Author\n";
        QTest::newRow("-h") << QStringList{"-h"} << QByteArray() << QString(kUsage);
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray() << QString(kUsage);
        QTest::newRow("--man") << QStringList{"--man"} << QByteArray() << man;
        QTest::newRow("-v") << QStringList{"-v"} << QByteArray() << version;
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray() << version;
        QTest::newRow("--tag") << QStringList{"--tag"} << QByteArray() << "b1234\n";
        QTest::newRow("--release") << QStringList{"--release"} << QByteArray() << "demo-4.5\n";
        // The argument -extra-args is dropped without complaint, whereas an unknown option such as
        // --bogus ends the parse with an error.
        QTest::newRow("-extra-args is left out") << QStringList{"-extra-args", "--tag"} << QByteArray()
                                                 << "b1234\n";
        // A System value naming a form's flag raises it as well: then the order decides.
        QTest::newRow("man wins over help") << QStringList{"--man"} << QByteArray("System=h=1\n") << man;
        QTest::newRow("help wins over version") << QStringList{"-v"} << QByteArray("System=h=1\n")
                                                << QString(kUsage);
        QTest::newRow("version wins over release") << QStringList{"--release"} << QByteArray("System=v=1\n")
                                                   << version;
    }

    void shutdown_requests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, config);
        QFETCH(QString, expected);
        // Rows with an empty config start without a configuration file.
        if (!config.isEmpty())
            QVERIFY(test_write_file(m_cfg, config));
        TestArgs args(QStringList{"/usr/bin/demo"} + arguments);
        std::unique_ptr<ZQParam> store(make_store(args));
        std::ostringstream out;
        // This code tells the program that the requested text was its whole job and that it should
        // end, although nothing failed.
        QCOMPARE(store->parse(&out), ZQErrC_okShutdown);
        // arg() is called only when the marker is present, since QString prints a warning when
        // there is no place to fill.
        QCOMPARE(qs(out.str()), expected.contains("%1") ? expected.arg(m_cfg) : expected);
    }

    void plain_start_prints_nothing()
    {
        // file.zqd belongs to no option and so becomes the plain value zuvor, while vi is consumed
        // by --Editor because that option takes a value.
        TestArgs args({"demo", "file.zqd", "--Editor", "vi"});
        std::unique_ptr<ZQParam> store(make_store(args));
        std::ostringstream out;
        QCOMPARE(store->parse(&out), ZQErrC_ok);
        QCOMPARE(qs(out.str()), QString());
        QCOMPARE(qs(store->value("zuvor")), QString("file.zqd"));
        QCOMPARE(qs(store->value("Editor")), QString("vi"));
        // Index 1 asks for a second value where one was given. The answer is the empty text, the
        // same as for an unknown name, so value() alone cannot tell the two cases apart.
        QCOMPARE(qs(store->value("Editor", 1)), QString());
        QCOMPARE(qs(store->value("NoSuch")), QString());
    }

    void parse_without_stream_prints_nothing()
    {
        TestArgs args({"demo", "--help"});
        std::unique_ptr<ZQParam> store(make_store(args));
        // Without a stream the help request does not turn into a shutdown code. The caller has to
        // ask show_help_page(), which is static and therefore answers without reference to a
        // particular store.
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        QVERIFY(ZQParamCmdLine::show_help_page());
    }

    void short_build_date_gives_empty_year()
    {
        TestArgs args({"demo", "-v"});
        std::unique_ptr<ZQParam> store(make_store(args, "abc"));
        std::ostringstream out;
        QCOMPARE(store->parse(&out), ZQErrC_okShutdown);
        // "abc" is too short to hold a year. The year becomes empty and the spaces on both sides
        // of it stay, hence two spaces before the maker.
        QVERIFY2(qs(out.str()).contains("\nCopyright (c)  Maker Ltd\n"), out.str().c_str());
    }

    void command_line_error()
    {
        TestArgs args({"demo", "--bogus"});
        std::unique_ptr<ZQParam> store(make_store(args));
        std::ostringstream out;
        ZQErrorCapture capture;
        const int status = store->parse(&out);
        QVERIFY(error_is_failure(status));
        QCOMPARE(status % 100000, ZQErrC_ParamInvalid);
        // The parse itself prints the message followed by the full usage text, then takes the
        // error off the stack, so a caller that reports the stack as well does not show it twice.
        QCOMPARE(qs(out.str()), QString("Error: Invalid option --bogus\n\n") + kUsage);
        QVERIFY(!ZQError::instance()->has_error());
    }

    void bad_config_line_does_not_stop_the_parse()
    {
        // The broken line sits between two good ones, to show that reading carries on after it.
        // The message names the file and line, here ending in :2, and the parse still answers ok.
        QVERIFY(test_write_file(m_cfg, "System=a=1\nGarbage\nSystem=b=2\n"));
        TestArgs args({"demo"});
        std::unique_ptr<ZQParam> store(make_store(args));
        std::ostringstream out;
        ZQErrorCapture capture;
        QCOMPARE(store->parse(&out), ZQErrC_ok);
        QVERIFY(qs(out.str()).startsWith("Error: Invalid line Garbage in " + m_cfg + ":2"));
        QCOMPARE(qs(store->get_system("a", "")), QString("1"));
        QCOMPARE(qs(store->get_system("b", "")), QString("2"));
    }

    void system_values()
    {
        QVERIFY(test_write_file(m_cfg, "# kept\nSystem=Hostname=box\n"));
        TestArgs args({"demo"});
        std::unique_ptr<ZQParam> store(make_store(args));
        // The file already holds Hostname=box, but before the parse the store has not read it and
        // returns the default.
        QCOMPARE(qs(store->get_system("Hostname", "dflt")), QString("dflt"));
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        QCOMPARE(qs(store->get_system("Hostname", "dflt")), QString("box"));
        // After the parse a missing key answers the empty text, not the default.
        QCOMPARE(qs(store->get_system("Missing", "dflt")), QString());

        QCOMPARE(store->set_system("LastFile", "/a.zqd;"), ZQErrC_ok);
        QCOMPARE(qs(store->get_system("LastFile", "")), QString("/a.zqd;"));
        // The save adds its line at the end and leaves the comment and the earlier entry as they
        // were. The slash and semicolon are written unchanged.
        QCOMPARE(test_read_file(m_cfg), QByteArray("# kept\nSystem=Hostname=box\nSystem=LastFile=/a.zqd;\n"));

        // A key that names a declared parameter sets it too, from the user.
        QCOMPARE(store->set_system("Editor", "emacs"), ZQErrC_ok);
        QCOMPARE(qs(store->value("Editor")), QString("emacs"));
        QCOMPARE(qs(store->params().find("Editor")->latest_source()), QString("User"));

        // The next run reads it all back.
        TestArgs again({"demo"});
        // No option is passed this time, so both values come from the file that the first store
        // saved.
        std::unique_ptr<ZQParam> next(make_store(again));
        QCOMPARE(next->parse(nullptr), ZQErrC_ok);
        QCOMPARE(qs(next->get_system("LastFile", "")), QString("/a.zqd;"));
        QCOMPARE(qs(next->value("Editor")), QString("emacs"));
    }

    void command_line_system_values_are_not_saved()
    {
        TestArgs args({"demo", "--System", "Mode=test"});
        std::unique_ptr<ZQParam> store(make_store(args));
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        QCOMPARE(qs(store->get_system("Mode", "")), QString("test"));
        QCOMPARE(store->set_system("Hostname", "box"), ZQErrC_ok);
        // Mode is readable during this run but absent from the file. If a save wrote it out, a
        // setting meant for one start would apply to later ones too.
        QCOMPARE(test_read_file(m_cfg), QByteArray("System=Hostname=box\n"));
    }

    void unsafe_settings_are_refused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Settings are stored one per line as System=key=value. Saved as it stands, this value
        // would produce a second line, System=Hostname=evil, which the next parse would read as a
        // setting of its own.
        QTest::newRow("line feed in the value") << "Editor" << "vi\nSystem=Hostname=evil";
        QTest::newRow("carriage return in the value") << "Editor" << "vi\r";
        // The saved line would be System=a=b=1, which no longer shows where the key ends.
        QTest::newRow("= in the key") << "a=b" << "1";
        QTest::newRow("line feed in the key") << "a\nb" << "1";
        QTest::newRow("empty key") << "" << "1";
    }

    void unsafe_settings_are_refused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(test_write_file(m_cfg, "System=Hostname=box\n"));
        TestArgs args({"demo"});
        std::unique_ptr<ZQParam> store(make_store(args));
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        ZQErrorCapture capture;
        const int status = store->set_system(key.toStdString(), value.toStdString());
        QCOMPARE(error_severity(status), ZQSevSerious);
        QCOMPARE(status % 100000, ZQErrC_InvalidValue);
        QCOMPARE(test_read_file(m_cfg), QByteArray("System=Hostname=box\n"));
        // A refusal leaves memory untouched as well as the file, so the key still has no value.
        QCOMPARE(qs(store->get_system(key.toStdString(), "")), QString());
        // The message must not repeat the refused value. Only the first row contains this word, so
        // the check has its effect there.
        QVERIFY(!qs(capture.text()).contains("evil"));
    }

    // Shown by the store, and answered as the failure it is.
    void failing_save_is_shown_and_keeps_the_old_value()
    {
        TestArgs args({"demo"});
        std::unique_ptr<ZQParam> store(make_store(args));
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        // The configuration folder's place is taken by a file: the save cannot happen.
        QVERIFY(test_write_file(m_home->path("config"), "not a folder"));
        ZQErrorCapture capture;
        const int status = store->set_system("Hostname", "box");
        QVERIFY(error_is_failure(status));
        QVERIFY(error_severity(status) >= ZQSevSerious);
        QVERIFY2(qs(capture.text()).contains("Could not create"), capture.text().c_str());
        QVERIFY(!ZQError::instance()->has_error());
        // Hostname had no value before the call and has none after it: the new value is not kept
        // in memory when it could not be saved.
        QCOMPARE(qs(store->get_system("Hostname", "")), QString());
    }

    void dump_shows_no_secret()
    {
        // One value arrives by the command line and the others through set_system(), so the dump
        // has to hide values from both routes.
        TestArgs args({"demo", "--System", "ApiKey=k-998877"});
        std::unique_ptr<ZQParam> store(make_store(args));
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        QCOMPARE(store->set_system("CloudToken", "tok-123456"), ZQErrC_ok);
        QCOMPARE(store->set_system("SyncPassword", "hunter2"), ZQErrC_ok);
        QCOMPARE(store->set_system("Hostname", "box"), ZQErrC_ok);
        const QString text = qs(zq_dump_object(*store));
        QVERIFY(text.startsWith("ZQParam"));
        QVERIFY(text.contains("programName"));
        QVERIFY(text.contains("Hostname=box"));
        // The key stays visible and its value is withheld; Hostname, by contrast, is shown in
        // full.
        QVERIFY(text.contains("CloudToken="));
        for (const char* secret : {"tok-123456", "hunter2", "k-998877"})
            QVERIFY2(!text.contains(secret), secret);
        // Hiding applies to the dump. The store still returns the real value to a caller that asks
        // by key.
        QCOMPARE(qs(store->get_system("CloudToken", "")), QString("tok-123456"));
    }
};

// Runs the slots in declaration order with a QCoreApplication, so no display is needed. Since the
// Q_OBJECT class is defined in a .cpp file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestParamStore)
#include "tst_paramstore.moc"
