/*
 * Builds small databases in memory, breaks them in known ways and compares what the database's
 * checker reports. Each test makes its own Fixture, adds objects through it, runs the checker by
 * run() (interval, force) or check_all(), and reads the findings by index, by object id or as
 * plain tuples. Later runs rely on change stamps, so a test that alters an object after a run
 * calls mark_modified() when the change should be seen. The longer tests set a checker that works
 * in slices against a second one on the same database that starts over before each comparison.
 */
#include "LibCore/ptrarray/ZQFlags.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace ZQTarvel;

namespace {

// Stands for a finding that comes from outside the checker's own passes. Tests add it by hand with
// add_item(), and a pass has to keep it while it replaces the findings it made itself.
// Registration happens during static initialisation, before the first test runs.
int g_circular = error_register_code("ZQErrC_TestCircular", "Test circular dependency.");

// Puts a new object into the database by hand: id and stamp first, then its place under the
// parent, then the container list, then the database's own register. A null parent means the top
// level, where the database itself serves as the parent. The same pointer comes back with its own
// type, so that callers can go on filling it.
template <class T>
T* add(ZQDatabase& db, T* object, ZQDBObject* parent, const std::string& containerTag,
       const std::string& memberTag)
{
    object->set_id(db.next_unique_id(), date_now(), true);
    object->attach(parent ? parent : static_cast<ZQDBObject*>(&db), containerTag, memberTag, &db);
    // A tag for which the database has no container skips this step; the object is then attached
    // and entered without being listed in a container.
    if (ZQDBContainerBase* c = static_cast<ZQDBObject&>(db).container(containerTag))
        c->add(object);
    ZQ_EXPECT_OK(db.enter_object(object));
    return object;
}

// Distinct bits, so that one argument can carry several properties: Initialised and Prompt
// together are 1 | 2 = 3, and variable() tests each bit by itself.
enum class Var { Initialised = 1, Prompt = 2, Derived = 4 };
ZQ_FLAGS(Var)

ZQVariable* variable(const char* tag, ZQFlags<Var> how)
{
    const bool initialised = how.has(Var::Initialised);
    const bool prompt = how.has(Var::Prompt);
    const bool derived = how.has(Var::Derived);
    // Value and initialised mark move together: with the bit the value is "set", without it the
    // value is empty and the variable counts as not filled. Prompt and Derived change neither.
    ZQVariable* v = new ZQVariable(tag, initialised ? "set" : "", initialised);
    v->set_prompt(prompt);
    v->set_derived(derived);
    return v;
}

// A database with the object spec "Task" (variables Name and Due, children
// "Step") and the object spec "Plain" (nothing).
struct Fixture {
    ZQDatabase db;
    ZQObjectSpec* task;
    ZQObjectSpec* plain;
    // The two specs give opposite baselines. Under Task the variables Name and Due and a child
    // "Step" are in order; Plain defines nothing, so a variable on a Plain object is an extra one
    // and a child below it is not valid.
    Fixture()
    {
        task = add(db, new ZQObjectSpec("Task"), nullptr, "OS", "");
        ZQ_EXPECT_OK(task->add_var_spec(new ZQVarSpec("Name", "", ZQVarKind::Prompt)));
        ZQ_EXPECT_OK(task->add_var_spec(new ZQVarSpec("Due")));
        ZQ_EXPECT_OK(task->add_child(new ZQObjectSpecChild("Task", "", "Step")));
        plain = add(db, new ZQObjectSpec("Plain"), nullptr, "OS", "");
    }
    // The defaults give a top-level object with no member tag and no spec of its own. The spec is
    // set after the object has been entered and without a further stamp, which is enough for
    // objects made before the first run.
    ZQDBObject* object(ZQDBObject* parent = nullptr, const char* member = "", ZQObjectSpec* spec = nullptr)
    {
        ZQDBObject* o = add(db, new ZQDBObject, parent, "", member);
        if (spec)
            o->set_spec_id(spec->id());
        return o;
    }
    // Short messages in list order, so a comparison checks the number and order of the findings as
    // well as their kind.
    std::vector<std::string> shorts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < db.checker().item_count(); ++i)
            out.push_back(db.checker().item_at(i)->short_message());
        return out;
    }
};

// The checker's findings in their order.
std::vector<std::tuple<int, int, std::string>> findings_of(const ZQDBChecker& checker)
{
    // Id, code and full message are copied out, so the result stays valid when a later run
    // replaces the checker's items. Two lists are equal only if their order agrees too.
    std::vector<std::tuple<int, int, std::string>> items;
    for (int i = 0; i < checker.item_count(); ++i)
        items.emplace_back(checker.item_at(i)->id(), checker.item_at(i)->error_code(), checker.item_at(i)->message());
    return items;
}

// A finding made (a variable no spec defines) or put right (the object's
// first variable gone), the object stamped.
bool make_or_mend(ZQDBObject& o, int n, bool make)
{
    // The step number makes the tag unique, as in "Size12", so that repeated calls on one object
    // do not add the same tag twice.
    if (make && error_is_failure(o.add_variable(new ZQVariable("Size" + std::to_string(n), "L", true))))
        return false;
    // An object without variables is left as it is and still counts as success. Otherwise the
    // first variable goes, whichever it is, so an object with several extra variables keeps a
    // finding with a shorter list.
    if (!make && o.variable_count() > 0 && error_is_failure(o.remove_variable(0)))
        return false;
    // Without the stamp a later run that looks only at changed objects would pass over this one,
    // and its findings would no longer match those of a whole pass.
    o.mark_modified(ZQ_HERE, true);
    return true;
}

} // namespace

class TestDBChecker : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. The error object is shared by the whole
    // process, so errors left by one test would otherwise be carried into the next.
    void cleanup() { ZQError::instance()->clear(); }

    void extra_variables_in_order()
    {
        Fixture f;
        ZQDBObject* o = f.object(nullptr, "", f.task);
        QCOMPARE(o->add_variable(new ZQVariable("Name", "Write", true)), ZQErrC_ok);
        QCOMPARE(o->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        QCOMPARE(o->add_variable(new ZQVariable("Size", "L", true)), ZQErrC_ok);
        // Not forced and with an interval of 1, yet the run goes through: a new checker starts
        // with a last check time of 0, so the interval has long passed.
        QCOMPARE(f.db.checker().run(1, false), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 1);
        const ZQDBCheckItem* item = f.db.checker().item_at(0);
        QCOMPARE(item->id(), o->id());
        QCOMPARE(item->error_code(), ZQErrC_ExtraVariables);
        QCOMPARE(qs(item->short_message()), QString("Extra variables"));
        QCOMPARE(qs(item->message()), QString("This entry has the following additional variables: Colour, Size."
                                              "   You will need to edit the object and remove them."));
        // The old entry shows that the list is replaced and not appended to. Name is missing from
        // the result because Task defines it; the other two keep the order in which they were
        // added.
        std::vector<std::string> names = {"stale"};
        QVERIFY(f.db.checker().extra_variable_names(o->id(), names));
        QCOMPARE(names, (std::vector<std::string>{"Colour", "Size"}));

        // Without a spec there is nothing to compare with.
        ZQDBObject* loose = f.object();
        QCOMPARE(loose->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        QVERIFY(!f.db.checker().extra_variable_names(loose->id(), names));
        QVERIFY(names.empty());
        // 999 is an id that no object here has. An unknown id gives the same answer as an object
        // without a spec: false, and no names.
        QVERIFY(!f.db.checker().extra_variable_names(999, names));
    }

    // The extra variables stand on both sides of the permitted one, so the removal must cope with
    // positions that shift: once Colour at index 0 is gone, Name moves to 0 and Size to 1.
    void extra_variables_removed()
    {
        Fixture f;
        ZQDBObject* o = f.object(nullptr, "", f.task);
        QCOMPARE(o->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        QCOMPARE(o->add_variable(new ZQVariable("Name", "Write", true)), ZQErrC_ok);
        QCOMPARE(o->add_variable(new ZQVariable("Size", "L", true)), ZQErrC_ok);
        const std::int64_t before = o->last_update();
        QCOMPARE(f.db.checker().remove_extra_variables(o->id()), ZQErrC_ok);
        QCOMPARE(o->variable_count(), 1);
        QCOMPARE(qs(o->variable_at(0)->tag()), QString("Name"));
        QCOMPARE(qs(o->variable_at(0)->value()), QString("Write"));
        // Removing variables is a change like any other and must move the object's stamp on, or
        // later runs and other readers of the stamp would not notice it.
        QVERIFY(o->last_update() > before);
        std::vector<std::string> names;
        QVERIFY(!f.db.checker().extra_variable_names(o->id(), names));

        // Without a spec, or for an unknown id, nothing is touched.
        ZQDBObject* loose = f.object();
        QCOMPARE(loose->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        QCOMPARE(f.db.checker().remove_extra_variables(loose->id()), ZQErrC_ok);
        QCOMPARE(loose->variable_count(), 1);
        // An unknown id is not an error here: there is nothing to remove, and the call reports
        // success.
        QCOMPARE(f.db.checker().remove_extra_variables(999), ZQErrC_ok);
    }

    void child_not_allowed_data()
    {
        QTest::addColumn<int>("parentKind");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("finding");
        QTest::newRow("top level, unknown tag") << 0 << "Whatever" << false;
        QTest::newRow("allowed under Task") << 1 << "Step" << false;
        QTest::newRow("not allowed under Task") << 1 << "Bad" << true;
        QTest::newRow("under an object without spec") << 2 << "Bad" << false;
        QTest::newRow("under Plain") << 3 << "Step" << true;
        QTest::newRow("top level, database with a spec") << 4 << "Step" << false;
    }
    // parentKind picks the parent: 0 none, 1 a Task object, 2 an object without a spec, 3 a Plain
    // object, 4 none, but with the Plain spec set on the database itself. A finding needs a parent
    // object whose spec lacks the tag. Kind 4 shows that the database's own spec does not restrict
    // the top level: Plain lists no children, and "Step" still passes there.
    void child_not_allowed()
    {
        QFETCH(int, parentKind);
        QFETCH(QString, member);
        QFETCH(bool, finding);
        Fixture f;
        ZQDBObject* parent = nullptr;
        if (parentKind == 1)
            parent = f.object(nullptr, "", f.task);
        else if (parentKind == 2)
            parent = f.object();
        else if (parentKind == 3)
            parent = f.object(nullptr, "", f.plain);
        else if (parentKind == 4)
            static_cast<ZQDBObject&>(f.db).set_spec_id(f.plain->id());
        const std::string tag = member.toStdString();
        ZQDBObject* child = f.object(parent, tag.c_str());
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.db.checker().has_items_for(child->id()), finding);
        if (finding) {
            // The first item can be taken without a search, as the parents and the child carry no
            // variables and so give no other finding.
            const ZQDBCheckItem* item = f.db.checker().item_at(0);
            QCOMPARE(item->error_code(), ZQErrC_InvalidChild);
            QCOMPARE(qs(item->short_message()), QString("Not valid child"));
            QCOMPARE(qs(item->message()), "This child entry (Name:" + member +
                                              ") is not in the list of valid child names for the parent."
                                              "   It will need to be moved or change type.");
        }
    }

    void unfilled_variables_data()
    {
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("derived");
        QTest::addColumn<bool>("finding");
        QTest::newRow("prompted, empty") << false << true << false << true;
        QTest::newRow("prompted, filled") << true << true << false << false;
        QTest::newRow("not prompted") << false << false << false << false;
        QTest::newRow("derived") << false << false << true << false;
    }
    // Room is prompted and empty in each row, so there is exactly one finding whatever Owner is
    // like. The row decides only whether Owner is named in it: prompted and empty gives "Owner,
    // Room", the other rows give "Room". Several unfilled variables of one object share a single
    // finding.
    void unfilled_variables()
    {
        QFETCH(bool, initialised);
        QFETCH(bool, prompt);
        QFETCH(bool, derived);
        QFETCH(bool, finding);
        Fixture f;
        ZQDBObject* o = f.object();
        // The row's booleans become flags one by one; a false one adds no bit, so the row "not
        // prompted" passes an empty set.
        QCOMPARE(
            o->add_variable(variable("Owner", zq_flag_if(initialised, Var::Initialised) |
                                                  zq_flag_if(prompt, Var::Prompt) | zq_flag_if(derived, Var::Derived))),
            ZQErrC_ok);
        QCOMPARE(o->add_variable(variable("Room", Var::Prompt)), ZQErrC_ok);
        o->mark_modified(ZQ_HERE, true);
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 1);
        const ZQDBCheckItem* item = f.db.checker().item_at(0);
        QCOMPARE(item->error_code(), ZQErrC_UnfilledVariables);
        QCOMPARE(qs(item->short_message()), QString("Unfilled variables"));
        const QString tags = finding ? "Owner, Room" : "Room";
        QCOMPARE(qs(item->message()), "This entry has the following unfilled variables: " + tags +
                                          ".   You will need to edit the object and supply a value.");
    }

    // A lock keeps the unfilled variable out of the findings, and the run then counts as clean.
    // That has a lasting effect: from then on runs look at changed objects only, so the object
    // needs a new stamp after it is unlocked.
    void locked_object_is_not_reported_until_edited()
    {
        Fixture f;
        ZQDBObject* o = f.object();
        QCOMPARE(o->add_variable(variable("Owner", Var::Prompt)), ZQErrC_ok);
        QCOMPARE(o->lock(-1), ZQErrC_ok);
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        // The clean run moved the timing on.
        QVERIFY(f.db.checker().last_check_count() >= 0);

        QCOMPARE(o->unlock(), ZQErrC_ok);
        o->mark_modified(ZQ_HERE, true);
        QCOMPARE(f.db.checker().run(0, false), ZQErrC_ok);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Unfilled variables"}));
    }

    // Separates two brakes on a run. The interval can hold back a whole run, and force overrides
    // it; the recorded change count limits which objects are visited, and force does not lift
    // that. Only reset_timing() makes the checker look at unchanged objects again.
    void clean_runs_visit_only_changed_objects()
    {
        Fixture f;
        ZQDBObject* a = f.object();
        ZQDBObject* b = f.object();
        QCOMPARE(f.db.checker().run(60, false), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        const std::int64_t count = f.db.checker().last_check_count();
        QVERIFY(count > 0);
        QVERIFY(f.db.checker().last_check_time() > 0);

        // Faults slipped in without a change stamp stay unseen...
        QCOMPARE(a->add_variable(variable("Owner", Var::Prompt)), ZQErrC_ok);
        // Neither object is stamped here, so both the unforced and the forced run below find
        // nothing, although an interval of 0 holds neither of them back.
        QCOMPARE(b->add_variable(variable("Owner", Var::Prompt)), ZQErrC_ok);
        QCOMPARE(f.db.checker().run(0, false), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        // ...until the object changes; the interval holds back an unforced run.
        b->mark_modified(ZQ_HERE, true);
        QCOMPARE(f.db.checker().run(3600, false), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        QCOMPARE(f.db.checker().run(3600, true), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 1);
        QCOMPARE(f.db.checker().item_at(0)->id(), b->id());
        // A run with findings does not move the recorded count on; it still has the value of the
        // last clean run.
        QCOMPARE(f.db.checker().last_check_count(), count);

        // Resetting the timing checks everything again.
        f.db.checker().reset_timing();
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 2);
    }

    // After a run that found something, later runs look again only at what
    // changed; the list is the one a pass over every object gives.
    void later_runs_match_a_whole_pass_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << "none";
        QTest::newRow("a new extra variable") << "extra";
        QTest::newRow("a finding put right") << "fixed";
        QTest::newRow("changed, the same finding") << "same";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("the parent's spec, with the tree's shape") << "shape";
    }
    // Starts from three findings: b's outside one, a's tag "Bad", which Task does not allow, and
    // c's extra variable. After one change the list of a later run is copied, then the timing is
    // reset and a whole pass has to give the same ids and messages in the same order.
    void later_runs_match_a_whole_pass()
    {
        QFETCH(QString, change);
        Fixture f;
        ZQDBObject* parent = f.object(nullptr, "", f.task);
        ZQDBObject* a = f.object(parent, "Bad", f.plain);
        ZQDBObject* b = f.object(parent, "Step", f.plain);
        ZQDBObject* c = f.object(nullptr, "", f.plain);
        QCOMPARE(c->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        f.db.checker().add_item(*b, g_circular, "Circular Dependancy", "B depends on itself.");
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy", "Not valid child", "Extra variables"}));

        if (change == "extra") {
            QCOMPARE(b->add_variable(new ZQVariable("Size", "L", true)), ZQErrC_ok);
            b->mark_modified(ZQ_HERE, true);
        } else if (change == "fixed") {
            QCOMPARE(c->remove_variable(0), ZQErrC_ok);
            c->mark_modified(ZQ_HERE, true);
        } else if (change == "same") {
            a->mark_modified(ZQ_HERE, true);
        } else if (change == "deleted") {
            // A deleted object keeps its place in the database and changes only its state. The
            // stamp lets the later run see that and drop the old finding.
            a->set_state('D');
            a->mark_modified(ZQ_HERE, true);
        } else if (change == "shape") {
            // Nothing of b is stamped: only a pass over every object sees it.
            parent->set_spec_id(f.plain->id());
            parent->mark_modified(ZQ_HERE, true);
            (void)f.db.stamp_structure_change(*parent);
        }
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        std::vector<std::pair<int, std::string>> later;
        for (int i = 0; i < f.db.checker().item_count(); ++i)
            later.emplace_back(f.db.checker().item_at(i)->id(), f.db.checker().item_at(i)->message());
        // The lookup by object must agree with the list itself, also for objects whose finding has
        // just gone.
        for (ZQDBObject* o : {parent, a, b, c})
            QCOMPARE(f.db.checker().has_items_for(o->id()),
                     std::any_of(later.begin(), later.end(), [o](const auto& l) { return l.first == o->id(); }));

        f.db.checker().reset_timing();
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        std::vector<std::pair<int, std::string>> whole;
        for (int i = 0; i < f.db.checker().item_count(); ++i)
            whole.emplace_back(f.db.checker().item_at(i)->id(), f.db.checker().item_at(i)->message());
        QCOMPARE(later, whole);
        // The start gives 3. "extra" adds one for b, which makes 4. "shape" puts the parent on
        // Plain, so "Step" is no longer allowed either and b gains a finding: 4 again. "fixed"
        // loses c's finding and "deleted" loses a's, which leaves 2.
        const std::size_t expected = change == "extra" || change == "shape" ? 4
                                     : change == "none" || change == "same" ? 3
                                                                            : 2;
        QCOMPARE(later.size(), expected);
    }

    // A pass over every object in slices, with seeded changes between the
    // slices (findings made and put right, deletes, new objects, the
    // parent's spec with the tree's shape): once it ends, its findings are
    // those of a pass at once; until then those of the last complete pass.
    void sliced_passes_find_what_a_pass_at_once_finds_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("seed 4") << 4u;
    }
    // Each step makes at most one change and then one run. While a pass is under way the sliced
    // checker must go on showing the result of the last complete pass, not a half-built list. When
    // a pass ends, its result must hold for the database as it is now, including changes to
    // objects that earlier slices had already visited.
    void sliced_passes_find_what_a_pass_at_once_finds()
    {
        QFETCH(unsigned, seed);
        Fixture f;
        // A finding nothing changes, so that no pass is clean.
        ZQDBObject* fixed = f.object(nullptr, "", f.plain);
        QCOMPARE(fixed->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        std::vector<ZQDBObject*> parents;
        std::vector<ZQDBObject*> objects;
        // Ten groups of six: a Task parent at each multiple of 6, followed by five Plain children.
        // The remainders by 4 and by 5 spread wrong tags and unfilled variables unevenly over the
        // groups.
        for (int i = 0; i < 60; ++i) {
            if (i % 6 == 0) {
                parents.push_back(f.object(nullptr, "", f.task));
                objects.push_back(parents.back());
                continue;
            }
            ZQDBObject* o = f.object(parents.back(), i % 4 == 0 ? "Bad" : "Step", f.plain);
            if (i % 5 == 0)
                QCOMPARE(o->add_variable(variable("Owner", Var::Prompt)), ZQErrC_ok);
            objects.push_back(o);
        }
        ZQDBChecker& sliced = f.db.checker();
        // With slices of 7, the 60 objects alone need at least nine runs, so many of the changes
        // fall in the middle of a pass.
        sliced.set_slice(7);
        // Bound to the same database, it reads the same objects but keeps findings and timing of
        // its own. Running it does not disturb the sliced pass.
        ZQDBChecker atOnce;
        atOnce.set_database(&f.db);
        // The standard fixes the number sequence of this generator for a given seed, and plain
        // remainders are used in place of a distribution, so a failing step comes up again at the
        // same place.
        std::mt19937 random(seed);
        std::vector<std::tuple<int, int, std::string>> shown = findings_of(sliced);
        int passes = 0;
        int slices = 0;
        for (int n = 0; n < 300; ++n) {
            ZQDBObject* o = objects[random() % objects.size()];
            // Of the eight values five change something and three leave the database alone, so
            // that passes also get the quiet runs they need to reach their end.
            const unsigned pick = random() % 8;
            switch (pick) {
            case 0:
            case 1:
                QVERIFY(make_or_mend(*o, n, pick == 0));
                break;
            case 2:
                // Switches between deleted and present. An object that comes back has its findings
                // again, so the checker may not simply forget it.
                o->set_state(o->state() == 'D' ? 'N' : 'D');
                o->mark_modified(ZQ_HERE, true);
                break;
            case 3:
                // New objects join the pool and can be picked by later steps. They may also land
                // under a parent that is marked deleted at that moment.
                objects.push_back(f.object(parents[random() % parents.size()], n % 2 ? "Bad" : "Step", f.plain));
                break;
            case 4: {
                ZQDBObject* parent = parents[random() % parents.size()];
                // Switching between Task and Plain changes whether "Step" is allowed for each
                // child of this parent, while none of the children is stamped. The structure stamp
                // below is what tells the checker that unstamped objects are affected.
                parent->set_spec_id(parent->spec_id() == f.task->id() ? f.plain->id() : f.task->id());
                parent->mark_modified(ZQ_HERE, true);
                (void)f.db.stamp_structure_change(*parent);
                break;
            }
            default:
                break; // no change: the pass goes on
            }
            QCOMPARE(sliced.run(0, true), ZQErrC_ok);
            if (sliced.pass_under_way()) {
                ++slices;
                QVERIFY2(findings_of(sliced) == shown, qPrintable(QString("step %1").arg(n)));
                continue;
            }
            ++passes;
            shown = findings_of(sliced);
            // Without the reset the comparison run could limit itself to changed objects and would
            // then be no independent measure.
            atOnce.reset_timing();
            QCOMPARE(atOnce.run(0, true), ZQErrC_ok);
            QVERIFY2(shown == findings_of(atOnce),
                     qPrintable(
                         QString("step %1, %2 findings against %3").arg(n).arg(shown.size()).arg(atOnce.item_count())));
            for (const ZQDBObject* object : objects)
                QCOMPARE(sliced.has_items_for(object->id()), atOnce.has_items_for(object->id()));
        }
        // Passes in slices ended, several of them: and not every run was the end of one.
        QVERIFY2(passes > 20 && slices > 20, qPrintable(QString("%1 passes, %2 slices").arg(passes).arg(slices)));
    }

    // In an update step that has spent its share a slice ends early, at
    // the first fifth of a slice after it: each run of a pass goes as far
    // as the step's clock lets it, and once the pass ends its findings are
    // those of a pass at once, with findings made and put right between
    // the runs.
    void slices_end_with_the_step_share_data()
    {
        // A negative msPerReading means that no step is open. Otherwise the test clock moves on by
        // that much at each reading. With a slice of 50 a fifth is 10 objects: at 10 ms the share
        // is spent at the third check, after 30 objects; at 30 ms at the first, after 10. A slice
        // of one object still handles that one, so that a pass gets on even when the time is gone.
        QTest::addColumn<double>("msPerReading");
        QTest::addColumn<int>("slice");
        QTest::addColumn<int>("perRun");
        // The step reads its clock as it begins, the slice after each fifth.
        QTest::newRow("no step") << -1.0 << 50 << 50;
        QTest::newRow("a step with time left") << 1.0 << 50 << 50;
        QTest::newRow("spent at the third reading") << 10.0 << 50 << 30;
        QTest::newRow("spent at once") << 30.0 << 50 << 10;
        QTest::newRow("a slice of one object") << 30.0 << 1 << 1;
    }
    void slices_end_with_the_step_share()
    {
        QFETCH(double, msPerReading);
        QFETCH(int, slice);
        QFETCH(int, perRun);
        Fixture f;
        ZQDBObject* fixed = f.object(nullptr, "", f.plain);
        QCOMPARE(fixed->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        std::vector<ZQDBObject*> objects;
        ZQDBObject* parent = nullptr;
        // Thirty groups of eight, each a Task parent with seven Plain children. Objects are not
        // added or taken away later, since the number of runs worked out below depends on their
        // count.
        for (int i = 0; i < 240; ++i) {
            if (i % 8 == 0) {
                parent = f.object(nullptr, "", f.task);
                objects.push_back(parent);
                continue;
            }
            ZQDBObject* o = f.object(parent, i % 5 == 0 ? "Bad" : "Step", f.plain);
            if (i % 7 == 0)
                QCOMPARE(o->add_variable(variable("Owner", Var::Prompt)), ZQErrC_ok);
            objects.push_back(o);
        }
        // Stays empty for the row without a step. It is declared outside the loop, so it outlives
        // each step that reads it.
        std::optional<StepBudgetClock> clock;
        if (msPerReading >= 0)
            clock.emplace(msPerReading);
        ZQDBChecker& sliced = f.db.checker();
        sliced.set_slice(slice);
        ZQDBChecker atOnce;
        atOnce.set_database(&f.db);
        // Gives each row a seed of its own, such as 50 * 100 + 10 = 5010. The row with -1 gives
        // 4999, so the value stays positive and the conversion to unsigned is well defined.
        std::mt19937 random(static_cast<unsigned>(slice * 100 + msPerReading));
        // Division rounded up, as the last run of a pass may be a short one: 244 objects at 30 a
        // run give (244 + 29) / 30 = 9 runs.
        const int runsAPass = (f.db.object_count() + perRun - 1) / perRun;
        int passes = 0;
        int runs = 0;
        // The second condition ends the loop if passes never complete; the count of passes after
        // the loop then fails the test, which would otherwise hang.
        for (int n = 0; passes < 4 && n < 40 * runsAPass; ++n) {
            ZQDBObject* o = objects[random() % objects.size()];
            const unsigned pick = random() % 4;
            if (pick < 2)
                QVERIFY(make_or_mend(*o, n, pick == 0));
            {
                // The step covers this one run and closes with the block. The comparison run
                // further down therefore happens outside any step of this test and is not cut
                // short by it.
                std::optional<ZQStepBudget> step;
                if (clock)
                    step.emplace();
                QCOMPARE(sliced.run(0, true), ZQErrC_ok);
            }
            ++runs;
            if (sliced.pass_under_way())
                continue;
            ++passes;
            // Checks the pace and not just the result: a slice that stops too early or too late
            // changes the number of runs a pass takes.
            QCOMPARE(runs, runsAPass);
            atOnce.reset_timing();
            QCOMPARE(atOnce.run(0, true), ZQErrC_ok);
            QVERIFY2(findings_of(sliced) == findings_of(atOnce), qPrintable(QString("pass %1").arg(passes)));
            // The next pass over every object.
            sliced.reset_timing();
            runs = 0;
        }
        QCOMPARE(passes, 4);
    }

    // Object 5 ends up with two findings of different codes. Removing one code must leave its
    // other finding countable, while object 6, which had just the removed one, must drop to none.
    // The code -1 then removes what is left, whatever its code.
    void findings_of_thousands_of_objects_are_counted_per_object()
    {
        Fixture f;
        std::vector<ZQDBObject*> objects;
        for (int i = 0; i < 3000; ++i) {
            objects.push_back(f.object(nullptr, "", f.plain));
            QCOMPARE(objects.back()->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        }
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 3000);
        f.db.checker().add_item(*objects[5], g_circular, "Circular Dependancy", "x");
        f.db.checker().remove_items_with_code(ZQErrC_ExtraVariables);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy"}));
        QVERIFY(f.db.checker().has_items_for(objects[5]->id()));
        QVERIFY(!f.db.checker().has_items_for(objects[6]->id()));
        f.db.checker().remove_items_with_code(-1);
        QVERIFY(!f.db.checker().has_items_for(objects[5]->id()));
    }

    void outside_finding_survives_check_all()
    {
        Fixture f;
        ZQDBObject* o = f.object();
        f.db.checker().add_item(*o, g_circular, "Circular Dependancy", "A depends on itself.");
        ZQDBObject* extra = f.object(nullptr, "", f.plain);
        QCOMPARE(extra->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        QCOMPARE(f.db.checker().run(0, true), ZQErrC_ok);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy", "Extra variables"}));
        // Both values are still those of a new checker, because a run that finds something does
        // not record itself as a clean one.
        QCOMPARE(f.db.checker().last_check_count(), std::int64_t(-10000));
        QCOMPARE(f.db.checker().last_check_time(), std::int64_t(0));
        // A second pass replaces its own findings and keeps the outside one.
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy", "Extra variables"}));

        f.db.checker().remove_items_with_code(ZQErrC_ExtraVariables);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy"}));
        f.db.checker().remove_items_with_code(-1);
        QCOMPARE(f.db.checker().item_count(), 0);
        // An index outside the list, below 0 or at the count, gives null, so callers can probe
        // without asking for the count first.
        QVERIFY(f.db.checker().item_at(-1) == nullptr);
        QVERIFY(f.db.checker().item_at(0) == nullptr);
    }

    void newer_copy_pauses_sync()
    {
        Fixture f;
        ZQExternalDB* copy = new ZQExternalDB('g', "data.zqd");
        QCOMPARE(f.db.adopt_external(copy), ZQErrC_ok);
        QCOMPARE(f.db.adopt_external(new ZQExternalDB('l', "data.zqd")), ZQErrC_ok);
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
        // Set through the pointer kept from before the adoption, so the test relies on the
        // database holding this very object. The finding belongs to the database as a whole and
        // not to an entry, hence the id 0 below.
        copy->m_dbWarning = true;
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 1);
        const ZQDBCheckItem* item = f.db.checker().item_at(0);
        const QString text("Cloud sync paused - Data from newer app version - Please update to latest app.");
        QCOMPARE(item->id(), 0);
        QCOMPARE(item->error_code(), ZQErrC_NewerAppVersion);
        QCOMPARE(qs(item->short_message()), text);
        QCOMPARE(qs(item->message()), text);
    }

    void deleted_objects_are_passed_over()
    {
        Fixture f;
        ZQDBObject* o = f.object(nullptr, "", f.plain);
        QCOMPARE(o->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        // No stamp is needed here: check_all() goes through the objects regardless of what has
        // changed and has to skip this one by its state.
        o->set_state('D');
        QCOMPARE(f.db.checker().check_all(), ZQErrC_ok);
        QCOMPARE(f.db.checker().item_count(), 0);
    }

    // The finding of b lies between the two of a, so the output must be picked by id and still
    // keep the order of the list. An id without findings succeeds and adds nothing to the page.
    void render_items_as_red_paragraphs()
    {
        Fixture f;
        ZQDBObject* a = f.object();
        ZQDBObject* b = f.object();
        f.db.checker().add_item(*a, g_circular, "Circular Dependancy", "First <fault>.");
        f.db.checker().add_item(*b, g_circular, "Circular Dependancy", "Not this one.");
        f.db.checker().add_item(*a, g_circular, "Circular Dependancy", "Second fault.");

        ZQMarkupPage page;
        QCOMPARE(f.db.checker().render_items(999, page), ZQErrC_ok);
        QCOMPARE(page.element_count(), 0);
        QCOMPARE(f.db.checker().render_items(a->id(), page), ZQErrC_ok);
        QCOMPARE(page.element_count(), 2);
        // The angle brackets must come back as plain text; if the message were read as markup,
        // "<fault>" would be lost or turned into an element.
        const char* texts[] = {"First <fault>.", "Second fault."};
        for (int i = 0; i < 2; ++i) {
            const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(page.element(i));
            QVERIFY(p);
            QCOMPARE(qs(p->plain_text()), QString(texts[i]));
            QCOMPARE(qs(p->foreground_colour()), QString("#FF0000"));
            QVERIFY(p->bold());
            QCOMPARE(p->header_level(), 0);
            QCOMPARE(p->indent_level(), 0);
        }
    }

    void copy_from_another_checker()
    {
        Fixture f;
        ZQDatabase scratch;
        ZQDBObject* o = add(scratch, new ZQDBObject, nullptr, "", "");
        scratch.checker().add_item(*o, g_circular, "Circular Dependancy", "one");
        scratch.checker().add_item(*o, ZQErrC_ExtraVariables, "Extra variables", "two");
        // Adding an item and clearing the list again makes the copy start from a list that has
        // been used, which must leave nothing behind.
        f.db.checker().add_item(*o, g_circular, "Old", "old");
        f.db.checker().remove_items_with_code(-1);
        f.db.checker().copy_items_from(scratch.checker().items());
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Circular Dependancy", "Extra variables"}));
        // The items are copied, not shared: each checker holds its own, so neither list depends on
        // the life of the other.
        QVERIFY(f.db.checker().item_at(0) != scratch.checker().item_at(0));
        // Copying a list into itself doubles it once.
        f.db.checker().copy_items_from(f.db.checker().items());
        // Two items become four. A loop that kept reading the growing list would not stop there.
        QCOMPARE(f.db.checker().item_count(), 4);
    }

    // After init() the checker has neither a database nor findings, and its runs succeed without
    // doing anything. Binding it again is enough to make it work, and the object's extra variable
    // is then found.
    void unbound_checker_does_nothing()
    {
        Fixture f;
        ZQDBObject* o = f.object(nullptr, "", f.plain);
        QCOMPARE(o->add_variable(new ZQVariable("Colour", "red", true)), ZQErrC_ok);
        ZQDBChecker& c = f.db.checker();
        c.add_item(*o, g_circular, "Circular Dependancy", "x");
        c.init();
        QVERIFY(c.database() == nullptr);
        QCOMPARE(c.item_count(), 0);
        QCOMPARE(c.run(0, true), ZQErrC_ok);
        QCOMPARE(c.check_all(), ZQErrC_ok);
        QCOMPARE(c.check_object(*o), ZQErrC_ok);
        QCOMPARE(c.item_count(), 0);
        std::vector<std::string> names = {"kept"};
        QVERIFY(!c.extra_variable_names(o->id(), names));
        // Unlike a bound checker, which empties the list for an unknown id, an unbound one returns
        // before it touches the caller's list.
        QCOMPARE(names, (std::vector<std::string>{"kept"}));

        c.set_database(&f.db);
        QCOMPARE(c.run(0, false), ZQErrC_ok);
        QCOMPARE(f.shorts(), (std::vector<std::string>{"Extra variables"}));
    }

    // The finding is put on the database's own object, which survives the reset, so it can only go
    // if the checker's list is cleared too. The binding to the database must stay. Afterwards the
    // database is the one object entered, with id 0, and the next id starts from 1 again; the
    // fixture's spec pointers are not used past this point.
    void reset_of_the_database_clears_findings()
    {
        Fixture f;
        f.db.checker().add_item(f.db, g_circular, "Circular Dependancy", "x");
        f.db.clear(true);
        QCOMPARE(f.db.checker().item_count(), 0);
        QCOMPARE(f.db.checker().database(), &f.db);
        QCOMPARE(f.db.object_count(), 1);
        QCOMPARE(static_cast<ZQDBObject&>(f.db).id(), 0);
        QCOMPARE(f.db.unique_id(), 1);
        QVERIFY(static_cast<ZQDBObject&>(f.db).container("OS") != nullptr);
    }

    // Compares the dumps character by character, so the padding after the field names counts as
    // well. The object's id is filled in at run time. The empty checker shows the starting values,
    // 0 and -10000, which other tests expect after runs that were not clean.
    void dumps()
    {
        Fixture f;
        ZQDBObject* o = f.object();
        ZQDBCheckItem item(*o, 7, "Short", "Long text");
        QCOMPARE(qs(zq_dump_object(item)), QString("ZQDBCheckItem\n"
                                                   " id:           %1\n"
                                                   " errorCode:    7\n"
                                                   " message:      Long text\n"
                                                   " shortMessage: Short\n")
                                               .arg(o->id()));
        ZQDBChecker empty;
        QCOMPARE(qs(zq_dump_object(empty)), QString("ZQDBChecker\n"
                                                    " lastCheckTime:  0\n"
                                                    " lastCheckCount: -10000\n"));
    }
};

// Supplies a main() with a core application and no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDBChecker)
#include "tst_dbchecker.moc"
