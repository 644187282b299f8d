/*
 * Checks how ZQParamCmdLine matches arguments against declared forms, what it stores and which
 * errors it reports. Forms are declared first, add_to_sets then registers their parameters in a
 * set, match fills in the values, and publish passes them on to bound variables and request flags.
 * Most tests start from the forms built by planner and compare sets, arguments and messages as
 * strings. The ZQError instance is shared by all the tests, so it is cleared before each of them.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamCmdLine.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

std::vector<std::string> to_args(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList from_args(const std::vector<std::string>& args)
{
    QStringList out;
    for (const std::string& s : args)
        out << qs(s);
    return out;
}

// Every parameter of the set that holds values, in set order: "name:[v1|v2]".
QString assigned(const ZQParamSet& set)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i) {
        const ZQParamBase* p = set.param_at(i);
        // A matched flag or form holds one empty value and prints as x:[], while one that was not
        // matched is left out. The plain form has an empty name and therefore appears as :[].
        if (p->value_count() == 0)
            continue;
        QStringList values;
        for (int k = 0; k < p->value_count(); ++k)
            values << qs(p->value_at(k));
        out << qs(p->name()) + ":[" + values.join("|") + "]";
    }
    return out.join(" ");
}

// The first line of the newest report's user text.
QString user_message()
{
    return qs(ZQError::instance()->user_message());
}

} // namespace

class TestCmdLine : public QObject
{
    Q_OBJECT

    std::string m_zuvor;

    // The standard forms, a plain form and an export form with a required option.
    ZQParamCmdLine planner()
    {
        ZQParamCmdLine cmd;
        cmd.add_help_options();
        // Help adds two forms and version three, so these take the indexes 0 to 4, the plain form
        // gets 5 and export 6. Tests below rely on these positions and on the total of seven.
        cmd.add_version_options();

        // The empty flag makes this the plain form, the one used when no argument selects another.
        ZQParamValueGroup plain("", "Specify the zuvor to load");
        // Publishing writes through this pointer, so the test object has to outlive any set that
        // is published from these forms.
        plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", &m_zuvor, false));
        ZQParamOptionGroup db("DB", "Database options");
        db.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue));
        db.add_option(ZQParamOption("x", "Extra checks", nullptr));
        db.add_option(ZQParamOption("Limit", "Row limit", ZQParamUse::TakesValue, "lim"));
        plain.add_option_group(db);
        cmd.add_value_group(plain);

        ZQParamValueGroup exp("export", "Export the zuvor");
        exp.add_value(ZQParamValue("range", "Dates to export.", nullptr, false));
        // The mandatory value comes after an optional one, which lets the match tests check that a
        // single argument goes to target and not to range.
        exp.add_value(ZQParamValue("target", "File to write.", nullptr, true));
        ZQParamOptionGroup out("Out", "Output options");
        out.add_option(ZQParamOption("Format", "File format", ZQParamUse::TakesValue | ZQParamUse::Mandatory));
        exp.add_option_group(out);
        cmd.add_value_group(exp);
        return cmd;
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so reports left by one row
    // can't upset the pending count or message of the next.
    void init() { ZQError::instance()->clear(); }

    void reset_leaves_the_system_group()
    {
        ZQParamCmdLine cmd = planner();
        QCOMPARE(cmd.value_group_count(), 7);
        cmd.reset();
        QCOMPARE(cmd.value_group_count(), 0);
        QCOMPARE(cmd.params().count(), 0);
        // The system group is present after a reset although all the forms are gone, so --System
        // stays available to forms that are added later.
        QCOMPARE(cmd.option_group_count(), 1);
        const ZQParamOptionGroup* g = cmd.option_group_at(0);
        QCOMPARE(qs(g->name()), QString("SystemGroup"));
        QCOMPARE(qs(g->description()), QString("System Values"));
        QVERIFY(g->is_hidden());
        QCOMPARE(g->option_count(), 1);
        const ZQParamOption* sys = g->option_at(0);
        QCOMPARE(qs(sys->name()), QString("System"));
        // System may be given several times and need not be given at all; being hidden does not
        // stop it from being matched.
        QVERIFY(sys->is_multiple() && sys->takes_value() && sys->is_hidden() && !sys->is_mandatory());
    }

    void forms_receive_the_common_groups_last()
    {
        ZQParamCmdLine cmd = planner();
        const ZQParamValueGroup* plain = cmd.value_group_at(5);
        // planner gives this form only the DB group. SystemGroup is attached by the command line
        // object, after the form's own groups, and the help form, which has no groups of its own,
        // holds just that one.
        QCOMPARE(plain->option_group_count(), 2);
        QCOMPARE(qs(plain->option_group_at(0)->name()), QString("DB"));
        QCOMPARE(qs(plain->option_group_at(1)->name()), QString("SystemGroup"));
        const ZQParamValueGroup* help = cmd.value_group_at(0);
        QCOMPARE(help->option_group_count(), 1);
        QVERIFY(help->matches("-h") && help->matches("--help"));
        QVERIFY(cmd.value_group_at(3)->is_hidden()); // tag
        QVERIFY(cmd.value_group_at(4)->is_hidden()); // release
        QVERIFY(!cmd.value_group_at(2)->is_hidden()); // version
    }

    void copies_are_independent()
    {
        ZQParamCmdLine cmd = planner();
        ZQParamCmdLine copy(cmd);
        QCOMPARE(copy.value_group_count(), 7);
        // The groups are reached through pointers, so a shallow copy would pass this change on to
        // the original.
        copy.value_group_at(0)->set_hidden(true);
        QVERIFY(!cmd.value_group_at(0)->is_hidden());
        ZQParamCmdLine assigned;
        assigned = cmd;
        QCOMPARE(assigned.value_group_count(), 7);
        // Assignment has to replace what the target held. A count of one shows that the system
        // group was not added a second time.
        QCOMPARE(assigned.option_group_count(), 1);
    }

    void find_declared()
    {
        ZQParamCmdLine cmd = planner();
        // Options and values are found by exact name whichever form declares them. Case matters,
        // so editor in lower case gives null below.
        QCOMPARE(qs(cmd.find_declared("Editor")->name()), QString("Editor"));
        QCOMPARE(qs(cmd.find_declared("target")->name()), QString("target"));
        QCOMPARE(qs(cmd.find_declared("System")->name()), QString("System"));
        QVERIFY(!cmd.find_declared("h")); // flags are not searched
        QVERIFY(!cmd.find_declared("export"));
        QVERIFY(!cmd.find_declared("editor"));
    }

    void add_to_sets_order()
    {
        ZQParamCmdLine cmd = planner();
        ZQParamSet set;
        cmd.add_to_sets(set);
        QStringList names;
        for (int i = 0; i < set.count(); ++i)
            names << qs(set.param_at(i)->name());
        // The system option comes first. Each form then adds its options, its values and last its
        // own flag, so the plain form ends with an empty name. The strings that assigned builds
        // follow this order, and changing it would break the expected results of the match tests.
        QCOMPARE(names, (QStringList{"System", "h", "man", "v", "tag", "release", "Editor", "x", "Limit", "zuvor", "",
                                     "Format", "range", "target", "export"}));
        // The command line object fills its own set along with the given one, and match later
        // records into both.
        QCOMPARE(cmd.params().count(), set.count());
    }

    void match_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // empty: success
        QTest::addColumn<QString>("result");
        // With no arguments the plain form is chosen, which works because its only value is
        // optional.
        QTest::newRow("no arguments: the plain form") << QStringList{} << "" << ":[]";
        QTest::newRow("-h") << QStringList{"-h"} << "" << "h:[]";
        QTest::newRow("--help") << QStringList{"--help"} << "" << "h:[]";
        // A single letter takes one dash and a longer name two. As --h selects no form, the plain
        // form is tried and rejects it as an option, which is why :[] is still in the result.
        QTest::newRow("--h is no form") << QStringList{"--h"} << "Invalid option --h" << ":[]";
        QTest::newRow("-help is no form") << QStringList{"-help"} << "Invalid option -help" << ":[]";
        QTest::newRow("-v file") << QStringList{"-v", "file"} << "Too many parameters (starting from file)."
                                 << "v:[]";
        // The form flag is used up once; the second -h is then looked up as an option of the help
        // form and not found.
        QTest::newRow("-h -h") << QStringList{"-h", "-h"} << "Invalid option -h" << "h:[]";
        // The form flag is recognised at any position, so the help form is chosen even though file
        // stands in front of it. That form takes no values, and file is left over.
        QTest::newRow("flag after another argument") << QStringList{"file", "--help"}
                                                     << "Too many parameters (starting from file)." << "h:[]";
        QTest::newRow("hidden form still matches") << QStringList{"--tag"} << "" << "tag:[]";
        QTest::newRow("plain value") << QStringList{"work.zqd"} << "" << "zuvor:[work.zqd] :[]";
        // A repeatable option lists its latest value first.
        QTest::newRow("repeated System values")
            << QStringList{"--System", "a=1", "--System", "b=2"} << "" << "System:[b=2|a=1] :[]";
        QTest::newRow("System values on the help form")
            << QStringList{"--System", "a=1", "-h"} << "" << "System:[a=1] h:[]";
        // The second value is dropped without an error. Within one match the first one wins,
        // unlike a value that was in the set before matching, which is replaced.
        QTest::newRow("single-valued option twice keeps the first")
            << QStringList{"--Editor", "vi", "--Editor", "emacs"} << "" << "Editor:[vi] :[]";
        QTest::newRow("value option before a final flag")
            << QStringList{"--Editor", "-x"} << "Option --Editor requires a value" << "x:[] :[]";
        // The result is as if flags were taken out before options get their values: once -x is
        // gone, file directly follows --Editor. In the row before, nothing is left to follow it,
        // so the match fails with x already set.
        QTest::newRow("value option takes the argument after the flag")
            << QStringList{"--Editor", "-x", "file"} << "" << "Editor:[file] x:[] :[]";
        // Options are dealt with before plain values, so the match fails before a is stored in
        // zuvor.
        QTest::newRow("value option last") << QStringList{"a", "--Editor"} << "Option --Editor requires a value"
                                           << ":[]";
        QTest::newRow("option under its name") << QStringList{"--Limit", "5"} << "" << "Limit:[5] :[]";
        // The equivalent given in the declaration is not accepted on the command line; only the
        // name Limit is.
        QTest::newRow("option under its equivalent") << QStringList{"--lim", "5"} << "Invalid option --lim"
                                                     << ":[]";
        QTest::newRow("one-letter option as --x") << QStringList{"--x"} << "Invalid option --x" << ":[]";
        // A dash followed by a digit is a value, so negative numbers can be passed.
        QTest::newRow("-5 is a value") << QStringList{"-5"} << "" << "zuvor:[-5] :[]";
        QTest::newRow("-- is a value") << QStringList{"--"} << "" << "zuvor:[--] :[]";
        // The double dash does not end the options. It is stored as a value itself, and -x after
        // it is still read as a flag.
        QTest::newRow("options after -- are options") << QStringList{"--", "-x"} << "" << "x:[] zuvor:[--] :[]";
        // The value has to be a separate argument; the joined text is looked up whole as an option
        // name.
        QTest::newRow("joined option and value") << QStringList{"--Editor=vi"} << "Invalid option --Editor=vi"
                                                 << ":[]";
        // Only the options of the chosen form count. Format belongs to export, and without
        // --export the plain form is used.
        QTest::newRow("option of another form") << QStringList{"--Format", "csv"} << "Invalid option --Format"
                                                << ":[]";
        QTest::newRow("too many values") << QStringList{"a", "b"} << "Too many parameters (starting from b)."
                                         << "zuvor:[a] :[]";
        QTest::newRow("export: mandatory value missing") << QStringList{"--export", "--Format", "csv"}
                                                         << "Too few parameters (missing target)."
                                                         << "Format:[csv] export:[]";
        // Mandatory values are served before optional ones. One argument goes to target and leaves
        // range empty; with two, as in the next row, they are filled in declared order.
        QTest::newRow("export: one value goes to the mandatory one")
            << QStringList{"--export", "out.csv", "--Format", "csv"} << ""
            << "Format:[csv] target:[out.csv] export:[]";
        QTest::newRow("export: two values fill both in order")
            << QStringList{"--export", "2024", "out.csv", "--Format", "csv"} << ""
            << "Format:[csv] range:[2024] target:[out.csv] export:[]";
        // The mandatory option is checked after the values are assigned, so target is already
        // filled when the error is reported.
        QTest::newRow("export: required option missing") << QStringList{"--export", "out.csv"}
                                                         << "The Format option must have a value supplied"
                                                         << "target:[out.csv] export:[]";
    }
    void match()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QString, result);
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = planner();
        ZQParamSet set;
        cmd.add_to_sets(set);
        std::vector<std::string> argv = to_args(args);
        const int status = cmd.match(argv, set);
        if (error.isEmpty()) {
            QCOMPARE(status, ZQErrC_ok);
            // match removes the arguments it uses from the vector, so after a success nothing may
            // be left.
            QVERIFY(argv.empty());
            QCOMPARE(ZQError::instance()->pending_count(), 0);
        } else {
            // The status packs a severity together with an error number, so it can't be compared
            // with a plain error code. The remainder after dividing by 100000 is the number.
            QCOMPARE(error_severity(status), ZQSevUser);
            QCOMPARE(status % 100000, ZQErrC_ParamInvalid);
            QCOMPARE(user_message(), error);
        }
        // This is checked after failures too, because a failed match does not undo the values it
        // has already stored.
        QCOMPARE(assigned(set), result);
        // The declaration's own set saw the same assignments.
        QCOMPARE(assigned(cmd.params()), result);
    }

    void failed_match_keeps_what_was_done()
    {
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = planner();
        ZQParamSet set;
        cmd.add_to_sets(set);
        std::vector<std::string> argv = to_args({"a", "--Editor", "vi", "b", "c"});
        QVERIFY(error_is_failure(cmd.match(argv, set)));
        QCOMPARE(user_message(), QString("Too many parameters (starting from b)."));
        // The option and its value are taken first, then a fills the single value zuvor. What
        // remains starts at the argument named in the message, so a caller can see where matching
        // stopped.
        QCOMPARE(from_args(argv), (QStringList{"b", "c"}));
        QCOMPARE(assigned(set), QString("Editor:[vi] zuvor:[a] :[]"));
    }

    void required_option_from_the_configuration_file()
    {
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = planner();
        ZQParamSet set;
        cmd.add_to_sets(set);
        // A mandatory option counts as supplied when the set already holds a value for it,
        // wherever that came from. It must therefore be set before match is called.
        set.set_value("Format", "csv", "User"); // read from the file before matching
        std::vector<std::string> argv = to_args({"--export", "out.csv"});
        QCOMPARE(cmd.match(argv, set), ZQErrC_ok);
        QCOMPARE(qs(set.find("Format")->value_at(0)), QString("csv"));
        // The match does not touch an option that is missing from the arguments, so the source
        // recorded for it stays as it was.
        QCOMPARE(qs(set.find("Format")->latest_source()), QString("User"));
        // The command line replaces the file's value.
        std::vector<std::string> again = to_args({"--export", "out.csv", "--Format", "xml"});
        QCOMPARE(cmd.match(again, set), ZQErrC_ok);
        QCOMPARE(qs(set.find("Format")->value_at(0)), QString("xml"));
        // The count of one shows that the old value was replaced and not kept beside the new one.
        QCOMPARE(set.find("Format")->value_count(), 1);
    }

    void required_option_not_in_the_set_is_passed_over()
    {
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = planner();
        ZQParamSet set; // nothing added
        std::vector<std::string> argv = to_args({"--export", "out.csv"});
        // The mandatory check looks in the given set. Format is not in it, so the match succeeds,
        // although the same arguments fail when the set has been filled by add_to_sets.
        QCOMPARE(cmd.match(argv, set), ZQErrC_ok);
    }

    void no_form_fits()
    {
        ZQErrorCapture cap;
        ZQParamCmdLine cmd;
        cmd.add_help_options();
        cmd.add_version_options();
        ZQParamSet set;
        cmd.add_to_sets(set);
        // Without a plain form there is nothing to fall back on, so no form is chosen and the
        // argument stays in the vector. The message lists the forms in declared order, including
        // the hidden ones tag and release.
        std::vector<std::string> argv = to_args({"file"});
        const int status = cmd.match(argv, set);
        QCOMPARE(status % 100000, ZQErrC_ParamInvalid);
        QCOMPARE(user_message(), QString("Invalid commandline - Please specify one of:\n"
                                         "    -h|--help\n"
                                         "    --man\n"
                                         "    -v|--version\n"
                                         "    --tag\n"
                                         "    --release\n"));
        QCOMPARE(from_args(argv), QStringList{"file"});
    }

    void publish_sets_the_request_flags()
    {
        ZQErrorCapture cap;
        // The request flags are static and outlast any one object. These first checks hold because
        // no other slot calls publish.
        QVERIFY(!ZQParamCmdLine::show_help_page());
        QVERIFY(!ZQParamCmdLine::show_man_page());
        ZQParamCmdLine cmd = planner();
        ZQParamSet set;
        cmd.add_to_sets(set);
        std::vector<std::string> argv = to_args({"--help"});
        QCOMPARE(cmd.match(argv, set), ZQErrC_ok);
        QVERIFY(!ZQParamCmdLine::show_help_page()); // only publishing sets it
        set.publish();
        QVERIFY(ZQParamCmdLine::show_help_page());
        QVERIFY(!ZQParamCmdLine::show_man_page());
        QVERIFY(!ZQParamCmdLine::show_version());
        QVERIFY(!ZQParamCmdLine::show_tag());
        QVERIFY(!ZQParamCmdLine::show_release());

        ZQParamSet other;
        cmd.add_to_sets(other);
        // Clearing the variable first makes sure that the value checked below was written by this
        // publish.
        m_zuvor.clear();
        std::vector<std::string> plain = to_args({"work.zqd"});
        QCOMPARE(cmd.match(plain, other), ZQErrC_ok);
        other.publish();
        QCOMPARE(qs(m_zuvor), QString("work.zqd"));
        QVERIFY(!ZQParamCmdLine::show_man_page());

        ZQParamSet third;
        cmd.add_to_sets(third);
        std::vector<std::string> rel = to_args({"--release"});
        QCOMPARE(cmd.match(rel, third), ZQErrC_ok);
        third.publish();
        QVERIFY(ZQParamCmdLine::show_release());
        QVERIFY(!ZQParamCmdLine::show_tag());
    }

    void validate_data()
    {
        QTest::addColumn<int>("plainForms");
        QTest::addColumn<int>("optionalValues");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard forms and one plain form") << 1 << 1 << "";
        QTest::newRow("standard forms only") << 0 << 0 << "";
        // Two plain forms can't be told apart, as neither has a flag to select it.
        QTest::newRow("two plain forms") << 2 << 1 << "Greater than 1 un-flagged value group";
        // With two optional values, a single extra argument could belong to either of them, so the
        // declaration is refused.
        QTest::newRow("two optional values") << 1 << 2 << "Greater than 1 optional values.";
    }
    void validate()
    {
        QFETCH(int, plainForms);
        QFETCH(int, optionalValues);
        QFETCH(QString, error);
        ZQErrorCapture cap;
        ZQParamCmdLine cmd;
        cmd.add_help_options();
        cmd.add_version_options();
        for (int f = 0; f < plainForms; ++f) {
            ZQParamValueGroup plain("", "Plain");
            plain.add_value(ZQParamValue("first", "d", nullptr, true));
            for (int v = 0; v < optionalValues; ++v)
                plain.add_value(ZQParamValue("opt" + std::to_string(v), "d", nullptr, false));
            cmd.add_value_group(plain);
        }
        if (error.isEmpty()) {
            QCOMPARE(cmd.validate(), ZQErrC_ok);
            return;
        }
        // A bad declaration is thrown as an exception with internal severity, whereas bad
        // arguments come back from match as a status with user severity. Code that calls validate
        // has to be ready for both a return value and a throw.
        const int code = zq_caught_code([&] { (void)cmd.validate(); });
        QCOMPARE(error_severity(code), ZQSevInternal);
        QCOMPARE(code % 100000, ZQErrC_ParamAmbiguous);
        // Only the first line of the detail is compared, so text added after it does not break the
        // test.
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)).section('\n', 0, 0), error);
    }

    void set_tagged()
    {
        ZQErrorCapture cap;
        ZQParamCmdLine cmd = planner();
        // Not yet in the own set: nothing to record into.
        int status = cmd.set_tagged("System", "Hostname", "box");
        QCOMPARE(error_severity(status), ZQSevSerious);
        QCOMPARE(status % 100000, ZQErrC_ParamMissing);
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)).section('\n', 0, 0),
                 QString("Could not get the system parameters."));
        // The report of the expected failure is cleared so that later checks of the top report
        // don't read it.
        ZQError::instance()->clear();

        ZQParamSet set;
        cmd.add_to_sets(set);
        QCOMPARE(cmd.set_tagged("System", "Hostname", "box"), ZQErrC_ok);
        QCOMPARE(cmd.set_tagged("System", "Hostname", "other"), ZQErrC_ok);
        QCOMPARE(qs(cmd.params().find("System")->get_tagged("Hostname")), QString("other"));
        // Setting the same tag again replaces its value, so the parameter still holds one entry
        // even though it may have several.
        QCOMPARE(cmd.params().find("System")->value_count(), 1);
        QCOMPARE(qs(cmd.find_declared("System")->get_tagged("Hostname")), QString("other"));
        // The given set holds what the declaration had when it was added, and no more.
        QCOMPARE(qs(set.find("System")->get_tagged("Hostname")), QString("box"));

        // A name that no form declares gives the same error number as a parameter that is not yet
        // in the own set.
        status = cmd.set_tagged("Nowhere", "a", "1");
        QCOMPARE(status % 100000, ZQErrC_ParamMissing);

        // A single-valued parameter refuses tagged values.
        QCOMPARE(error_severity(zq_caught_code([&] { (void)cmd.set_tagged("Editor", "a", "1"); })), 3);
        // ...and its report never carries a secret value.
        ZQError::instance()->clear();
        // The captured text is emptied so that the search below covers only what the next call
        // reports.
        cap.reset_text();
        zq_caught_code([&] { (void)cmd.set_tagged("Editor", "ApiToken", "hunter2-value"); });
        // The value could leak through the captured output or through the stored detail, so both
        // are searched. Finding the tag name as well proves that the report is about this call and
        // not merely empty.
        const std::string report = cap.text() + ZQError::instance()->top()->detail(0);
        QVERIFY(report.find("hunter2-value") == std::string::npos);
        QVERIFY(report.find("ApiToken") != std::string::npos);
    }
};

// No display is needed, as this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestCmdLine)
#include "tst_cmdline.moc"
