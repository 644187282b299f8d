/*
 * Compares the usage text character by character, from a single option or value line up to the
 * text of a whole command line. The forms are built directly on ZQParamCmdLine and rendered into a
 * string by usage_of(), without a store, a parse or a configuration file. Spaces at line ends and
 * blank lines between blocks are part of the expected text, so a change of layout in the library
 * shows up here first as a plain text difference.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamCmdLine.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

ZQParamValueGroup zuvor_form()
{
    ZQParamValueGroup plain("", "Specify the zuvor to load");
    plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", nullptr, false));
    // The group has a description that differs from its name on purpose of the check: the expected
    // heading "DB options:" is made from the name DB, and "Database options" appears nowhere in
    // the output.
    ZQParamOptionGroup db("DB", "Database options");
    db.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue));
    plain.add_option_group(db);
    return plain;
}

// The prefix opens the first line of each visible form, so it stands where the program name would
// be typed.
QString usage_of(const ZQParamCmdLine& cmd, const std::string& prefix = "demo")
{
    std::ostringstream out;
    cmd.write_usage(prefix, out);
    return qs(out.str());
}

} // namespace

class TestUsage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void worked_example()
    {
        ZQParamCmdLine cmd;
        cmd.add_help_options();
        cmd.add_version_options();
        cmd.add_value_group(zuvor_form());
        // In a form's first line the option groups come before the values, and an optional value
        // stands in brackets.
        const QString expected = "demo -h|--help \n"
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
        QCOMPARE(usage_of(cmd), expected);
        // Names end at column 25, descriptions begin at column 28.
        for (const QString& line : expected.split('\n')) {
            // The two spaces after zuvor select the value line; in the other lines the word is
            // followed by a bracket or a single space.
            if (line.contains("zuvor  ") || line.contains("--Editor ARG")) {
                // Positions count from 0, so at(24) is column 25, where the name ends, and at(27)
                // is column 28. For zuvor that means 20 spaces and 5 letters; for --Editor ARG it
                // is 13 spaces and 12 characters.
                QVERIFY(line.at(24) != ' ');
                QCOMPARE(line.mid(25, 2), QString("  "));
                QVERIFY(line.at(27) != ' ');
            }
        }
    }

    void option_line_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("equivalent");
        QTest::addColumn<bool>("takesValue");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("line");
        // A one-letter name gets one dash and a longer one gets two, so h with help becomes
        // -h|--help: 9 characters after 16 spaces.
        QTest::newRow("flag with equivalent") << "h" << "help" << false << false
                                              << "                -h|--help  Help";
        QTest::newRow("long flag") << "man" << "" << false << false << "                    --man  Help";
        // The word (required) appears for a mandatory option that takes a value, as in the next
        // row, but not for a mandatory flag.
        QTest::newRow("mandatory flag: no mark") << "man" << "" << false << true << "                    --man  Help";
        QTest::newRow("required value option") << "Format" << "" << true << true
                                               << "             --Format ARG  Help (required)";
        // These rows walk up to the limit of the padding. 21 characters leave 4 spaces before
        // column 25, and 22 leave exactly the 3 of the minimum indent. The last form has 32
        // characters, so it keeps its 3 spaces, ends at column 35 and pushes the description to
        // the right instead of being cut.
        QTest::newRow("form of 21 characters") << "abcdefghijklmnopqrs" << "" << false << false
                                               << "    --abcdefghijklmnopqrs  Help";
        QTest::newRow("form of 22 characters") << "abcdefghijklmnopqrst" << "" << false << false
                                               << "   --abcdefghijklmnopqrst  Help";
        QTest::newRow("form longer than the column") << "abcdefghijklmnopqrstuvwxyz" << "" << true << false
                                                     << "   --abcdefghijklmnopqrstuvwxyz ARG  Help";
    }
    void option_line()
    {
        QFETCH(QString, name);
        QFETCH(QString, equivalent);
        QFETCH(bool, takesValue);
        QFETCH(bool, mandatory);
        QFETCH(QString, line);
        ZQParamOption o(name.toStdString(), "Help",
                        zq_flag_if(takesValue, ZQParamUse::TakesValue) | zq_flag_if(mandatory, ZQParamUse::Mandatory),
                        equivalent.toStdString());
        // The arguments are the minimum indent, the column where the name ends and the gap before
        // the description.
        QCOMPARE(qs(o.usage_line("   ", 25, "  ")), line);
    }

    void value_line()
    {
        // The last argument makes this value mandatory, yet its line carries no mark as an
        // option's would. The difference shows in the form's first line instead, where optional
        // values have brackets.
        QCOMPARE(qs(ZQParamValue("target", "File to write.", nullptr, true).usage_line("    ", 25, "  ")),
                 QString("                   target  File to write."));
        // The name has 27 characters, so with the indent of 4 it ends at column 31, past the limit
        // of 25, and is still written in full.
        QCOMPARE(qs(ZQParamValue("a_very_long_value_name_here", "D", nullptr, false).usage_line("    ", 25, "  ")),
                 QString("    a_very_long_value_name_here  D"));
    }

    void mandatory_value_and_required_option_in_a_form()
    {
        ZQParamCmdLine cmd;
        // The name is written before its equivalent whichever is longer: export with e gives
        // --export|-e, just as h with help gives -h|--help.
        ZQParamValueGroup exp("export", "Export the zuvor", "e");
        exp.add_value(ZQParamValue("range", "Dates to export.", nullptr, false));
        exp.add_value(ZQParamValue("target", "File to write.", nullptr, true));
        ZQParamOptionGroup out("Out", "Output options");
        out.add_option(ZQParamOption("Format", "File format", ZQParamUse::TakesValue | ZQParamUse::Mandatory));
        ZQParamOption hiddenOption("Debug", "Debug output", nullptr);
        // A hidden option leaves no line in its group, while the visible option beside it is still
        // listed.
        hiddenOption.set_hidden(true);
        out.add_option(hiddenOption);
        exp.add_option_group(out);
        ZQParamOptionGroup hiddenGroup("Secret", "Not shown");
        // Hiding the group removes its heading, its options and also its mention in the form's
        // first line, where only (Out options) remains.
        hiddenGroup.set_hidden(true);
        hiddenGroup.add_option(ZQParamOption("Key", "Never shown", ZQParamUse::TakesValue));
        exp.add_option_group(hiddenGroup);
        cmd.add_value_group(exp);
        QCOMPARE(usage_of(cmd, "prog"), QString("prog --export|-e (Out options) [range] target \n"
                                                "\n"
                                                "    Export the zuvor\n"
                                                "\n"
                                                "                    range  Dates to export.\n"
                                                "                   target  File to write.\n"
                                                "\n"
                                                "  Out options:\n"
                                                "\n"
                                                "             --Format ARG  File format (required)\n"
                                                "\n"));
    }

    void form_without_values_or_groups()
    {
        ZQParamCmdLine cmd;
        cmd.add_value_group(ZQParamValueGroup("sync", "Synchronise now."));
        // The space after the form's name stays even when nothing follows it, and without values
        // or groups the description is the last block.
        QCOMPARE(usage_of(cmd), QString("demo --sync \n\n    Synchronise now.\n\n"));
    }

    void hidden_forms_write_nothing()
    {
        ZQParamCmdLine cmd;
        cmd.add_version_options();
        // The store accepts --tag and --release after this same call, but the usage text lists the
        // version form alone.
        QCOMPARE(usage_of(cmd), QString("demo -v|--version \n\n    Output the program version information.\n\n"));

        ZQParamCmdLine allHidden;
        ZQParamValueGroup form("", "Plain");
        form.set_hidden(true);
        allHidden.add_value_group(form);
        ZQParamValueGroup tag("tag", "Tag");
        tag.set_hidden(true);
        allHidden.add_value_group(tag);
        // Hidden forms contribute neither a first line nor blank lines, so a command line made up
        // of them gives the same empty text as one without forms.
        QCOMPARE(usage_of(allHidden), QString());
        QCOMPARE(usage_of(ZQParamCmdLine()), QString());
    }
};

QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
