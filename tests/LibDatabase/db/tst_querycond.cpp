/*
 * Tests query conditions one by one: each is built directly, given a value as text, and must say
 * whether the value passes. The database argument is null except for spec conditions, which need
 * one to look up inheritance. Further tests cover the From names and qualifiers of the common base
 * class, and write conditions to text and read them back; the object read is new and is put under
 * a unique_ptr.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibDatabase/db/ZQQueryCondDate.h"
#include "LibDatabase/db/ZQQueryCondId.h"
#include "LibDatabase/db/ZQQueryCondNum.h"
#include "LibDatabase/db/ZQQueryCondRegex.h"
#include "LibDatabase/db/ZQQueryCondSpec.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Makes a spec known to the database: it gets an id from the database, is attached to it, goes
// into the "OS" container and is then entered. The test slots don't delete it. The pointer is
// returned so that the caller can add an inherited spec afterwards.
ZQObjectSpec* add_spec(ZQDatabase& db, const std::string& name)
{
    ZQObjectSpec* spec = new ZQObjectSpec(name);
    spec->set_id(db.next_unique_id(), date_now(), true);
    spec->attach(&db, "OS", "", &db);
    // The cast makes the call go through the ZQDBObject side of the database.
    static_cast<ZQDBObject&>(db).container("OS")->add(spec);
    ZQ_EXPECT_OK(db.enter_object(spec));
    return spec;
}

} // namespace

// Slots with a _data partner run once per row; the others run once. Each run builds its own
// conditions, so rows don't depend on each other.
class TestQueryCond : public QObject
{
    Q_OBJECT
private slots:
    // Equal and NotEqual compare with the minimum column, and the maximum is then unused. The
    // value is text, as a variable would deliver it.
    void numeric_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("passes");
        using C = ZQQueryCondNum;
        // Despite the name GreaterThan the bound itself passes, and LessThan below treats its
        // bound the same way.
        QTest::newRow("greater at bound") << int(C::GreaterThan) << 5.0 << 0.0 << std::string("5") << true;
        QTest::newRow("greater below") << int(C::GreaterThan) << 5.0 << 0.0 << std::string("4.9") << false;
        QTest::newRow("less at bound") << int(C::LessThan) << 0.0 << 5.0 << std::string("5") << true;
        QTest::newRow("less above") << int(C::LessThan) << 0.0 << 5.0 << std::string("5.0001") << false;
        // A missing variable arrives as an empty text and counts as 0, which is below 5.
        QTest::newRow("less, missing variable reads 0") << int(C::LessThan) << 0.0 << 5.0 << std::string() << true;
        QTest::newRow("greater, no leading number") << int(C::GreaterThan) << 1.0 << 0.0 << std::string("abc")
                                                    << false;
        QTest::newRow("12abc reads 12") << int(C::Equal) << 12.0 << 0.0 << std::string("12abc") << true;
        // Reading skips the blanks, takes the sign, the digits and the exponent e0, and stops at
        // x, giving -2.5.
        QTest::newRow("blanks and sign") << int(C::Equal) << -2.5 << 0.0 << std::string("  -2.5e0x") << true;
        // At a difference of exactly epsilon, Equal passes, and so does NotEqual in the next row.
        // The two are not opposites at that one point.
        QTest::newRow("equal at epsilon") << int(C::Equal) << 0.0 << 0.0 << std::string("1e-10") << true;
        QTest::newRow("not equal at epsilon") << int(C::NotEqual) << 0.0 << 0.0 << std::string("1e-10") << true;
        QTest::newRow("equal off") << int(C::Equal) << 0.0 << 0.0 << std::string("0.001") << false;
        QTest::newRow("not equal same") << int(C::NotEqual) << 3.0 << 0.0 << std::string("3") << false;
        QTest::newRow("between inside") << int(C::Between) << 1.0 << 3.0 << std::string("2") << true;
        QTest::newRow("between above") << int(C::Between) << 1.0 << 3.0 << std::string("3.5") << false;
        QTest::newRow("between below") << int(C::Between) << 1.0 << 3.0 << std::string("0.5") << false;
        // No number lies above 100 and below -100, so a pass shows that the bounds are not looked
        // at for a type that isn't known.
        QTest::newRow("type 0 passes") << 0 << 100.0 << -100.0 << std::string("7") << true;
        QTest::newRow("unknown type passes") << 9 << 100.0 << -100.0 << std::string("7") << true;
        // Comparisons with NaN are false, so a test written as value >= 5 would refuse it. The
        // verdict has to come from ruling out values that are too small, and the rows for Equal
        // and Between need the same form.
        QTest::newRow("nan passes greater") << int(C::GreaterThan) << 5.0 << 0.0 << std::string("nan") << true;
        QTest::newRow("nan passes equal") << int(C::Equal) << 5.0 << 0.0 << std::string("NAN") << true;
        QTest::newRow("nan passes between") << int(C::Between) << 1.0 << 3.0 << std::string("nan") << true;
        // Hexadecimal is read as well: 0x1A is 16 + 10 = 26.
        QTest::newRow("hex as atof") << int(C::Equal) << 26.0 << 0.0 << std::string("0x1A") << true;
    }
    void numeric()
    {
        QFETCH(int, type);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(std::string, value);
        QFETCH(bool, passes);
        ZQQueryCondNum cond("e", "Cost", "", type, minimum, maximum);
        // The epsilon rows above are built on this default and have to change along with it.
        QCOMPARE(cond.epsilon(), 1e-10);
        QCOMPARE(cond.test(value, nullptr), passes);
        // The reading does not follow the desktop locale.
        setlocale(LC_ALL, "de_DE.UTF-8");
        // German writes a decimal comma, so a reader bound to the locale would stop at the point:
        // 5.0001 would become 5 and pass as less than 5. The result is stored first and compared
        // after the locale is set back, because a failing QCOMPARE leaves the slot at once. If the
        // locale is not installed, setlocale changes nothing.
        const bool underGerman = cond.test(value, nullptr);
        setlocale(LC_ALL, "C.UTF-8");
        QCOMPARE(underGerman, passes);
    }

    void regex_data()
    {
        QTest::addColumn<std::string>("pattern");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("passes");
        // The pattern has to cover the whole value, so a match at the end of xabc is not enough.
        QTest::newRow("whole text only") << std::string("abc") << std::string("xabc") << false;
        QTest::newRow("case ignored") << std::string("abc") << std::string("ABC") << true;
        // The pattern must be anchored as a group. With anchors simply added in front and behind,
        // ^a|bc$ would accept abc for its first letter.
        QTest::newRow("alternation anchored") << std::string("a|bc") << std::string("abc") << false;
        QTest::newRow("alternation whole") << std::string("a|bc") << std::string("BC") << true;
        QTest::newRow("empty value, plain pattern") << std::string("abc") << std::string() << false;
        QTest::newRow("empty value, optional pattern") << std::string(".*") << std::string() << true;
        // The two texts differ in the bytes of the umlaut, so ignoring case must work on UTF-8
        // characters and not on single bytes.
        QTest::newRow("utf8 case") << std::string("\xc3\xa4pfel") << std::string("\xc3\x84PFEL") << true;
        // The dot also matches line ends; otherwise .* could not get from the first line to the
        // second, nor over the last line end.
        QTest::newRow("dot over a line end") << std::string(".*plan.*") << std::string("first line\nthe plan\n")
                                             << true;
        // A pattern that doesn't compile makes the condition fail. It is not compared as plain
        // text, or the equal value would pass.
        QTest::newRow("bad pattern") << std::string("(abc") << std::string("(abc") << false;
        // One character over the limit fails although the value is identical; the next row shows
        // that the limit itself is still allowed.
        QTest::newRow("over the length cap") << std::string(ZQQueryCondRegex::MaxPatternLength + 1, 'a')
                                             << std::string(ZQQueryCondRegex::MaxPatternLength + 1, 'a') << false;
        QTest::newRow("at the length cap") << std::string(ZQQueryCondRegex::MaxPatternLength, 'a')
                                           << std::string(ZQQueryCondRegex::MaxPatternLength, 'A') << true;
    }
    void regex()
    {
        QFETCH(std::string, pattern);
        QFETCH(std::string, value);
        QFETCH(bool, passes);
        ZQQueryCondRegex cond("e", "*", pattern, "");
        QCOMPARE(cond.test(value, nullptr), passes);
        // Again, with the pattern the first test compiled.
        QCOMPARE(cond.test(value, nullptr), passes);
    }

    // A condition given another pattern tests that one, not the one it
    // compiled before; a copy tests its own.
    void regex_pattern_changed_after_a_test()
    {
        // The test that follows makes the condition compile and keep a.*, which the assignment
        // must then replace. With the old pattern still in use, abc would pass and bcd would fail.
        ZQQueryCondRegex cond("e", "*", "a.*", "");
        QVERIFY(cond.test("abc", nullptr));
        cond = ZQQueryCondRegex("e", "*", "b.*", "");
        QVERIFY(!cond.test("abc", nullptr));
        QVERIFY(cond.test("bcd", nullptr));
        ZQQueryCondRegex copy(cond);
        QVERIFY(copy.test("bcd", nullptr));
        QVERIFY(!copy.test("abc", nullptr));
    }

    void regex_hostile_pattern_ends()
    {
        // Exponential backtracking under a plain engine (2^40 paths, a run
        // that would not end in the test's time); here it must give up.
        const std::string value = std::string(40, 'a') + "!";
        // The value has no b or c for these patterns to end on, so false is right whether the
        // engine finishes or gives up. What the slot really checks is that the calls return.
        QVERIFY(!ZQQueryCondRegex("e", "x", "(a|aa)+(b|a+)+c", "").test(value, nullptr));
        QVERIFY(!ZQQueryCondRegex("e", "x", "((a+)+)+b", "").test(value, nullptr));
    }

    // The rows use the specs set up in spec(): Task and Note stand alone, Job inherits Task, and
    // SubJob inherits Job. Ghost is not in the database.
    void spec_data()
    {
        QTest::addColumn<std::string>("condSpec");
        QTest::addColumn<std::string>("qualifiers");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("passes");
        QTest::newRow("same spec") << std::string("Task") << std::string() << std::string("Task") << true;
        QTest::newRow("inherits") << std::string("Task") << std::string() << std::string("Job") << true;
        // Only the specs that the value's spec names itself are looked at. SubJob names Job, and
        // that Job names Task is not followed.
        QTest::newRow("two levels is too deep") << std::string("Task") << std::string() << std::string("SubJob")
                                                << false;
        QTest::newRow("unrelated") << std::string("Task") << std::string() << std::string("Note") << false;
        QTest::newRow("unknown value spec") << std::string("Task") << std::string() << std::string("Ghost") << false;
        // Equal names are not enough here, because the spec must exist. With Exact, further below,
        // the same pair passes, since then just the names are compared.
        QTest::newRow("unknown cond spec") << std::string("Ghost") << std::string() << std::string("Ghost") << false;
        QTest::newRow("exact own") << std::string("Task") << std::string("Exact=1") << std::string("Task") << true;
        // Any text after the '=' turns exact matching on, so Exact=0 does so too.
        QTest::newRow("exact excludes heir") << std::string("Task") << std::string("Exact=0") << std::string("Job")
                                             << false;
        QTest::newRow("exact is case sensitive") << std::string("Task") << std::string("Exact=yes")
                                                 << std::string("task") << false;
        QTest::newRow("exact needs no spec") << std::string("Ghost") << std::string("Exact=1")
                                             << std::string("Ghost") << true;
        // An empty value leaves exact matching off, and Job passes by inheritance. In the next row
        // Exact has no '=' and is not even kept as a qualifier.
        QTest::newRow("empty exact is not exact") << std::string("Task") << std::string("Exact=")
                                                  << std::string("Job") << true;
        QTest::newRow("exact without = is dropped") << std::string("Task") << std::string("Exact")
                                                    << std::string("Job") << true;
    }
    void spec()
    {
        QFETCH(std::string, condSpec);
        QFETCH(std::string, qualifiers);
        QFETCH(std::string, value);
        QFETCH(bool, passes);
        ZQDatabase db;
        add_spec(db, "Task");
        add_spec(db, "Note");
        // Inheritance is given by name and added after the spec has been entered in the database.
        add_spec(db, "Job")->add_inherit("Task");
        add_spec(db, "SubJob")->add_inherit("Job");
        // The constructor takes no field, because the condition always tests ObjectSpec.
        ZQQueryCondSpec cond("e", condSpec, qualifiers);
        QCOMPARE(cond.field(), std::string("ObjectSpec"));
        QCOMPARE(cond.test(value, &db), passes);
    }

    void date_id_text_data()
    {
        QTest::addColumn<int>("kind"); // 0 MinDate, 1 MaxDate, 2 id, 3 text
        QTest::addColumn<std::string>("bound");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("passes");
        // Both date bounds include the day itself, as this row and the next show.
        QTest::newRow("min equal") << 0 << std::string("2026-03-01") << std::string("2026-03-01") << true;
        QTest::newRow("max equal") << 1 << std::string("2026-03-01") << std::string("2026-03-01") << true;
        QTest::newRow("min later") << 0 << std::string("2026-03-01") << std::string("2026-03-02") << true;
        QTest::newRow("min earlier") << 0 << std::string("2026-03-01") << std::string("2026-02-28") << false;
        QTest::newRow("max later") << 1 << std::string("2026-03-01") << std::string("2026-03-02") << false;
        // A missing date fails, unlike a missing number, which counts as 0. An unreadable value or
        // bound fails too.
        QTest::newRow("date missing variable") << 1 << std::string("2026-03-01") << std::string() << false;
        QTest::newRow("date unreadable") << 1 << std::string("2026-03-01") << std::string("soon-ish?") << false;
        QTest::newRow("bound unreadable") << 1 << std::string("soon-ish?") << std::string("2026-03-01") << false;
        // An id of -1 accepts any value, even one that is not a number.
        QTest::newRow("id any") << 2 << std::string("-1") << std::string("xyz") << true;
        QTest::newRow("id equal") << 2 << std::string("42") << std::string(" 42 tail") << true;
        QTest::newRow("id other") << 2 << std::string("42") << std::string("43") << false;
        // A text without a number reads as 0, so an id condition for 0 accepts it.
        QTest::newRow("id none reads 0") << 2 << std::string("0") << std::string("x") << true;
        // Text is compared exactly: case counts, and so does a blank at the end.
        QTest::newRow("text equal") << 3 << std::string("abc") << std::string("abc") << true;
        QTest::newRow("text case") << 3 << std::string("abc") << std::string("ABC") << false;
        QTest::newRow("text trailing blank") << 3 << std::string("abc") << std::string("abc ") << false;
    }
    void date_id_text()
    {
        QFETCH(int, kind);
        QFETCH(std::string, bound);
        QFETCH(std::string, value);
        QFETCH(bool, passes);
        std::unique_ptr<ZQQueryCond> cond;
        // Kinds 0 and 1 share a class, and the comparison with 0 supplies its minimum flag. For
        // kind 2 the bound goes through std::stoi, which throws if the row holds no number.
        if (kind < 2)
            cond.reset(new ZQQueryCondDate("e", "Due", bound, kind == 0, ""));
        else if (kind == 2)
            cond.reset(new ZQQueryCondId("e", std::stoi(bound), ""));
        else
            cond.reset(new ZQQueryCondText("e", "Name", bound, ""));
        QCOMPARE(cond->test(value, nullptr), passes);
        if (kind == 2)
            QCOMPARE(cond->field(), std::string("ID"));
    }

    void from_and_qualifiers_data()
    {
        QTest::addColumn<std::string>("from");
        QTest::addColumn<std::string>("qualifiers");
        QTest::addColumn<std::string>("fromText");
        QTest::addColumn<int>("fromCount");
        QTest::addColumn<std::string>("qualifierText");
        QTest::newRow("two names") << std::string("e+Notes") << std::string("A=1,B=2") << std::string("e+Notes") << 2
                                   << std::string("A=1,B=2");
        // An empty From gives no names at all, not one empty name.
        QTest::newRow("none") << std::string() << std::string() << std::string() << 0 << std::string();
        // The second A removes the first and goes to the end, so A=1,B=2,A=3 becomes B=2,A=3.
        QTest::newRow("duplicate keeps last at end") << std::string("DB") << std::string("A=1,B=2,A=3")
                                                     << std::string("DB") << 1 << std::string("B=2,A=3");
        // "Exact" has no '=' and "=x" has no key, so both are dropped. The third piece is split at
        // its first '=', giving key C and value a=b.
        QTest::newRow("pieces without key") << std::string("e") << std::string("Exact,=x,C=a=b")
                                            << std::string("e") << 1 << std::string("C=a=b");
        // The list is cut at each comma first. That leaves Title=a, b and End=c, and the b is
        // dropped for want of an '='.
        QTest::newRow("comma cuts a value") << std::string("e") << std::string("Title=a,b,End=c")
                                            << std::string("e") << 1 << std::string("Title=a,End=c");
    }
    void from_and_qualifiers()
    {
        QFETCH(std::string, from);
        QFETCH(std::string, qualifiers);
        QFETCH(std::string, fromText);
        QFETCH(int, fromCount);
        QFETCH(std::string, qualifierText);
        ZQQueryCondText cond(from, "Name", "x", qualifiers);
        QCOMPARE(cond.from_text(), fromText);
        QCOMPARE(cond.from_count(), fromCount);
        // An index just past the end, or below 0, gives an empty text instead of failing.
        QCOMPARE(cond.from_at(fromCount), std::string());
        QCOMPARE(cond.from_at(-1), std::string());
        QCOMPARE(cond.qualifier_text(), qualifierText);

        // The stored form keeps the same entries in the same order.
        std::string text;
        QCOMPARE(zq_object_to_text(cond, text, 0), 0);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owner(read);
        // The cast shows that the class is stored with the object and restored, not just its
        // members.
        ZQQueryCondText* back = dynamic_cast<ZQQueryCondText*>(read);
        QVERIFY(back);
        QCOMPARE(back->from_text(), fromText);
        QCOMPARE(back->qualifier_text(), qualifierText);
        QCOMPARE(back->text(), std::string("x"));
        QCOMPARE(back->field(), std::string("Name"));
    }

    void duplicate_key_everywhere()
    {
        ZQQueryCond cond("e", "f", "Start=a,End=b");
        // A key added later replaces the first one, just as a repeat within the constructor's text
        // does, and the order changes with it: End=b now comes first.
        cond.add_qualifier("Start=c");
        QCOMPARE(cond.qualifier_value("Start"), std::string("c"));
        QCOMPARE(cond.qualifier_text(), std::string("End=b,Start=c"));
        std::string text;
        QCOMPARE(zq_object_to_text(cond, text, 0), 0);
        QVERIFY(text.find("qualifier") != std::string::npos);
        QVERIFY(text.find("Start=a") == std::string::npos);
        QVERIFY(text.find("End=b") < text.find("Start=c"));
        // A stored list that repeats a key reads back to its last value.
        ZQQueryCond copy(cond);
        QCOMPARE(copy.qualifier_text(), cond.qualifier_text());
        cond.add_qualifier("End=z");
        QCOMPARE(copy.qualifier_value("End"), std::string("b")); // a deep copy
    }

    void from_names_bind_without_case_data()
    {
        QTest::addColumn<std::string>("from");
        QTest::addColumn<std::string>("tag");
        QTest::addColumn<bool>("matches");
        QTest::newRow("DB") << std::string("DB") << std::string("DB") << true;
        QTest::newRow("db") << std::string("db") << std::string("DB") << true;
        QTest::newRow("upper tag") << std::string("no") << std::string("NO") << true;
        QTest::newRow("other tag") << std::string("e") << std::string("a") << false;
        QTest::newRow("prefix only") << std::string("D") << std::string("DB") << false;
    }
    // The added "+x" makes a list of two names, so index 0 is the name from the row and index 2
    // lies past the end. Names are matched whole and without regard to case, but kept as written.
    void from_names_bind_without_case()
    {
        QFETCH(std::string, from);
        QFETCH(std::string, tag);
        QFETCH(bool, matches);
        ZQQueryCond cond(from + "+x", "f", "");
        QCOMPARE(cond.from_at(0), from); // kept as written
        QCOMPARE(cond.from_matches(0, tag), matches);
        QVERIFY(!cond.from_matches(2, tag));
    }

    void stored_kinds_round_trip()
    {
        ZQQueryCondNum num("e+b", "Cost", "Q=1", ZQQueryCondNum::Between, 1.5, 7.25);
        std::string text;
        QCOMPARE(zq_object_to_text(num, text, 0), 0);
        QVERIFY(text.find("ZQQueryCond+object") != std::string::npos);
        // The members of the derived class are written before those of the base class.
        QVERIFY(text.find("conditionType") < text.find("ZQQueryCond+field"));
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owner(read);
        auto* back = dynamic_cast<ZQQueryCondNum*>(read);
        QVERIFY(back);
        QCOMPARE(back->condition_type(), int(ZQQueryCondNum::Between));
        QCOMPARE(back->minimum(), 1.5);
        QCOMPARE(back->maximum(), 7.25);
        QCOMPARE(back->from_text(), std::string("e+b"));
        QCOMPARE(back->qualifier_value("Q"), std::string("1"));

        ZQQueryCondDate date("e", "Due", "2026-03-01", true, "");
        QCOMPARE(zq_object_to_text(date, text, 0), 0);
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // Frees the number condition read earlier, so back must not be used from here on.
        owner.reset(read);
        auto* backDate = dynamic_cast<ZQQueryCondDate*>(read);
        QVERIFY(backDate);
        QVERIFY(backDate->is_min());
        QCOMPARE(backDate->date(), date.date());
        QVERIFY(backDate->test("2026-03-01", nullptr));
    }

    void create_functions()
    {
        ZQObject* out = nullptr;
        // With no source object, create makes a default one. Its id is -1, the value that accepts
        // anything when tested.
        QCOMPARE(ZQQueryCondId::create(&out, nullptr), 0);
        std::unique_ptr<ZQObject> owner(out);
        auto* id = dynamic_cast<ZQQueryCondId*>(out);
        QVERIFY(id);
        QCOMPARE(id->field(), std::string("ID"));
        QCOMPARE(id->id(), -1);
        QCOMPARE(ZQQueryCondSpec::create(&out, nullptr), 0);
        // The create call above put a new object into out while owner still held the first, so
        // nothing was lost; this frees the first and takes over the second.
        owner.reset(out);
        QCOMPARE(static_cast<ZQQueryCond*>(out)->field(), std::string("ObjectSpec"));

        ZQQueryCondText text("e", "f", "t", "");
        ZQErrorCapture capture;
        // The source given is a text condition, which can't be copied into a number condition. The
        // code is caught around the call, and the captured message must name the class that was
        // wanted.
        const int code = zq_caught_code([&] { ZQQueryCondNum::create(&out, &text); });
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQQueryCondNum failed.") != std::string::npos);
    }
};

// The .moc file included below holds the code generated for Q_OBJECT. It has to come after the
// class, which it refers to in full.
QTEST_GUILESS_MAIN(TestQueryCond)
#include "tst_querycond.moc"
