/*
 * Checks the parameter classes on their own, without a file or a command line: how option names
 * are recognised, how values replace or join one another, when a stamp moves, and how tagged
 * entries work inside a multi-valued parameter. ZQParamBase carries the values with their source
 * and stamp; options and plain values are checked for what they add to it, groups and sets for
 * what they hold and copy. The table tests run one small case per row, and values_of() joins the
 * values with | so that a whole list compares as one string.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamBase.h"
#include "LibCore/param/ZQParamOption.h"
#include "LibCore/param/ZQParamOptionGroup.h"
#include "LibCore/param/ZQParamSet.h"
#include "LibCore/param/ZQParamValue.h"

#include <QtTest/QtTest>
#include <cstdlib>
#include <sstream>

using namespace ZQTarvel;

namespace {

// No value at all and one empty value both give an empty string here; value_count() tells them
// apart.
QString values_of(const ZQParamBase& p)
{
    QStringList out;
    for (int i = 0; i < p.value_count(); ++i)
        out << qs(p.value_at(i));
    return out.join("|");
}

// One source for all the values is what keeps them together, since a value from another source
// would replace those before it. With an empty list no source is set either.
ZQParamBase multi_with(const QStringList& values, const std::string& source = "File")
{
    ZQParamBase p("System", "System options", ZQParamUse::Multiple);
    for (const QString& v : values)
        p.set_value(v.toStdString(), source);
    return p;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test runs once
// per row with init() before each run.
class TestParamDecl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void error_codes_registered_in_order()
    {
        ZQError* err = ZQError::instance();
        // Compares distances and not absolute numbers, so the four codes may move as a block but
        // must stay next to each other in this order.
        QCOMPARE(ZQErrC_ParamInvalid, ZQErrC_ParamAmbiguous + 1);
        QCOMPARE(ZQErrC_ParamMissing, ZQErrC_ParamAmbiguous + 2);
        QCOMPARE(ZQErrC_okNotHandled, ZQErrC_ParamAmbiguous + 3);
        QCOMPARE(qs(err->code_entry(ZQErrC_ParamAmbiguous).description()),
                 QString("Ambiguous parameter specification."));
        QCOMPARE(qs(err->code_entry(ZQErrC_ParamInvalid).description()), QString("Invalid parameter specification."));
        QCOMPARE(qs(err->code_entry(ZQErrC_ParamMissing).description()), QString("Missing parameter."));
        QCOMPARE(qs(err->code_entry(ZQErrC_okNotHandled).name()), QString("ZQErrC_okNotHandled"));
    }

    // A bare name comes out for one dash with one letter or two dashes with a longer name. With
    // the wrong number of dashes the argument comes back whole, so --h gives "--h" and cannot be
    // taken for the option h. An argument that is no option at all gives the empty name.
    void option_name_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("name");
        QTest::newRow("long name") << "--help" << "help";
        QTest::newRow("short name") << "-h" << "h";
        QTest::newRow("double dash, one letter") << "--h" << "--h";
        QTest::newRow("single dash, long name") << "-help" << "-help";
        QTest::newRow("double dash alone") << "--" << "";
        QTest::newRow("single dash alone") << "-" << "";
        // A dash before a digit makes a number and not an option, so negative numbers can be
        // passed as plain values.
        QTest::newRow("negative number") << "-5" << "";
        QTest::newRow("negative decimal") << "-1.5" << "";
        QTest::newRow("dash inside") << "a-b" << "";
        QTest::newRow("plain word") << "file" << "";
        QTest::newRow("empty") << "" << "";
        // The name is not cut at the =, so a caller sees "Editor=vi" and not the option Editor.
        QTest::newRow("joined value stays whole") << "--Editor=vi" << "Editor=vi";
        // Two dashes are taken off; the remaining "-x" has two characters and so passes as a long
        // name.
        QTest::newRow("triple dash") << "---x" << "-x";
        // The letter takes two bytes in UTF-8, so it is treated like a long name behind a single
        // dash and comes back whole, as "-help" does.
        QTest::newRow("byte above 0x7F after the dash") << "-\xc3\xa9" << "-\xc3\xa9";
    }
    void option_name()
    {
        QFETCH(QString, argument);
        QFETCH(QString, name);
        QCOMPARE(qs(param_option_name(argument.toStdString())), name);
    }

    // An option matches by the dashed form of its name or of its equivalent. With h and help these
    // are -h and --help; --h and -help have the wrong number of dashes, and bare words have none.
    void option_matches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("equivalent");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("matches");
        QTest::newRow("h: short form") << "h" << "help" << "-h" << true;
        QTest::newRow("h: equivalent's form") << "h" << "help" << "--help" << true;
        QTest::newRow("h: --h") << "h" << "help" << "--h" << false;
        QTest::newRow("h: -help") << "h" << "help" << "-help" << false;
        QTest::newRow("h: bare word") << "h" << "help" << "help" << false;
        QTest::newRow("h: bare letter") << "h" << "help" << "h" << false;
        QTest::newRow("man: long form") << "man" << "" << "--man" << true;
        QTest::newRow("man: -man") << "man" << "" << "-man" << false;
        // Two dashes in front of an empty equivalent would make "--", which must not count as a
        // form of the option.
        QTest::newRow("man: empty equivalent is no form") << "man" << "" << "--" << false;
        // Without a name an option matches nothing, not even by an equivalent that would fit.
        QTest::newRow("empty name, equivalent set") << "" << "help" << "--help" << false;
        QTest::newRow("empty name, empty argument") << "" << "" << "" << false;
        QTest::newRow("case counts") << "man" << "" << "--Man" << false;
    }
    void option_matches()
    {
        QFETCH(QString, name);
        QFETCH(QString, equivalent);
        QFETCH(QString, argument);
        QFETCH(bool, matches);
        ZQParamOption o(name.toStdString(), "d", nullptr, equivalent.toStdString());
        QCOMPARE(o.matches(argument.toStdString()), matches);
    }

    // The dashes follow the length of each name, so x gets one and ex two, and TakesValue adds
    // ARG. With true the form ends in a blank, ready for the next one; an option without a name
    // gives an empty text and no blank either.
    void option_usage_form()
    {
        bool flag = false;
        QCOMPARE(qs(ZQParamOption("h", "d", &flag, "help").usage_form(false)), QString("-h|--help"));
        QCOMPARE(qs(ZQParamOption("man", "d", &flag).usage_form(false)), QString("--man"));
        QCOMPARE(qs(ZQParamOption("System", "d", ZQParamUse::Multiple | ZQParamUse::TakesValue).usage_form(false)),
                 QString("--System ARG"));
        QCOMPARE(qs(ZQParamOption("x", "d", ZQParamUse::TakesValue, "ex").usage_form(true)), QString("-x|--ex ARG "));
        QCOMPARE(qs(ZQParamOption("", "d", &flag, "help").usage_form(true)), QString());
    }

    void value_usage_form()
    {
        // The last argument decides the brackets: false makes the value optional, which the usage
        // shows as [zuvor].
        QCOMPARE(qs(ZQParamValue("zuvor", "d", nullptr, false).usage_form()), QString("[zuvor]"));
        QCOMPARE(qs(ZQParamValue("zuvor", "d", nullptr, true).usage_form()), QString("zuvor"));
    }

    // With Multiple, values join as long as the source stays the same, and a value from another
    // source starts the list afresh. Take "User:a=1", ":b=2", ":c=3": the empty source drops a=1,
    // then c=3 joins b=2, which leaves b=2|c=3. Without Multiple the last value stands alone.
    void set_value_sources_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("steps"); // "source:value"
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("source");
        QTest::newRow("single, same source twice") << false << QStringList{"f:1", "f:2"} << "2" << "f";
        QTest::newRow("multiple, same source twice") << true << QStringList{"f:1", "f:2"} << "1|2" << "f";
        QTest::newRow("multiple, then another source")
            << true << QStringList{"f:1", "f:2", "g:3"} << "3" << "g";
        // Going back to f does not bring its first value back, because g:2 had already replaced
        // it.
        QTest::newRow("multiple, back to the first source")
            << true << QStringList{"f:1", "g:2", "f:3"} << "3" << "f";
        QTest::newRow("command line after file") << true << QStringList{"User:a=1", ":b=2", ":c=3"} << "b=2|c=3"
                                                 << "";
        QTest::newRow("single, another source") << false << QStringList{"f:1", "g:2"} << "2" << "g";
    }
    void set_value_sources()
    {
        QFETCH(bool, multiple);
        QFETCH(QStringList, steps);
        QFETCH(QString, values);
        QFETCH(QString, source);
        ZQParamBase p("P", "d", zq_flag_if(multiple, ZQParamUse::Multiple));
        for (const QString& s : steps) {
            // Cut at the first colon, so ":b=2" gives an empty source and the value b=2.
            const int colon = s.indexOf(':');
            p.set_value(s.mid(colon + 1).toStdString(), s.left(colon).toStdString());
        }
        QCOMPARE(values_of(p), values);
        QCOMPARE(qs(p.latest_source()), source);
    }

    // A stamp is noted, something is done, and then the stamp is compared: it moves when the
    // values change, and setting the same single value again is no change.
    void stamps()
    {
        ZQParamBase p("P", "d", ZQFlags<ZQParamUse>());
        int s = p.stamp();
        p.set_value("", "f");
        QCOMPARE(p.stamp(), s); // the empty text on a parameter without values
        p.set_value("x", "f");
        QVERIFY(p.changed_since(s));
        s = p.stamp();
        p.set_value("x", "g");
        QCOMPARE(p.stamp(), s); // same value again, even from another source
        QVERIFY(!p.changed_since(s));

        ZQParamBase copy(p);
        // A copy counts as newer than its original, so it gets a later stamp even though the
        // values are equal.
        QVERIFY(copy.stamp() > p.stamp());
        QCOMPARE(values_of(copy), QString("x"));
        ZQParamBase assigned;
        // Taken from the class and not from the object, as a mark that the assignment on the next
        // line has to get past.
        const int before = ZQParamBase::next_stamp();
        assigned = p;
        QVERIFY(assigned.changed_since(before));
        QCOMPARE(qs(assigned.name()), QString("P"));

        ZQParamBase m("M", "d", ZQParamUse::Multiple);
        m.set_value("x", "f");
        s = m.stamp();
        m.set_value("x", "f"); // a second value is a change
        QVERIFY(m.changed_since(s));
        s = m.stamp();
        // Clearing removes the values and the source but leaves the stamp alone, so
        // changed_since() does not reveal it.
        m.clear_values();
        QCOMPARE(m.stamp(), s);
        QCOMPARE(m.value_count(), 0);
        QCOMPARE(qs(m.latest_source()), QString());
    }

    // With one value only index 0 exists. The neighbours on both sides, -1 and 1, give an empty
    // text, so callers may ask without checking the range first.
    void value_at_out_of_range()
    {
        ZQParamBase p = multi_with({"a"});
        QCOMPARE(qs(p.value_at(-1)), QString());
        QCOMPARE(qs(p.value_at(1)), QString());
        QCOMPARE(qs(p.value_at(0)), QString("a"));
    }

    // Each entry is a text of the form tag=value. Every entry with the tag is rewritten where it
    // stands, so a=1|b=5|a=3 becomes a=2|b=5|a=2, and an entry is appended when none has it. The
    // stamped column tells whether this counts as a change.
    void set_tagged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("every entry with the tag") << QStringList{"a=1", "b=5", "a=3"} << "a" << "2" << "a=2|b=5|a=2"
                                                  << true;
        QTest::newRow("appended when absent") << QStringList{"b=5"} << "a" << "2" << "b=5|a=2" << true;
        QTest::newRow("into an empty list") << QStringList{} << "Hostname" << "box" << "Hostname=box" << true;
        QTest::newRow("same value, no stamp") << QStringList{"a=2", "b=5"} << "a" << "2" << "a=2|b=5" << false;
        QTest::newRow("value with =") << QStringList{"a=1"} << "a" << "x=y" << "a=x=y" << true;
        // The value of an entry ends at its line feed, so the old value is already 1. The rest of
        // the text goes, but no new stamp is given.
        QTest::newRow("line feed part is dropped") << QStringList{"a=1\nrest"} << "a" << "1" << "a=1" << false;
        QTest::newRow("tag is case-sensitive") << QStringList{"A=1"} << "a" << "1" << "A=1|a=1" << true;
    }
    void set_tagged()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, stamped);
        ZQParamBase p = multi_with(before, "User");
        const int s = p.stamp();
        QCOMPARE(p.set_tagged(tag.toStdString(), value.toStdString()), ZQErrC_ok);
        QCOMPARE(values_of(p), after);
        QCOMPARE(p.changed_since(s), stamped);
        // Setting a tag does not touch the source: a parameter filled from User keeps it, and one
        // that had no values still has none afterwards.
        QCOMPARE(qs(p.latest_source()), before.isEmpty() ? QString() : QString("User"));
        QCOMPARE(qs(p.get_tagged(tag.toStdString())), value);
    }

    // Tagged entries need a list to live in, so on a parameter without Multiple the call is an
    // internal error and the value vi stays as it was.
    void set_tagged_on_single_value_param()
    {
        ZQErrorCapture cap;
        ZQParamBase p("Editor", "d", ZQFlags<ZQParamUse>());
        p.set_value("vi", "");
        const int code = zq_caught_code([&] { (void)p.set_tagged("a", "1"); }); // It throws: the code is caught.
        QCOMPARE(error_severity(code), ZQSevInternal);
        QCOMPARE(code % 100000, ZQErrC_ParamInvalid);
        // The detail may go on over further lines, so only the first is compared.
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)).section('\n', 0, 0),
                 QString("Attempting to set tag a, value 1 on single value param Editor."));
        QCOMPARE(values_of(p), QString("vi"));
    }

    // The tag is the whole text before the first =, compared in full, and the value runs from
    // there to the end or to a line feed. With several entries of the same tag the first one is
    // returned.
    void get_tagged_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        QTest::newRow("stops at a line feed") << QStringList{"a=x\ny"} << "a" << "x";
        QTest::newRow("first entry wins") << QStringList{"a=1", "a=2"} << "a" << "1";
        QTest::newRow("missing tag") << QStringList{"b=1"} << "a" << "";
        // An entry without = counts as having the empty tag, with its whole text as the value; b=1
        // has the tag b and is passed over.
        QTest::newRow("empty tag finds entry without =") << QStringList{"b=1", "plain"} << "" << "plain";
        QTest::newRow("empty tag finds leading =") << QStringList{"=v"} << "" << "v";
        QTest::newRow("value keeps later =") << QStringList{"k=a=b"} << "k" << "a=b";
        // An entry with an empty value looks the same to the caller as a missing tag: both give an
        // empty text.
        QTest::newRow("empty value") << QStringList{"k="} << "k" << "";
        QTest::newRow("tag is not a prefix match") << QStringList{"LastFile=x"} << "Last" << "";
    }
    void get_tagged()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, tag);
        QFETCH(QString, value);
        QCOMPARE(qs(multi_with(entries).get_tagged(tag.toStdString())), value);
    }

    void read_environment()
    {
        ZQParamBase p = multi_with({"from-file"}, "User");
        // The process may have inherited such a variable, so it is removed before the unset case
        // is tried. That case must leave values, source and stamp alone.
        qunsetenv("ZQ_PARAM_TEST_UNSET");
        const int s = p.stamp();
        p.read_environment("ZQ_PARAM_TEST_UNSET");
        QCOMPARE(values_of(p), QString("from-file"));
        QCOMPARE(qs(p.latest_source()), QString("User"));
        QCOMPARE(p.stamp(), s);

        qputenv("ZQ_PARAM_TEST_SET", "from-env");
        p.read_environment("ZQ_PARAM_TEST_SET");
        // The value joins the one from User although its source is another, whereas set_value()
        // with a new source would have replaced it.
        QCOMPARE(values_of(p), QString("from-file|from-env"));
        QCOMPARE(qs(p.latest_source()), QString("Environment"));
        QVERIFY(p.changed_since(s));
        // The environment belongs to the whole process and would carry the variable into later
        // tests.
        qunsetenv("ZQ_PARAM_TEST_SET");
    }

    // Publishing copies the values out to the bound variables: the flag becomes true, the text
    // takes the first value and the list takes them all. Only addresses are bound, so the
    // variables must outlive every parameter that publishes to them, copies included.
    void publish()
    {
        bool flag = false;
        std::string text = "unchanged";
        std::vector<std::string> list{"old"};
        ZQParamBase p("P", "d", ZQParamUse::Multiple);
        p.bind_flag(&flag);
        p.bind_text(&text);
        p.bind_list(&list);
        // There is no value yet, so all three variables must keep what they held.
        p.publish();
        QVERIFY(!flag);
        QCOMPARE(qs(text), QString("unchanged"));
        QCOMPARE(list.size(), size_t(1));

        p.set_value("a", "");
        p.set_value("b", "");
        ZQParamBase copy(p); // a copy keeps the bound variables
        copy.publish();
        QVERIFY(flag);
        QCOMPARE(qs(text), QString("a"));
        QCOMPARE(list, (std::vector<std::string>{"a", "b"}));

        // Publishing an empty parameter never sets a flag back.
        ZQParamOption o("x", "d", &flag);
        o.publish();
        QVERIFY(flag);
    }

    void reset_unbinds()
    {
        bool flag = false;
        ZQParamOption o("x", "d", &flag);
        o.set_value("", "");
        o.set_hidden(true);
        // The qualified call runs the base class version, whatever ZQParamOption may define; it
        // takes away the name, the hidden mark and the binding.
        o.ZQParamBase::reset();
        QCOMPARE(qs(o.name()), QString());
        QVERIFY(!o.is_hidden());
        // A value is needed for the check: with the binding still in place, publish() would now
        // turn the flag on.
        o.set_value("v", "");
        o.publish();
        QVERIFY(!flag);
    }

    // Each value becomes one line with the parameter's name in front, so a tagged entry gives a
    // line with two = signs, such as System=Hostname=box. Blanks inside a value are written as
    // they are, and a parameter without values writes nothing.
    void write_lines()
    {
        std::ostringstream out;
        QCOMPARE(multi_with({"Hostname=box", "LastFile=/tmp/a b"}).write(out), ZQErrC_ok);
        QCOMPARE(qs(out.str()), QString("System=Hostname=box\nSystem=LastFile=/tmp/a b\n"));
        std::ostringstream none;
        QCOMPARE(ZQParamBase("Empty", "d", ZQFlags<ZQParamUse>()).write(none), ZQErrC_ok);
        QCOMPARE(qs(none.str()), QString());
    }

    // Copying must carry the option's own fields, the equivalent among them, as well as the values
    // held by the base; construction and assignment are checked apart.
    void option_copies()
    {
        ZQParamOption o("Editor", "External editor", ZQParamUse::TakesValue | ZQParamUse::Mandatory, "ed");
        o.set_value("vi", "");
        ZQParamOption c(o);
        QVERIFY(c.takes_value());
        QVERIFY(c.is_mandatory());
        QCOMPARE(qs(c.equivalent()), QString("ed"));
        QCOMPARE(qs(c.value_at(0)), QString("vi"));
        // Built without TakesValue, so the flag seen below can only have come from the assignment.
        ZQParamOption a("x", "d", nullptr);
        a = o;
        QVERIFY(a.takes_value());
        QCOMPARE(qs(a.name()), QString("Editor"));
    }

    void option_group()
    {
        ZQParamOptionGroup g("DB", "Database options");
        g.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue, "ed"));
        g.add_option(ZQParamOption("x", "Extra", nullptr));
        QCOMPARE(g.option_count(), 2);
        // Compares addresses: find() gives the option held by the group and not a copy, so a value
        // set through it stays in the group.
        QCOMPARE(g.find("Editor"), g.option_at(0));
        QVERIFY(!g.find("ed")); // equivalents are not searched
        QVERIFY(!g.find("editor"));
        QCOMPARE(g.validate(), ZQErrC_ok);

        // A copy owns its own options.
        ZQParamOptionGroup copy(g);
        // If the copy shared its options with g, this value would show up there as well.
        copy.option_at(0)->set_value("vi", "");
        QCOMPARE(g.option_at(0)->value_count(), 0);
        QCOMPARE(copy.option_count(), 2);
        QVERIFY(copy.option_at(0) != g.option_at(0));

        ZQParamSet set;
        // The options enter the set in the order they were added to the group, so x is at index 1.
        g.add_to_set(set);
        QCOMPARE(set.count(), 2);
        QCOMPARE(qs(set.param_at(1)->name()), QString("x"));
    }

    void set_operations()
    {
        ZQParamSet set;
        ZQParamBase first("P", "first", ZQFlags<ZQParamUse>());
        first.set_value("1", "User");
        set.add(first);
        // The name P is taken, so this second declaration is ignored: the description stays
        // "first", the value stays 1, and three calls to add() leave two parameters.
        set.add(ZQParamBase("P", "second", ZQParamUse::Multiple | ZQParamUse::Mandatory));
        set.add(ZQParamOption("Q", "an option", ZQParamUse::TakesValue));
        QCOMPARE(set.count(), 2);
        QCOMPARE(qs(set.find("P")->description()), QString("first"));
        QCOMPARE(qs(set.find("P")->value_at(0)), QString("1"));
        QVERIFY(!set.find("p"));
        QVERIFY(!set.param_at(-1));
        QVERIFY(!set.param_at(2));
        // The set keeps the base part only.
        QVERIFY(!dynamic_cast<ZQParamOption*>(set.find("Q")));

        // An unknown name is passed over and not created, so a parameter must be added before it
        // can be given a value.
        set.set_value("Missing", "x", "");
        QCOMPARE(set.count(), 2);
        set.set_value("Q", "v", "");
        QCOMPARE(qs(set.find("Q")->value_at(0)), QString("v"));

        ZQParamSet copy(set);
        // Gives the copy a value of its own; the original must still show 1 afterwards, so the two
        // sets share no parameters.
        copy.set_value("P", "2", "");
        QCOMPARE(qs(set.find("P")->value_at(0)), QString("1"));
        QCOMPARE(qs(copy.find("P")->value_at(0)), QString("2"));
        ZQParamSet assigned;
        assigned = copy;
        QCOMPARE(assigned.count(), 2);
        QCOMPARE(qs(assigned.find("P")->value_at(0)), QString("2"));
        // Emptying the assigned set must leave the one it was assigned from with both its
        // parameters.
        assigned.clear();
        QCOMPARE(assigned.count(), 0);
        QCOMPARE(copy.count(), 2);
    }

    // Looks for labels and layout in the dump rather than its full text: the option's own fields
    // first, then the base part, indented by four blanks. No label may show the impl-> prefix.
    void dumps_name_their_fields()
    {
        ZQParamOption o("Editor", "External editor", ZQParamUse::TakesValue, "ed");
        o.set_value("vi", "");
        std::ostringstream out;
        o.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.startsWith("ZQParamOption\n"));
        QVERIFY(text.contains("setOptionValue: 1"));
        QVERIFY(text.contains("Base Class"));
        QVERIFY(text.contains("    ZQParamBase\n"));
        QVERIFY(text.contains("value[0]"));
        QVERIFY(!text.contains("impl->"));
    }
};

// The class is defined in this .cpp file, so the .moc include below is what brings in its
// generated code.
QTEST_GUILESS_MAIN(TestParamDecl)
#include "tst_paramdecl.moc"
