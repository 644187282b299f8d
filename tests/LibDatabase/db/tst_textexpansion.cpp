/*
 * Builds small object trees in memory and checks how `$<...>` references and `$=(...)` script
 * segments in their text are replaced, from parsing one reference up to applying an object spec.
 * The expansion tests put references in first and compute segments only once none is left
 * unresolved, so the result code and the remaining text are checked together. Later tests reach
 * the same expansion through variables, where the initialised, derived, automatic and current
 * states decide whether a value is computed, counted on or handed out as it is. The tests build
 * their own objects, so none depends on what another left behind.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Adds a variable and returns the pointer, so that a test can set flags on it and read it again
// after the object has worked on it. The tests never delete it. Variables keep the order in which
// they are added, and several tests rely on that by index.
ZQVariable* add(ZQDBObject& o, const std::string& tag, const std::string& value, bool initialised = true)
{
    ZQVariable* v = new ZQVariable(tag, value, initialised);
    ZQ_EXPECT_OK(o.add_variable(v));
    return v;
}

// A class that supplies a system value of its own and refuses some values.
class Priced : public ZQDBObject
{
public:
    std::string system_text(const std::string& name, const std::string& assoc) const override
    {
        if (name == "Due_Date")
            return "due:" + assoc;
        return ZQDBObject::system_text(name, assoc);
    }
    // Logs each call before judging it, so a test can see which values were asked about, in what
    // order, and where the checking stopped.
    bool validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                        std::string& message) const override
    {
        seen.push_back(name + "|" + assoc + "|" + value);
        // This looks at the characters only: "12.50" passes and "ten" is refused. An empty value
        // has no wrong character and passes too.
        if (name == "Price" && value.find_first_not_of("0123456789.") != std::string::npos) {
            message = "Price must be a number.";
            return false;
        }
        return true;
    }
    // Mutable because validate_value is const and still has to log.
    mutable std::vector<std::string> seen;
};

// A parent with Name and Town, a child with its own Name and a few values
// that refer to others.
struct Family {
    // Declared before the child on purpose of lifetime: members are destroyed in reverse order, so
    // the attached child goes while its parent still exists.
    ZQDBObject parent;
    ZQDBObject child;
    Family()
    {
        add(parent, "Name", "Jones");
        add(parent, "Town", "Leeds");
        add(parent, "Only", "up here");
        add(parent, "Top", "$<Town>!");
        // Through this link `$<^Name>` reaches Jones and `$<Town>`, which the child lacks, is
        // found in the parent. The child's own Name hides the parent's for a plain `$<Name>`.
        child.attach(&parent, "C", "child", nullptr);
        add(child, "Name", "Smith");
        add(child, "A", "$<B>");
        add(child, "B", "x");
        // Present but not initialised: a reference to it stays in the text and makes the expansion
        // unfinished, just as a missing variable does.
        add(child, "Waiting", "", false);
        // Two kinds of endless reference: Self is replaced by exactly itself, while Grows leaves
        // one more "g" in the text at each replacement.
        add(child, "Self", "$<Self>");
        add(child, "Grows", "g$<Grows>");
    }
};

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
// "_data", running it once per row. Rename both together, and keep the column names and types in
// step with the QFETCH lines.
class TestTextExpansion : public QObject
{
    Q_OBJECT
private slots:
    // With no reference left the result is the length of the text, not a special value, so "abc"
    // gives 3 and an empty text 0. A lone "$" is no opener.
    void find_reference()
    {
        QCOMPARE(zq_find_reference("abc", 0), size_t(3));
        QCOMPARE(zq_find_reference("a$<b>", 0), size_t(1));
        // The search starts at 2, inside the first opener, so that reference is passed over and
        // the next one, at 6, is found.
        QCOMPARE(zq_find_reference("a$<b> $<c>", 2), size_t(6));
        QCOMPARE(zq_find_reference("$", 0), size_t(1));
        QCOMPARE(zq_find_reference("", 0), size_t(0));
    }

    // The end column is the index of the last character that belongs to the reference: the closing
    // mark, or the last character of the text where the mark is missing. "$<Name>" ends at 6, and
    // "x $<Name", eight characters long, ends at 7.
    void parse_reference_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<std::string>("name");
        QTest::addColumn<char>("letter");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("end");
        QTest::newRow("plain") << std::string("$<Name>") << 0 << std::string("Name") << ' ' << 0 << 6;
        QTest::newRow("later in text") << std::string("Hi $<Name>!") << 3 << std::string("Name") << ' ' << 0 << 9;
        QTest::newRow("case mark") << std::string("$<%UName>") << 0 << std::string("Name") << 'U' << 0 << 8;
        QTest::newRow("last case mark counts") << std::string("$<%u%lName>") << 0 << std::string("Name") << 'l'
                                               << 0 << 10;
        QTest::newRow("levels") << std::string("$<^^Name>") << 0 << std::string("Name") << ' ' << 2 << 8;
        // Level marks and case marks may come in any mixture before the name: here two "^" around
        // "%U" give two levels and the letter U.
        QTest::newRow("marks mixed") << std::string("$<^%U^Name>") << 0 << std::string("Name") << 'U' << 2 << 10;
        // A "%" and its letter count as a case mark only if something follows them. In "%x"
        // nothing is left to be the name, so both characters are the name and the letter stays a
        // space.
        QTest::newRow("short % stays") << std::string("$<%x>") << 0 << std::string("%x") << ' ' << 0 << 4;
        QTest::newRow("lone %") << std::string("$<^%>") << 0 << std::string("%") << ' ' << 1 << 4;
        QTest::newRow("no close") << std::string("x $<Name") << 2 << std::string("Name") << ' ' << 0 << 7;
        QTest::newRow("empty name") << std::string("$<>") << 0 << std::string() << ' ' << 0 << 2;
        QTest::newRow("only opener") << std::string("$<") << 0 << std::string() << ' ' << 0 << 1;
    }

    void parse_reference()
    {
        QFETCH(std::string, text);
        QFETCH(int, pos);
        QFETCH(std::string, name);
        QFETCH(char, letter);
        QFETCH(int, levels);
        QFETCH(int, end);
        // The outputs start with values no row expects, so a parse that leaves one of them unset
        // fails even where the expected result is empty, a space or 0.
        std::string gotName = "junk";
        char gotLetter = 'z';
        int gotLevels = 9;
        QCOMPARE(int(zq_parse_reference(text, size_t(pos), gotName, gotLetter, gotLevels)), end);
        QCOMPARE(gotName, name);
        QCOMPARE(gotLetter, letter);
        QCOMPARE(gotLevels, levels);
    }

    // Finished tells whether the references were resolved, not whether the scripts worked: a
    // segment that fails or is never closed stays as written and the row still expects true.
    void expand_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("result");
        QTest::addColumn<bool>("finished");
        QTest::newRow("plain") << std::string("Dear $<Name>") << std::string("Dear Smith") << true;
        QTest::newRow("upper") << std::string("Dear $<%UName>") << std::string("Dear SMITH") << true;
        QTest::newRow("lower") << std::string("$<%lName>") << std::string("smith") << true;
        // A letter other than the upper and lower case ones is taken off the name but changes
        // nothing in the value.
        QTest::newRow("other letter") << std::string("$<%xName>") << std::string("Smith") << true;
        QTest::newRow("parent") << std::string("$<^Name>") << std::string("Jones") << true;
        QTest::newRow("up the chain") << std::string("$<Town>") << std::string("Leeds") << true;
        QTest::newRow("parent's value refers on") << std::string("$<Top>") << std::string("Leeds!") << true;
        // The child has one parent, so two levels up there is nothing to look in. The whole
        // reference stays, marks included.
        QTest::newRow("beyond the top") << std::string("$<^^Name>") << std::string("$<^^Name>") << false;
        QTest::newRow("value holds a reference") << std::string("[$<A>]") << std::string("[x]") << true;
        QTest::newRow("no closing mark") << std::string("Hi $<Name") << std::string("Hi Smith") << true;
        QTest::newRow("not initialised") << std::string("$<Waiting>.") << std::string("$<Waiting>.") << false;
        // An unresolved reference holds back the segments as well: `$=(1+2)` is not computed, so
        // the text can be expanded again later with its script still intact.
        QTest::newRow("missing keeps segment")
            << std::string("$<Nobody> $=(1+2)") << std::string("$<Nobody> $=(1+2)") << false;
        QTest::newRow("resolved then unresolved")
            << std::string("$<Name> $<Nobody>") << std::string("Smith $<Nobody>") << false;
        QTest::newRow("segment") << std::string("$=(1+2) items") << std::string("3 items") << true;
        QTest::newRow("only the segment") << std::string("$=(f(1))+2") << std::string("$=(f(1))+2") << true;
        // The segment ends at the bracket that matches its opener, not at the first or last one:
        // (1+2)*(3) gives 9, and "+2" is plain text after it.
        QTest::newRow("nested brackets") << std::string("$=((1+2)*(3))+2") << std::string("9+2") << true;
        QTest::newRow("unclosed segment") << std::string("n=$=('a'+'b'") << std::string("n=$=('a'+'b'") << true;
        // References go in before scripts run, so the script here is 'Smith'.length, which is 5.
        QTest::newRow("reference into segment")
            << std::string("$=('$<Name>'.length)") << std::string("5") << true;
        QTest::newRow("two segments") << std::string("$=(1) and $=(2*3)") << std::string("1 and 6") << true;
        // The only closing bracket pairs with the inner opener, so the outer segment never closes
        // and the good segment inside it is left alone too. In the next row the failing segment
        // does close, and the search goes on after it.
        QTest::newRow("failed segment then good")
            << std::string("$=(1+ $=(2)") << std::string("$=(1+ $=(2)") << true;
        QTest::newRow("failed then separate good")
            << std::string("$=(nope()) $=(2)") << std::string("$=(nope()) 2") << true;
        QTest::newRow("self reference ends") << std::string("$<Self>") << std::string("$<Self>") << true;
    }

    void expand()
    {
        QFETCH(std::string, text);
        QFETCH(std::string, result);
        QFETCH(bool, finished);
        Family f;
        std::string t = text;
        QCOMPARE(zq_expand_text(f.child, t, false, nullptr), finished ? ZQErrC_okFinished : ZQErrC_okNotFinished);
        QCOMPARE(t, result);
    }

    // The limit on replacements is what ends this. Were it 3, the text would go from "g$<Grows>"
    // to "ggg$<Grows>" and stop there. Reaching the limit still counts as finished.
    void growing_self_reference_is_bounded()
    {
        Family f;
        std::string t = "$<Grows>";
        QCOMPARE(zq_expand_text(f.child, t, false, nullptr), ZQErrC_okFinished);
        QCOMPARE(t, std::string(ZQ_EXPAND_MAX_REFERENCES, 'g') + "$<Grows>");
    }

    // Two segments more than the limit are given, and just those two stay unexpanded at the end.
    // The cache holds one entry per computed segment although all have the same source text, so
    // entries go by position and not by text.
    void segments_are_bounded()
    {
        ZQDBObject o;
        std::string t;
        for (int i = 0; i < ZQ_EXPAND_MAX_SEGMENTS + 2; ++i)
            t += "$=(7)";
        ZQDBScriptCache cache;
        QCOMPARE(zq_expand_text(o, t, false, &cache), ZQErrC_okFinished);
        QCOMPARE(t, std::string(ZQ_EXPAND_MAX_SEGMENTS, '7') + "$=(7)$=(7)");
        QCOMPARE(cache.count(), ZQ_EXPAND_MAX_SEGMENTS);
    }

    // A slot holds the source of a segment first and its result second. Random numbers show
    // whether a result was reused: a script that ran again would give another number.
    void segments_use_the_slots_of_the_cache()
    {
        ZQDBObject o;
        ZQDBScriptCache cache;
        std::string first = "$=(Math.random()) $=(Math.random())";
        QCOMPARE(zq_expand_text(o, first, false, &cache), ZQErrC_okFinished);
        QCOMPARE(cache.count(), 2);
        QCOMPARE(cache.entry_at(1).first, std::string("$=(Math.random())"));
        // Both slots have the same source but keep their own result, so the joined results must
        // give the expanded text in order.
        QCOMPARE(cache.entry_at(0).second + " " + cache.entry_at(1).second, first);
        std::string again = "$=(Math.random()) $=(Math.random())";
        QCOMPARE(zq_expand_text(o, again, false, &cache), ZQErrC_okFinished);
        QCOMPARE(again, first);
        // Without a cache every segment is computed afresh.
        std::string fresh = "$=(Math.random())";
        QVERIFY(!error_is_failure(zq_expand_text(o, fresh, false, nullptr)));
        QVERIFY(fresh != cache.entry_at(0).second);
    }

    // The number is read from the leading digits, raised by one and padded with zeros to the
    // length of the old text. "12a" gives 12, then 13, then "013" for three characters, and the
    // letter is lost. A result longer than the old text is not cut: "9" becomes "10".
    void counters_data()
    {
        QTest::addColumn<std::string>("present");
        QTest::addColumn<bool>("allowCount");
        QTest::addColumn<std::string>("after");
        QTest::newRow("padded") << std::string("007") << true << std::string("008");
        QTest::newRow("more digits") << std::string("9") << true << std::string("10");
        QTest::newRow("padding kept") << std::string("0099") << true << std::string("0100");
        QTest::newRow("text after the number") << std::string("12a") << true << std::string("013");
        QTest::newRow("no counting") << std::string("007") << false << std::string("007");
    }

    void counters()
    {
        QFETCH(std::string, present);
        QFETCH(bool, allowCount);
        QFETCH(std::string, after);
        ZQDBObject o;
        ZQVariable* counter = add(o, "No", present);
        counter->set_auto(true);
        // The caller gets the value from before the count, so "007" is handed out and "008" is
        // kept for the next one.
        QCOMPARE(o.variable_text("No", ZQVarText::Up | zq_flag_if(allowCount, ZQVarText::AllowCount)), present);
        QCOMPARE(counter->value(), after);
        QVERIFY(counter->is_initialised());
    }

    void evaluation_advances_counters_only_for_initial_values()
    {
        ZQDBObject o;
        ZQVariable* counter = add(o, "No", "007");
        counter->set_auto(true);
        ZQVariable* first = add(o, "Ref", "Visit $<No>", false);
        ZQVariable* derived = add(o, "Label", "Box $<No>", false);
        derived->set_derived(true);

        // The first value takes "007" and moves the counter to "008", which is why the derived one
        // below reads "008".
        QCOMPARE(o.evaluate_variable(*first), ZQErrC_okFinished);
        QCOMPARE(first->value(), std::string("Visit 007"));
        QVERIFY(first->is_initialised());
        QCOMPARE(counter->value(), std::string("008"));

        // A derived value can be computed many times, and would use up a number each time if it
        // counted, so it reads the counter and leaves it.
        QCOMPARE(o.evaluate_variable(*derived), ZQErrC_okFinished);
        QCOMPARE(derived->value(), std::string("Box 008"));
        QCOMPARE(counter->value(), std::string("008"));

        // An initialised value that is expanded again does not count either.
        ZQVariable* given = add(o, "Given", "Again $<No>", true);
        QCOMPARE(o.evaluate_variable(*given), ZQErrC_okFinished);
        QCOMPARE(counter->value(), std::string("008"));
    }

    void evaluation_keeps_what_it_could_not_finish()
    {
        Family f;
        ZQVariable* v = add(f.child, "Letter", "$<%UName> from $<Nobody> $=(1+1)", false);
        // The partial result is stored in the variable: Name is resolved and upper-cased, while
        // the missing reference and the segment stay. As it is still uninitialised, a later
        // evaluation can go on from there.
        QCOMPARE(f.child.evaluate_variable(*v), ZQErrC_okNotFinished);
        QCOMPARE(v->value(), std::string("SMITH from $<Nobody> $=(1+1)"));
        QVERIFY(!v->is_initialised());

        // Its script segments go through the variable's own cache.
        ZQVariable* w = add(f.child, "Sum", "$=(40+2)", false);
        QCOMPARE(f.child.evaluate_variable(*w), ZQErrC_okFinished);
        QCOMPARE(w->value(), std::string("42"));
        QCOMPARE(w->script_cache().count(), 1);
        QCOMPARE(w->script_cache().entry_at(0).first, std::string("$=(40+2)"));
    }

    void values_that_are_not_current_are_computed_again()
    {
        ZQDBObject o;
        add(o, "B", "y");
        ZQVariable* a = add(o, "A", "stale", true);
        a->set_derived(true);
        // The definition differs from the stored "stale", so the text returned below shows whether
        // the value was computed from it or just read.
        a->set_spec("$<B>x");
        add(o, "Given", "$<B>!", true);
        add(o, "Loop", "$<Loop>", true);
        ZQVariable* due = add(o, "Due_Date:Alarm", "old");
        due->set_sys_value(true);

        // A copied object's variables are not current.
        Priced copy;
        // Assigning through the base class copies the plain object's variables into a Priced,
        // which the assignment of Priced itself would not accept. The copy then answers for
        // Due_Date with its own system_text.
        static_cast<ZQDBObject&>(copy) = o;
        QVERIFY(!copy.find_variable("A")->is_cached());
        // What is computed depends on the kind of variable: a derived one starts from its
        // definition, so "$<B>x" gives "yx". Given, which is not derived, expands its own value,
        // and Due_Date asks the object.
        QCOMPARE(copy.variable_text("A", ZQFlags<ZQVarText>()), std::string("yx"));
        QVERIFY(copy.find_variable("A")->is_initialised());
        QCOMPARE(copy.variable_text("Given", ZQFlags<ZQVarText>()), std::string("y!"));
        QCOMPARE(copy.variable_text("Loop", ZQFlags<ZQVarText>()), std::string("$<Loop>"));
        QCOMPARE(copy.variable_text("Due_Date:Alarm", ZQFlags<ZQVarText>()), std::string("due:Alarm"));
        // A name found nowhere comes back as its own reference, so the gap stays visible in the
        // text.
        QCOMPARE(copy.variable_text("Nobody", ZQVarText::Up), std::string("$<Nobody>"));
        // The current values are handed out as they are.
        QCOMPARE(o.variable_text("A", ZQFlags<ZQVarText>()), std::string("stale"));
    }

    void validation()
    {
        Priced o;
        add(o, "Price:Net", "12.50");
        add(o, "Name", "x");
        std::string message;
        QVERIFY(o.validate_variables(message));
        // The object has no Price:Gross variable: a value can be checked before there is anything
        // to hold it.
        QVERIFY(o.validate_variable_value("Price:Gross", "3", message));
        QCOMPARE(o.seen.back(), std::string("Price|Gross|3"));
        QVERIFY(!o.validate_variable_value("Price", "ten", message));
        QCOMPARE(message, std::string("Price must be a number."));

        // The earlier checks have logged calls and set the message, so both are emptied for the
        // count and the text below to belong to the next run alone.
        o.seen.clear();
        message.clear();
        add(o, "Price", "lots");
        add(o, "Later", "z");
        QVERIFY(!o.validate_variables(message));
        QCOMPARE(message, std::string("Price must be a number."));
        // Checking goes in variable order and stops at the first refusal: Price:Net and Name pass,
        // Price is refused, and Later is never asked about.
        QCOMPARE(o.seen.size(), size_t(3));
        QCOMPARE(o.seen[0], std::string("Price|Net|12.50"));
    }

    void copy_variables_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("includeParents");
        QTest::addColumn<std::string>("expected");
        // Target before: Full=mine, Empty="", Waiting=not initialised; the source
        // has Full, Empty, Waiting and New; its parent has Up.
        QTest::newRow("fill gaps") << false << false << std::string("Full=mine Empty=e Waiting=w New=n");
        QTest::newRow("overwrite") << true << false << std::string("Full=src Empty=e Waiting=w New=n");
        QTest::newRow("with parents") << false << true << std::string("Full=mine Empty=e Waiting=w New=n Up=u");
    }

    // Without Overwrite a target value is replaced only where it is empty or not initialised, so
    // "mine" stays while Empty and Waiting take the source's values. Variables the target lacks
    // are added after its own.
    void copy_variables()
    {
        QFETCH(bool, overwrite);
        QFETCH(bool, includeParents);
        QFETCH(std::string, expected);
        ZQDBObject top;
        add(top, "Up", "u");
        ZQDBObject source;
        source.attach(&top, "C", "m", nullptr);
        add(source, "Full", "src");
        add(source, "Empty", "e");
        add(source, "Waiting", "w");
        add(source, "New", "n");
        ZQDBObject target;
        add(target, "Full", "mine");
        add(target, "Empty", "");
        add(target, "Waiting", "old", false);
        QCOMPARE(target.copy_variables_from(source, zq_flag_if(includeParents, ZQVarCopy::Parents) |
                                                        zq_flag_if(overwrite, ZQVarCopy::Overwrite)),
                 0);
        std::string got;
        for (int i = 0; i < target.variable_count(); ++i)
            got += (i ? " " : "") + target.variable_at(i)->tag() + "=" + target.variable_at(i)->value();
        QCOMPARE(got, expected);
        // Index 2 is Waiting, added uninitialised; receiving a value has made it initialised.
        QVERIFY(target.variable_at(2)->is_initialised());
        QVERIFY(target.trigger_update_vars());
    }

    void apply_spec_data()
    {
        QTest::addColumn<bool>("serialised");
        QTest::newRow("new object") << false;
        QTest::newRow("object read from its record") << true;
    }

    // Covers each fate of a variable: Keep is unknown to the spec but has a value and stays, Empty
    // is unknown and empty and goes, Name keeps "Smith" over the default "Anon", and Greeting and
    // Note are added after them in spec order.
    void apply_spec()
    {
        QFETCH(bool, serialised);
        ZQObjectSpec spec("Person");
        spec.set_id(42, ZQDate::END_OF_TIME, false);
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Name", "Anon")), ZQErrC_ok);
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Greeting", "Dear $<Name>", ZQVarKind::Derived)), ZQErrC_ok);
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Note", "$<Nobody>")), ZQErrC_ok);

        ZQDBObject o;
        // The read comes before the variables are added, so the two rows differ in nothing but
        // whether the object came from a record.
        if (serialised)
            QCOMPARE(zq_read_object_text("{ZQDBObject\n}\n", o, 0), 0);
        add(o, "Keep", "kept value");
        add(o, "Empty", "");
        add(o, "Name", "Smith");
        QCOMPARE(o.apply_spec(spec), 0);

        std::string got;
        for (int i = 0; i < o.variable_count(); ++i)
            got += (i ? " " : "") + o.variable_at(i)->tag() + "=" + o.variable_at(i)->value();
        // A new object's Note waits for its initial value; a read one had it given empty.
        QCOMPARE(got, std::string("Keep=kept value Name=Smith Greeting=Dear Smith Note=") +
                          (serialised ? "" : "$<Nobody>"));
        QCOMPARE(o.spec_id(), 42);
        // Name was added by hand with a definition of its own; applying the spec moves it to the
        // spec's definition while its value stays.
        QVERIFY(o.find_variable("Name")->shares_definition_with(*spec.find_var_spec("Name")));
        QVERIFY(o.find_variable("Note")->shares_definition_with(*spec.find_var_spec("Note")));
        QVERIFY(!o.find_variable("Keep")->shares_definition_with(*spec.find_var_spec("Name")));
        QVERIFY(o.find_variable("Greeting")->is_initialised());
        QVERIFY(o.is_derived_variable("Greeting"));
        QCOMPARE(o.find_variable("Note")->is_initialised(), serialised);

        // Applying again changes nothing more.
        QCOMPARE(o.apply_spec(spec), 0);
        QCOMPARE(o.variable_count(), 4);
    }

    void apply_spec_refused()
    {
        ZQObjectSpec spec("Person");
        QCOMPARE(spec.add_var_spec(new ZQVarSpec("Name")), ZQErrC_ok);
        ZQObjectSpec other("Other");
        ZQErrorCapture capture;
        // The returned code is dropped because the refusal is taken from zq_caught_code. Nothing
        // may have been added by then, as the next check shows.
        QCOMPARE(zq_caught_code([&] { (void)other.apply_spec(spec); }), 300000 + ZQErrC_InvalidObjectSpec);
        QCOMPARE(other.variable_count(), 0);
        QVERIFY(capture.text().find("This object does not use object specs.") != std::string::npos);
    }

    void remove_and_derived()
    {
        ZQDBObject parent;
        ZQVariable* d = add(parent, "D", "");
        d->set_derived(true);
        ZQDBObject o;
        o.attach(&parent, "C", "m", nullptr);
        add(o, "A", "1");
        ZQVariable* own = add(o, "B", "2");
        own->set_derived(true);
        QVERIFY(o.is_derived_variable("B"));
        QVERIFY(!o.is_derived_variable("A"));
        // The parent's D is derived, but the question covers the object's own variables only. Tags
        // are also case-sensitive, so "b" does not find B.
        QVERIFY(!o.is_derived_variable("D"));
        QVERIFY(!o.is_derived_variable("b"));

        // A recognisable time set beforehand shows whether a removal touched the object. An index
        // out of range returns 0 like a success, but must leave both the variables and this time
        // alone.
        o.set_modify_time(ZQDate::END_OF_TIME);
        QCOMPARE(o.remove_variable(5), 0);
        QCOMPARE(o.remove_variable(-1), 0);
        QCOMPARE(o.variable_count(), 2);
        QVERIFY(o.modify_time() == ZQDate::END_OF_TIME);
        QCOMPARE(o.remove_variable(0), 0);
        QCOMPARE(o.variable_count(), 1);
        // Later variables move down on a removal, so B now has index 0. Indexes kept from before
        // are no longer valid.
        QCOMPARE(o.variable_at(0)->tag(), std::string("B"));
        QVERIFY(!(o.modify_time() == ZQDate::END_OF_TIME));
        QVERIFY(o.trigger_update_vars());
    }
};

// Makes a main without a GUI application. The moc file has to be included after the class because
// a Q_OBJECT class defined in a source file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TestTextExpansion)
#include "tst_textexpansion.moc"
