/*
 * Checks the text form of stored objects: which entries are written, in what order, and what
 * reading makes of them. A test typically builds an object, turns it into text through record()
 * and reads that back, or starts from hand-written text and looks at the object and its rewritten
 * record. A small subclass with its own entry prefix takes the same path, so prefixes, class names
 * and variables a class keeps for itself are covered too. Broken lines and blocks of the wrong
 * class must end in an error code. The one test that pins the clock relies on cleanup() to release
 * it.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Expected records build their dates with the same stream operator, so the tests compare which
// date is written without fixing how a date looks.
std::string date_text(const ZQDate& d)
{
    std::ostringstream s;
    s << d;
    return s.str();
}

// A failed write comes back as ordinary text, so the comparison in the calling test fails and
// shows it instead of comparing a half-written record.
std::string record(const ZQObject& o)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, 0)))
        return "write failed";
    return text;
}

// A stored class that writes the base entries under the prefix "DB" and
// keeps one variable, "Owner", itself.
class Prefixed : public ZQDBObject
{
public:
    // Both constructors register, the copying one included: while the base constructor runs, a
    // virtual call cannot reach this override, so the base cannot do it for the subclass.
    Prefixed() { Prefixed::register_class(); }
    Prefixed(const Prefixed& o) : ZQDBObject(o) { Prefixed::register_class(); }
    void register_class() override { ZQObject::register_class("TestPrefixed", &Prefixed::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<Prefixed>(out, source, "TestPrefixed");
    }
    // The caller's prefix is ignored and "DB" is passed down instead, so an id of 7 is written as
    // "!DB+I!7" where a plain ZQDBObject writes "!I!7".
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string&, int flags) override
    {
        return ZQDBObject::serialise(in, out, "DB", flags);
    }
    // The base class leaves such a variable out of the record. "Owner" gets no line even while it
    // waits for its value, whereas "Name" in the same state does; see the last rows of
    // variable_lines_data().
    bool is_system_variable(const std::string& name) const override { return name == "Owner"; }
};

// Registers the class while the program starts. read_cases() reads a "{TestPrefixed" record before
// any test has constructed a Prefixed, so registration in the constructors alone would come too
// late for it.
struct RegisterPrefixed {
    RegisterPrefixed() { zq_register_class("TestPrefixed", &Prefixed::create); }
} g_registerPrefixed;

// The two moments must differ: a modify time equal to the creation time gets no "!MT!" line, and
// entries_in_order() expects one.
const ZQDate kCreated(2024, 2, 9, 8, 30, 0, 0, 0);
const ZQDate kModified(2024, 3, 1, 10, 0, 0, 0, 0);

} // namespace

// The clock is optional because a single test pins it; the others run with it empty.
class TestDBRecord : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;

private slots:
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and returned early, so a pinned clock cannot leak into the next row.
    void cleanup() { m_clock.reset(); }

    // END_OF_TIME is the modify time of an object that was never changed. It counts as a default,
    // so no "!MT!" line may appear for it.
    void default_object_writes_nothing()
    {
        ZQDBObject o;
        QCOMPARE(record(o), std::string("{ZQDBObject\n}\n"));
        QVERIFY(o.modify_time() == ZQDate::END_OF_TIME);
    }

    // Every entry in its order, each only when it differs from its default.
    void entries_in_order()
    {
        // Declared before the object that is attached to it, so it is destroyed after it. Its id,
        // 3, is what the "!P!" entry holds.
        ZQDBObject parent;
        parent.set_id(3, kCreated, true);
        ZQDBObject o;
        // The first call, with true, also fixes the creation id; the second, with false, changes
        // the current id alone. That leaves id 5 with creation id 2, and because they differ the
        // record has a "!CI!2" line.
        o.set_id(2, kCreated, true);
        o.set_id(5, kCreated, false);
        o.set_state('D');
        o.attach(&parent, "e", "task", nullptr);
        // Links keep the order in which they were added, not the order of their ids: 12 is written
        // before 4.
        o.add_link(12, "Parent");
        o.add_link(4, "Dep");
        o.set_spec_id(9);
        ZQ_EXPECT_OK(o.add_variable(new ZQVariable("Price", "12.50", true)));
        o.set_modify_time(kModified);
        const std::string expected = "{ZQDBObject\n"
                                     "!I!5\n"
                                     "!S!D\n"
                                     "!P!3\n"
                                     "!C!e\n"
                                     "!M!task\n"
                                     "!L!Parent:12:\n"
                                     "!L!Dep:4:\n"
                                     "!O!9\n"
                                     "!V!Price#1 12.50\n"
                                     "!CT!" + date_text(kCreated) + "\n"
                                     "!CI!2\n"
                                     "!MT!" + date_text(kModified) + "\n"
                                     "}\n";
        QCOMPARE(record(o), expected);

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(expected, read, 0), 0);
        // Takes ownership at once, because a failing check below returns from the function and
        // would otherwise leak the object.
        std::unique_ptr<ZQObject> owned(read);
        ZQDBObject* back = dynamic_cast<ZQDBObject*>(read);
        QVERIFY(back);
        QCOMPARE(back->id(), 5);
        QCOMPARE(back->state(), 'D');
        // The text holds just the number 3 and no parent object, so the parent id must survive
        // without a parent to point at.
        QCOMPARE(back->parent_id(), 3);
        QCOMPARE(back->spec_id(), 9);
        QCOMPARE(back->create_id(), 2);
        QVERIFY(back->create_time() == kCreated);
        QVERIFY(back->modify_time() == kModified);
        QVERIFY(back->links() == o.links());
        QVERIFY(*back == o);
        QCOMPARE(back->entry_count(), 0); // every entry claimed
        QCOMPARE(record(*back), expected);
    }

    // Leaving the line out must lose nothing: the reader has to fill in the creation time, or an
    // object would come back with the END_OF_TIME default instead of its real time.
    void modify_time_only_when_it_differs()
    {
        ZQDBObject o;
        o.set_id(1, kCreated, true);
        o.set_modify_time(kCreated);
        const std::string text = record(o);
        QVERIFY(text.find("!MT!") == std::string::npos);
        QVERIFY(text.find("!CT!") != std::string::npos);
        ZQDBObject back;
        QCOMPARE(zq_read_object_text(text, back, 0), 0);
        QVERIFY(back.modify_time() == kCreated); // taken from the creation time
    }

    // Records as older files and other classes hold them.
    void read_cases_data()
    {
        // The rows wrap their literals in std::string because Qt Test stores a bare literal as a
        // QString, which would not match the column's type.
        QTest::addColumn<std::string>("className");
        QTest::addColumn<std::string>("entries");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("parentId");
        QTest::addColumn<char>("state");
        QTest::addColumn<std::string>("rewritten");
        // An object cannot be its own parent: parent 5 on object 5 is dropped to -1 and is gone
        // from the rewritten record.
        QTest::newRow("own parent") << std::string("ZQDBObject") << std::string("!I!5\n!P!5\n") << 5 << -1 << 'N'
                                    << std::string("!I!5\n");
        QTest::newRow("prefixed") << std::string("TestPrefixed") << std::string("!DB+I!7\n!DB+P!2\n") << 7 << 2
                                  << 'N' << std::string("!DB+I!7\n!DB+P!2\n");
        // The fallback to a bare name holds for the id alone. "!I!7" becomes the id and is
        // rewritten with the prefix, while "!P!2" does not set the parent and is carried along
        // unchanged.
        QTest::newRow("bare id under a prefix")
            << std::string("TestPrefixed") << std::string("!I!7\n!P!2\n") << 7 << -1 << 'N'
            << std::string("!DB+I!7\n!P!2\n");
        // The bare entry comes first in the text and still loses: the id is 7, and "!I!1" is kept
        // as an entry nobody claimed, written after the object's own.
        QTest::newRow("prefixed id wins") << std::string("TestPrefixed") << std::string("!I!1\n!DB+I!7\n") << 7
                                          << -1 << 'N' << std::string("!DB+I!7\n!I!1\n");
        // This entry is taken and dropped, unlike an unknown one, which would be written again.
        QTest::newRow("old E entry") << std::string("ZQDBObject") << std::string("!I!4\n!E!1\n") << 4 << -1 << 'N'
                                     << std::string("!I!4\n");
        // A letter the class does not accept leaves the state at its default 'N', but the line
        // itself is kept, so rewriting the record does not lose it.
        QTest::newRow("unknown state") << std::string("ZQDBObject") << std::string("!S!X\n") << -1 << -1 << 'N'
                                       << std::string("!S!X\n");
        QTest::newRow("kept letter") << std::string("ZQDBObject") << std::string("!S!L\n") << -1 << -1 << 'L'
                                     << std::string("!S!L\n");
        // Unknown entries survive a rewrite but move behind the known ones, so the order of the
        // lines changes here.
        QTest::newRow("foreign entry") << std::string("ZQDBObject") << std::string("!Q!x\n!I!3\n") << 3 << -1
                                       << 'N' << std::string("!I!3\n!Q!x\n");
    }
    void read_cases()
    {
        QFETCH(std::string, className);
        QFETCH(std::string, entries);
        QFETCH(int, id);
        QFETCH(int, parentId);
        QFETCH(char, state);
        QFETCH(std::string, rewritten);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text("{" + className + "\n" + entries + "}\n", read, 0), 0);
        std::unique_ptr<ZQObject> owned(read);
        ZQDBObject* o = dynamic_cast<ZQDBObject*>(read);
        QVERIFY(o);
        QCOMPARE(o->id(), id);
        QCOMPARE(o->parent_id(), parentId);
        QCOMPARE(o->state(), state);
        QCOMPARE(record(*o), "{" + className + "\n" + rewritten + "}\n");
    }

    // The lines a record keeps for variables, as they stand in the file.
    void variable_lines_data()
    {
        QTest::addColumn<std::string>("tag");
        QTest::addColumn<std::string>("value");
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<int>("kind"); // 0 plain, 1 derived, 2 system value
        QTest::addColumn<std::string>("line");
        QTest::newRow("given") << std::string("Price") << std::string("12.50") << true << 0
                               << std::string("!DB+V!Price#1 12.50\n");
        // The digit after '#' tells whether the value is given (1) or still awaited (0). An
        // awaited empty value needs its line to keep that 0; a given empty one, in the next row,
        // has nothing to store.
        QTest::newRow("waiting, empty") << std::string("Price") << std::string() << false << 0
                                        << std::string("!DB+V!Price#0 \n");
        QTest::newRow("given, empty") << std::string("Price") << std::string() << true << 0 << std::string();
        // In the file the line break is two backslashes and an n, and the single backslash of the
        // next row becomes four, as if the value were escaped twice. Reading must undo both steps.
        QTest::newRow("two lines") << std::string("Note") << std::string("a\nb") << true << 0
                                   << std::string("!DB+V!Note#1 a\\\\nb\n");
        QTest::newRow("backslash") << std::string("Path") << std::string("c:\\x") << true << 0
                                   << std::string("!DB+V!Path#1 c:\\\\\\\\x\n");
        QTest::newRow("association") << std::string("Due:Alarm") << std::string("1") << true << 0
                                     << std::string("!DB+V!Due:Alarm#1 1\n");
        // Derived variables are never written, whether given or waiting. System values, further
        // down, get a line just while they wait.
        QTest::newRow("derived") << std::string("Total") << std::string("3") << true << 1 << std::string();
        QTest::newRow("derived, waiting") << std::string("Total") << std::string("$<X>") << false << 1
                                          << std::string();
        QTest::newRow("system value, waiting")
            << std::string("Name") << std::string("$<Name>") << false << 2 << std::string("!DB+V!Name#0 $<Name>\n");
        QTest::newRow("system value, given") << std::string("Name") << std::string("x") << true << 2
                                             << std::string();
        QTest::newRow("kept by the object") << std::string("Owner") << std::string("x") << false << 2
                                            << std::string();
    }
    void variable_lines()
    {
        QFETCH(std::string, tag);
        QFETCH(std::string, value);
        QFETCH(bool, initialised);
        QFETCH(int, kind);
        QFETCH(std::string, line);
        Prefixed o;
        ZQVariable* v = new ZQVariable(tag, value, initialised);
        v->set_derived(kind == 1);
        v->set_sys_value(kind == 2);
        QCOMPARE(o.add_variable(v), ZQErrC_ok);
        const std::string text = record(o);
        QCOMPARE(text, "{TestPrefixed\n" + line + "}\n");
        // Without a line the record holds no variable, so there is nothing to read back.
        if (line.empty())
            return;
        Prefixed back;
        QCOMPARE(zq_read_object_text(text, back, 0), 0);
        QCOMPARE(back.variable_count(), 1);
        QCOMPARE(back.variable_at(0)->tag(), tag);
        QCOMPARE(back.variable_at(0)->value(), value);
        QCOMPARE(back.variable_at(0)->is_initialised(), initialised);
        // Reading in a variable must leave the object asking for its variables to be updated.
        QVERIFY(back.trigger_update_vars());
    }

    // Prompts without a line count as answered; a line with 0 makes one unanswered again.
    void prompts_and_bad_lines()
    {
        ZQDBObject o;
        ZQVariable* asked = new ZQVariable("Asked");
        asked->set_prompt(true);
        ZQVariable* open = new ZQVariable("Open");
        open->set_prompt(true);
        ZQ_EXPECT_OK(o.add_variable(asked));
        ZQ_EXPECT_OK(o.add_variable(open));
        // The object already holds two variables. The read must change "Open" in place, since the
        // test still uses its pointer, and add "New", which makes three and not four.
        QCOMPARE(zq_read_object_text("{ZQDBObject\n!V!Open#0 \n!V!New#1 n\n}\n", o, 0), 0);
        QVERIFY(asked->is_initialised());
        QVERIFY(!open->is_initialised());
        QCOMPARE(o.variable_count(), 3);
        QCOMPARE(o.find_variable("New")->value(), std::string("n"));

        // A bad line stops the reading: the lines after it are not applied.
        ZQErrorCapture capture;
        ZQDBObject bad;
        const int code = zq_caught_code(
            [&] { (void)zq_read_object_text("{ZQDBObject\n!V!A#1 a\n!V!Broken\n!V!C#1 c\n}\n", bad, 0); });
        QCOMPARE(code, 300000 + ZQErrC_FileLineInvalid);
        QVERIFY(capture.text().find("Invalid embedded variable Broken") != std::string::npos);
        // Nothing is rolled back: what was read before the bad line stays in the object.
        QVERIFY(bad.find_variable("A"));
        QVERIFY(!bad.find_variable("C"));
    }

    // The limit itself still counts as within the day: exactly 86400 seconds back keeps the
    // location.
    void modify_location_kept_for_a_day_data()
    {
        QTest::addColumn<int>("secondsBack");
        QTest::addColumn<bool>("kept");
        QTest::newRow("an hour") << 3600 << true;
        QTest::newRow("a day") << 86400 << true;
        QTest::newRow("two days") << 2 * 86400 << false;
    }
    void modify_location_kept_for_a_day()
    {
        QFETCH(int, secondsBack);
        QFETCH(bool, kept);
        const ZQDate now(2024, 5, 10, 12, 0, 0, 0, 0);
        // The clock must stand still, or the row at exactly one day could slip past the limit
        // between here and the read.
        m_clock.emplace(now);
        ZQDate changed = now;
        // The seconds are the second argument. Two days back from noon on 10 May gives noon on 8
        // May.
        changed.add(0, -secondsBack, 0);
        ZQDBObject source;
        source.set_id(1, kCreated, true);
        source.set_modify_time(changed);
        const std::string text = record(source);

        ZQDBObject o;
        // The location is set on the target before the read and is not part of the text, so the
        // check shows whether reading a record of that age keeps or clears it.
        o.mark_modified("edit.cpp:10", true);
        QCOMPARE(zq_read_object_text(text, o, 0), 0);
        QVERIFY(o.modify_time() == changed);
        QCOMPARE(o.modify_location(), kept ? std::string("edit.cpp:10") : std::string());
    }

    // A carried child or script block of the wrong class is refused.
    void wrong_class_blocks_data()
    {
        // Both blocks are well formed and differ from a good record just in their class: "@MC"
        // carries a child object, "@SC" a script.
        QTest::addColumn<std::string>("text");
        QTest::newRow("child is a definition") << std::string("{ZQDBObject\n@MC\n{ZQVarSpec\n}\n}\n");
        QTest::newRow("script is an object") << std::string("{ZQDBObject\n@SC\n{ZQDBObject\n}\n}\n");
    }
    void wrong_class_blocks()
    {
        QFETCH(std::string, text);
        ZQErrorCapture capture;
        ZQDBObject o;
        QCOMPARE(zq_caught_code([&] { (void)zq_read_object_text(text, o, 0); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Object read failed.") != std::string::npos);
        // A refused block must not stay behind in the object, not even as an empty entry.
        QCOMPARE(o.child_count(), 0);
        QCOMPARE(o.script_count(), 0);
    }

    // A small tree through the text form: the read tree equals the written
    // one, with its classes, ids and links, and writes the same text again.
    void tree_round_trip()
    {
        ZQDBObject top;
        top.set_id(1, kCreated, true);
        top.add_link(12, "Parent");
        ZQ_EXPECT_OK(top.add_variable(new ZQVariable("Due", "today\nlate", true)));
        ZQ_EXPECT_OK(top.add_variable(new ZQVariable("Open", "", false)));
        Prefixed* leaf = new Prefixed;
        leaf->set_id(3, kCreated, true);
        // The leaf names top as its parent although mid carries it below. Parent and carrier are
        // separate things, so the reader must take parent 1 from the entry and not 2 from the
        // nesting.
        leaf->attach(&top, "NO", "leaf", nullptr);
        leaf->add_link(1, "Up");
        ZQ_EXPECT_OK(leaf->add_variable(new ZQVariable("Size", "3", true)));
        ZQDBObject* mid = new ZQDBObject;
        mid->set_id(2, kModified, true);
        mid->attach(&top, "e", "mid", nullptr);
        mid->set_spec_id(40);
        ZQ_EXPECT_OK(mid->push_front_child(leaf));
        ZQDBObject* first = new ZQDBObject;
        first->attach(&top, "e", "first", nullptr);
        // Each push goes to the front, so "first", pushed last, ends up at index 0 and mid at
        // index 1.
        ZQ_EXPECT_OK(top.push_front_child(mid));
        ZQ_EXPECT_OK(top.push_front_child(first));

        const std::string text = record(top);
        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        std::unique_ptr<ZQObject> owned(read);
        ZQDBObject* back = dynamic_cast<ZQDBObject*>(read);
        QVERIFY(back);
        QVERIFY(*back == top);
        QCOMPARE(back->child_count(), 2);
        QCOMPARE(back->child_at(0)->member_tag(), std::string("first"));
        ZQDBObject* backMid = back->child_at(1);
        QCOMPARE(backMid->id(), 2);
        QCOMPARE(backMid->parent_id(), 1);
        QCOMPARE(backMid->spec_id(), 40);
        QVERIFY(backMid->create_time() == kModified);
        // The cast succeeds only if the nested block was created from its own class name and not
        // as a plain ZQDBObject.
        Prefixed* backLeaf = dynamic_cast<Prefixed*>(backMid->child_at(0));
        QVERIFY(backLeaf);
        QCOMPARE(backLeaf->parent_id(), 1);
        QCOMPARE(backLeaf->container_tag(), std::string("NO"));
        QVERIFY(backLeaf->links()[0].equals(ZQDBObjectLink(ZQId(1, -1, -1), "Up")));
        QCOMPARE(backLeaf->find_variable("Size")->value(), std::string("3"));
        QCOMPARE(back->find_variable("Due")->value(), std::string("today\nlate"));
        QVERIFY(!back->find_variable("Open")->is_initialised());
        // Comparing the text as well catches a difference in the record that the equality operator
        // might not look at.
        QCOMPARE(record(*back), text);

        // A change deep in the tree shows in the comparison.
        backLeaf->set_variable("Size", "4");
        // Size sits two levels down, so the comparison must descend through mid to the leaf's
        // variables; otherwise the equality check above would prove little.
        QVERIFY(!(*back == top));
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDBRecord)
#include "tst_dbrecord.moc"
