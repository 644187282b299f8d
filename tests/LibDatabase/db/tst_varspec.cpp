/*
 * Checks how ZQVarSpec objects hold, share, compare, store and print a variable's definition, and
 * how two helpers read constraint words and split names at a colon. Several objects can refer to
 * one counted definition record, and the tests separate what writes through that record (setters,
 * assignment) from what makes a record of its own (the copy constructor). A slot ending in _data
 * feeds its rows to the test of the same name without that ending. Each test builds its own
 * objects, so none depends on another having run.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

class TestVarSpec : public QObject
{
    Q_OBJECT
private slots:
    void derived_and_prompt_exclude()
    {
        // Given both flags, the constructor keeps prompt and drops derived. The setters follow
        // another rule: the flag switched on last pushes out the other.
        ZQVarSpec both("x", "", ZQVarKind::Derived | ZQVarKind::Prompt);
        QVERIFY(both.is_prompt());
        QVERIFY(!both.is_derived());
        ZQVarSpec p("x", "", ZQVarKind::Prompt);
        // Switching off a flag must not touch its partner; only switching one on clears the other.
        p.set_derived(false);
        QVERIFY(p.is_prompt());
        p.set_derived(true);
        QVERIFY(p.is_derived());
        QVERIFY(!p.is_prompt());
        p.set_prompt(false);
        QVERIFY(p.is_derived());
        p.set_prompt(true);
        QVERIFY(!p.is_derived());
    }

    void constraint_names_data()
    {
        QTest::addColumn<std::string>("word");
        QTest::addColumn<int>("letter");
        QTest::newRow("INT") << std::string("INT") << int('i');
        QTest::newRow("int") << std::string("int") << int('i');
        // The letter is not always the initial: d belongs to date, so Duration gives u, and URL
        // gives w.
        QTest::newRow("Duration") << std::string("Duration") << int('u');
        QTest::newRow("none") << std::string("none") << int('n');
        QTest::newRow("bool") << std::string("bool") << int('b');
        QTest::newRow("float") << std::string("Float") << int('f');
        QTest::newRow("date") << std::string("date") << int('d');
        QTest::newRow("location") << std::string("location") << int('l');
        QTest::newRow("url") << std::string("URL") << int('w');
        QTest::newRow("path") << std::string("path") << int('p');
        QTest::newRow("choice") << std::string("choice") << int('c');
        QTest::newRow("reference") << std::string("Reference") << int('r');
        // Case is ignored, but the whole word must match: a longer word, an empty one and one with
        // a leading blank all give -1.
        QTest::newRow("integer") << std::string("integer") << -1;
        QTest::newRow("empty") << std::string() << -1;
        QTest::newRow("blank padded") << std::string(" int") << -1;
    }

    void constraint_names()
    {
        QFETCH(std::string, word);
        QFETCH(int, letter);
        QCOMPARE(constraint_from_name(word), letter);
    }

    void split_names_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("split");
        QTest::addColumn<std::string>("variable");
        QTest::addColumn<std::string>("assoc");
        QTest::newRow("two") << std::string("Due_Date:Alarm") << true << std::string("Due_Date") << std::string("Alarm");
        // Only the first colon splits; later ones stay in the second part, so "a:b:c" gives "a"
        // and "b:c".
        QTest::newRow("three") << std::string("a:b:c") << true << std::string("a") << std::string("b:c");
        QTest::newRow("leading") << std::string(":x") << true << std::string() << std::string("x");
        QTest::newRow("plain") << std::string("Plain") << false << std::string("keep") << std::string("keep too");
    }

    void split_names()
    {
        QFETCH(std::string, name);
        QFETCH(bool, split);
        QFETCH(std::string, variable);
        QFETCH(std::string, assoc);
        // Filled beforehand to show that a name without a colon returns false and leaves both
        // outputs as they were.
        std::string v = "keep", a = "keep too";
        QCOMPARE(split_assoc_name(name, v, a), split);
        QCOMPARE(v, variable);
        QCOMPARE(a, assoc);
    }

    void shared_definition_outlives_owner()
    {
        ZQVarSpec spec("Due", "today");
        {
            ZQVarSpec user("Own", "x");
            // Sharing gives up the definition user was built with ("Own") and joins spec's record,
            // so the count is 2 and a setter called on either object shows in both.
            user.share_definition(spec);
            QCOMPARE(spec.reference_count(), 2);
            QCOMPARE(user.tag(), std::string("Due"));
            user.set_spec("tomorrow");
            QCOMPARE(spec.spec(), std::string("tomorrow"));
            spec.set_private(true);
            QVERIFY(user.is_private());
        }
        // The end of the block destroyed user, which only lowers the count; what it changed lives
        // in the shared record and stays.
        QCOMPARE(spec.reference_count(), 1);
        QCOMPARE(spec.tag(), std::string("Due"));
        QCOMPARE(spec.spec(), std::string("tomorrow"));

        // The owner goes first; the sharer keeps the record.
        std::unique_ptr<ZQVarSpec> owner(new ZQVarSpec("A", "1"));
        ZQVarSpec sharer;
        sharer.share_definition(*owner);
        owner.reset();
        QCOMPARE(sharer.tag(), std::string("A"));
        QCOMPARE(sharer.reference_count(), 1);
    }

    void assignment_and_copies()
    {
        ZQVarSpec spec("A", "1");
        ZQVarSpec sharer;
        sharer.share_definition(spec);
        ZQVarSpec source("B", "2", ZQVarKind::Derived);
        // Assignment writes into the record that sharer already refers to instead of leaving it.
        // So spec turns into "B" as well, and the count remains 2.
        sharer = source;
        QCOMPARE(spec.tag(), std::string("B"));
        QVERIFY(spec.is_derived());
        QCOMPARE(spec.reference_count(), 2);
        // Source and target are the same record here, so the assignment must not lose the
        // contents.
        sharer = sharer;
        QCOMPARE(spec.tag(), std::string("B"));

        // Unlike assignment, copy construction makes a separate record with a count of 1; the
        // later change of spec therefore leaves the copy at "2".
        ZQVarSpec copy(spec);
        QCOMPARE(copy.reference_count(), 1);
        spec.set_spec("changed");
        QCOMPARE(copy.spec(), std::string("2"));
        QVERIFY(!copy.shares_definition_with(spec));
    }

    void equality()
    {
        ZQVarSpec a("A", "1", ZQFlags<ZQVarKind>(), 'c', "x,y");
        ZQVarSpec b(a);
        // Raises the count of a's record to 2 while b's stays 1, to show that equality compares
        // contents and not counts.
        ZQVarSpec holder;
        holder.share_definition(a);
        QVERIFY(a.equals(b)); // counts differ
        // One field is changed at a time and put back before the next, so each inequality comes
        // from that field alone.
        b.set_auto(true);
        QVERIFY(!a.equals(b));
        b.set_auto(false);
        b.set_private(true);
        QVERIFY(!a.equals(b));
        b.set_private(false);
        b.set_constraint_param("x");
        QVERIFY(!a.equals(b));
    }

    void has_definition()
    {
        // A definition is lacking only when all of this holds: SysValue is set, the text is empty,
        // and neither prompt nor derived is set. Each line below breaks one of these conditions.
        ZQVarSpec bare("S", "", ZQVarKind::SysValue);
        QVERIFY(!bare.has_definition());
        QVERIFY(ZQVarSpec("S", "", ZQVarKind::Prompt | ZQVarKind::SysValue).has_definition());
        QVERIFY(ZQVarSpec("S", "", ZQVarKind::Derived | ZQVarKind::SysValue).has_definition());
        QVERIFY(ZQVarSpec("S", "v", ZQVarKind::SysValue).has_definition());
        QVERIFY(ZQVarSpec("S").has_definition());
    }

    void stored_form()
    {
        ZQVarSpec def;
        std::string text;
        QCOMPARE(zq_object_to_text(def, text, 0), 0);
        // Pins the tags, their order and the defaults of the stored text. The 110 is the character
        // code of 'n', the letter for "none", so the constraint is stored as a number.
        QCOMPARE(text, std::string("{ZQVarSpec\n!t!\n!s!\n!d!0\n!p!0\n!a!0\n!y!0\n!i!0\n!c!110\n!r!\n}\n"));

        // The line break and the backslash would damage a line-based format if they were not
        // escaped, so both must survive the round trip.
        ZQVarSpec full("Due_Date:Alarm", "two\nlines \\ here",
                       ZQVarKind::Derived | ZQVarKind::SysValue | ZQVarKind::Auto | ZQVarKind::Private, 'c', "a,b");
        QCOMPARE(zq_object_to_text(full, text, 0), 0);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // Takes ownership before the checks, because a failing QVERIFY returns from the slot at
        // once and would leak the object.
        std::unique_ptr<ZQObject> owned(read);
        ZQVarSpec* back = dynamic_cast<ZQVarSpec*>(read);
        QVERIFY(back);
        QVERIFY(back->equals(full));
        QCOMPARE(back->spec(), std::string("two\nlines \\ here"));
        QCOMPARE(back->reference_count(), 1);
    }

    void create_function()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQVarSpec::create(&made, nullptr), 0);
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(dynamic_cast<ZQVarSpec*>(made)->equals(ZQVarSpec()));
        ZQErrorCapture capture;
        // A plain ZQObject cannot be cast to ZQVarSpec, so copying from it must end in the cast
        // error and leave the output pointer null.
        ZQObject other;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQVarSpec::create(&none, &other); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!none);
    }

    void dump_labels()
    {
        std::ostringstream s;
        ZQVarSpec("T", "v").dump(s, 0);
        const std::string d = s.str();
        QVERIFY(d.find("ZQVarSpec") == 0);
        QVERIFY(d.find("referenceCount") != std::string::npos);
        QVERIFY(d.find("constraintParam") != std::string::npos);
        QVERIFY(d.find("Base Class") != std::string::npos);
        QVERIFY(d.find("isAuto") == std::string::npos);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVarSpec)
#include "tst_varspec.moc"
