/*
 * Checks how a database finds object specs, matches them by inheritance, applies them to stored
 * objects and reads reference values. Many cases build a small object graph in memory with put(),
 * spec() and slot(), which set ids and parents directly; the cases about adding, deleting and
 * reapplying specs start from loaded(), which supplies a database with a committed data file.
 * Database subclasses override virtual hooks to record, or carry out, what the base class asks for
 * while a spec is applied. Specs have to be entered before slot() is called, because it copies
 * their ids. Expected failures arrive as thrown codes, and the shared error object is cleared
 * after each test.
 */
#include "LibCore/ptrarray/ZQFlags.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"

#include <QtTest/QtTest>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// A stored object that takes default children, as the planner's entries do,
// and keeps its children in the container "E".
class Entry : public ZQDBObject
{
public:
    // Members are built before the constructor body runs, so the container already exists when its
    // address is registered.
    Entry() { ZQ_EXPECT_OK(add_container(&m_kids)); }
    // The base destructor runs after m_kids is gone, so this body is the last place where the
    // container can still be emptied.
    ~Entry() override { m_kids.clear(); }
    // This override is what separates Entry from Plain. Given the same slots, apply_spec asks for
    // default children on an Entry and asks for none on a Plain.
    bool has_spec_children() const override { return true; }
    ZQDBContainer<ZQDBObject> m_kids{"E"};
};

// A plain stored object with a container "E" for its children.
class Plain : public ZQDBObject
{
public:
    Plain() { ZQ_EXPECT_OK(add_container(&m_kids)); }
    ~Plain() override { m_kids.clear(); }
    ZQDBContainer<ZQDBObject> m_kids{"E"};
};

// Puts an object into the database under a parent (the database itself when
// none) with the member tag.
template <class T>
T* put(ZQDatabase& db, T* object, ZQDBObject* parent, const std::string& containerTag,
       const std::string& memberTag = std::string())
{
    // The database is itself a ZQDBObject, so it can act as a parent like any stored object.
    ZQDBObject* p = parent ? parent : static_cast<ZQDBObject*>(&db);
    object->set_id(db.next_unique_id(), date_now(), true);
    object->attach(p, containerTag, memberTag, &db);
    // A null container is passed over: the object is still attached and entered, so it can be
    // found by id and knows its parent although no container lists it.
    if (ZQDBContainerBase* c = p->container(containerTag))
        c->add(object);
    // The object is entered last, when it already has its id, parent and tags. The caller gets a
    // plain pointer, and no case deletes it.
    ZQ_EXPECT_OK(db.enter_object(object));
    return object;
}

// Enters a bare spec directly under the database. Inherited specs are stored by name and not
// resolved here, so a name may refer to a spec that is entered later, as Call does with Note in
// Family.
ZQObjectSpec* spec(ZQDatabase& db, const std::string& name, const std::vector<std::string>& inherits = {})
{
    ZQObjectSpec* s = put(db, new ZQObjectSpec(name), nullptr, "OS");
    for (const std::string& i : inherits)
        s->add_inherit(i);
    return s;
}

// Each value is a bit of its own, so slots can combine them: Mandatory | AddCreate is 5, and has()
// picks either one out again. slot() translates them into ZQChildRule flags.
enum class Slot { Mandatory = 1, Array = 2, AddCreate = 4 };
ZQ_FLAGS(Slot)

// A child definition with its ids filled in, as compiling the object spec leaves it.
ZQObjectSpecChild* slot(ZQObjectSpec& owner, const ZQObjectSpec* childSpec, const std::string& memberTag,
                        ZQFlags<Slot> how, const ZQObjectSpec* defaultSpec = nullptr)
{
    const bool mandatory = how.has(Slot::Mandatory);
    const bool array = how.has(Slot::Array);
    const bool addCreate = how.has(Slot::AddCreate);
    // A null childSpec produces a slot that names "Missing" and carries the spec id -1, which is
    // how the cases build a slot whose spec cannot be found.
    auto* c = new ZQObjectSpecChild(
        childSpec ? childSpec->name() : "Missing", defaultSpec ? defaultSpec->name() : "", memberTag,
        zq_flag_if(mandatory, ZQChildRule::Mandatory) | zq_flag_if(array, ZQChildRule::Array) |
            zq_flag_if(addCreate, ZQChildRule::AddCreate));
    c->set_spec_id(childSpec ? childSpec->id() : -1);
    // Without a default spec the slot's own spec id is used, so the line above has to run first.
    // For a slot of Meeting with default Urgent, children are checked against Meeting but created
    // with Urgent.
    c->set_default_spec_id(defaultSpec ? defaultSpec->id() : c->spec_id());
    ZQ_EXPECT_OK(owner.add_child(c));
    return c;
}

// Records the children the database is asked to create, and creates none.
class RecordingDB : public ZQDatabase
{
public:
    // One entry for each request, in the order the requests came, in the form parent id, member
    // tag, spec id. A parent 12 asked for "meet" with spec 5 gives "12:meet:5".
    std::vector<std::string> created;
    [[nodiscard]] int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                                           ZQDBObject** out) override
    {
        // The request is logged before the base class is called, so it is recorded whatever the
        // base class returns.
        created.push_back(std::to_string(parent->id()) + ":" + memberTag + ":" + std::to_string(specId));
        return ZQDatabase::create_default_child(parent, memberTag, specId, out);
    }
};

// Creates each asked-for child as an entry and applies its spec to it, as a
// derived database's add operation does.
class CreatingDB : public ZQDatabase
{
public:
    // Counts the children created at all depths, since nested requests come back to this same
    // database object.
    int made = 0;
    [[nodiscard]] int create_default_child(ZQDBObject* parent, const std::string& memberTag, int specId,
                                           ZQDBObject** out) override
    {
        // The child is in place under its tag before its spec is applied. That is why applying the
        // parent's spec again finds the slot filled and creates no second child.
        Entry* child = put(*this, new Entry, parent, "E", memberTag);
        ++made;
        // The caller may pass null when it does not need the new child.
        if (out)
            *out = child;
        // Passing true treats the child as a new object, so slots of its own spec can call
        // create_default_child again. This recursion goes on until a spec asks for no more
        // children.
        return apply_spec(child, specId, true);
    }
};

// A database that lists fixed system values for one name.
class SystemDB : public ZQDatabase
{
public:
    // The list name from the latest call, kept so that a case can check which part of the
    // reference text was passed on.
    std::string asked;
    int system_list(const std::string& listName, std::vector<std::string>& list) override
    {
        asked = listName;
        // The names are out of order here, while the case that reads them expects Adam, Mia, Zoe:
        // the sorting is done by reference_values.
        list = {"Zoe", "Adam", "Mia"};
        return ZQErrC_ok;
    }
};

// Puts a comma before each item but the first, so {"Task","Call"} becomes "Task,Call". An empty
// list gives an empty string, which the tables use as the expected text for no result.
std::string joined(const std::vector<std::string>& list)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? "," : "") + list[i];
    return out;
}

// Shows names and ids together, in list order, so one comparison covers both. An entry without a
// spec followed by a spec with id 7 reads "<None>=-1,Task=7".
std::string choice_text(const ZQIdString& choices)
{
    std::string out;
    for (int i = 0; i < choices.count(); ++i)
        out += (i ? "," : "") + choices.name_at(i) + "=" + std::to_string(choices.id_at(i).m_id);
    return out;
}

// Specs of a small family: Task, Meeting and Call inherit Task, Urgent
// inherits Meeting (so only Task's grandchild), Template is base-only and
// inherits Task, Old is defunct and inherits Task, Note stands apart.
struct Family {
    // The database has to stay the first member: the spec pointers below are initialised from it
    // in order of declaration. That order also fixes the spec positions that the expected lists
    // follow.
    RecordingDB db;
    ZQObjectSpec* task = spec(db, "Task");
    ZQObjectSpec* meeting = spec(db, "Meeting", {"Task"});
    // Task is the second name in the list, so matching it shows that the whole inherit list is
    // searched and not just its first entry. Note does not exist yet at this point.
    ZQObjectSpec* call = spec(db, "Call", {"Note", "Task"});
    ZQObjectSpec* urgent = spec(db, "Urgent", {"Meeting"});
    ZQObjectSpec* templ = spec(db, "Template", {"Task"});
    ZQObjectSpec* old = spec(db, "Old", {"Task"});
    ZQObjectSpec* note = spec(db, "Note");
    Family()
    {
        templ->set_base_only(true);
        old->set_defunct(true);
    }
    // Turns a table's text into an id: an empty name gives -1 for no spec, and "none" gives 999,
    // an id that stands for no spec in the family. Any other name must belong to a spec in the
    // database, because the result of the lookup is used directly.
    int id_of(const std::string& name) const
    {
        if (name.empty())
            return -1;
        if (name == "none")
            return 999;
        return db.find_spec_by_name(name)->id();
    }
};

// A database with a container of top-level objects "TOP" that counts the
// specs it was told about.
class CountingDB : public ZQDatabase
{
public:
    // The container is registered under the tag "TOP", which is the tag add_item() asks for. A
    // database without it could not take the objects of the later cases in the same way.
    CountingDB() : ZQDatabase("Test") { ZQ_EXPECT_OK(static_cast<ZQDBObject&>(*this).add_container(&m_top)); }
    ~CountingDB() override { m_top.clear(); }
    // Called by the database when a spec has been added. Counting the calls and keeping the last
    // pointer lets the cases check that adding nothing is not announced and that the announced
    // spec is the one handed in.
    int spec_added(ZQObjectSpec* spec) override
    {
        ++m_added;
        m_lastAdded = spec;
        return ZQErrC_ok;
    }
    int m_added = 0;
    ZQObjectSpec* m_lastAdded = nullptr;
    ZQDBContainer<ZQDBObject> m_top{"TOP"};
};

// A registered plain object, so that the store can copy it.
class Item : public ZQDBObject
{
public:
    // Both constructors register the type, so a copy is set up like an object built from nothing.
    // During construction a virtual call would not reach a further derived class, and the
    // qualified name makes that plain.
    Item() { Item::register_class(); }
    Item(const Item& other) : ZQDBObject(other) { Item::register_class(); }
    void register_class() override { ZQObject::register_class("TestSpecItem", &Item::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        // The class name has to be the same here, in register_class and in RegisterItem, since it
        // ties a stored object to this create function.
        return zq_create_as<Item>(out, source, "TestSpecItem");
    }
};

// The constructor of this global object runs before main, so the type is known before a case opens
// its data file, even if no Item has been built yet.
struct RegisterItem {
    RegisterItem() { zq_register_class("TestSpecItem", &Item::create); }
} g_registerItem;

// Adds a top-level object without committing.
Item* add_item(ZQDatabase& db, const std::string& memberTag = std::string())
{
    // The plain pointer is kept because add_object takes the owning pointer by reference and may
    // empty it.
    Item* item = new Item;
    std::unique_ptr<ZQDBObject> owned(item);
    const int s = db.add_object(owned, &static_cast<ZQDBObject&>(db), "TOP", memberTag, -1, std::string());
    // After a failure the object may still belong to the local owner and be destroyed on return,
    // so the caller gets null and not a dangling pointer.
    return error_is_failure(s) ? nullptr : item;
}

std::string last_operation(const ZQDatabase& db)
{
    // The newest transaction is the last in the journal. When there is none to return, the result
    // is an empty string, which matches no operation name.
    const ZQDBTransaction* t = db.journal().transaction_at(db.journal().count() - 1);
    return t ? t->operation() : std::string();
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot without that ending, which then runs once for each row. A new case therefore has to be
// a private slot, and its QFETCH names and types have to match the columns.
class TestDBSpecs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Raised for each loaded database, so that files in the shared test home do not collide:
    // specs1.zqd, then specs2.zqd and so on.
    int m_file = 0;

    // A database with a new data file whose creation is committed.
    template <class T>
    std::unique_ptr<T> loaded()
    {
        std::unique_ptr<T> db(new T());
        const std::string path = m_home->path(QString("specs%1.zqd").arg(++m_file)).toStdString();
        // The file has to exist before the session can be written, and the short circuit skips the
        // second step if the first fails. Callers get null in either case and check for it before
        // they go on.
        if (error_is_failure(db->create_file(path, false)) || error_is_failure(db->write_session("Created")))
            return nullptr;
        return db;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        // A failed check here makes Qt Test skip the test functions, so they do not run without a
        // usable home directory.
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbspecs"));
    }
    // Qt Test calls this after each test function and after each data row. The error object is
    // shared by the whole process, so a provoked error would otherwise still be there in the next
    // case.
    void cleanup() { ZQError::instance()->clear(); }

    void lookups_by_name_and_position()
    {
        ZQDatabase db;
        QCOMPARE(db.spec_id_for_name("Task"), -1);
        ZQObjectSpec* task = spec(db, "Task");
        QCOMPARE(db.spec_id_for_name("Task"), task->id());
        // Names are compared with case, and without a "Default" spec a miss gives -1.
        QCOMPARE(db.spec_id_for_name("task"), -1);
        // A missing name falls back on "Default" once there is one.
        ZQObjectSpec* fallback = spec(db, "Default");
        QCOMPARE(db.spec_id_for_name("Nobody"), fallback->id());
        QCOMPARE(db.spec_id_for_name("Task"), task->id());

        QCOMPARE(db.spec_count(), 2);
        QCOMPARE(db.spec_at(0), task);
        QCOMPARE(db.spec_at(1), fallback);
        // Positions outside the range give null at both ends: -1 is below the first spec and 2 is
        // just past the last of two.
        QVERIFY(!db.spec_at(-1));
        QVERIFY(!db.spec_at(2));

        ZQQuery* query = put(db, new ZQQuery, nullptr, "QU");
        QCOMPARE(db.query_count(), 1);
        QCOMPARE(db.query_at(0), query);
        QVERIFY(!db.query_at(1));
        QCOMPARE(db.find_query(query->id()), query);
        // The id of a spec is valid in the database, but find_query answers only for queries, so
        // it gives null just as it does for an unknown id.
        QVERIFY(!db.find_query(task->id()));
        QVERIFY(!db.find_query(12345));
    }

    void spec_inherits_data()
    {
        QTest::addColumn<std::string>("base");
        QTest::addColumn<std::string>("derived");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same spec") << std::string("Task") << std::string("Task") << true;
        // Both sides become 999. Equal ids count as inheriting even though no spec has that id.
        QTest::newRow("same id that is no spec") << std::string("none") << std::string("none") << true;
        QTest::newRow("direct") << std::string("Task") << std::string("Meeting") << true;
        QTest::newRow("second of two inherited") << std::string("Task") << std::string("Call") << true;
        // Urgent lists Meeting and nothing else. Only the derived spec's own list is searched, so
        // Task, one step further up, is not found.
        QTest::newRow("grandchild is not recognised") << std::string("Task") << std::string("Urgent") << false;
        QTest::newRow("the other way round") << std::string("Meeting") << std::string("Task") << false;
        QTest::newRow("unrelated") << std::string("Note") << std::string("Meeting") << false;
        QTest::newRow("base is no spec") << std::string("none") << std::string("Meeting") << false;
        QTest::newRow("no spec at all") << std::string("Task") << std::string("") << false;
    }

    void spec_inherits()
    {
        QFETCH(std::string, base);
        QFETCH(std::string, derived);
        QFETCH(bool, expected);
        Family f;
        QCOMPARE(f.db.spec_inherits(f.id_of(base), f.id_of(derived)), expected);
    }

    void specs_based_on_data()
    {
        QTest::addColumn<std::string>("base");
        QTest::addColumn<bool>("baseOnly");
        QTest::addColumn<bool>("defunct");
        QTest::addColumn<std::string>("expected");
        // The base comes first if it passes the flags, then its direct heirs in the order they
        // were entered. Urgent is missing from the Task rows because it names only Meeting.
        QTest::newRow("offered only") << std::string("Task") << false << false << std::string("Task,Meeting,Call");
        QTest::newRow("with base-only") << std::string("Task") << true << false
                                        << std::string("Task,Meeting,Call,Template");
        QTest::newRow("with defunct") << std::string("Task") << false << true << std::string("Task,Meeting,Call,Old");
        QTest::newRow("everything") << std::string("Task") << true << true
                                    << std::string("Task,Meeting,Call,Template,Old");
        // The flags apply to the base as well. Template is base-only and has no heirs, so without
        // the flag nothing is left.
        QTest::newRow("own base-only name left out") << std::string("Template") << false << false << std::string("");
        QTest::newRow("own base-only name asked for") << std::string("Template") << true << false
                                                      << std::string("Template");
        QTest::newRow("only direct heirs") << std::string("Meeting") << false << false
                                           << std::string("Meeting,Urgent");
        QTest::newRow("no spec") << std::string("") << true << true << std::string("");
    }

    void specs_based_on()
    {
        QFETCH(std::string, base);
        QFETCH(bool, baseOnly);
        QFETCH(bool, defunct);
        QFETCH(std::string, expected);
        Family f;
        // An empty name in the table stands for a null spec, for which the list is empty whatever
        // the flags are.
        const ZQObjectSpec* s = base.empty() ? nullptr : f.db.find_spec_by_name(base);
        QCOMPARE(joined(f.db.specs_based_on(s, zq_flag_if(baseOnly, ZQSpecsBased::BaseOnly) |
                                                   zq_flag_if(defunct, ZQSpecsBased::Defunct))),
                 expected);
    }

    void specs_based_on_lists_each_name_once()
    {
        Family f;
        // An inherit list that names the base twice, and a spec of the same name as the base.
        spec(f.db, "Twice", {"Note", "Note"});
        // This second Note is a separate spec that inherits the name Note, so it would qualify as
        // an heir. Its name is already in the list and is not added again.
        spec(f.db, "Note", {"Note"});
        QCOMPARE(joined(f.db.specs_based_on(f.note, ZQFlags<ZQSpecsBased>())), std::string("Note,Call,Twice"));
    }

    void effective_spec_data()
    {
        QTest::addColumn<std::string>("parentSpec");
        // The child's own spec is Call in all rows. "Call" as the result thus means that the
        // child's own spec stood, and another value means that a slot decided.
        QTest::addColumn<std::string>("memberTag");
        QTest::addColumn<bool>("inDatabase");
        QTest::addColumn<std::string>("expected");
        // The parent's spec Meeting names Note for "minutes" and a missing spec for "lost".
        QTest::newRow("no member tag") << std::string("Meeting") << std::string("") << true << std::string("Call");
        QTest::newRow("slot of the parent's spec") << std::string("Meeting") << std::string("minutes") << true
                                                   << std::string("Note");
        // The slot for "lost" has the spec id -1. The slot still decides, so the result is no spec
        // at all and not the child's own Call.
        QTest::newRow("slot naming no spec") << std::string("Meeting") << std::string("lost") << true
                                             << std::string("");
        QTest::newRow("tag the parent's spec lacks") << std::string("Meeting") << std::string("other") << true
                                                     << std::string("Call");
        QTest::newRow("parent without spec") << std::string("") << std::string("minutes") << true
                                             << std::string("Call");
        // The child has Meeting as its parent's spec, but it was never entered. Its tag is looked
        // up in the spec named TopLevel instead, where "minutes" names Task and not Note.
        QTest::newRow("not in the database: top level") << std::string("Meeting") << std::string("minutes") << false
                                                        << std::string("Task");
    }

    void effective_spec()
    {
        QFETCH(std::string, parentSpec);
        QFETCH(std::string, memberTag);
        QFETCH(bool, inDatabase);
        QFETCH(std::string, expected);
        Family f;
        slot(*f.meeting, f.note, "minutes", Slot::Array);
        slot(*f.meeting, nullptr, "lost", Slot::Array);
        ZQObjectSpec* top = spec(f.db, "TopLevel");
        slot(*top, f.task, "minutes", Slot::Array);

        Plain* parent = put(f.db, new Plain, nullptr, "");
        parent->set_spec_id(parentSpec.empty() ? -1 : f.id_of(parentSpec));
        ZQDBObject* child = new ZQDBObject;
        // Owns the child in the row where the database never takes it in. It is declared after the
        // family, so the child is destroyed before the database it points to.
        std::unique_ptr<ZQDBObject> detached;
        if (inDatabase) {
            put(f.db, child, parent, "E", memberTag);
        } else {
            detached.reset(child);
            // The child knows its parent, tag and database here, but enter_object is not called;
            // that is the one difference the last row depends on.
            child->attach(parent, "E", memberTag, &f.db);
        }
        child->set_spec_id(f.call->id());
        const ZQObjectSpec* got = f.db.effective_spec(child);
        QCOMPARE(got ? got->name() : std::string(), expected);
        QVERIFY(!f.db.effective_spec(nullptr));
    }

    void is_required_child_data()
    {
        QTest::addColumn<std::string>("memberTag");
        // The number of other live children with the same tag, besides the one being asked about.
        QTest::addColumn<int>("siblings");
        QTest::addColumn<bool>("ignoreCount");
        QTest::addColumn<bool>("expected");
        QTest::newRow("the only required child") << std::string("owner") << 0 << false << true;
        // A child counts as required only while it is the last one filling a mandatory slot. With
        // one sibling the slot would stay filled without it.
        QTest::newRow("required, with a sibling") << std::string("owner") << 1 << false << false;
        // With the count ignored, the answer depends on the slot's rule alone, so a sibling no
        // longer changes it.
        QTest::newRow("required, with a sibling, count ignored") << std::string("owner") << 1 << true << true;
        QTest::newRow("optional child") << std::string("extra") << 0 << true << false;
        QTest::newRow("tag without definition") << std::string("stray") << 0 << true << false;
    }

    void is_required_child()
    {
        QFETCH(std::string, memberTag);
        QFETCH(int, siblings);
        QFETCH(bool, ignoreCount);
        QFETCH(bool, expected);
        Family f;
        slot(*f.task, f.note, "owner", Slot::Mandatory);
        slot(*f.task, f.note, "extra", Slot::Array);
        Plain* parent = put(f.db, new Plain, nullptr, "");
        parent->set_spec_id(f.task->id());
        ZQDBObject* child = put(f.db, new ZQDBObject, parent, "E", memberTag);
        for (int i = 0; i < siblings; ++i)
            put(f.db, new ZQDBObject, parent, "E", memberTag);
        // A deleted sibling no longer stands in for the child.
        put(f.db, new ZQDBObject, parent, "E", memberTag)->set_state('D');
        // The deleted sibling is present in all rows. In the first row the child still has to
        // count as the only one, which fails if deleted objects are counted.
        QCOMPARE(f.db.is_required_child(child->id(), ignoreCount), expected);
    }

    void is_required_child_needs_object_parent_and_spec()
    {
        Family f;
        slot(*f.task, f.note, "owner", Slot::Mandatory);
        Plain* parent = put(f.db, new Plain, nullptr, "");
        ZQDBObject* child = put(f.db, new ZQDBObject, parent, "E", "owner");
        // The parent has no spec yet, so there is no slot that could make the child required.
        QVERIFY(!f.db.is_required_child(child->id(), true));
        // An id that belongs to no object gives false and raises no error.
        QVERIFY(!f.db.is_required_child(4711, true));
        parent->set_spec_id(f.task->id());
        // The same child becomes required once the parent has a spec: the answer is worked out
        // from the parent's current spec on each call.
        QVERIFY(f.db.is_required_child(child->id(), true));
    }

    void child_spec_choices()
    {
        Family f;
        // Two array slots reach Meeting (and Urgent) twice; the single slot is not offered.
        slot(*f.note, f.task, "items", Slot::Array);
        slot(*f.note, f.meeting, "meetings", Slot::Array);
        slot(*f.note, f.note, "single", Slot::Mandatory);
        slot(*f.note, nullptr, "lost", Slot::Array);
        Plain* o = put(f.db, new Plain, nullptr, "");
        o->set_spec_id(f.note->id());
        // "items" brings Task with its direct heirs Meeting and Call. "meetings" then brings
        // Meeting, already listed, and Urgent. Template and Old are held back as base-only and
        // defunct, and "lost" has no spec to offer.
        const std::string expected = "Task=" + std::to_string(f.task->id()) + ",Meeting=" +
                                     std::to_string(f.meeting->id()) + ",Call=" + std::to_string(f.call->id()) +
                                     ",Urgent=" + std::to_string(f.urgent->id());
        QCOMPARE(choice_text(f.db.child_spec_choices(o->id(), false)), expected);
        const ZQIdString withNone = f.db.child_spec_choices(o->id(), true);
        // The entry for no spec goes in front and does not disturb the order of the rest.
        QCOMPARE(choice_text(withNone), "<None>=-1," + expected);
        QVERIFY(withNone.id_at(0) == ZQId(-1, -1, -1));

        // Without an object or without its spec only the first entry is there.
        QCOMPARE(choice_text(f.db.child_spec_choices(4711, true)), std::string("<None>=-1"));
        o->set_spec_id(-1);
        QCOMPARE(f.db.child_spec_choices(o->id(), false).count(), 0);
    }

    void apply_spec_needs_a_spec()
    {
        ZQDatabase db;
        Plain* o = put(db, new Plain, nullptr, "");
        // A variable that none of the specs here defines. It shows whether apply_spec touched the
        // object: it survives a failed call and is dropped by a successful one.
        QCOMPARE(o->add_variable(new ZQVariable("Kept", "", true)), ZQErrC_ok);
        {
            ZQErrorCapture capture;
            // A thrown failure is seen as 300000 plus the error code. The id in the message below
            // is that of the object, not the spec id that was asked for.
            QCOMPARE(zq_caught_code([&] { (void)db.apply_spec(o, -1, false); }), 300000 + ZQErrC_Error);
            QVERIFY(capture.text().find("Could not find the object spec for ID " + std::to_string(o->id())) !=
                    std::string::npos);
        }
        QCOMPARE(o->spec_id(), -1);
        // The failure comes before the object is changed, so both its spec id and its variables
        // are as they were.
        QCOMPARE(o->variable_count(), 1);

        // Specs without "Default" are no fallback either.
        ZQObjectSpec* task = spec(db, "Task");
        {
            ZQErrorCapture capture;
            QCOMPARE(zq_caught_code([&] { (void)db.apply_spec(o, 4711, false); }), 300000 + ZQErrC_Error);
        }
        QCOMPARE(o->spec_id(), -1);

        ZQObjectSpec* fallback = spec(db, "Default");
        QCOMPARE(fallback->add_var_spec(new ZQVarSpec("Title")), ZQErrC_ok);
        // The id -1 names no spec and the object has none either, so "Default" is used. The
        // object's variables are then brought in line with it: Title appears and Kept goes.
        QCOMPARE(db.apply_spec(o, -1, false), 0);
        QCOMPARE(o->spec_id(), fallback->id());
        QVERIFY(o->find_variable("Title"));
        QVERIFY(!o->find_variable("Kept"));

        // An object with a spec keeps it when the given id is no spec.
        o->set_spec_id(task->id());
        // The order of choice is the given id, then the object's present spec, and "Default" only
        // for an object whose spec id is -1.
        QCOMPARE(db.apply_spec(o, 4711, false), 0);
        QCOMPARE(o->spec_id(), task->id());
        QCOMPARE(db.apply_spec(o, fallback->id(), false), 0);
        QCOMPARE(o->spec_id(), fallback->id());

        // An object whose spec is gone gets no fallback.
        o->set_spec_id(4711);
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db.apply_spec(o, -1, false); }), 300000 + ZQErrC_Error);
        // The object still carries 4711, so it does not count as having no spec. The call fails
        // although "Default" exists, and the stale id is left in place.
        QCOMPARE(o->spec_id(), 4711);
    }

    void apply_spec_passes_over_some_objects()
    {
        ZQDatabase db;
        ZQObjectSpec* task = spec(db, "Task");
        ZQQuery* query = put(db, new ZQQuery, nullptr, "QU");
        // Queries, specs and deleted objects are skipped without an error: the call returns 0 and
        // the spec id stays -1. Code that applies a spec to many objects can therefore pass them
        // in unfiltered.
        QCOMPARE(db.apply_spec(query, task->id(), true), 0);
        QCOMPARE(query->spec_id(), -1);
        QCOMPARE(db.apply_spec(task, task->id(), true), 0);
        QCOMPARE(task->spec_id(), -1);
        Plain* gone = put(db, new Plain, nullptr, "");
        gone->set_state('D');
        QCOMPARE(db.apply_spec(gone, task->id(), true), 0);
        QCOMPARE(gone->spec_id(), -1);
    }

    void apply_spec_conforms_children()
    {
        Family f;
        slot(*f.task, f.meeting, "meet", Slot::Array);
        Plain* parent = put(f.db, new Plain, nullptr, "");
        Plain* wrong = put(f.db, new Plain, parent, "E", "meet");
        // This child is given no spec id below, so it stands for a child without a spec in a slot
        // that names one.
        Plain* none = put(f.db, new Plain, parent, "E", "meet");
        Plain* heir = put(f.db, new Plain, parent, "E", "meet");
        Plain* grandHeir = put(f.db, new Plain, parent, "E", "meet");
        Plain* other = put(f.db, new Plain, parent, "E", "elsewhere");
        wrong->set_spec_id(f.note->id());
        heir->set_spec_id(f.urgent->id());
        grandHeir->set_spec_id(f.task->id());
        other->set_spec_id(f.note->id());
        // A child of the wrong spec under it, two levels down.
        slot(*f.meeting, f.call, "sub", Slot::Array);
        Plain* sub = put(f.db, new Plain, wrong, "E", "sub");
        sub->set_spec_id(f.note->id());

        // All the Plain children are brought into line here although Plain does not take default
        // children: that setting governs creation, not the check of existing children.
        QCOMPARE(f.db.apply_spec(parent, f.task->id(), false), 0);
        QCOMPARE(parent->spec_id(), f.task->id());
        QCOMPARE(wrong->spec_id(), f.meeting->id());
        QCOMPARE(none->spec_id(), f.meeting->id());
        // Urgent lists Meeting directly, so it satisfies the slot and is kept instead of being
        // replaced by the slot's own spec.
        QCOMPARE(heir->spec_id(), f.urgent->id());
        // Task does not inherit Meeting: the slot's spec wins.
        QCOMPARE(grandHeir->spec_id(), f.meeting->id());
        // Task has no slot for the tag "elsewhere", so nothing prescribes a spec for this child.
        QCOMPARE(other->spec_id(), f.note->id());
        // The change travels downwards. The parent's slot first turns "wrong" from Note into
        // Meeting, and only Meeting has the slot "sub" that then turns this child from Note into
        // Call.
        QCOMPARE(sub->spec_id(), f.call->id());
    }

    void apply_spec_creates_default_children_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("addCreate");
        QTest::addColumn<bool>("create");
        // A child is asked for if the slot is mandatory, or if it is marked for adding on creation
        // and the object is new. For false, true, false that gives false: an object that already
        // exists is not filled up again.
        QTest::addColumn<bool>("expected");
        QTest::newRow("required, applied again") << true << false << false << true;
        QTest::newRow("required, new object") << true << false << true << true;
        QTest::newRow("added on creation, new object") << false << true << true << true;
        QTest::newRow("added on creation, applied again") << false << true << false << false;
        QTest::newRow("optional, new object") << false << false << true << false;
    }

    void apply_spec_creates_default_children()
    {
        QFETCH(bool, mandatory);
        QFETCH(bool, addCreate);
        QFETCH(bool, create);
        QFETCH(bool, expected);
        Family f;
        // Children of the slot get Urgent, a spec that inherits the slot's Meeting.
        slot(*f.task, f.meeting, "meet",
             zq_flag_if(mandatory, Slot::Mandatory) | zq_flag_if(addCreate, Slot::AddCreate), f.urgent);
        Entry* entry = put(f.db, new Entry, nullptr, "");
        QCOMPARE(f.db.apply_spec(entry, f.task->id(), create), 0);
        // The request carries the id of Urgent, the slot's default spec, and not that of Meeting,
        // the spec that the slot checks against.
        QCOMPARE(joined(f.db.created),
                 expected ? std::to_string(entry->id()) + ":meet:" + std::to_string(f.urgent->id()) : std::string());

        // The same definitions on a plain stored object create nothing.
        f.db.created.clear();
        Plain* plain = put(f.db, new Plain, nullptr, "");
        // The record was emptied first because it keeps growing from call to call, so whatever it
        // holds now comes from the plain object.
        QCOMPARE(f.db.apply_spec(plain, f.task->id(), create), 0);
        QVERIFY(f.db.created.empty());
    }

    void apply_spec_keeps_an_existing_required_child()
    {
        Family f;
        slot(*f.task, f.meeting, "meet", Slot::Mandatory);
        slot(*f.task, nullptr, "lost", Slot::Mandatory);
        Entry* entry = put(f.db, new Entry, nullptr, "");
        Entry* child = put(f.db, new Entry, entry, "E", "meet");
        // Note does not inherit Meeting, so the child fills the slot by its tag alone. It is kept
        // and given the slot's spec, not replaced.
        child->set_spec_id(f.note->id());
        QCOMPARE(f.db.apply_spec(entry, f.task->id(), true), 0);
        // No second child, none for a slot whose spec is unknown, and the child conforms.
        QVERIFY(f.db.created.empty());
        QCOMPARE(child->spec_id(), f.meeting->id());

        // A deleted child is as good as none.
        child->set_state('D');
        // The slot is mandatory, so the missing child is asked for even though the object is not
        // treated as new.
        QCOMPARE(f.db.apply_spec(entry, f.task->id(), false), 0);
        QCOMPARE(joined(f.db.created), std::to_string(entry->id()) + ":meet:" + std::to_string(f.meeting->id()));
    }

    void created_children_get_their_own_required_children()
    {
        CreatingDB db;
        ZQObjectSpec* task = spec(db, "Task");
        ZQObjectSpec* note = spec(db, "Note");
        ZQObjectSpec* line = spec(db, "Line");
        slot(*task, note, "note", Slot::Mandatory);
        slot(*note, line, "line", Slot::Mandatory);
        Entry* entry = put(db, new Entry, nullptr, "");
        QCOMPARE(db.apply_spec(entry, task->id(), true), 0);
        // Applying Task creates the note, and applying Note to that creates the line. Line has no
        // slots, so the count ends at 2.
        QCOMPARE(db.made, 2);
        ZQDBObject* n = entry->find_child("note");
        QVERIFY(n);
        QCOMPARE(n->spec_id(), note->id());
        QVERIFY(n->find_child("line"));
        QCOMPARE(n->find_child("line")->spec_id(), line->id());
        // Applied again, everything required is there.
        QCOMPARE(db.apply_spec(entry, task->id(), false), 0);
        QCOMPARE(db.made, 2);
    }

    void a_spec_that_requires_itself_stops()
    {
        CreatingDB db;
        ZQObjectSpec* loop = spec(db, "Loop");
        // Each new child requires another child of the same spec, so creation could never finish
        // by itself.
        slot(*loop, loop, "again", Slot::Mandatory);
        Entry* entry = put(db, new Entry, nullptr, "");
        ZQErrorCapture capture;
        // The base class ends the descent with an error for an invalid state once the nesting is
        // too deep. The bounds below bracket the depth without fixing the exact limit, so the
        // limit can change within them.
        QCOMPARE(zq_caught_code([&] { (void)db.apply_spec(entry, loop->id(), true); }), 300000 + ZQErrC_InvalidState);
        QVERIFY(db.made > 10);
        QVERIFY(db.made < 1000);
    }

    void database_children_are_its_direct_ones()
    {
        // The database also collects nested objects in "DB:" containers; they
        // are not its children and keep their spec.
        ZQDBContainer<ZQDBObject> all("DB:E");
        // The extra container is declared before the family and so outlives the database that
        // holds its address.
        Family f;
        QCOMPARE(static_cast<ZQDBObject&>(f.db).add_container(&all), ZQErrC_ok);
        ZQObjectSpec* top = spec(f.db, "TopLevel");
        slot(*top, f.task, "Object", Slot::Array);
        Plain* outer = put(f.db, new Plain, nullptr, "", "Object");
        Plain* inner = put(f.db, new Plain, outer, "E", "Object");
        QCOMPARE(all.add(outer), ZQErrC_ok);
        QCOMPARE(all.add(inner), ZQErrC_ok);
        outer->set_spec_id(f.note->id());
        inner->set_spec_id(f.note->id());
        // The database is the object the spec is applied to. Its slot "Object" names Task and so
        // applies to objects directly under it.
        QCOMPARE(f.db.apply_spec(&f.db, top->id(), false), 0);
        QCOMPARE(f.db.spec_id(), top->id());
        QCOMPARE(outer->spec_id(), f.task->id());
        // The inner object has the matching tag and is in the collecting container, but its parent
        // is "outer". The Task spec that "outer" now has defines no slot for it, so its Note
        // stays.
        QCOMPARE(inner->spec_id(), f.note->id());
    }

    // A child of the database is in its "DB:" containers too: still the only
    // one of its tag.
    void a_database_child_in_two_containers_counts_once()
    {
        ZQDBContainer<ZQDBObject> top("TOP");
        ZQDBContainer<ZQDBObject> all("DB:E");
        Family f;
        QCOMPARE(static_cast<ZQDBObject&>(f.db).add_container(&top), ZQErrC_ok);
        QCOMPARE(static_cast<ZQDBObject&>(f.db).add_container(&all), ZQErrC_ok);
        slot(*f.task, f.note, "owner", Slot::Mandatory);
        f.db.set_spec_id(f.task->id());
        Plain* child = put(f.db, new Plain, nullptr, "TOP", "owner");
        // put() has already added the child to "TOP", so it can now be reached through two
        // containers. Counting container entries would give 2 and make the child look replaceable.
        QCOMPARE(all.add(child), ZQErrC_ok);
        QVERIFY(f.db.is_required_child(child->id(), false));
        // A second, different object with the same tag does change the answer.
        put(f.db, new Plain, nullptr, "TOP", "owner");
        QVERIFY(!f.db.is_required_child(child->id(), false));
    }

    void reference_values_data()
    {
        QTest::addColumn<std::string>("reference");
        QTest::addColumn<std::string>("expected");
        // The expected texts are trimmed, free of repeats and sorted, so they do not follow the
        // order in which the objects are put in below.
        QTest::newRow("values of the spec and its heirs")
            << std::string("${Task} $<Owner>") << std::string("Ann,Bob,Cy");
        QTest::newRow("blanks inside the form") << std::string("  ${ Task }   $< Owner > ")
                                                << std::string("Ann,Bob,Cy");
        // Bob comes from the object of Meeting and Grandchild from that of Urgent, a direct heir
        // of Meeting. The values of Task are not included, since inheritance is followed downwards
        // only.
        QTest::newRow("heirs of a spec in the middle")
            << std::string("${Meeting} $<Owner>") << std::string("Bob,Grandchild");
        QTest::newRow("variable nobody has") << std::string("${Task} $<Room>") << std::string("");
        // An unknown spec is reported as the single entry of the list. The call itself still
        // returns 0, so a caller has to look at the text to notice it.
        QTest::newRow("unknown spec") << std::string("${Nobody} $<Owner>") << std::string("Cannot find spec Nobody");
        const std::string error = "ERROR: REFERENCE should be followed by \"${SPEC} $<VARIABLE>\"";
        // Both parts have to be there with their brackets closed. A text without the form gives
        // the same message, again as the single entry of the list.
        QTest::newRow("no spec part") << std::string("Task $<Owner>") << error;
        QTest::newRow("spec part not closed") << std::string("${Task $<Owner>") << error;
        QTest::newRow("no variable part") << std::string("${Task} Owner") << error;
        QTest::newRow("variable part not closed") << std::string("${Task} $<Owner") << error;
        QTest::newRow("empty text") << std::string("") << error;
    }

    void reference_values()
    {
        QFETCH(std::string, reference);
        QFETCH(std::string, expected);
        Family f;
        // The database's own object counts like every other.
        f.db.set_spec_id(f.task->id());
        // The database's own object supplies the third value, Cy. It is included because its spec
        // id was set to Task just before.
        QCOMPARE(f.db.add_variable(new ZQVariable("Owner", "Cy", true)), ZQErrC_ok);
        // Builds an object with the given spec and an Owner variable; a null spec leaves the spec
        // id at -1.
        auto owner = [&](ZQObjectSpec* s, const std::string& value, ZQDBObject* parent = nullptr) {
            Plain* o = put(f.db, new Plain, parent, "E");
            o->set_spec_id(s ? s->id() : -1);
            ZQ_EXPECT_OK(o->add_variable(new ZQVariable("Owner", value, true)));
            return o;
        };
        // For Task the values add up like this: "  Ann " is trimmed to Ann, Bob comes through
        // Meeting, the second Ann is a repeat and the blank value is dropped. Urgent is too far
        // down, and the objects with Note, with no spec and in state 'D' do not count.
        Plain* ann = owner(f.task, "  Ann ");
        owner(f.meeting, "Bob");
        owner(f.task, "Ann");
        owner(f.task, "   ");
        owner(f.urgent, "Grandchild");
        owner(f.note, "Other spec");
        owner(nullptr, "No spec");
        owner(f.task, "Gone")->set_state('D');
        // A parent's variable is not the child's own.
        Plain* child = put(f.db, new Plain, ann, "E");
        // This child has the right spec but no Owner of its own. It must add nothing, although its
        // parent has one.
        child->set_spec_id(f.task->id());

        // Starts with an entry that must be gone afterwards: the list is replaced and not
        // extended, also in the rows that end in a message.
        std::vector<std::string> values{"left over"};
        QCOMPARE(f.db.reference_values(reference, values), 0);
        QCOMPARE(joined(values), expected);
    }

    void reference_values_of_the_system_list()
    {
        SystemDB db;
        std::vector<std::string> values;
        // SYSTEM in the place of the spec sends the request to system_list, with the name from the
        // second part, and no objects are searched.
        QCOMPARE(db.reference_values("${SYSTEM} $<People>", values), 0);
        QCOMPARE(db.asked, std::string("People"));
        QCOMPARE(joined(values), std::string("Adam,Mia,Zoe"));
        // The base database has no system lists.
        ZQDatabase plain;
        values = {"x"};
        QCOMPARE(plain.reference_values("${SYSTEM} $<People>", values), 0);
        QVERIFY(values.empty());
    }

    // Specs and queries added and deleted inside transactions, the built-in
    // specs and applying every spec again: these need a loaded data file.

    void ensure_default_specs_writes_the_built_in_specs()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        // Adds the specs "Default" and "TopLevel" to a database that has neither, and makes
        // TopLevel the spec of the database itself.
        QCOMPARE(db->ensure_default_specs(), 0);
        QCOMPARE(db->spec_count(), 2);
        const ZQObjectSpec* fallback = db->find_spec_by_name("Default");
        const ZQObjectSpec* top = db->find_spec_by_name("TopLevel");
        QVERIFY(fallback && top);
        QCOMPARE(fallback->definition_text(),
                 std::string("# Default objects can also have default objects as children\n$[Object] = ${Default}[];\n"));
        QCOMPARE(top->definition_text(),
                 std::string("# Allow Default objects at the top level of the database\n$[Object] = ${Default}[];\n"));
        QCOMPARE(db->spec_id(), top->id());
        // Both are compiled: any number of optional "Object" children of spec Default.
        for (const ZQObjectSpec* s : {fallback, top}) {
            const ZQObjectSpecChild* slot = s->find_child_def("Object");
            QVERIFY(slot);
            // Default names itself as the spec of its children. That does not run away as a
            // mandatory slot would, because the slot is optional and not filled on creation.
            QCOMPARE(slot->spec_id(), fallback->id());
            QVERIFY(slot->is_array());
            QVERIFY(!slot->is_mandatory());
            QVERIFY(!slot->add_create());
        }

        // Once only.
        const int transactions = db->journal().count();
        QCOMPARE(db->ensure_default_specs(), 0);
        QCOMPARE(db->spec_count(), 2);
        QCOMPARE(db->journal().count(), transactions);
    }

    void ensure_default_specs_adds_only_what_is_missing()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        QCOMPARE(db->ensure_default_specs(), 0);
        ZQObjectSpec* top = db->find_spec_by_name("TopLevel");
        // Renaming makes "Default" missing while its object stays in the database. The next call
        // therefore ends with three specs: Renamed, TopLevel and a new Default.
        db->find_spec_by_name("Default")->set_name("Renamed");
        QCOMPARE(db->ensure_default_specs(), 0);
        QCOMPARE(db->spec_count(), 3);
        QVERIFY(db->m_lastAdded);
        QCOMPARE(db->m_lastAdded, db->find_spec_by_name("Default"));
        // The same pointer shows that the existing TopLevel was kept and not replaced by an equal
        // one.
        QCOMPARE(db->find_spec_by_name("TopLevel"), top);
        QCOMPARE(db->spec_id(), top->id());
        QCOMPARE(db->journal().transaction_at(db->journal().count() - 1)->operation(), std::string("Add objectspec"));
    }

    void a_spec_less_object_gets_default_from_the_built_in_specs()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        // Added before any built-in spec exists, so the object still has no spec when the built-in
        // ones arrive.
        Item* o = add_item(*db);
        QVERIFY(o);
        QCOMPARE(db->ensure_default_specs(), 0);
        QCOMPARE(db->apply_spec(o, -1, false), 0);
        QCOMPARE(o->spec_id(), db->spec_id_for_name("Default"));
    }

    void add_and_delete_specs_and_queries()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        // The counts are taken as a starting point, so the checks below compare differences and do
        // not assume an empty database.
        const int specs = db->spec_count();
        const int added = db->m_added;
        std::unique_ptr<ZQObjectSpec> none;
        // An empty pointer is accepted as nothing to do: the call returns 0, no spec appears and
        // the hook is not called.
        QCOMPARE(db->add_spec(none), 0);
        QCOMPARE(db->spec_count(), specs);
        QCOMPARE(db->m_added, added);

        std::unique_ptr<ZQObjectSpec> task(new ZQObjectSpec("Task"));
        ZQObjectSpec* t = task.get();
        QCOMPARE(db->add_spec(task), 0);
        // The database has taken over the spec and emptied the caller's pointer. The plain pointer
        // taken beforehand stays usable.
        QVERIFY(!task);
        QCOMPARE(db->spec_count(), specs + 1);
        QCOMPARE(db->find_spec_by_name("Task"), t);
        QCOMPARE(db->m_added, added + 1);
        QCOMPARE(db->m_lastAdded, t);
        QCOMPARE(t->parent_id(), db->id());
        QCOMPARE(last_operation(*db), std::string("Add objectspec"));

        std::unique_ptr<ZQQuery> query(new ZQQuery);
        ZQQuery* q = query.get();
        QCOMPARE(db->add_query(query), 0);
        QVERIFY(!query);
        QCOMPARE(db->query_count(), 1);
        QCOMPARE(db->find_query(q->id()), q);
        QCOMPARE(last_operation(*db), std::string("Add query"));
        std::unique_ptr<ZQQuery> noQuery;
        QCOMPARE(db->add_query(noQuery), 0);
        QCOMPARE(db->query_count(), 1);

        // The delete operations take only their own kind of object.
        {
            ZQErrorCapture capture;
            // The id belongs to a query, so for delete_spec it counts as not found. The counts
            // below confirm that neither wrong call removed anything.
            QCOMPARE(zq_caught_code([&] { (void)db->delete_spec(q->id()); }),
                     300000 + ZQErrC_ObjectIdNotFound); // the report it throws is what the test looks at
            QCOMPARE(zq_caught_code([&] { (void)db->delete_query(t->id()); }),
                     300000 + ZQErrC_ObjectIdNotFound); // the report it throws is what the test looks at
        }
        QCOMPARE(db->query_count(), 1);
        QCOMPARE(db->spec_count(), specs + 1);

        // The id is copied first, because the query may no longer exist once it has been deleted.
        const int queryId = q->id();
        QCOMPARE(db->delete_query(queryId), 0);
        QCOMPARE(db->query_count(), 0);
        // Two outcomes are accepted: the query can no longer be found, or it is still held in the
        // state of a deleted object.
        QVERIFY(!db->find_query(queryId) || db->find_query(queryId)->state() == 'D');
        QCOMPARE(last_operation(*db), std::string("Delete query"));
    }

    void deleting_a_spec_in_use_hands_its_objects_default()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        // The built-in specs have to be there first, since deleting Task moves its objects to
        // "Default".
        QCOMPARE(db->ensure_default_specs(), 0);
        std::unique_ptr<ZQObjectSpec> task(new ZQObjectSpec("Task"));
        ZQObjectSpec* t = task.get();
        QCOMPARE(db->add_spec(task), 0);
        Item* o = add_item(*db);
        QVERIFY(o);
        QCOMPARE(db->apply_spec(o, t->id(), false), 0);
        QCOMPARE(o->spec_id(), t->id());

        const int specId = t->id();
        QCOMPARE(db->delete_spec(specId), 0);
        QVERIFY(!db->find_spec_by_name("Task"));
        QCOMPARE(o->spec_id(), db->spec_id_for_name("Default"));
        bool logged = false;
        // The whole journal is searched, because giving the objects their new spec may leave other
        // transactions after the deletion.
        for (int i = 0; i < db->journal().count(); ++i)
            logged = logged || db->journal().transaction_at(i)->operation() == "Delete objectspec";
        QVERIFY(logged);
    }

    void reapply_specs_applies_every_spec()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        Item* a = add_item(*db);
        Item* b = add_item(*db);
        Item* gone = add_item(*db);
        QVERIFY(a && b && gone);
        gone->set_state('D');
        // Running the checker first gives it a check to remember, which reapply_specs is then
        // expected to reset to 0.
        QCOMPARE(db->checker().run(0, true), ZQErrC_ok);
        const std::int64_t structure = db->last_structure_change();
        // No built-in specs were installed beforehand. The pass adds them itself, which is why
        // both names can be found afterwards.
        QCOMPARE(db->reapply_specs(), 0);
        const int fallback = db->spec_id_for_name("Default");
        QVERIFY(fallback >= 0);
        QCOMPARE(db->spec_id(), db->spec_id_for_name("TopLevel"));
        QCOMPARE(a->spec_id(), fallback);
        QCOMPARE(b->spec_id(), fallback);
        // Deleted objects are left out of the pass, so this one still has no spec.
        QCOMPARE(gone->spec_id(), -1);
        QCOMPARE(db->checker().last_check_time(), std::int64_t(0));
        // Stamped as of the pass, no earlier than any stamp it left.
        QVERIFY(db->last_structure_change() > structure);
        QVERIFY(db->last_structure_change() >= db->last_update());
    }

    void reapply_specs_stops_at_the_first_failure()
    {
        std::unique_ptr<CountingDB> db(loaded<CountingDB>());
        QVERIFY(db);
        QCOMPARE(db->ensure_default_specs(), 0);
        // Outside every slot, with a spec id that no spec has any more.
        Item* broken = add_item(*db, "loose");
        Item* later = add_item(*db, "loose");
        QVERIFY(broken && later);
        // No slot matches "loose", so nothing replaces this id. As the object does have a spec id,
        // the fallback to "Default" is closed to it too, and applying its spec must fail.
        broken->set_spec_id(4711);
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)db->reapply_specs(); }),
                 300000 + ZQErrC_Error); // the report it throws is what the test looks at
        QVERIFY(capture.text().find("Could not find the object spec for ID " + std::to_string(broken->id())) !=
                std::string::npos);
        // This object was added after the broken one and would have received "Default". Still
        // being at -1 shows that the pass ended at the failure.
        QCOMPARE(later->spec_id(), -1);
    }
};

// Supplies a main function without a GUI application. The test class is declared in this source
// file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestDBSpecs)
#include "tst_dbspecs.moc"
