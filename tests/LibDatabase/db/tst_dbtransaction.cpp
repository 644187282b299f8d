#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QtTest/QtTest>
#include <fstream>
#include <random>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

const ZQDate kEarlier(2024, 1, 1, 9, 0, 0, 0, 0);

using Node = TestNode;

// A database with a container of top-level objects, "TOP".
using TreeDB = TestTreeDB;

QStringList operations(const ZQDatabase& db)
{
    QStringList names;
    for (int i = 0; i < db.journal().count(); ++i)
        names << qs(db.journal().transaction_at(i)->operation());
    return names;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The text that the last commit appended to the session file.
std::string last_commit(const ZQDatabase& db)
{
    const std::string text = file_text(db.session_file());
    const size_t at = text.rfind(ZQDatabase::TransactionKey);
    return at == std::string::npos ? std::string() : text.substr(at);
}

bool commit_holds(const std::string& commit, int id)
{
    return commit.find("!I!" + std::to_string(id) + "\n") != std::string::npos;
}

// A detached object with a container tag and a member tag, as a copied child carries them.
Node* detached(int id, const std::string& memberTag)
{
    static Node holder;
    Node* n = new Node();
    n->set_id(id, kEarlier, true);
    n->attach(&holder, "CH", memberTag, nullptr);
    return n;
}

// The ids of the objects a commit holds, in their order.
std::vector<int> commit_ids(const std::string& commit)
{
    std::vector<int> ids;
    const std::string block = "@O:\n{";
    for (size_t at = commit.find(block); at != std::string::npos; at = commit.find(block, at + 1)) {
        const size_t line = commit.find('\n', at + block.size());
        if (line != std::string::npos && commit.compare(line + 1, 3, "!I!") == 0)
            ids.push_back(std::atoi(commit.c_str() + line + 4));
    }
    return ids;
}

// A derived variable that reads the town above it.
ZQVariable* where()
{
    ZQVariable* v = new ZQVariable("Where");
    v->set_spec("$<Town>!");
    v->set_derived(true);
    return v;
}

QString id_text(const std::vector<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(' ');
}

} // namespace

class TestDBTransaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    int m_file = 0;

    std::unique_ptr<TreeDB> loaded()
    {
        std::unique_ptr<TreeDB> db(new TreeDB());
        const std::string path = m_home->path(QString("tree%1.zqd").arg(++m_file)).toStdString();
        if (error_is_failure(db->create_file(path, false)))
            return nullptr;
        // Reopened, so that the built-in object specs which creating committed
        // are in the file and not in the journal under test.
        if (error_is_failure(db->close()) || error_is_failure(db->open(path, ZQOpen::CleanLeftovers, std::string())))
            return nullptr;
        // A first session write holds the whole new file; the commits under test follow it.
        if (error_is_failure(db->write_session("Created")) || db->journal().count() != 0)
            return nullptr;
        return db;
    }

    // Adds a node below the parent (top level for none) without committing.
    static Node* add(ZQDatabase& db, ZQDBObject* parent, const std::string& operation = std::string())
    {
        Node* n = new Node();
        std::unique_ptr<ZQDBObject> owned(n);
        ZQDBObject* under = parent ? parent : &static_cast<ZQDBObject&>(db);
        const int s = db.add_object(owned, under, parent ? "CH" : "TOP", "m", -1, operation);
        return error_is_failure(s) ? nullptr : n;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbtransaction"));
    }
    void cleanup() { ZQError::instance()->clear(); }

    // Refusals before the object enters the object list leave it the caller's.
    void add_object_refusals_data()
    {
        QTest::addColumn<int>("parentKind"); // 0 none, 1 top node, 2 node without an id
        QTest::addColumn<QString>("containerTag");
        QTest::addColumn<bool>("nullObject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("keptId");
        QTest::newRow("no object") << 0 << "" << true << "The supplied object was nullptr." << -1;
        QTest::newRow("empty container tag")
            << 1 << "" << false << "The container tag must be set if a parent is assigned." << -1;
        QTest::newRow("parent without id")
            << 2 << "CH" << false << "The parent object of -1 does not have a valid ID set (-1)." << -1;
        QTest::newRow("unknown container") << 1 << "XX" << false << "The parent container tag XX could not be located."
                                           << 2;
    }
    void add_object_refusals()
    {
        QFETCH(int, parentKind);
        QFETCH(QString, containerTag);
        QFETCH(bool, nullObject);
        QFETCH(QString, message);
        QFETCH(int, keptId);
        TreeDB db;
        Node* top = add(db, nullptr);
        QVERIFY(top);
        QCOMPARE(top->id(), 1);
        Node loose;
        ZQDBObject* parent = parentKind == 1 ? static_cast<ZQDBObject*>(top) : parentKind == 2 ? &loose : nullptr;
        const int count = db.object_count();
        std::unique_ptr<ZQDBObject> object(nullObject ? nullptr : new Node());
        ZQDBObject* raw = object.get();

        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            QCOMPARE(db.add_object(object, parent, containerTag.toStdString(), "m", -1, std::string()), ZQErrC_ok);
        });
        QCOMPARE(code, 300000 + ZQErrC_NullPointer);
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        QCOMPARE(object.get(), raw);
        QCOMPARE(db.object_count(), count);
        if (raw) {
            QCOMPARE(raw->id(), keptId);
            QVERIFY(!db.find_object(raw->id()) || raw->id() < 0);
        }
        QCOMPARE(top->children(), 0);
    }

    // A container that refuses the object after another took it: the caller
    // gets the object back and no container still points at it.
    void add_object_refused_by_a_later_container()
    {
        TreeDB db;
        ZQDBContainer<ZQDBNote> notesOnly("DB:CH");
        QCOMPARE(static_cast<ZQDBObject&>(db).add_container(&notesOnly), ZQErrC_ok);
        Node* top = add(db, nullptr);
        QVERIFY(top);
        std::unique_ptr<ZQDBObject> object(new Node());
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)db.add_object(object, top, "CH", "m", -1, std::string());
        }); // the report it throws is what the test looks at
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Could not cast object ID 2 to ZQDBObject.") != std::string::npos);
        QVERIFY(object);
        QCOMPARE(top->children(), 0);
        QVERIFY(!db.find_object(2));
        QCOMPARE(static_cast<ZQDBObject&>(db).clear_containers(), ZQErrC_ok);
    }

    void adding_a_copy_gives_fresh_ids_depth_first()
    {
        TreeDB db;
        Node* top = add(db, nullptr);
        QVERIFY(top);
        // root (a (a1, a2), b (b1)), as a copy carries them.
        Node* root = detached(40, "r");
        Node* a = detached(41, "a");
        Node* b = detached(42, "b");
        QCOMPARE(a->push_front_child(detached(44, "a2")), ZQErrC_ok);
        QCOMPARE(a->push_front_child(detached(43, "a1")), ZQErrC_ok);
        QCOMPARE(b->push_front_child(detached(45, "b1")), ZQErrC_ok);
        QCOMPARE(root->push_front_child(b), ZQErrC_ok);
        QCOMPARE(root->push_front_child(a), ZQErrC_ok);
        std::unique_ptr<ZQDBObject> copy(root);

        QCOMPARE(db.add_object(copy, top, "CH", "r", -1, std::string()), 0);
        QVERIFY(!copy);
        QCOMPARE(root->id(), 2);
        QCOMPARE(root->child_count(), 0);
        QCOMPARE(a->child_count(), 0);
        const char* expected[] = {"r", "a", "a1", "a2", "b", "b1"};
        const int parents[] = {1, 2, 3, 3, 2, 6};
        for (int i = 0; i < 6; ++i) {
            ZQDBObject* o = db.find_object(2 + i);
            QVERIFY(o);
            QCOMPARE(o->member_tag(), std::string(expected[i]));
            QCOMPARE(o->parent_id(), parents[i]);
            QCOMPARE(o->create_id(), -1);
        }
        QCOMPARE(root->children(), 2);
        QCOMPARE(a->children(), 2);
        QCOMPARE(b->children(), 1);
        QCOMPARE(db.unique_id(), 8);
    }

    // The requested spec is applied to the added object; carried children
    // keep theirs as they are.
    void adding_applies_the_spec_once()
    {
        TreeDB db;
        ZQObjectSpec* spec = new ZQObjectSpec("Task");
        ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Due")));
        std::unique_ptr<ZQDBObject> owned(spec);
        QCOMPARE(db.add_object(owned, &db, "OS", std::string(), -1, std::string()), 0);
        QCOMPARE(db.find_spec(spec->id()), spec);

        Node* root = detached(40, "r");
        Node* child = detached(41, "c");
        child->set_spec_id(spec->id());
        ZQ_EXPECT_OK(root->push_front_child(child));
        std::unique_ptr<ZQDBObject> copy(root);
        QCOMPARE(db.add_object(copy, &db, "TOP", "r", spec->id(), std::string()), 0);
        QCOMPARE(root->spec_id(), spec->id());
        QVERIFY(root->find_variable("Due"));
        QCOMPARE(child->spec_id(), spec->id());
        QVERIFY(!child->find_variable("Due"));
    }

    void adding_under_its_own_id_keeps_the_creation_time()
    {
        TreeDB db;
        std::unique_ptr<ZQDBObject> object(new Node());
        ZQDBObject* raw = object.get();
        raw->set_id(7, kEarlier, true);
        QCOMPARE(db.add_object(object, &db, "TOP", "m", -1, std::string(), 7), 0);
        QCOMPARE(raw->id(), 7);
        QVERIFY(raw->create_time() == kEarlier);
        QCOMPARE(db.find_object(7), raw);
    }

    void adding_stamps_the_structure_change_data()
    {
        QTest::addColumn<int>("parentKind"); // 0 none, 1 the database, 2 a node
        QTest::newRow("no parent") << 0;
        QTest::newRow("top level") << 1;
        QTest::newRow("child") << 2;
    }
    void adding_stamps_the_structure_change()
    {
        QFETCH(int, parentKind);
        TreeDB db;
        Node* top = add(db, nullptr);
        QVERIFY(top);
        ZQDBObject& own = db;
        ZQDBObject* marked = parentKind == 2 ? static_cast<ZQDBObject*>(top) : &own;
        const std::int64_t before = marked->last_update();
        std::unique_ptr<ZQDBObject> object(new Node());
        ZQDBObject* parent = parentKind == 0 ? nullptr : marked;
        QCOMPARE(db.add_object(object, parent, parentKind == 2 ? "CH" : "TOP", "m", -1, std::string()), 0);
        QVERIFY(marked->last_update() > before);
        QCOMPARE(db.last_structure_change(), marked->last_update());
    }

    // The readers of the shape's stamp (the entry passes, the checker) take
    // a stamp no later than their last look as no change: a move must date
    // it after every stamp before it, and the database's own older stamp
    // told afterwards (after a spec pass) must not take it back: it tells a
    // change of the whole, later still.
    void a_move_dates_the_shape_change_after_the_last_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<bool>("ownStampAfter");
        QTest::newRow("one move") << 1 << false;
        QTest::newRow("moved back") << 2 << false;
        QTest::newRow("moved back, the database's stamp between") << 2 << true;
    }
    void a_move_dates_the_shape_change_after_the_last()
    {
        QFETCH(int, moves);
        QFETCH(bool, ownStampAfter);
        TreeDB db;
        Node* a = add(db, nullptr);
        Node* b = add(db, nullptr);
        Node* c = a ? add(db, a) : nullptr;
        QVERIFY(a && b && c);
        ZQDBObject& own = db;
        for (int m = 0; m < moves; ++m) {
            const std::int64_t before = db.last_shape_change();
            QCOMPARE(db.reparent_object(c, m % 2 == 0 ? b : a, "m"), 0);
            QCOMPARE(c->parent_id(), (m % 2 == 0 ? b : a)->id());
            const std::int64_t moved = db.last_shape_change();
            QVERIFY2(moved > before, qPrintable(QString("%1 after %2").arg(moved).arg(before)));
            QVERIFY(moved >= c->last_update());
            if (ownStampAfter) {
                QVERIFY(own.last_update() < moved);
                (void)db.stamp_structure_change(own);
                QVERIFY(db.last_shape_change() > moved);
                QCOMPARE(db.last_structure_change(), db.last_shape_change());
            }
        }
    }

    void uncommitted_changes_travel_with_the_next_commit()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* first = add(*db, nullptr);
        QVERIFY(first);
        QCOMPARE(db->journal().count(), 0);
        Node* second = add(*db, nullptr, "Add two");
        QVERIFY(second);
        QCOMPARE(operations(*db), QStringList{"Add two"});
        const std::string commit = last_commit(*db);
        QVERIFY2(commit_holds(commit, first->id()), commit.c_str());
        QVERIFY(commit_holds(commit, second->id()));
    }

    void transaction_operations_need_a_loaded_file()
    {
        TreeDB db;
        Node* top = add(db, nullptr);
        QVERIFY(top);
        std::unique_ptr<ZQDBObject> copy;
        ZQErrorCapture capture;
        const int code = 300000 + ZQErrC_DatabaseNotLoaded;
        QCOMPARE(zq_caught_code([&] { (void)db.begin_edit(top->id(), false, -1); }),
                 code); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.finish_edit(top->id(), "x"); }),
                 code); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.cancel_edit(top->id()); }),
                 code); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.delete_object(top->id(), "x"); }),
                 code); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.delete_tree(top->id(), copy, false); }),
                 code); // the report it throws is what the test looks at
        QCOMPARE(zq_caught_code([&] { (void)db.extract_tree(top->id(), copy); }),
                 code); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Database file  not loaded.") != std::string::npos);
        QVERIFY(!top->is_locked());
        QCOMPARE(top->state(), 'N');
    }

    void finishing_without_beginning_commits_nothing()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr, "Add");
        QVERIFY(top);
        top->set_variable("Name", "changed");
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db->finish_edit(top->id(), "Edit"); }),
                 300000 + ZQErrC_ObjectNotLocked); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("The object " + std::to_string(top->id()) + " was not locked.") != std::string::npos);
        QCOMPARE(operations(*db), QStringList{"Add"});
        QCOMPARE(zq_caught_code([&] { (void)db->begin_edit(99, false, -1); }),
                 300000 + ZQErrC_ObjectIdNotFound); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Could not edit - Object ID 99 not found.") != std::string::npos);
    }

    void an_edit_commits_under_its_name()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr, "Add");
        QVERIFY(top);
        QCOMPARE(db->begin_edit(top->id(), false, -1), 0);
        QVERIFY(top->is_locked());
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db->begin_edit(top->id(), true, -1); }),
                 300000 + ZQErrC_ObjectLocked); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Could not lock for ID -1") != std::string::npos);
        top->set_variable("Name", "Ann");
        QCOMPARE(db->finish_edit(top->id(), "Rename"), 0);
        QVERIFY(!top->is_locked());
        QCOMPARE(operations(*db), (QStringList{"Add", "Rename"}));
        QVERIFY(commit_holds(last_commit(*db), top->id()));
    }

    void cancelling_an_edit_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("existing object") << false;
        QTest::newRow("new object") << true;
    }
    void cancelling_an_edit()
    {
        QFETCH(bool, creating);
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* holder = add(*db, nullptr, "Add");
        Node* top = add(*db, nullptr);
        QVERIFY(top);
        top->set_variable("Name", "before");
        Node* child = add(*db, top);
        Node* grandchild = add(*db, child);
        QVERIFY(grandchild);
        holder->add_link(top->id(), "Ref");
        QCOMPARE(db->write_session("Prepared"), 0);
        QCOMPARE(db->begin_edit(top->id(), creating, -1), 0);
        top->set_variable("Name", "after");
        QCOMPARE(db->cancel_edit(top->id()), 0);
        QVERIFY(!top->is_locked());
        QCOMPARE(top->find_variable("Name")->value(), std::string("before"));
        if (creating) {
            QCOMPARE(operations(*db), (QStringList{"Add", "Prepared", "Cancel object creation"}));
            QCOMPARE(top->state(), 'D');
            QCOMPARE(child->state(), 'D');
            QCOMPARE(grandchild->state(), 'D');
            QCOMPARE(holder->links().at(0).m_id.m_id, -1);
            QCOMPARE(db->top_count(), 1);
        } else {
            QCOMPARE(operations(*db), (QStringList{"Add", "Prepared"}));
            QCOMPARE(top->state(), 'N');
            QCOMPARE(child->state(), 'N');
        }
    }

    void deleting_clears_every_reference_in_one_transaction()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* target = add(*db, nullptr);
        Node* child = add(*db, target);
        Node* linker = add(*db, nullptr);
        Node* user = add(*db, nullptr);
        QVERIFY(user);
        linker->add_link(target->id(), "Dep");
        user->set_spec_id(target->id());
        QCOMPARE(db->write_session("Build"), 0);
        const int hooks = TestNode::delete_hooks();

        QCOMPARE(db->delete_object(target->id(), "Delete it"), 0);
        QCOMPARE(TestNode::delete_hooks(), hooks + 2);
        QCOMPARE(target->state(), 'D');
        QCOMPARE(child->state(), 'D');
        QCOMPARE(child->parent_id(), -1);
        QCOMPARE(linker->links().at(0).m_id.m_id, -1);
        QCOMPARE(user->spec_id(), -1);
        QVERIFY(!target->is_locked());
        QCOMPARE(db->find_object(target->id()), target);
        QCOMPARE(db->top_count(), 2);
        QCOMPARE(operations(*db), (QStringList{"Build", "Delete it"}));
        const std::string commit = last_commit(*db);
        for (ZQDBObject* o : {static_cast<ZQDBObject*>(target), static_cast<ZQDBObject*>(child),
                              static_cast<ZQDBObject*>(linker), static_cast<ZQDBObject*>(user)})
            QVERIFY2(commit_holds(commit, o->id()), commit.c_str());

        // Deleted again: succeeds and is committed again.
        QCOMPARE(db->delete_object(target->id(), "Again"), 0);
        QCOMPARE(operations(*db).back(), QString("Again"));
        QVERIFY(commit_holds(last_commit(*db), target->id()));
    }

    void deletions_that_are_refused_change_nothing_data()
    {
        QTest::addColumn<bool>("ownObject");
        QTest::newRow("the database's own object") << true;
        QTest::newRow("an object being edited") << false;
    }
    void deletions_that_are_refused_change_nothing()
    {
        QFETCH(bool, ownObject);
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr);
        Node* child = add(*db, top, "Add");
        QVERIFY(child);
        QCOMPARE(db->begin_edit(top->id(), false, -1), 0);
        const int id = ownObject ? 0 : top->id();
        ZQErrorCapture capture;
        const int code = zq_caught_code(
            [&] { (void)db->delete_object(id, "Delete"); }); // the report it throws is what the test looks at
        if (ownObject) {
            QCOMPARE(code, 300000 + ZQErrC_ObjectIdNotFound);
            QVERIFY(capture.text().find("Could not delete - Object ID 0 not found.") != std::string::npos);
        } else {
            QCOMPARE(code, 300000 + ZQErrC_ObjectLocked);
            QVERIFY(capture.text().find("Could not lock for ID -1") != std::string::npos);
        }
        QCOMPARE(top->state(), 'N');
        QCOMPARE(child->state(), 'N');
        QVERIFY(!child->is_locked());
        QCOMPARE(operations(*db), QStringList{"Add"});
        // The running edit is untouched and can still end.
        QVERIFY(top->is_locked());
        QCOMPARE(db->cancel_edit(top->id()), 0);
    }

    // A deletion that fails part-way gives back the locks and backups it took.
    void a_failed_tree_deletion_leaves_nothing_locked()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr);
        Node* edited = add(*db, top);
        Node* middle = add(*db, top);
        Node* last = add(*db, middle, "Add");
        QVERIFY(last);
        QCOMPARE(db->begin_edit(edited->id(), false, 5), 0);
        std::unique_ptr<ZQDBObject> copy;
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db->delete_tree(top->id(), copy, true); }),
                 300000 + ZQErrC_ObjectLocked); // the report it throws is what the test looks at
        QVERIFY(!copy);
        // Children are walked last to first: these went before the refusal.
        QCOMPARE(middle->state(), 'D');
        QCOMPARE(last->state(), 'D');
        QCOMPARE(top->state(), 'N');
        for (Node* n : {top, middle, last})
            QVERIFY(!n->is_locked());
        QCOMPARE(edited->lock_id(), 5);
        QCOMPARE(db->cancel_edit(edited->id()), 0);
        QCOMPARE(db->begin_edit(top->id(), false, -1), 0);
        QCOMPARE(db->finish_edit(top->id(), "Edit"), 0);
    }

    void extracting_copies_the_live_subtree()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr);
        Node* a = add(*db, top);
        Node* gone = add(*db, top);
        Node* b = add(*db, top);
        Node* b1 = add(*db, b);
        QVERIFY(b1);
        QCOMPARE(db->delete_object(gone->id(), "Delete"), 0);
        const std::int64_t counter = db->max_change_counter();

        std::unique_ptr<ZQDBObject> copy;
        QCOMPARE(db->extract_tree(77, copy), 0);
        QVERIFY(!copy);
        QCOMPARE(db->extract_tree(top->id(), copy), 0);
        QVERIFY(copy);
        QCOMPARE(copy->id(), top->id());
        QCOMPARE(copy->child_count(), 2);
        QCOMPARE(copy->child_at(0)->id(), a->id());
        QCOMPARE(copy->child_at(1)->id(), b->id());
        QCOMPARE(copy->child_at(1)->child_count(), 1);
        QCOMPARE(copy->child_at(1)->child_at(0)->id(), b1->id());
        QCOMPARE(db->max_change_counter(), counter);
        QCOMPARE(operations(*db), QStringList{"Delete"});

        // Duplicating: the copy added again with id -1.
        const int next = db->unique_id();
        QCOMPARE(db->add_object(copy, db.get(), "TOP", top->member_tag(), -1, "Duplicate"), 0);
        for (int id = next; id < next + 4; ++id)
            QVERIFY(db->find_object(id));
        QCOMPARE(db->find_object(next + 3)->parent_id(), next + 2);
        QCOMPARE(db->top_count(), 2);
        QCOMPARE(operations(*db).back(), QString("Duplicate"));
    }

    void merging_data()
    {
        QTest::addColumn<int>("survivor"); // -1: the kept node, -2: the merged node
        QTest::addColumn<int>("merged");
        QTest::newRow("unknown survivor") << 99 << -2;
        QTest::newRow("unknown merged") << -1 << 99;
    }
    void merging()
    {
        QFETCH(int, survivor);
        QFETCH(int, merged);
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* kept = add(*db, nullptr);
        Node* other = add(*db, nullptr);
        Node* child = add(*db, other);
        Node* linker = add(*db, nullptr, "Add");
        QVERIFY(linker);
        kept->set_variable("Name", "Kept");
        kept->set_variable("Empty", "");
        other->set_variable("Name", "Other");
        other->set_variable("Empty", "filled");
        other->set_variable("Extra", "x");
        linker->add_link(other->id(), "Dep");
        QCOMPARE(db->write_session("Filled"), 0);
        auto resolve = [&](int v) { return v == -1 ? kept->id() : v == -2 ? other->id() : v; };

        ZQErrorCapture capture;
        QCOMPARE(db->merge_objects(resolve(survivor), resolve(merged)), ZQErrC_ObjectIdNotFound);
        QVERIFY(capture.text().find(survivor == 99 ? "Assertion Failed: to != nullptr"
                                                   : "Assertion Failed: from != nullptr") != std::string::npos);
        QCOMPARE(other->state(), 'N');
        QCOMPARE(operations(*db), (QStringList{"Add", "Filled"}));

        QCOMPARE(db->merge_objects(kept->id(), other->id()), 0);
        QCOMPARE(kept->find_variable("Name")->value(), std::string("Kept"));
        QCOMPARE(kept->find_variable("Empty")->value(), std::string("filled"));
        QCOMPARE(kept->find_variable("Extra")->value(), std::string("x"));
        QCOMPARE(other->state(), 'D');
        QCOMPARE(child->state(), 'N');
        QCOMPARE(child->parent_id(), kept->id());
        QCOMPARE(kept->children(), 1);
        QCOMPARE(linker->links().at(0).m_id.m_id, kept->id());
        QCOMPARE(operations(*db).back(), QString("Merged object"));
    }

    // Merges that would break the tree are refused before anything changes.
    void merges_that_would_break_the_tree_are_refused()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* top = add(*db, nullptr);
        Node* child = add(*db, top, "Add");
        QVERIFY(child);
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([&] { (void)db->merge_objects(top->id(), 0); }) != 0);
        QVERIFY(db->merge_objects(child->id(), top->id()) != 0);
        QCOMPARE(top->parent_id(), 0);
        QCOMPARE(child->parent_id(), top->id());
        QCOMPARE(top->state(), 'N');
        QCOMPARE(db->top_count(), 1);
        QCOMPARE(operations(*db), QStringList{"Add"});
    }

    void renumbering_keeps_the_first_id()
    {
        TreeDB db;
        Node* top = add(db, nullptr);
        Node* child = add(db, top);
        Node* later = add(db, nullptr);
        QVERIFY(later);
        QCOMPARE(top->id(), 1);
        QCOMPARE(db.renumber_object(top, 20), 0);
        QCOMPARE(db.renumber_object(top, 30), 0);
        QCOMPARE(top->id(), 30);
        QCOMPARE(top->create_id(), 1);
        QCOMPARE(db.object_at(db.object_count() - 1), top);
        QCOMPARE(db.find_object(30), top);
        QVERIFY(!db.find_object(1));
        QVERIFY(!db.find_object(20));
        QCOMPARE(child->parent_id(), 30);
        QCOMPARE(top->children(), 1);
        QCOMPARE(db.next_unique_id(), 31);

        Node stranger;
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([&] { (void)db.renumber_object(&stranger, 40); }) != 0);
    }

    void inserting_a_copy_keeps_both_objects()
    {
        TreeDB other;
        Node* theirs = add(other, nullptr);
        Node* theirChild = add(other, theirs);
        QVERIFY(theirChild);
        theirChild->set_variable("Name", "theirs");

        TreeDB db;
        Node* top = add(db, nullptr);
        Node* mine = add(db, top);
        QVERIFY(mine);
        QCOMPARE(mine->id(), theirChild->id());
        mine->set_variable("Name", "mine");

        QCOMPARE(db.insert_object_copy(*theirChild, 10), 0);
        QVERIFY(mine->id() >= 10);
        QCOMPARE(mine->create_id(), 2);
        ZQDBObject* copy = db.find_object(2);
        QVERIFY(copy && copy != theirChild && copy != mine);
        QCOMPARE(copy->find_variable("Name")->value(), std::string("theirs"));
        QCOMPARE(copy->parent(), static_cast<ZQDBObject*>(top));
        QCOMPARE(top->children(), 2);
        QCOMPARE(db.unique_id(), mine->id() + 1);
    }

    // A copy from another database takes the id of a spec here, which moves
    // to a new id: from that commit on the files give the id to the copy, so
    // reading them again (an undo of a later step) keeps both.
    void a_copy_over_an_object_of_another_class_is_read_back()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        TreeDB other;
        Node* theirs = add(other, nullptr);
        QVERIFY(theirs);
        theirs->set_variable("Name", "theirs");
        const ZQObjectSpec* spec = db->find_spec_by_name("Default");
        QVERIFY(spec);
        QCOMPARE(spec->id(), theirs->id());
        QCOMPARE(db->insert_object_copy(*theirs, -1), 0);
        QCOMPARE(db->write_session("Merged"), 0);
        QVERIFY(add(*db, nullptr));
        QCOMPARE(db->write_session("Added"), 0);

        QCOMPARE(db->undo(), 0);
        const Node* copy = dynamic_cast<const Node*>(db->find_object(theirs->id()));
        QVERIFY(copy);
        QVERIFY(copy->find_variable("Name"));
        QCOMPARE(copy->find_variable("Name")->value(), std::string("theirs"));
        QCOMPARE(copy->parent(), static_cast<const ZQDBObject*>(db.get()));
        QCOMPARE(db->top_count(), 1);
        spec = db->find_spec_by_name("Default");
        QVERIFY(spec && spec->id() != theirs->id());
        QCOMPARE(db->find_spec(spec->id()), spec);
    }

    void replacing_an_object_keeps_its_id_and_place()
    {
        TreeDB db;
        Node* top = add(db, nullptr);
        Node* old = add(db, top);
        Node* below = add(db, old);
        QVERIFY(below);
        const int id = old->id();
        Node* replacement = new Node();
        std::unique_ptr<ZQDBObject> owned(replacement);
        QCOMPARE(db.replace_object(id, owned, "CH", "new", -1, std::string()), 0);
        QVERIFY(!owned);
        QCOMPARE(db.find_object(id), replacement);
        QCOMPARE(replacement->parent_id(), top->id());
        QCOMPARE(replacement->member_tag(), std::string("new"));
        QCOMPARE(top->children(), 1);
        QCOMPARE(top->child(0), static_cast<ZQDBObject*>(replacement));
        QCOMPARE(below->parent(), static_cast<ZQDBObject*>(replacement));
        QCOMPARE(replacement->children(), 1);

        ZQErrorCapture capture;
        std::unique_ptr<ZQDBObject> unused(new Node());
        const int status = db.replace_object(99, unused, "CH", "", -1, std::string());
        QCOMPARE(status, 200000 + ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: obj != nullptr") != std::string::npos);
        QVERIFY(unused);

        // A refused replacement leaves the present object in place.
        std::unique_ptr<ZQDBObject> refused(new Node());
        QVERIFY(zq_caught_code([&] { (void)db.replace_object(id, refused, "XX", "", -1, std::string()); }) !=
                0); // the report it throws is what the test looks at
        QVERIFY(refused);
        QCOMPARE(db.find_object(id), replacement);
        QCOMPARE(top->children(), 1);
    }

    void moving_an_object()
    {
        TreeDB db;
        Node* from = add(db, nullptr);
        Node* to = add(db, nullptr);
        Node* moved = add(db, from);
        Node* below = add(db, moved);
        QVERIFY(below);
        QCOMPARE(db.reparent_object(moved, to, std::string()), 0);
        QCOMPARE(moved->parent_id(), to->id());
        QCOMPARE(moved->member_tag(), std::string("m"));
        QCOMPARE(from->children(), 0);
        QCOMPARE(to->children(), 1);

        ZQErrorCapture capture;
        QVERIFY(db.reparent_object(moved, below, "x") != 0);
        QCOMPARE(moved->parent_id(), to->id());
        QCOMPARE(moved->member_tag(), std::string("m"));
    }

    void recalculating_below_an_object()
    {
        TreeDB db;
        Node* top = add(db, nullptr);
        Node* child = add(db, top);
        Node* grandchild = add(db, child);
        Node* sibling = add(db, nullptr);
        QVERIFY(sibling);
        for (Node* n : {top, child, grandchild, sibling})
            n->trigger_variable_update();
        QCOMPARE(db.recalculate_variables(top->id(), false), 0);
        QVERIFY(top->trigger_update_vars());
        QVERIFY(!child->trigger_update_vars());
        QVERIFY(!grandchild->trigger_update_vars());
        QVERIFY(sibling->trigger_update_vars());
        // With the notification the base recomputes every object.
        QCOMPARE(db.recalculate_variables(child->id(), true), 0);
        QVERIFY(!top->trigger_update_vars());
        QVERIFY(!sibling->trigger_update_vars());
    }

    // A derived variable reads the variables above it: an edit of the
    // parent's variable reaches the child's, whether the child had its
    // variable when it was added or took it later; an edit elsewhere leaves
    // the values as they are.
    void an_edit_reaches_the_variables_that_read_it()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* parent = add(*db, nullptr);
        QVERIFY(parent);
        QCOMPARE(parent->add_variable(new ZQVariable("Town", "Bonn", true)), 0);
        Node* early = new Node();
        QCOMPARE(early->add_variable(where()), 0);
        std::unique_ptr<ZQDBObject> owned(early);
        QCOMPARE(db->add_object(owned, parent, "CH", "m", -1, std::string()), 0);
        Node* late = add(*db, parent);
        Node* other = add(*db, nullptr);
        QVERIFY(late && other);
        QCOMPARE(late->add_variable(where()), 0);
        QCOMPARE(db->write_session("Nodes"), 0);

        const auto edit = [&](ZQDBObject& o, const std::string& town) {
            return db->begin_edit(o.id(), false, -1) == 0 && (town.empty() || o.set_variable("Town", town) == 0) &&
                   db->finish_edit(o.id(), "Edit") == 0;
        };
        const auto value = [&](int id) {
            const ZQDBObject* o = db->find_object(id);
            const ZQVariable* v = o ? o->find_variable("Where") : nullptr;
            return v ? v->value() : std::string("(none)");
        };
        QVERIFY(edit(*parent, "Köln"));
        QCOMPARE(value(early->id()), std::string("Köln!"));
        QCOMPARE(value(late->id()), std::string("Köln!"));
        QVERIFY(edit(*other, std::string()));
        QCOMPARE(value(late->id()), std::string("Köln!"));
    }

    // An edit that moved its object ends with the containers as the parent
    // ids say, after edits of values that needed no relinking.
    void an_edit_that_moves_relinks()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        Node* from = add(*db, nullptr);
        Node* to = add(*db, nullptr);
        Node* moved = add(*db, from);
        QVERIFY(moved);
        QCOMPARE(db->write_session("Nodes"), 0);
        for (Node* n : {moved, to, moved}) {
            QCOMPARE(db->begin_edit(n->id(), false, -1), 0);
            n->mark_modified(ZQ_HERE, true);
            QCOMPARE(db->finish_edit(n->id(), "Edit"), 0);
        }
        QCOMPARE(from->children(), 1);
        QCOMPARE(db->begin_edit(moved->id(), false, -1), 0);
        moved->attach(to, "CH", "m", db.get());
        QCOMPARE(db->finish_edit(moved->id(), "Move"), 0);
        QCOMPARE(from->children(), 0);
        QCOMPARE(to->children(), 1);
        QCOMPARE(to->child(0), static_cast<ZQDBObject*>(moved));
        // Deleted during its edit: out of the containers too.
        QCOMPARE(db->begin_edit(moved->id(), false, -1), 0);
        moved->set_state('D');
        QCOMPARE(db->finish_edit(moved->id(), "Gone"), 0);
        QCOMPARE(to->children(), 0);
    }

    void descendants_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("ancestor");
        QTest::addColumn<bool>("expected");
        QTest::newRow("grandchild of top") << 3 << 1 << true;
        QTest::newRow("child of the database") << 1 << 0 << true;
        QTest::newRow("top below its child") << 1 << 2 << false;
        QTest::newRow("itself") << 1 << 1 << false;
        QTest::newRow("unknown object") << 50 << 1 << false;
        QTest::newRow("ring, unrelated ancestor") << 5 << 1 << false;
        QTest::newRow("ring member") << 5 << 6 << true;
    }
    void descendants()
    {
        QFETCH(int, id);
        QFETCH(int, ancestor);
        QFETCH(bool, expected);
        TreeDB db;
        Node* top = add(db, nullptr);
        Node* child = add(db, top);
        QVERIFY(add(db, child));
        add(db, nullptr);
        // Two objects whose parent ids point at each other, as a damaged file may hold.
        Node* a = add(db, nullptr);
        Node* b = add(db, nullptr);
        QVERIFY(a && b);
        a->attach(b, "CH", "m", &db);
        b->attach(a, "CH", "m", &db);
        QCOMPARE(db.is_descendant(id, ancestor), expected);
    }

    // A commit looks only at the objects stamped since the one before. Over
    // random runs of adds, changes, edit cycles, deletions, more stamps than
    // that list keeps, undo and redo, each commit holds exactly the objects
    // changed since the previous commit, in list order, and the test for
    // changes agrees with a look at every object.
    void commits_hold_exactly_what_changed_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed : {1, 2, 3, 4})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
        // A deletion whose object holds a child deleted before, bound to no
        // database as a deleted object read from the files is: the child's
        // parent reference goes with it.
        QTest::newRow("deleted child of a deletion, seed 224") << 224;
    }
    void commits_hold_exactly_what_changed()
    {
        QFETCH(int, seed);
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        std::mt19937 random(static_cast<unsigned>(seed));
        std::vector<int> live;
        std::int64_t last = zq_change_counter(false);
        // False once undo or redo committed on their own.
        bool lastKnown = true;
        int commits = 0;
        for (int step = 0; step < 150; ++step) {
            const unsigned roll = random() % 12;
            ZQDBObject* some = live.empty() ? nullptr : db->find_object(live[random() % live.size()]);
            if (roll < 4 || !some) {
                Node* n = add(*db, roll == 0 ? nullptr : some);
                QVERIFY(n);
                live.push_back(n->id());
            } else if (roll < 6) {
                // A stored member; a spec id no spec has would fail the rebuild of undo and redo.
                some->set_modify_time(ZQDate(2024, 1, static_cast<int>(random() % 28) + 1, 9, 0, 0, 0, 0));
                some->mark_modified(ZQ_HERE, true);
            } else if (roll == 6) {
                QCOMPARE(db->begin_edit(some->id(), false, -1), 0);
                QCOMPARE(db->finish_edit(some->id(), std::string()), 0);
            } else if (roll == 7) {
                for (int i = 0; i < 5000; ++i)
                    db->find_object(live[static_cast<size_t>(i) % live.size()])->mark_modified(ZQ_HERE, true);
            } else if (roll == 8) {
                QCOMPARE(db->delete_object(some->id(), std::string()), 0);
            } else if (roll == 9) {
                QCOMPARE(random() % 2 ? db->undo() : db->redo(), 0);
                lastKnown = false;
            } else {
                continue;
            }
            live.clear();
            for (int i = 1; i < db->object_count(); ++i)
                if (Node* n = dynamic_cast<Node*>(db->object_at(i)))
                    if (n->state() != 'D')
                        live.push_back(n->id());
            if (random() % 3 != 0)
                continue;
            // The stored objects; the database's own record goes first when it changed.
            std::vector<int> changed;
            for (int i = 1; i < db->object_count(); ++i)
                if (db->object_at(i)->is_newer_than(last))
                    changed.push_back(db->object_at(i)->id());
            QCOMPARE(db->report_changes(last), db->is_newer_than(last) || !changed.empty());
            const size_t before = file_text(db->session_file()).size();
            QCOMPARE(db->write_session("Step " + std::to_string(step)), 0);
            const bool wrote = file_text(db->session_file()).size() > before;
            if (lastKnown) {
                QCOMPARE(wrote, db->is_newer_than(last) || !changed.empty());
                if (wrote)
                    QCOMPARE(id_text(commit_ids(last_commit(*db))), id_text(changed));
            }
            commits += wrote ? 1 : 0;
            last = zq_change_counter(false);
            lastKnown = true;
        }
        QVERIFY(commits > 10);

        // A deleted object read from a file is bound to no database (no
        // relink binds it); a change to it is committed all the same.
        Node* deleted = new Node();
        deleted->set_id(db->next_unique_id(), kEarlier, true);
        deleted->set_state('D');
        QCOMPARE(db->enter_object(deleted), 0);
        QVERIFY(!deleted->database());
        QCOMPARE(db->write_session("Read"), 0);
        deleted->mark_modified(ZQ_HERE, true);
        QCOMPARE(db->write_session("Deleted"), 0);
        QCOMPARE(id_text(commit_ids(last_commit(*db))), QString::number(deleted->id()));
    }

    // The highest change stamp is kept as objects are stamped: over random
    // runs of adds, changes, edit cycles and their cancels, more stamps than
    // the list of stamped objects keeps, deletions, undo and redo, commits,
    // copies from another database, a file saved and read back, an object
    // entered unbound and then stamped (one bound by a relink after), one
    // bound but never entered, it
    // equals a look at every
    // object, asked after some steps and not others.
    void highest_stamp_follows_every_change_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed : {1, 2, 3, 4, 5, 205, 216})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void highest_stamp_follows_every_change()
    {
        QFETCH(int, seed);
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        TreeDB other;
        Node* source = add(other, nullptr);
        QVERIFY(source && add(other, source));
        const auto walked = [&db] {
            std::int64_t highest = db->last_update();
            for (int i = 0; i < db->object_count(); ++i)
                if (const ZQDBObject* o = db->object_at(i))
                    highest = std::max(highest, o->last_update());
            return highest;
        };
        std::mt19937 random(static_cast<unsigned>(seed));
        std::vector<int> live;
        int asked = 0;
        for (int step = 0; step < 160; ++step) {
            const unsigned roll = random() % 16;
            ZQDBObject* some = live.empty() ? nullptr : db->find_object(live[random() % live.size()]);
            if (roll < 4 || !some) {
                QVERIFY(add(*db, roll == 0 ? nullptr : some));
            } else if (roll < 6) {
                some->set_modify_time(ZQDate(2024, 1, static_cast<int>(random() % 28) + 1, 9, 0, 0, 0, 0));
                some->mark_modified(ZQ_HERE, true);
            } else if (roll == 6) {
                QCOMPARE(db->begin_edit(some->id(), false, -1), 0);
                some->mark_modified(ZQ_HERE, true);
                QCOMPARE(random() % 2 ? db->finish_edit(some->id(), std::string()) : db->cancel_edit(some->id()), 0);
            } else if (roll == 7) {
                for (int i = 0; i < 5000; ++i)
                    db->find_object(live[static_cast<size_t>(i) % live.size()])->mark_modified(ZQ_HERE, true);
            } else if (roll == 8) {
                QCOMPARE(db->delete_object(some->id(), std::string()), 0);
            } else if (roll < 11) {
                QCOMPARE(random() % 2 ? db->undo() : db->redo(), 0);
            } else if (roll == 11) {
                QCOMPARE(db->write_session("Step " + std::to_string(step)), 0);
            } else if (roll == 12) {
                source->mark_modified(ZQ_HERE, true);
                QCOMPARE(db->insert_object_copy(*source, -1), 0);
            } else if (roll == 13 && step % 4 == 0) {
                QCOMPARE(db->write_session("Saved"), 0);
                QCOMPARE(db->save(ZQSave::Stamp), 0);
                const std::string path = db->file_name();
                QCOMPARE(db->close(), 0);
                QCOMPARE(db->open(path, ZQOpen::CleanLeftovers, std::string()), 0);
            } else if (roll == 14) {
                // Read from a file, deleted: bound to no database, stamped unnoticed.
                Node* deleted = new Node();
                deleted->set_id(db->next_unique_id(), kEarlier, true);
                deleted->set_state('D');
                QCOMPARE(db->enter_object(deleted), 0);
                QCOMPARE(db->max_change_counter(), walked());
                deleted->mark_modified(ZQ_HERE, true);
                // Read below a node, unbound until the relink binds it:
                // what it took meanwhile counts after it.
                Node* read = new Node();
                read->set_id(db->next_unique_id(), kEarlier, true);
                read->attach(some, "CH", "m", nullptr);
                QCOMPARE(db->enter_object(read), 0);
                QCOMPARE(db->max_change_counter(), walked());
                read->mark_modified(ZQ_HERE, true);
                QCOMPARE(db->relink(), 0);
                QCOMPARE(read->database(), db.get());
            } else if (roll == 15) {
                // Bound to the database and stamped, as a node made for an
                // add, but never entered: no object of it.
                Node loose;
                loose.bind(db.get(), db.get());
                loose.set_id(900000 + step, kEarlier, true);
                loose.mark_modified(ZQ_HERE, true);
                QVERIFY(loose.last_update() > walked());
                QCOMPARE(db->max_change_counter(), walked());
                continue;
            } else {
                continue;
            }
            live.clear();
            for (int i = 1; i < db->object_count(); ++i)
                if (Node* n = dynamic_cast<Node*>(db->object_at(i)))
                    if (n->state() != 'D' && n->database() == db.get())
                        live.push_back(n->id());
            if (random() % 3 == 0)
                continue;
            ++asked;
            QVERIFY2(db->max_change_counter() == walked(), qPrintable(QString("step %1, roll %2").arg(step).arg(roll)));
        }
        QVERIFY(asked > 50);
    }

    // A file read back enters its objects unbound and the relink binds them:
    // the list of changes must not fall back to every object for good, which
    // is what more than its limit of unbound objects would make it do. The
    // deleted ones, which stay unbound, are still reported.
    void a_large_file_read_back_lists_its_changes()
    {
        std::unique_ptr<TreeDB> db = loaded();
        QVERIFY(db);
        std::vector<int> ids;
        Node* top = nullptr;
        for (int i = 0; i < 5000; ++i) {
            Node* n = add(*db, i % 50 == 0 ? nullptr : top);
            QVERIFY(n);
            if (i % 50 == 0)
                top = n;
            ids.push_back(n->id());
        }
        const int gone = ids[7];
        QCOMPARE(db->delete_object(gone, "Delete"), 0);
        QCOMPARE(db->write_session("Added"), 0);
        QCOMPARE(db->save(ZQSave::Stamp), 0);
        const std::string path = db->file_name();
        QCOMPARE(db->close(), 0);
        QCOMPARE(db->open(path, ZQOpen::CleanLeftovers, std::string()), 0);
        QVERIFY(db->object_count() > 5000);

        const std::int64_t since = zq_change_counter(false);
        db->keep_stamps_from_now();
        ZQDBObject* edited = db->find_object(ids[4321]);
        ZQDBObject* deleted = db->find_object(gone);
        QVERIFY(edited && deleted && deleted->state() == 'D');
        edited->mark_modified(ZQ_HERE, true);
        deleted->mark_modified(ZQ_HERE, true);
        std::vector<ZQDBObject*> changed;
        QVERIFY(db->objects_changed_since(since, changed));
        std::vector<int> changedIds;
        for (ZQDBObject* o : changed)
            changedIds.push_back(o->id());
        std::sort(changedIds.begin(), changedIds.end());
        QCOMPARE(id_text(changedIds), id_text({gone, ids[4321]}));
    }
};

QTEST_GUILESS_MAIN(TestDBTransaction)
#include "tst_dbtransaction.moc"
