/*
 * Checks which reports a ZQParamErrHandler takes while it is installed. A user report with
 * ZQErrC_ParamInvalid is consumed and shown together with the usage text, while reports with
 * another code or severity stay pending in the shared ZQError instance. Installed adds the handler
 * for one scope and removes it at the end, and the collected output is read after that scope has
 * closed.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamErrHandler.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// With a single optional value declared, a second plain argument is one too many; the help options
// make -h a known flag.
ZQParamCmdLine declaration()
{
    ZQParamCmdLine cmd;
    cmd.add_help_options();
    ZQParamValueGroup plain("", "Specify the zuvor to load");
    plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", nullptr, false));
    cmd.add_value_group(plain);
    return cmd;
}

// The handler is given this same text, so the expected output follows the declaration and needs no
// copy of the usage.
std::string usage_of(const ZQParamCmdLine& cmd)
{
    std::ostringstream out;
    cmd.write_usage("demo", out);
    return out.str();
}

// Installs a handler the way a parse does, for the length of a scope.
struct Installed {
    ZQErrHandlerScope scope;
    Installed(const std::string& usage, std::ostream* stream)
    {
        // Made with new and not deleted here, which goes with ManageDeletion; the handler on the
        // stack in dump() is built without that flag.
        error_handler_scope_add(scope, new ZQParamErrHandler(usage, stream,
                                                             ZQHandlerUse::Immediate | ZQHandlerUse::Delayed |
                                                                 ZQHandlerUse::ManageDeletion));
    }
    // The handler must go before the stream it writes to, so the stream is declared outside the
    // scope that holds an Installed.
    ~Installed() { error_handler_scope_remove(scope); }
};

} // namespace

class TestErrHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void matching_errors_show_message_and_usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The percent signs have to come out unchanged, which shows that argument text is not
        // taken as a format.
        QTest::newRow("percent in an argument") << QStringList{"--50%s%n"} << "Invalid option --50%s%n";
        QTest::newRow("too many") << QStringList{"a", "b%d"} << "Too many parameters (starting from b%d).";
        // -h is declared, yet given twice it gets the same message as an unknown option.
        QTest::newRow("repeated help flag") << QStringList{"-h", "-h"} << "Invalid option -h";
    }
    void matching_errors_show_message_and_usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = declaration();
        const std::string usage = usage_of(cmd);
        std::ostringstream out;
        // Declared outside the block, because it is checked after the handler has been removed.
        int status;
        {
            Installed handler(usage, &out);
            ZQParamSet set;
            // match() works on parameters already in the set, so the declarations go in first.
            cmd.add_to_sets(set);
            std::vector<std::string> argv;
            for (const QString& a : args)
                argv.push_back(a.toStdString());
            status = cmd.match(argv, set);
        }
        QCOMPARE(qs(out.str()), "Error: " + message + "\n\n" + qs(usage));
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        // Consumed, yet still a failure for the caller.
        QVERIFY(error_is_failure(status));
        QCOMPARE(status % 100000, ZQErrC_ParamInvalid);
    }

    // Each report differs from what the handler takes: the first two have another code, the third
    // has the right code but internal severity. The pending count therefore climbs 1, 2, 3 and the
    // stream stays empty.
    void other_reports_pass_on()
    {
        ZQErrorCapture cap;
        std::ostringstream out;
        {
            Installed handler("usage", &out);
            ZQParamCmdLine cmd;
            // This cmd declares nothing, so there is no System parameter to take the tag.
            const int serious = cmd.set_tagged("System", "a", "1"); // severity 2, not consumed
            QCOMPARE(serious % 100000, ZQErrC_ParamMissing);
            QCOMPARE(ZQError::instance()->pending_count(), 1);
            (void)error_report_user(ZQErrC_FileOpen, ZQ_HERE, "Cannot open %s", "x"); // another code
            QCOMPARE(ZQError::instance()->pending_count(), 2);
            QCOMPARE(qs(ZQError::instance()->user_message()), QString("Cannot open x"));
            // An internal report throws, so it is raised inside a lambda and zq_caught_code()
            // hands back its code.
            const int internal =
                zq_caught_code([] { (void)error_report_internal(ZQErrC_ParamInvalid, ZQ_HERE, "declaration fault"); });
            QCOMPARE(error_severity(internal), ZQSevInternal);
            QCOMPARE(ZQError::instance()->pending_count(), 3);
        }
        QCOMPARE(qs(out.str()), QString());
    }

    // A null stream does not stop the handler from consuming the report; the usage text then
    // travels in the report itself and shows up in the capture.
    void without_a_stream()
    {
        ZQErrorCapture cap;
        {
            Installed handler("USAGE TEXT", nullptr);
            (void)error_report_user(ZQErrC_ParamInvalid, ZQ_HERE, "Invalid option %s",
                                    "-q"); // The report is what the test looks at.
        }
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        // The report, printed with its new user text when the handler replaced it.
        QVERIFY(qs(cap.text()).contains("USAGE TEXT"));
    }

    // Dumping needs no installed handler; the object on the stack is enough, and its base class
    // part is printed too.
    void dump()
    {
        ZQParamErrHandler h("the usage", nullptr, ZQHandlerUse::Immediate | ZQHandlerUse::Delayed);
        std::ostringstream out;
        h.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.startsWith("ZQParamErrHandler\n"));
        QVERIFY(text.contains("usage: the usage"));
        QVERIFY(text.contains("Base Class"));
        QVERIFY(text.contains("triggerDelayed"));
    }
};

QTEST_GUILESS_MAIN(TestErrHandler)
#include "tst_errhandler.moc"
