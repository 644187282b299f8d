/*
 * Runs copies, cuts and pastes of ZQDBClipboard against a small tree database that is built anew
 * for each test. Ids enter the clipboard through a small subclass, a paste puts the objects below
 * a target, and the tests read back parents, member tags, specs, titles and journal entries. The
 * list of cut ids is global rather than part of one clipboard, so it has to be emptied around each
 * test. A second group of helpers builds pairs of larger databases with equal ids, where a partial
 * refresh after a paste has to give the same values as a whole one.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestValues.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

using Node = TestNode;

// Top-level objects go to a container of the same tag as the nodes' own,
// so that an object keeps its container tag wherever it moves.
class TreeDB : public TestTreeDB
{
public:
    TreeDB() : TestTreeDB("Clip", "CH") {}
};

// The window's side of the clipboard: what a copy and a cut store.
class Clipboard : public ZQDBClipboard
{
public:
    using ZQDBClipboard::ZQDBClipboard;
    // Replaces what the clipboard held and empties the global cut list, so that objects of an
    // earlier cut no longer count as cut. Only ids are stored, in the order given; the objects are
    // looked up when pasting.
    void copy(const std::vector<int>& ids)
    {
        m_wereCopied = true;
        m_id.clear();
        for (int id : ids)
            m_id.add_id(id);
        zq_cut_list().clear();
    }
    // Each id goes to two places: m_id holds what to paste, the global cut list is what is_cut()
    // answers from. Both are emptied first, so a new cut replaces the old one instead of adding to
    // it.
    void cut(const std::vector<int>& ids)
    {
        m_wereCopied = false;
        m_id.clear();
        zq_cut_list().clear();
        for (int id : ids) {
            m_id.add_id(id);
            zq_cut_list().add_id(id);
        }
    }
};

// A node showing a field of its own as a system value: the variable holds
// what the last refresh read of the field.
class FieldNode : public TestNode
{
public:
    // Tests write this field directly. The variable "Shown" doesn't follow until a refresh asks
    // system_text() for it.
    std::string shown;

    // A base constructor can't reach this class's override of a virtual method, so each
    // constructor here makes the call itself.
    FieldNode() { FieldNode::register_class(); }
    // Carries the field along; without it a copied node would start with an empty value.
    FieldNode(const FieldNode& o) : TestNode(o), shown(o.shown) { FieldNode::register_class(); }
    void register_class() override { ZQObject::register_class("TestFieldNode", &FieldNode::create); }
    // The class name here is the same as in register_class() and in the static registration below;
    // change them together.
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<FieldNode>(out, source, "TestFieldNode");
    }
    std::string system_text(const std::string& name, const std::string& assoc) const override
    {
        // Answers just for "Shown" and leaves all other names to the base class.
        return name == "Shown" ? shown : TestNode::system_text(name, assoc);
    }
    // True because system_text() above reads a field of this same object.
    bool system_values_read_self() const override { return true; }
};

// The initializer runs before main, so the class name is registered before the first FieldNode is
// built. The bool exists only to give the lambda something to initialize.
const bool g_fieldNodeRegistered = [] {
    zq_register_class("TestFieldNode", &FieldNode::create);
    return true;
}();

std::string shown_value(const ZQDBObject& o)
{
    std::string value;
    return o.variable_value("Shown", value) ? value : std::string("<none>");
}

// Scans the whole object table instead of asking the parent, so the result is in table order.
// Empty slots, objects in state 'D' and specs are left out, which keeps deleted children and the
// database's own specs out of the counts.
std::vector<int> children_of(const ZQDatabase& db, int parentId)
{
    std::vector<int> ids;
    for (int i = 1; i < db.object_count(); ++i) {
        const ZQDBObject* o = db.object_at(i);
        if (o && o->parent_id() == parentId && o->state() != 'D' && !dynamic_cast<const ZQObjectSpec*>(o))
            ids.push_back(o->id());
    }
    return ids;
}

// Operation names in journal order; the tests take the newest from the end.
QStringList operations(const ZQDatabase& db)
{
    QStringList names;
    for (int i = 0; i < db.journal().count(); ++i)
        names << qs(db.journal().transaction_at(i)->operation());
    return names;
}

// A null entry becomes -2, which differs from the -1 that add() returns on failure, so a hole in
// the list shows as a failed comparison.
std::vector<int> ids_of(const ZQPtrArray<ZQDBObject>& list)
{
    std::vector<int> ids;
    for (ZQDBObject* o : list)
        ids.push_back(o ? o->id() : -2);
    return ids;
}

std::string title(const ZQDatabase& db, int id)
{
    const ZQDBObject* o = db.find_object(id);
    const ZQVariable* v = o ? o->find_variable("Title") : nullptr;
    return v ? v->value() : std::string("<none>");
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and around each row of a
// data-driven one, so no test sees objects that another has moved or changed.
class TestDBClipboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Counts on through the whole run and is shared by init() and many_children(), so that no two
    // databases in the common home get the same file name.
    int m_fileNo = 0;
    // Declared after m_home and therefore destroyed before it, so the database is gone before the
    // directory its file lies in.
    std::unique_ptr<TreeDB> m_db;
    // The fixture's objects: two trees under the database and a target.
    int m_a = -1;
    // The child of A. It shows whether a subtree comes along with its parent, and serves as a
    // target that lies below a pasted object.
    int m_a1 = -1;
    int m_b = -1;
    // A Project, the one spec here with two array children and a single child.
    int m_target = -1;

    // The name has to be a defined spec, as the result of the lookup is used directly.
    int spec_id(const std::string& name) { return m_db->find_spec_by_name(name)->id(); }

    // Adds a node and returns its id, or -1 if the database refuses it. The title is set after the
    // add and so isn't part of that operation; init() writes the titles out with a session of
    // their own.
    int add(ZQDBObject* parent, const std::string& container, const std::string& member, const std::string& spec,
            const std::string& titleText)
    {
        std::unique_ptr<ZQDBObject> node(new Node);
        // Taken before the call, because add_object() gets the owning pointer by reference and
        // node can't be relied on afterwards.
        ZQDBObject* added = node.get();
        if (m_db->add_object(node, parent, container, member, spec_id(spec), "Add object") != ZQErrC_ok)
            return -1;
        added->set_variable("Title", titleText);
        return added->id();
    }

    // Parents of many children of a kind showing a field; every value
    // refreshed once and committed. Ids alike in both twins.
    std::unique_ptr<TreeDB> many_children(int parents, int children, bool wholeRefreshes, std::vector<int>& tops)
    {
        std::unique_ptr<TreeDB> db(new TreeDB);
        tops.clear();
        // The number goes up with each call, so the twins built in one test get separate files.
        if (db->create_file(m_home->path(QString("many%1.zqd").arg(++m_fileNo)).toStdString(), false) != ZQErrC_ok ||
            db->define_spec("Step", "$<Title> = init(\"\");\n$[Tasks] = ${Step}[];\n", true) != ZQErrC_ok)
            return nullptr;
        ZQObjectSpec* step = db->find_spec_by_name("Step");
        // "Shown" is added in code as a system value, before any object uses the spec. Its text
        // comes from FieldNode::system_text() and not from the spec's definition.
        if (step->add_var_spec(new ZQVarSpec("Shown", std::string(), ZQVarKind::SysValue)) != ZQErrC_ok)
            return nullptr;
        // The one setting in which the twins differ. Everything else must stay equal, or a
        // difference in values would say nothing about the refresh.
        db->set_full_value_refreshes(wholeRefreshes);
        for (int p = 0; p < parents; ++p) {
            // Parents are FieldNodes too, but their field stays empty.
            std::unique_ptr<ZQDBObject> top(new FieldNode);
            ZQDBObject* parent = top.get();
            if (db->add_object(top, db.get(), "CH", "Item", step->id(), std::string()) != ZQErrC_ok)
                return nullptr;
            tops.push_back(parent->id());
            for (int c = 0; c < children; ++c) {
                std::unique_ptr<FieldNode> node(new FieldNode);
                // Names the parent and the child by index: the first child of the first parent is
                // "C0.0", the sixth of the fourth "C3.5".
                node->shown = "C" + std::to_string(p) + "." + std::to_string(c);
                // The field has to be set through the derived type, while add_object() takes a
                // reference to an owning pointer of the base type, so ownership moves over here.
                std::unique_ptr<ZQDBObject> added(node.release());
                if (db->add_object(added, parent, "CH", "Tasks", step->id(), std::string()) != ZQErrC_ok)
                    return nullptr;
            }
        }
        // Brings the values to a complete state before the first paste, so that a later partial
        // refresh has correct values to build on. The chain stops at the first failure, and the
        // null result fails the caller's check.
        if (db->reapply_specs() != ZQErrC_ok || db->relink() != ZQErrC_ok ||
            db->recalculate_variables(-1, true) != ZQErrC_ok || db->write_session("Many") != ZQErrC_ok)
            return nullptr;
        return db;
    }

private slots:
    // Runs once, before the first init(), which needs the home for its file path.
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbclipboard"));
    }

    void init()
    {
        ++m_fileNo;
        m_db.reset(new TreeDB);
        QCOMPARE(m_db->create_file(m_home->path(QString("clip%1.zqd").arg(m_fileNo)).toStdString(), false),
                 ZQErrC_ok);
        // Task has an array of its own kind, so tasks can be nested to any depth.
        QCOMPARE(m_db->define_spec("Task", "$<Title> = init(\"\");\n$[Tasks] = ${Task}[];\n", true), ZQErrC_ok);
        QCOMPARE(m_db->define_spec("Note", "$<Title> = init(\"\");\n", true), ZQErrC_ok);
        // A derived spec, used to see whether objects and slots are matched by base spec as well
        // as by name.
        QCOMPARE(m_db->define_spec("Subtask", "inherits Task;\n", true), ZQErrC_ok);
        // Two arrays of different specs and one single child: Lead accepts a Task, yet must not
        // turn up among the choices for pasting.
        QCOMPARE(m_db->define_spec("Project",
                                   "$<Title> = init(\"\");\n$[Tasks] = ${Task}[];\n$[Notes] = ${Note}[];\n"
                                   "$[Lead] = ${Task};\n",
                                   true),
                 ZQErrC_ok);
        m_a = add(m_db.get(), "CH", "Item", "Task", "A");
        m_a1 = add(m_db->find_object(m_a), "CH", "Tasks", "Task", "A1");
        m_b = add(m_db.get(), "CH", "Item", "Task", "B");
        m_target = add(m_db.get(), "CH", "Item", "Project", "T");
        // add() reports failure only through -1, so the whole fixture is checked here.
        QVERIFY(m_a > 0 && m_a1 > 0 && m_b > 0 && m_target > 0);
        // The built-in specs are in place before any test counts objects.
        QCOMPARE(m_db->reapply_specs(), ZQErrC_ok);
        // Writes out the titles set by add(), so that journal counts taken by a test start from a
        // settled state.
        QCOMPARE(m_db->write_session("Titles"), ZQErrC_ok);
        zq_cut_list().clear();
    }

    // Runs after a failed test as well. The cut list and the error object outlive the database and
    // would otherwise carry ids and reports into the next test.
    void cleanup()
    {
        m_db.reset();
        zq_cut_list().clear();
        ZQError::instance()->clear();
    }

    void copy_paste_paste_makes_two_independent_copies()
    {
        Clipboard clip(m_db.get());
        clip.copy({m_a});
        // A copy is taken of the object as it is when pasting.
        m_db->find_object(m_a)->set_variable("Title", "A changed");
        ZQDBObject* target = m_db->find_object(m_target);
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 1);
        // The same list is passed again and still counts 1, so a paste fills it afresh instead of
        // appending.
        QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 1);
        // The list only refers to the objects. If it deleted them at the end of the test, the
        // database would be left with dead pointers.
        QVERIFY(!pasted.manage_deletion());

        const std::vector<int> copies = children_of(*m_db, m_target);
        QCOMPARE(copies.size(), size_t(2));
        // The list holds the result of the second paste, which is the later of the two in the
        // table.
        QCOMPARE(copies.back(), pasted.get(0)->id());
        for (int copy : copies) {
            QVERIFY(copy != m_a);
            QCOMPARE(title(*m_db, copy), std::string("A changed"));
            QCOMPARE(m_db->find_object(copy)->member_tag(), std::string("Tasks"));
            QCOMPARE(m_db->find_object(copy)->spec_id(), spec_id("Task"));
            const std::vector<int> grand = children_of(*m_db, copy);
            QCOMPARE(grand.size(), size_t(1));
            // The child has a new id too: the copy is deep and doesn't share A1 with the original.
            QVERIFY(grand[0] != m_a1);
            QCOMPARE(title(*m_db, grand[0]), std::string("A1"));
        }
        QVERIFY(copies[0] != copies[1]);
        QVERIFY(children_of(*m_db, copies[0]) != children_of(*m_db, copies[1]));
        // The original stays where it was.
        QCOMPARE(m_db->find_object(m_a)->parent_id(), m_db->id());
        QCOMPARE(children_of(*m_db, m_a), std::vector<int>{m_a1});
        // A copy stays on the clipboard after pasting, unlike a cut.
        QVERIFY(clip.has_objects());
        const QStringList ops = operations(*m_db);
        // Each paste is one journal entry, whatever the size of the subtree.
        QCOMPARE(ops.mid(ops.size() - 2), QStringList({"Paste objects", "Paste objects"}));
    }

    void cut_paste_paste_moves_once()
    {
        Clipboard clip(m_db.get());
        clip.cut({m_a});
        QVERIFY(ZQDBClipboard::is_cut(m_a));
        QVERIFY(!ZQDBClipboard::is_cut(m_b));
        ZQDBObject* target = m_db->find_object(m_target);
        // A move reuses the objects, so this count must be the same afterwards; a copy followed by
        // a delete would show here.
        const int objectsBefore = m_db->object_count();
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(ids_of(pasted), std::vector<int>{m_a});
        QCOMPARE(m_db->find_object(m_a)->parent_id(), m_target);
        QCOMPARE(m_db->find_object(m_a)->member_tag(), std::string("Tasks"));
        // A1 comes along without being on the clipboard, since it still hangs below A.
        QCOMPARE(children_of(*m_db, m_a), std::vector<int>{m_a1});
        QCOMPARE(m_db->object_count(), objectsBefore);
        QVERIFY(!ZQDBClipboard::is_cut(m_a));
        // Pasting a cut empties both the clipboard and the cut list, which is why it can happen
        // only once.
        QVERIFY(!clip.has_objects());

        // The second paste moves nothing, yet the target changed and a paste is committed.
        const int commits = m_db->journal().count();
        QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 0);
        QCOMPARE(m_db->journal().count(), commits + 1);
        QCOMPARE(operations(*m_db).last(), QString("Paste objects"));

        // With nothing on the clipboard, paste() returned normally, but paste_as_spec() throws.
        // The capture has to exist before the call to catch the text.
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)clip.paste_as_spec(target, pasted, "Tasks", "Task");
        }); // the report it throws is what the test looks at
        QCOMPARE(code, 300000 + ZQErrC_NullPointer);
        QVERIFY(capture.text().find("No object on the clipboard.") != std::string::npos);
        // Still just the one entry of the second paste: the refused call has added none.
        QCOMPARE(m_db->journal().count(), commits + 1);
    }

    void skips_the_target_and_its_ancestors_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("withSpec");
        QTest::addColumn<int>("count");
        // The target is A1 below A: only copies pasted with a spec may go there.
        QTest::newRow("copied, plain") << true << false << 1;
        QTest::newRow("cut, plain") << false << false << 1;
        // A, A1 and B all arrive as new objects, hence 3. In the other rows A is dropped as an
        // ancestor of the target and A1 as the target itself, which leaves B, hence 1.
        QTest::newRow("copied, with spec") << true << true << 3;
        QTest::newRow("cut, with spec") << false << true << 1;
    }
    void skips_the_target_and_its_ancestors()
    {
        QFETCH(bool, copied);
        QFETCH(bool, withSpec);
        QFETCH(int, count);
        Clipboard clip(m_db.get());
        if (copied)
            clip.copy({m_a, m_a1, m_b});
        else
            clip.cut({m_a, m_a1, m_b});
        ZQDBObject* target = m_db->find_object(m_a1);
        ZQPtrArray<ZQDBObject> pasted;
        if (withSpec)
            QCOMPARE(clip.paste_as_spec(target, pasted, "Tasks", "Task"), ZQErrC_ok);
        else
            QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(pasted.count(), count);
        QCOMPARE(children_of(*m_db, m_a1).size(), size_t(count));
        // Only a cut keeps its ids; copies get new ones and are checked by title instead.
        if (!copied)
            QCOMPARE(ids_of(pasted), std::vector<int>{m_b});
        // The list follows the clipboard's order A, A1, B, so index 1 is the copy of A1.
        if (count == 3)
            QCOMPARE(title(*m_db, pasted.get(1)->id()), std::string("A1"));
        // The tree stays a tree: A is still at the top with A1 below it.
        QCOMPARE(m_db->find_object(m_a)->parent_id(), m_db->id());
        QCOMPARE(m_db->find_object(m_a1)->parent_id(), m_a);
        // B is last in each row: at index 0 when it is alone, at index 2 when all three were
        // pasted.
        QCOMPARE(title(*m_db, pasted.get(pasted.count() - 1)->id()), std::string("B"));
    }

    void deleted_objects_are_skipped()
    {
        Clipboard clip(m_db.get());
        // B stands first, so the test also shows that a deleted object is passed over without
        // ending the paste.
        clip.copy({m_b, m_a});
        QCOMPARE(m_db->delete_object(m_b, "Delete object"), ZQErrC_ok);
        ZQDBObject* target = m_db->find_object(m_target);
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(clip.paste(target, pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 1);
        QCOMPARE(title(*m_db, pasted.get(0)->id()), std::string("A"));
        QCOMPARE(clip.paste_as_spec(target, pasted, "Tasks", "Subtask"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 1);
        // One copy of A from each of the two pastes, none of B.
        QCOMPARE(children_of(*m_db, m_target).size(), size_t(2));
    }

    void missing_member_tag_or_spec_stops_the_paste_data()
    {
        QTest::addColumn<bool>("dropSpec");
        QTest::newRow("no member tag") << false;
        QTest::newRow("object without spec") << true;
    }
    void missing_member_tag_or_spec_stops_the_paste()
    {
        QFETCH(bool, dropSpec);
        Clipboard clip(m_db.get());
        // The order matters: B is handled before A, so in the row where A has no spec, B has
        // already moved when the failure comes.
        clip.cut({m_b, m_a});
        if (dropSpec)
            m_db->find_object(m_a)->set_spec_id(-1);
        const int commits = m_db->journal().count();
        ZQDBObject* target = m_db->find_object(m_target);
        ZQPtrArray<ZQDBObject> pasted;
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)clip.paste(target, pasted, dropSpec ? "Tasks" : "");
        }); // the report it throws is what the test looks at
        QCOMPARE(code, 300000 + ZQErrC_NullPointer);
        QVERIFY(capture.text().find("Missing spec or member tag.") != std::string::npos);
        // Pasted before the failure stays pasted; the clipboard and the cut list keep their ids.
        QCOMPARE(m_db->find_object(m_b)->parent_id(), dropSpec ? m_target : m_db->id());
        QVERIFY(clip.has_objects());
        QVERIFY(ZQDBClipboard::is_cut(m_a));
        QVERIFY(ZQDBClipboard::is_cut(m_b));
        // The failure leaves before the commit that ends a paste, so even the moved B adds no
        // journal entry.
        QCOMPARE(m_db->journal().count(), commits);
    }

    void paste_as_spec_gives_the_named_spec()
    {
        Clipboard clip(m_db.get());
        clip.copy({m_a});
        ZQDBObject* target = m_db->find_object(m_target);
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(clip.paste_as_spec(target, pasted, "Tasks", "Subtask"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 1);
        QCOMPARE(pasted.get(0)->spec_id(), spec_id("Subtask"));
        // The new spec goes to the copy alone; the original keeps its own.
        QCOMPARE(m_db->find_object(m_a)->spec_id(), spec_id("Task"));
        QVERIFY(clip.has_objects());

        // With a cut there is no copy, so B itself changes its spec as it moves.
        clip.cut({m_b});
        QCOMPARE(clip.paste_as_spec(target, pasted, "Tasks", "Subtask"), ZQErrC_ok);
        QCOMPARE(ids_of(pasted), std::vector<int>{m_b});
        QCOMPARE(m_db->find_object(m_b)->spec_id(), spec_id("Subtask"));
        QCOMPARE(m_db->find_object(m_b)->parent_id(), m_target);
        QVERIFY(!clip.has_objects());
        QCOMPARE(operations(*m_db).last(), QString("Paste objects"));
    }

    // An unknown spec name is no error: the call returns ok and moves nothing, but still ends like
    // any paste. The cut marks and the clipboard are emptied and one entry is committed, whereas a
    // paste that throws keeps them.
    void paste_as_unknown_spec_pastes_nothing_but_closes()
    {
        Clipboard clip(m_db.get());
        clip.cut({m_a});
        ZQDBObject* target = m_db->find_object(m_target);
        ZQPtrArray<ZQDBObject> pasted;
        const int commits = m_db->journal().count();
        QCOMPARE(clip.paste_as_spec(target, pasted, "Tasks", "Nowhere"), ZQErrC_ok);
        QCOMPARE(pasted.count(), 0);
        QCOMPARE(m_db->find_object(m_a)->parent_id(), m_db->id());
        QVERIFY(!ZQDBClipboard::is_cut(m_a));
        QVERIFY(!clip.has_objects());
        QCOMPARE(m_db->journal().count(), commits + 1);
    }

    // The order is descending, by member tag and then by spec name. A label shows just what tells
    // the choices apart: the spec name if there is one tag and several specs, both as "Tasks
    // (Task)" if both vary, otherwise the tag alone.
    void labels_data()
    {
        QTest::addColumn<QStringList>("given");    // "member tag/spec name"
        QTest::addColumn<QStringList>("expected"); // labels in the sorted order
        QTest::newRow("tags differ, one spec") << QStringList{"Notes/Task", "Tasks/Task"} << QStringList{"Tasks", "Notes"};
        QTest::newRow("one tag, specs differ")
            << QStringList{"Tasks/Project", "Tasks/Task"} << QStringList{"Task", "Project"};
        QTest::newRow("both differ") << QStringList{"Notes/Note", "Tasks/Task"}
                                     << QStringList{"Tasks (Task)", "Notes (Note)"};
        QTest::newRow("one choice") << QStringList{"Tasks/Task"} << QStringList{"Tasks"};
        // "Task" is a prefix of "Tasks" and so comes last in descending order; within "Tasks", Y
        // comes before X.
        QTest::newRow("a prefix is smaller") << QStringList{"Task/X", "Tasks/Y", "Tasks/X"}
                                             << QStringList{"Tasks (Y)", "Tasks (X)", "Task (X)"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void labels()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        std::vector<ZQDBChildChoice> choices;
        // "Notes/Task" splits into the tag "Notes" and the spec "Task", and the constructor takes
        // the spec first. The label "old" has to be gone afterwards, which shows that each label
        // is set anew.
        for (const QString& g : given)
            choices.emplace_back(g.section('/', 1).toStdString(), g.section('/', 0, 0).toStdString(), "old");
        zq_label_choices(choices);
        QStringList labels;
        for (const ZQDBChildChoice& c : choices)
            labels << qs(c.m_label);
        QCOMPARE(labels, expected);
    }

    void paste_choices_keep_the_names_all_objects_share()
    {
        Clipboard clip(m_db.get());
        ZQDBObject* target = m_db->find_object(m_target);
        // An empty clipboard gives no choices and, unlike paste_as_spec(), no error.
        QVERIFY(clip.paste_choices(target).empty());
        clip.copy({m_a});
        std::vector<ZQDBChildChoice> choices = clip.paste_choices(target);
        // The array children with Task only; the single child Lead is no choice.
        QCOMPARE(choices.size(), size_t(1));
        QCOMPARE(choices[0], ZQDBChildChoice("Task", "Tasks", "Tasks"));

        const int sub = add(m_db.get(), "CH", "Item", "Subtask", "S");
        clip.copy({sub, m_a});
        // Subtask inherits Task, so S and A have the name Task in common and one choice remains.
        QCOMPARE(clip.paste_choices(target).size(), size_t(1));

        const int note = add(m_db.get(), "CH", "Item", "Note", "N");
        clip.copy({note});
        choices = clip.paste_choices(target);
        QCOMPARE(choices.size(), size_t(1));
        QCOMPARE(choices[0], ZQDBChildChoice("Note", "Notes", "Notes"));
        clip.copy({note, m_a});
        // A Note and a Task share no spec name, so nothing fits both.
        QVERIFY(clip.paste_choices(target).empty());

        // An object without a spec, or a target without one, leaves no choice.
        m_db->find_object(m_a)->set_spec_id(-1);
        clip.copy({m_a});
        QVERIFY(clip.paste_choices(target).empty());
        // B still has its spec, so the empty result below comes from the target alone.
        clip.copy({m_b});
        target->set_spec_id(-1);
        QVERIFY(clip.paste_choices(target).empty());
    }

    void child_choices_offer_every_spec_based_on_a_slot()
    {
        // The Tasks slot offers Task and the derived Subtask, the Notes slot offers Note, and the
        // single child Lead adds nothing. Tags and specs both vary, so the labels carry both.
        std::vector<ZQDBChildChoice> choices = zq_child_choices(*m_db, m_db->find_object(m_target));
        std::vector<ZQDBChildChoice> expected{{"Task", "Tasks", "Tasks (Task)"},
                                              {"Subtask", "Tasks", "Tasks (Subtask)"},
                                              {"Note", "Notes", "Notes (Note)"}};
        QCOMPARE(choices.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(choices[i] == expected[i], choices[i].m_label.c_str());
        // A has only the Tasks slot. With one tag the labels shrink to the spec names.
        choices = zq_child_choices(*m_db, m_db->find_object(m_a));
        QCOMPARE(choices.size(), size_t(2));
        QCOMPARE(choices[0].m_label, std::string("Task"));
        QCOMPARE(choices[1].m_label, std::string("Subtask"));
        m_db->find_object(m_b)->set_spec_id(-1);
        QVERIFY(zq_child_choices(*m_db, m_db->find_object(m_b)).empty());
    }

    void a_target_of_another_database_is_refused()
    {
        Clipboard clip(m_db.get());
        clip.cut({m_a});
        Node stranger;
        // The stranger gets the id of the real target, so a check by id alone would accept it.
        stranger.set_id(m_target, date_now(), true);
        ZQPtrArray<ZQDBObject> pasted;
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)clip.paste(&stranger, pasted, "Tasks"); }),
                 300000 + ZQErrC_ObjectIdNotFound); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] {
                     (void)clip.paste_as_spec(&stranger, pasted, "Tasks", "Task");
                 }), // the report it throws is what the test looks at
                 300000 + ZQErrC_ObjectIdNotFound);
        // The refusal comes before anything is moved, and the cut can still be pasted elsewhere.
        QCOMPARE(m_db->find_object(m_a)->parent_id(), m_db->id());
        QVERIFY(clip.has_objects());
    }

    // Cuts of children of many parents pasted under one of them, each with
    // fields changed first: the refresh after each paste leaves the values
    // of a refresh of every object. It goes over what the paste touched:
    // the children it bound again where they were, as many as there are,
    // stand as they were (one changed unstamped keeps the value shown).
    void paste_among_many_children_gives_the_values_of_a_whole_refresh_data()
    {
        QTest::addColumn<int>("parents");
        QTest::addColumn<int>("children");
        // 4 parents with 6 children each make 24 children; the next row has 30 times 150, or 4500.
        QTest::newRow("few") << 4 << 6;
        // More children bound again than a refresh notes.
        QTest::newRow("many") << 30 << 150;
    }
    void paste_among_many_children_gives_the_values_of_a_whole_refresh()
    {
        QFETCH(int, parents);
        QFETCH(int, children);
        std::vector<int> tops, wholeTops;
        std::unique_ptr<TreeDB> partial = many_children(parents, children, false, tops);
        std::unique_ptr<TreeDB> whole = many_children(parents, children, true, wholeTops);
        QVERIFY(partial && whole);
        // The ids picked below come from the partial twin and are used in both, which works only
        // while the ids agree.
        QCOMPARE(tops, wholeTops);
        QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
        QCOMPARE(shown_value(*partial->find_object(children_of(*partial, tops.front()).front())), std::string("C0.0"));
        // A fixed seed, 21 for the small row and 47 for the large one, lets a failing round be
        // repeated.
        std::mt19937 random(17u + static_cast<unsigned>(parents));
        for (int round = 0; round < 4; ++round) {
            const int target = tops[std::uniform_int_distribution<std::size_t>(0, tops.size() - 1)(random)];
            std::vector<int> cut;
            // Takes one child from each parent but the target: 3 ids a round with 4 parents, 29
            // with 30. No parent runs out, as it loses at most one child in each of the 4 rounds.
            for (int top : tops) {
                const std::vector<int> ids = children_of(*partial, top);
                if (top != target && !ids.empty())
                    cut.push_back(ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)]);
            }
            QVERIFY(!cut.empty());
            for (TreeDB* db : {partial.get(), whole.get()}) {
                // Changes every second cut node, starting with the first, so changed and unchanged
                // nodes move together. The check of cut.front() after the loop relies on index 0
                // being among them.
                for (std::size_t i = 0; i < cut.size(); i += 2) {
                    FieldNode* node = dynamic_cast<FieldNode*>(db->find_object(cut[i]));
                    QVERIFY(node);
                    node->shown = "Moved " + std::to_string(round);
                    // The stamp is what lets a partial refresh notice the new field value.
                    node->mark_modified(ZQ_HERE, true);
                }
                Clipboard clip(db);
                // The cut list is global and the twins have equal ids, so each database needs its
                // own cut just before its paste.
                clip.cut(cut);
                ZQPtrArray<ZQDBObject> pasted;
                QCOMPARE(clip.paste(db->find_object(target), pasted, "Tasks"), ZQErrC_ok);
                QCOMPARE(pasted.count(), static_cast<int>(cut.size()));
                QCOMPARE(db->after_recalculate(2), ZQErrC_ok);
            }
            QCOMPARE(shown_value(*partial->find_object(cut.front())), "Moved " + std::to_string(round));
            const QStringList got = zq_test_values_of(*partial);
            const QStringList want = zq_test_values_of(*whole);
            QVERIFY2(got == want, qPrintable(QString("round %1: ").arg(round) + zq_test_first_difference(got, want)));
        }
        // A child left where it was, changed without a stamp, and one moved.
        const std::vector<int> staying = children_of(*partial, tops.back());
        const std::vector<int> moving = children_of(*partial, tops.front());
        QVERIFY(staying.size() > 1 && !moving.empty());
        FieldNode* still = dynamic_cast<FieldNode*>(partial->find_object(staying.back()));
        FieldNode* moved = dynamic_cast<FieldNode*>(partial->find_object(moving.front()));
        QVERIFY(still && moved);
        // Read before the field changes, since this is the value that has to survive.
        const std::string before = shown_value(*still);
        still->shown = "Unstamped";
        moved->shown = "Last";
        moved->mark_modified(ZQ_HERE, true);
        Clipboard clip(partial.get());
        clip.cut({moved->id()});
        ZQPtrArray<ZQDBObject> pasted;
        QCOMPARE(clip.paste(partial->find_object(tops.back()), pasted, "Tasks"), ZQErrC_ok);
        QCOMPARE(partial->after_recalculate(2), ZQErrC_ok);
        QCOMPARE(shown_value(*moved), std::string("Last"));
        // A refresh of every object would have read the field and shown "Unstamped". The old value
        // shows that the paste's refresh passed this node by.
        QCOMPARE(shown_value(*still), before);
    }

    // Looks for fragments instead of the whole text, so the layout of the dump may change.
    // "wereCopied: 1" comes from the flag that copy() sets.
    void dump_names_the_state_and_ids()
    {
        Clipboard clip(m_db.get());
        clip.copy({m_a, m_b});
        std::ostringstream out;
        clip.dump(out, 0);
        const std::string text = out.str();
        QVERIFY2(text.find("ZQDBClipboard") != std::string::npos, text.c_str());
        QVERIFY2(text.find("wereCopied: 1") != std::string::npos, text.c_str());
        QVERIFY2(text.find("ZQIdList") != std::string::npos, text.c_str());
        QVERIFY2(text.find(std::to_string(m_b)) != std::string::npos, text.c_str());
    }
};

// Supplies a main without a GUI application, as nothing here needs a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDBClipboard)
#include "tst_dbclipboard.moc"
