#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>

using namespace ZQTarvel;

namespace {

// Records the system values it is handed.
class Recorder : public ZQDBObject
{
public:
    std::vector<std::string> calls;
    void set_system_value(const std::string& name, const std::string& assoc, const std::string& value) override
    {
        calls.push_back(name + "|" + assoc + "|" + value);
    }
};

const ZQDate kEarlier(2024, 1, 1, 9, 0, 0, 0, 0);

// Whether a variable is worked out from its spec, and whether it asks for its value.
enum class VarUse { Derived = 1, Prompt = 2 };
ZQ_FLAGS(VarUse)

ZQVariable* defined(const std::string& tag, const std::string& spec, ZQFlags<VarUse> use)
{
    ZQVariable* v = new ZQVariable(tag);
    v->set_spec(spec);
    v->set_derived(use.has(VarUse::Derived));
    v->set_prompt(use.has(VarUse::Prompt));
    return v;
}

} // namespace

class TestVariable : public QObject
{
    Q_OBJECT
private slots:
    void construction_and_copies()
    {
        ZQVariable v("Price", "12", true);
        QCOMPARE(v.tag(), std::string("Price"));
        QCOMPARE(v.value(), std::string("12"));
        QVERIFY(v.is_initialised());
        QVERIFY(v.is_cached());
        QVERIFY(v.spec().empty() && !v.is_derived() && !v.is_prompt() && v.constraint() == 'n');

        // A copy of a variable that shares its spec's definition has its own.
        ZQVarSpec spec("Price", "0", ZQVarKind::Derived);
        v.share_definition(spec);
        ZQVariable copy(v);
        QVERIFY(!copy.is_cached());
        QVERIFY(copy.equals(v)); // the cached flag takes no part
        QVERIFY(!copy.shares_definition_with(spec));
        spec.set_spec("99");
        QCOMPARE(copy.spec(), std::string("0"));
        QCOMPARE(v.spec(), std::string("99"));
        QVERIFY(!copy.equals(v));
        copy.set_value("12", true);
        QVERIFY(copy.is_cached());

        ZQVariable other("Price", "12", false);
        QVERIFY(!other.equals(ZQVariable("Price", "12", true)));
        QVERIFY(!other.equals(ZQVariable("Price", "13", false)));

        ZQObject* made = nullptr;
        QCOMPARE(ZQVariable::create(&made, nullptr), 0);
        std::unique_ptr<ZQObject> owned(made);
        ZQVariable* fresh = dynamic_cast<ZQVariable*>(made);
        QVERIFY(fresh && fresh->tag().empty() && fresh->value().empty() && !fresh->is_initialised());
        ZQErrorCapture capture;
        ZQVarSpec plain;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQVariable::create(&none, &plain); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQVariable failed.") != std::string::npos);
    }

    void reset_to_definition_data()
    {
        QTest::addColumn<bool>("derived");
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("initialisedAfter");
        QTest::newRow("given value stays") << false << true << std::string("typed") << true;
        QTest::newRow("waiting takes the definition") << false << false << std::string("$<A>+1") << false;
        QTest::newRow("derived always") << true << true << std::string("$<A>+1") << false;
    }
    void reset_to_definition()
    {
        QFETCH(bool, derived);
        QFETCH(bool, initialised);
        QFETCH(std::string, value);
        QFETCH(bool, initialisedAfter);
        ZQVariable v("X", "typed", initialised);
        v.set_spec("$<A>+1");
        v.set_derived(derived);
        ZQVariable copy(v); // not cached: a reset makes it current again
        copy.reset_to_definition();
        QCOMPARE(copy.value(), value);
        QCOMPARE(copy.is_initialised(), initialisedAfter);
        QCOMPARE(copy.is_cached(), value != "typed");
    }

    void mark_prompt_filled_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("derived");
        QTest::addColumn<bool>("marked");
        QTest::newRow("prompt") << true << false << true;
        QTest::newRow("plain") << false << false << false;
        QTest::newRow("derived") << false << true << false;
    }
    void mark_prompt_filled()
    {
        QFETCH(bool, prompt);
        QFETCH(bool, derived);
        QFETCH(bool, marked);
        ZQVariable v("X", "", false);
        v.set_prompt(prompt);
        v.set_derived(derived);
        QCOMPARE(v.mark_prompt_filled(), marked);
        QCOMPARE(v.is_initialised(), marked);
    }

    // The object form: value, flag, then the definition under "VS".
    void stored_form()
    {
        ZQVariable v("Due:Alarm", "a\nb", true);
        v.set_spec("x");
        v.set_prompt(true);
        std::string text;
        QCOMPARE(zq_object_to_text(v, text, 0), 0);
        QCOMPARE(text, std::string("{ZQVariable\n!v!a\\\\nb\n!i!1\n!VS+t!Due:Alarm\n!VS+s!x\n!VS+d!0\n!VS+p!1\n"
                                   "!VS+a!0\n!VS+y!0\n!VS+i!0\n!VS+c!110\n!VS+r!\n}\n"));
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owned(read);
        ZQVariable* back = dynamic_cast<ZQVariable*>(read);
        QVERIFY(back);
        QVERIFY(back->equals(v));
        QCOMPARE(back->value(), std::string("a\nb"));
    }

    void lookup_along_parents()
    {
        ZQDBObject top, parent, child;
        QCOMPARE(top.add_variable(new ZQVariable("Top", "t", true)), ZQErrC_ok);
        QCOMPARE(parent.add_variable(new ZQVariable("A", "pa", true)), ZQErrC_ok);
        QCOMPARE(parent.add_variable(new ZQVariable("Due_Date", "pd", true)), ZQErrC_ok);
        QCOMPARE(parent.add_variable(new ZQVariable("C", "pc", true)), ZQErrC_ok);
        QCOMPARE(child.add_variable(new ZQVariable("A", "ca", true)), ZQErrC_ok);
        QCOMPARE(child.add_variable(new ZQVariable("B", "cb", true)), ZQErrC_ok);
        parent.set_id(2, kEarlier, true);
        parent.attach(&top, "e", "", nullptr);
        child.attach(&parent, "e", "", nullptr);

        QCOMPARE(child.variable_count(), 2);
        QCOMPARE(child.variable_count(true), 6); // both "A" counted
        QCOMPARE(child.variable_at(3, true)->value(), std::string("pd"));
        QCOMPARE(child.variable_at(5, true)->value(), std::string("t"));
        QVERIFY(!child.variable_at(6, true));
        QVERIFY(!child.variable_at(3));
        QVERIFY(!child.variable_at(-1));
        QVERIFY(!child.variable_at(-1, true));

        QCOMPARE(child.find_variable("A", true)->value(), std::string("ca"));
        QCOMPARE(child.find_variable("Top", true)->value(), std::string("t"));
        QVERIFY(!child.find_variable("Top"));
        QVERIFY(!child.find_variable("due_date", true)); // exact names
        QCOMPARE(child.find_variable("Due_Date", true)->value(), std::string("pd"));
    }

    void set_variable()
    {
        Recorder parent;
        parent.set_id(1, kEarlier, true);
        QCOMPARE(parent.add_variable(new ZQVariable("Only", "old", true)), ZQErrC_ok);
        Recorder o;
        o.set_id(2, kEarlier, true);
        o.attach(&parent, "e", "", nullptr);
        QCOMPARE(o.add_variable(new ZQVariable("Due:Alarm", "5", false)), ZQErrC_ok);
        o.set_modify_time(kEarlier);
        parent.set_modify_time(kEarlier);
        const std::int64_t stamp = o.last_update();

        // The same value: nothing at all.
        QCOMPARE(o.set_variable("Due:Alarm", "5"), 0);
        QVERIFY(o.calls.empty());
        QVERIFY(o.modify_time() == kEarlier);
        QVERIFY(!o.find_variable("Due:Alarm")->is_initialised());

        QCOMPARE(o.set_variable("Due:Alarm", "6"), 0);
        QCOMPARE(o.calls, std::vector<std::string>{"Due|Alarm|6"});
        QVERIFY(o.find_variable("Due:Alarm")->is_initialised());
        QVERIFY(o.modify_time() != kEarlier);
        QVERIFY(o.last_update() > stamp);
        QVERIFY(o.trigger_update_vars());

        // A name only the parent has: the parent's variable, this object marked.
        o.set_modify_time(kEarlier);
        QCOMPARE(o.set_variable("Only", "new", true), 0);
        QCOMPARE(parent.find_variable("Only")->value(), std::string("new"));
        QCOMPARE(o.variable_count(), 1);
        QVERIFY(o.modify_time() != kEarlier);
        QVERIFY(parent.modify_time() == kEarlier);
        QVERIFY(parent.calls.empty());
        QCOMPARE(o.calls.back(), std::string("Only||new"));

        // Without parents the name is new here.
        QCOMPARE(o.set_variable("Only", "mine"), 0);
        QCOMPARE(o.variable_count(), 2);
        QCOMPARE(o.find_variable("Only")->value(), std::string("mine"));
        QVERIFY(o.find_variable("Only")->is_initialised());
        QCOMPARE(parent.find_variable("Only")->value(), std::string("new"));
    }

    void read_variable_line_data()
    {
        QTest::addColumn<std::string>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::string>("tag");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("initialised");
        QTest::newRow("given") << std::string("Price#1 12.50") << true << std::string("Price") << std::string("12.50")
                               << true;
        QTest::newRow("blank separator") << std::string("Price 0 12.50") << true << std::string("Price")
                                         << std::string("12.50") << false;
        QTest::newRow("other digit") << std::string("Price#7 3") << true << std::string("Price") << std::string("3")
                                     << false;
        QTest::newRow("empty value") << std::string("Price#1 ") << true << std::string("Price") << std::string()
                                     << true;
        QTest::newRow("escapes") << std::string("Note#1 a\\nb\\\\c\\") << true << std::string("Note")
                                 << std::string("a\nb\\c\\") << true;
        QTest::newRow("hash in value") << std::string("Ref#1 #5 of 9") << true << std::string("Ref")
                                       << std::string("#5 of 9") << true;
        QTest::newRow("no blank after digit") << std::string("Price#1") << false << std::string() << std::string()
                                              << false;
        QTest::newRow("no digit") << std::string("Price#x 1") << false << std::string() << std::string() << false;
        QTest::newRow("no separator") << std::string("Price") << false << std::string() << std::string() << false;
        QTest::newRow("digit then text") << std::string("Price#12") << false << std::string() << std::string()
                                         << false;
    }
    void read_variable_line()
    {
        QFETCH(std::string, line);
        QFETCH(bool, valid);
        QFETCH(std::string, tag);
        QFETCH(std::string, value);
        QFETCH(bool, initialised);
        ZQDBObject o;
        QCOMPARE(o.add_variable(new ZQVariable("Keep", "k", true)), ZQErrC_ok);
        if (!valid) {
            ZQErrorCapture capture;
            QCOMPARE(zq_caught_code([&] { (void)o.read_variable_line(line); }),
                     300000 + ZQErrC_FileLineInvalid); // the report it throws is what the test looks at
            QVERIFY(capture.text().find("Invalid embedded variable " + line) != std::string::npos);
            QCOMPARE(o.variable_count(), 1);
            return;
        }
        QCOMPARE(o.read_variable_line(line), 0);
        QCOMPARE(o.variable_count(), 2);
        ZQVariable* v = o.find_variable(tag);
        QVERIFY(v);
        QCOMPARE(v->value(), value);
        QCOMPARE(v->is_initialised(), initialised);
        QVERIFY(o.trigger_update_vars());

        // A second line for the same tag sets the variable it made.
        QCOMPARE(o.read_variable_line(tag + "#1 again"), 0);
        QCOMPARE(o.variable_count(), 2);
        QCOMPARE(v->value(), std::string("again"));
    }

    // Values that refer to each other complete in one call, in sweeps.
    void recomputation()
    {
        ZQDBObject o;
        ZQ_EXPECT_OK(o.add_variable(defined("A", "$<B>x", VarUse::Derived)));
        ZQ_EXPECT_OK(o.add_variable(defined("B", "y", VarUse::Derived)));
        ZQ_EXPECT_OK(o.add_variable(defined("C", "$<D>", VarUse::Derived)));
        ZQ_EXPECT_OK(o.add_variable(defined("D", "$<C>", VarUse::Derived)));
        ZQ_EXPECT_OK(o.add_variable(defined("Asked", "", VarUse::Prompt)));
        ZQ_EXPECT_OK(o.add_variable(defined("Uses", "<$<Asked>>", VarUse::Derived)));
        ZQ_EXPECT_OK(o.add_variable(defined("Init", "$<B>1", ZQFlags<VarUse>())));
        o.trigger_variable_update();
        QCOMPARE(o.update_derived_variables(), 0);
        QVERIFY(!o.trigger_update_vars());
        QCOMPARE(o.find_variable("A")->value(), std::string("yx"));
        QVERIFY(o.find_variable("A")->is_initialised());
        QCOMPARE(o.find_variable("B")->value(), std::string("y"));
        QVERIFY(o.find_variable("B")->is_initialised());
        // A cycle stays waiting with its references.
        QCOMPARE(o.find_variable("C")->value(), std::string("$<D>"));
        QCOMPARE(o.find_variable("D")->value(), std::string("$<C>"));
        QVERIFY(!o.find_variable("C")->is_initialised());
        QVERIFY(!o.find_variable("D")->is_initialised());
        // An unanswered prompt is never computed, nor what refers to it.
        QVERIFY(!o.find_variable("Asked")->is_initialised());
        QCOMPARE(o.find_variable("Uses")->value(), std::string("<$<Asked>>"));
        QVERIFY(!o.find_variable("Uses")->is_initialised());
        QCOMPARE(o.find_variable("Init")->value(), std::string("y1"));
        QVERIFY(o.find_variable("Init")->is_initialised());

        // Derived values follow a change; initial values were computed once.
        o.find_variable("B")->set_spec("z");
        o.set_variable("Asked", "yes");
        QCOMPARE(o.update_derived_variables(), 0);
        QCOMPARE(o.find_variable("A")->value(), std::string("zx"));
        QCOMPARE(o.find_variable("Init")->value(), std::string("y1"));
        QCOMPARE(o.find_variable("Uses")->value(), std::string("<yes>"));
    }

    // System values: the object's text when given, computed values handed
    // over, a waiting one's partial text pushed back.
    void recomputation_of_system_values()
    {
        Recorder o;
        ZQVariable* given = defined("Owner", "", ZQFlags<VarUse>());
        given->set_sys_value(true);
        given->set_value("kept", true);
        ZQVariable* computed = defined("Label:Short", "$<Name>!", VarUse::Derived);
        computed->set_sys_value(true);
        ZQVariable* waiting = defined("Ref", "$<Missing>", VarUse::Derived);
        waiting->set_sys_value(true);
        ZQ_EXPECT_OK(o.add_variable(given));
        ZQ_EXPECT_OK(o.add_variable(computed));
        ZQ_EXPECT_OK(o.add_variable(waiting));
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Name", "Ann", true)));
        QCOMPARE(o.update_derived_variables(), 0);
        QCOMPARE(given->value(), std::string("$<Owner>")); // the base keeps no data of its own
        QVERIFY(given->is_initialised());
        QCOMPARE(computed->value(), std::string("Ann!"));
        QCOMPARE(o.calls, (std::vector<std::string>{"Label|Short|Ann!", "Ref||$<Missing>"}));
    }

    void auto_numbers_data()
    {
        QTest::addColumn<std::string>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<std::string>("numbered");
        QTest::newRow("one mark") << std::string("Visit #1") << 2 << std::string("Visit 3");
        QTest::newRow("padded and plain") << std::string("Box #001-#1") << 2 << std::string("Box 003-3");
        QTest::newRow("double mark") << std::string("##5") << 1 << std::string("#6");
        QTest::newRow("no mark") << std::string("No mark 12") << 4 << std::string("No mark 12");
        QTest::newRow("no digits") << std::string("#x") << 4 << std::string("#x");
        QTest::newRow("padding kept") << std::string("#007 and #9") << 5 << std::string("012 and 14");
        QTest::newRow("digits apart from the mark") << std::string("#x5 y") << 1 << std::string("#x5 y");
        QTest::newRow("offset 0") << std::string("Copy #1") << 0 << std::string("Copy 1");
    }
    void auto_numbers()
    {
        QFETCH(std::string, value);
        QFETCH(int, offset);
        QFETCH(std::string, numbered);
        ZQDBObject o;
        QCOMPARE(o.add_variable(new ZQVariable("Title", value, true)), ZQErrC_ok);
        ZQVariable* derived = defined("Sum", "#1", VarUse::Derived);
        QCOMPARE(o.add_variable(derived), ZQErrC_ok);
        QCOMPARE(o.assign_auto_numbers(offset), 0);
        QCOMPARE(o.find_variable("Title")->value(), numbered);
        QCOMPARE(derived->value(), std::string("#1")); // computed values are left alone
    }

    // A hundred replacements at most in one value.
    void auto_numbers_are_bounded()
    {
        std::string value;
        for (int i = 0; i < 150; ++i)
            value += "#1 ";
        ZQDBObject o;
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Many", value, true)));
        QCOMPARE(o.assign_auto_numbers(1), 0);
        const std::string& out = o.find_variable("Many")->value();
        QCOMPARE(static_cast<int>(std::count(out.begin(), out.end(), '#')), 50);
    }

    void system_value_names()
    {
        Recorder o;
        o.set_system_value_combined("Due_Date:Alarm", "x");
        o.set_system_value_combined("Plain", "y");
        o.set_system_value_combined(":z", "w");
        QCOMPARE(o.calls, (std::vector<std::string>{"Due_Date|Alarm|x", "Plain||y", "|z|w"}));
        QCOMPARE(o.system_text_combined("Due_Date:Alarm"), std::string("$<Due_Date>"));
        QVERIFY(!o.is_system_variable("Due_Date"));
        std::string message;
        QVERIFY(o.validate_value("Due_Date", "Alarm", "anything", message));
    }
};

QTEST_GUILESS_MAIN(TestVariable)
#include "tst_variable.moc"
