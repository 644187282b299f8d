#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibGui/base/ZQActionMgr.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQObjectIndex.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/param/ZQParamValueGroup.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

using namespace ZQTarvel;

namespace {

// A linked copy whose cloud side reports a fixed state.
// What the copy's cloud side says besides its state: news waiting, a transfer running.
enum class CopyReports { News = 1, Busy = 2 };
// Lets the enumerators be joined with | into one ZQFlags value, which is why they are separate
// bits: News | Busy is 1 | 2 = 3.
ZQ_FLAGS(CopyReports)

class FakeCopy : public ZQExternalDB
{
public:
    // Without the last argument the flag set is empty, so the copy reports neither news nor a
    // transfer. The flags are split into two members here and not kept as a set.
    FakeCopy(int kind, int state, ZQFlags<CopyReports> reports = ZQFlags<CopyReports>())
        : ZQExternalDB(kind, "data.zqd"), m_state(state), m_news(reports.has(CopyReports::News)),
          m_busy(reports.has(CopyReports::Busy))
    {
    }
    int state() const override { return m_state; }
    bool has_news() const override { return m_news; }
    bool is_transferring() const override { return m_busy; }
    std::string description() const override { return "File: data.zqd"; }
    int m_state;
    bool m_news;
    bool m_busy;
};

// Adds a stored object under a parent (the database itself for top-level ones).
template <class T>
T* add(ZQDatabase& db, T* object, ZQDBObject* parent, const std::string& containerTag,
       const std::string& memberTag)
{
    // The id comes from the database's counter, so in a fresh database the objects get 1, 2, 3 in
    // the order of the add calls; id 0 is the database's own object.
    object->set_id(db.next_unique_id(), date_now(), true);
    // A null parent counts as the database itself, just as &db does.
    if (parent && parent != &db)
        object->attach(parent, containerTag, memberTag, &db);
    else
        object->attach(&db, containerTag, memberTag, &db);
    // The container is looked up on the database, whatever the parent is. When the database has
    // none under that tag, the object is only attached and entered.
    if (ZQDBContainerBase* c = static_cast<ZQDBObject&>(db).container(containerTag))
        c->add(object);
    // Entering comes last, when id, parent and tags are already set. It also puts the object in
    // the list that object_at() walks, so the order of the add calls is the order the tests see.
    ZQ_EXPECT_OK(db.enter_object(object));
    return object;
}

// A database whose background work counts its passes.
class CountingDB : public ZQDatabase
{
public:
    // Atomic because the background thread raises it while the test thread polls it.
    std::atomic<int> m_passes{0};
    int background_work() override
    {
        ++m_passes;
        return ZQErrC_ok;
    }
};

// An application whose command line may be empty, as a plain start of the program is.
class PlainApp : public ZQApplication
{
public:
    using ZQApplication::ZQApplication;
    // Declares a single group with an empty name and leaves the other two arguments alone.
    int add_options(ZQParam&, ZQParamCmdLine& declaration, ZQParamFile&) override
    {
        declaration.add_value_group(ZQParamValueGroup("", "Start"));
        return ZQErrC_ok;
    }
};

// A database whose background work asks for its own stop.
class SelfStoppingDB : public ZQDatabase
{
public:
    std::atomic<int> m_passes{0};
    int background_work() override
    {
        // Counted before the stop is asked for, so the pass that ends the thread is in the total.
        ++m_passes;
        // This runs on the very thread that is to stop, so the stop cannot be done by waiting here
        // for that thread's end.
        return stop_background();
    }
};

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration: initTestCase() first,
// cleanup() after each test, cleanupTestCase() last. A slot whose name ends in _data fills the
// table for the slot of the same name without the ending, which then runs once per row and reads
// it with QFETCH.
class TestDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir* m_home = nullptr;
    // Lives from initTestCase() to cleanupTestCase(), inside the lifetime of m_home, where its
    // settings go.
    ZQApplication* m_app = nullptr;

private slots:
    void initTestCase()
    {
        m_home = new QTemporaryDir;
        QVERIFY(m_home->isValid());
        // The XDG folders are redirected before the application is built, so settings, data and
        // cache land in the temporary folder and the user's own files stay untouched.
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (m_home->path() + "/cache").toLocal8Bit());
        // Static, because the application outlives this function and must not be left with
        // pointers into its stack frame. The list ends with a null pointer, as argv does in main,
        // and the count of 1 leaves it out.
        static char arg0[] = "tst_database";
        static char* argv[] = {arg0, nullptr};
        m_app = new PlainApp(1, argv, "dbtest", "DB Test", ".zqd", "1.0", "", "", "", "", "", "", "", "", "", "",
                             "");
        ZQErrorCapture capture;
        QCOMPARE(m_app->setup_parameters(), ZQErrC_ok);
    }
    void cleanupTestCase()
    {
        // Taken down in reverse: the parameters, then the application, then the folder, whose
        // destructor removes the directory the other two were pointed at.
        ZQParam::destroy_instance();
        delete m_app;
        delete m_home;
    }
    // The error registry is one instance for the whole program; clearing it keeps the reports of
    // one test out of the next.
    void cleanup() { ZQError::instance()->clear(); }

    void new_database_holds_its_own_object()
    {
        ZQDatabase db("Planner");
        ZQDBObject* own = &db;
        // The database is itself a stored object, entered at index 0 with id 0, so a new one
        // counts 1 and not 0.
        QCOMPARE(db.object_count(), 1);
        QCOMPARE(db.object_at(0), own);
        QCOMPARE(db.find_object(0), own);
        QCOMPARE(own->id(), 0);
        // The ids just outside the range, -1 and 1, give null and no error.
        QVERIFY(db.find_object(-1) == nullptr);
        QVERIFY(db.find_object(1) == nullptr);
        // The next free id: 0 is taken by the database's own object.
        QCOMPARE(db.unique_id(), 1);
        QCOMPARE(qs(own->container_tag()), QString("DB"));
        QCOMPARE(qs(db.app_type()), QString("Planner"));
        QVERIFY(!db.is_loaded());
        QVERIFY(!db.isRunning());
        QCOMPARE(db.checker().database(), &db);
        // The containers the database makes for itself; the other tests add specs under OS,
        // queries under QU and notes under NO.
        for (const char* tag : {"OS", "QU", "NO"})
            QVERIFY2(own->container(tag) != nullptr, tag);
        ZQObjectIndexEntry* entry = nullptr;
        QCOMPARE(own->index_entry("", entry), ZQErrC_ok);
        QVERIFY(entry);
        // next_unique_id() answers the current value and then raises it: 1, then 2, which leaves
        // unique_id() at 3.
        QCOMPARE(db.next_unique_id(), 1);
        QCOMPARE(db.next_unique_id(), 2);
        QCOMPARE(db.unique_id(), 3);
    }

    void store_codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Captured by reference and raised by each row, so a row's place in the list is its
        // offset: ZQErrC_NotADatabase gets 0 and ZQErrC_InvalidChild, the fifteenth, gets 14. A
        // row added or moved here must match the order of the codes.
        int n = 0;
        auto row = [&](int code, const char* name, const char* message) {
            QTest::newRow(name) << code << n++ << name << message;
        };
        row(ZQErrC_NotADatabase, "ZQErrC_NotADatabase", "The specified file is not a ZQDatabase file.");
        row(ZQErrC_InvalidDatabaseVersion, "ZQErrC_InvalidDatabaseVersion",
            "The database file version is not recognised.");
        row(ZQErrC_NewerAppVersion, "ZQErrC_NewerAppVersion",
            "The database file was written with a newer version of the app.");
        row(ZQErrC_ObjectIdNotFound, "ZQErrC_ObjectIdNotFound",
            "Could not find the specified object ID in the database.");
        row(ZQErrC_CorruptDatabase, "ZQErrC_CorruptDatabase", "Corrupt database file.");
        row(ZQErrC_CorruptPartial, "ZQErrC_CorruptPartial", "Corrupt database session file.");
        row(ZQErrC_Intermediate, "ZQErrC_Intermediate", "Some files still remain from last session.");
        row(ZQErrC_DatabaseNotLoaded, "ZQErrC_DatabaseNotLoaded", "No database file loaded.");
        row(ZQErrC_DatabaseReadOnly, "ZQErrC_DatabaseReadOnly", "Database opened read-only.");
        row(ZQErrC_DatabaseAlreadyLoaded, "ZQErrC_DatabaseAlreadyLoaded", "Database file already loaded.");
        row(ZQErrC_WrongAppType, "ZQErrC_WrongAppType", "Database file for different application type.");
        row(ZQErrC_InvalidObjectSpec, "ZQErrC_InvalidObjectSpec",
            "Cannot use that object spec with this type of object.");
        row(ZQErrC_UnfilledVariables, "ZQErrC_UnfilledVariables", "Not all variables have been filled in.");
        row(ZQErrC_ExtraVariables, "ZQErrC_ExtraVariables", "This object has extra un-needed variables.");
        row(ZQErrC_InvalidChild, "ZQErrC_InvalidChild", "This object type cannot have a child of that type.");
    }
    void store_codes()
    {
        QFETCH(int, code);
        QFETCH(int, offset);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Registered together, in this order.
        QCOMPARE(code, ZQErrC_NotADatabase + offset);
        // With the first code above ok and the rest following it without a gap, no code in the
        // table can be mistaken for success.
        QVERIFY(ZQErrC_NotADatabase > ZQErrC_ok);
        const ZQErrCode& entry = ZQError::instance()->code_entry(code);
        QCOMPARE(qs(entry.name()), name);
        QCOMPARE(qs(entry.description()), message);
    }

    void lookups_through_the_tree()
    {
        ZQDatabase db;
        ZQObjectSpec* spec = add(db, new ZQObjectSpec("Task"), &db, "OS", "");
        ZQDBNote* note = add(db, new ZQDBNote, &db, "NO", "");
        ZQDBObject* top = add(db, new ZQDBObject, &db, "", "");
        ZQDBObject* child = add(db, new ZQDBObject, top, "", "Step");
        ZQQuery* query = new ZQQuery;
        query->set_name("Open tasks");
        add(db, query, &db, "QU", "");

        // Five objects were added, and the database's own one makes six. It sits at index 0, so
        // the spec is at 1 and the query, added last, at 5.
        QCOMPARE(db.object_count(), 6);
        QCOMPARE(db.object_at(1), static_cast<ZQDBObject*>(spec));
        QCOMPARE(db.object_at(5), static_cast<ZQDBObject*>(query));
        QCOMPARE(db.find_object(child->id()), child);
        QCOMPARE(db.find_parent(top->id()), static_cast<ZQDBObject*>(&db));
        QCOMPARE(db.find_parent(child->id()), top);
        // The database's own object has no parent, and 99 is an id nobody has; both give null.
        QVERIFY(db.find_parent(0) == nullptr);
        QVERIFY(db.find_parent(99) == nullptr);
        QCOMPARE(db.find_spec(spec->id()), spec);
        // The note's id exists but does not belong to a spec, so the lookup answers null and not
        // an object of the wrong class.
        QVERIFY(db.find_spec(note->id()) == nullptr);
        QVERIFY(db.find_spec(-1) == nullptr);
        QCOMPARE(db.find_query_by_name("Open tasks"), query);
        // Query names are matched with their case.
        QVERIFY(db.find_query_by_name("open tasks") == nullptr);
        // The default is found by its name: -1 while no spec is called "Default", and that spec's
        // id once it is added.
        QCOMPARE(db.default_spec_id(), -1);
        ZQObjectSpec* def = add(db, new ZQObjectSpec("Default"), &db, "OS", "");
        QCOMPARE(db.default_spec_id(), def->id());

        // Deleted objects are still found.
        child->set_state('D');
        // State 'D' is only a mark; the object keeps its id and its place, so code that walks the
        // database has to test the state itself.
        QCOMPARE(db.find_object(child->id()), child);
        QCOMPARE(db.spec_object(spec->id()), static_cast<ZQDBObject*>(spec));
    }

    void specs_in_use_and_alike()
    {
        ZQDatabase db;
        ZQObjectSpec* a = add(db, new ZQObjectSpec("A"), &db, "OS", "");
        ZQObjectSpec* b = add(db, new ZQObjectSpec("B"), &db, "OS", "");
        ZQObjectSpec* c = add(db, new ZQObjectSpec("C"), &db, "OS", "");
        a->set_definition_text("$<Name>;");
        b->set_definition_text("$<Other>;");
        c->set_definition_text("$<Name>;");
        // A and C share a text, so each finds the other; a spec does not find itself, which is why
        // B gets -1.
        QCOMPARE(db.find_spec_with_same_text(a->id()), c->id());
        QCOMPARE(db.find_spec_with_same_text(c->id()), a->id());
        QCOMPARE(db.find_spec_with_same_text(b->id()), -1);
        // Id 0 is the database's own object, which is no spec, and the answer is the same -1 as
        // for no match.
        QCOMPARE(db.find_spec_with_same_text(0), -1);

        QVERIFY(!db.spec_in_use(b->id()));
        ZQDBObject* o = add(db, new ZQDBObject, &db, "", "");
        o->set_spec_id(b->id());
        QVERIFY(db.spec_in_use(b->id()));
        // A deleted object still holds its spec id, so its spec stays in use.
        o->set_state('D');
        QVERIFY(db.spec_in_use(b->id()));
        // The database's own object can have a spec too, and it counts as a user like the others.
        static_cast<ZQDBObject&>(db).set_spec_id(c->id());
        QVERIFY(db.spec_in_use(c->id()));
    }

    void specs_referring_to_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("answer");
        // Names are appended to the text passed in, with ", " between them. With an empty text
        // there is no leading separator, as the next row shows, and the names come in the order
        // the specs were added.
        QTest::newRow("inherit, text given") << "Base" << "Used by" << "Used by, Derived" << true;
        QTest::newRow("child definition") << "Step" << "" << "Derived, Project" << true;
        QTest::newRow("nobody") << "Lonely" << "" << "" << false;
        // The answer tells whether the text is non-empty at the end, not whether a spec was found:
        // nobody refers to "Lonely", yet the "x" passed in makes it true.
        QTest::newRow("nobody, text given") << "Lonely" << "x" << "x" << true;
        // A spec never counts as referring to itself.
        QTest::newRow("self only") << "Self" << "" << "" << false;
    }
    void specs_referring_to()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, answer);
        ZQDatabase db;
        add(db, new ZQObjectSpec("Base"), &db, "OS", "");
        ZQObjectSpec* derived = add(db, new ZQObjectSpec("Derived"), &db, "OS", "");
        derived->add_inherit("Base");
        // Derived refers to two names in two ways, by inheriting "Base" and by a child definition
        // for "Step"; Project shares only the second.
        QCOMPARE(derived->add_child(new ZQObjectSpecChild("Step", "", "Steps")), ZQErrC_ok);
        ZQObjectSpec* project = add(db, new ZQObjectSpec("Project"), &db, "OS", "");
        QCOMPARE(project->add_child(new ZQObjectSpecChild("Step", "", "Part")), ZQErrC_ok);
        ZQObjectSpec* self = add(db, new ZQObjectSpec("Self"), &db, "OS", "");
        self->add_inherit("Self");
        // Both input and output: the call extends this string in place.
        std::string text = before.toStdString();
        QCOMPARE(db.specs_referring_to(name.toStdString(), text), answer);
        QCOMPARE(qs(text), after);
    }

    void variable_values()
    {
        ZQDatabase db;
        // " Red" and "Red\t" become one "Red" once the white space around them is gone, "red"
        // stays apart because case counts, and the blank value is dropped.
        const char* values[] = {" Red", "Red\t", "red", "  \n", "Blue"};
        for (const char* v : values) {
            ZQDBObject* o = add(db, new ZQDBObject, &db, "", "");
            QCOMPARE(o->add_variable(new ZQVariable("Colour", v, true)), ZQErrC_ok);
        }
        // A value under another variable name, which must not turn up in the list for "Colour".
        ZQDBObject* other = add(db, new ZQDBObject, &db, "", "");
        QCOMPARE(other->add_variable(new ZQVariable("Size", "Green", true)), ZQErrC_ok);
        QCOMPARE(static_cast<ZQDBObject&>(db).add_variable(new ZQVariable("Colour", "Amber", true)), ZQErrC_ok);

        // Filled beforehand to show that the call empties the list first and does not append to
        // it.
        std::vector<std::string> list = {"stale"};
        QCOMPARE(db.variable_values("Colour", list), ZQErrC_ok);
        // In the order of first appearance, unsorted. "Amber" was added last but leads, because it
        // belongs to the database's own object at index 0.
        QCOMPARE(list, (std::vector<std::string>{"Amber", "Red", "red", "Blue"}));
        QCOMPARE(db.variable_values("Missing", list), ZQErrC_ok);
        QVERIFY(list.empty());
    }

    void change_reports_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("changed");
        // The offset is added to the highest change stamp. Only a stamp below it reports a change,
        // so a caller that remembers the highest stamp it has seen is not told of the same change
        // twice.
        QTest::newRow("above every stamp") << 1 << false;
        QTest::newRow("at the highest stamp") << 0 << false;
        QTest::newRow("below the highest") << -1 << true;
    }
    void change_reports()
    {
        QFETCH(int, offset);
        QFETCH(bool, changed);
        ZQDatabase db;
        ZQDBObject* a = add(db, new ZQDBObject, &db, "", "");
        add(db, new ZQDBObject, &db, "", "");
        // Marked after the second object was added, so the highest stamp belongs to the first
        // object, not to the last one in the list.
        a->mark_modified(ZQ_HERE, true);
        const std::int64_t highest = db.max_change_counter();
        QCOMPARE(highest, a->last_update());
        QCOMPARE(db.report_changes(highest + offset), changed);
        // -1 lies below the stamps in use, so it asks for changes since the beginning.
        QVERIFY(db.report_changes(-1));
        QVERIFY(db.has_unsaved_changes());
    }

    void locks_and_id_replacement()
    {
        ZQDatabase db;
        ZQDBObject* a = add(db, new ZQDBObject, &db, "", "");
        ZQDBObject* b = add(db, new ZQDBObject, a, "", "Step");
        // The second object refers to the first twice, as its parent and through a link, so the
        // replacement below has two places to reach.
        b->add_link(a->id(), "dep");
        QVERIFY(!db.any_object_locked());
        QCOMPARE(b->lock(7), ZQErrC_ok);
        QVERIFY(db.any_object_locked());
        QCOMPARE(b->unlock(), ZQErrC_ok);
        QVERIFY(!db.any_object_locked());

        // One call changes both the parent id and the link target to 42.
        QCOMPARE(db.replace_id_everywhere(a->id(), 42), ZQErrC_ok);
        QCOMPARE(b->parent_id(), 42);
        QCOMPARE(b->links().at(0).m_id.m_id, 42);
        // The database's own object is left alone.
        QCOMPARE(db.replace_id_everywhere(-1, 50), ZQErrC_ok);
        // The own object's parent id is -1, the very value being replaced, so it would read 50 if
        // it were included.
        QCOMPARE(static_cast<ZQDBObject&>(db).parent_id(), -1);
    }

    void script_errors_walk_once()
    {
        ZQDatabase db;
        ZQObjectSpec* spec = add(db, new ZQObjectSpec("Task"), &db, "OS", "");
        ZQDBObject* obj = add(db, new ZQDBObject, &db, "", "");
        ZQDBScript* fine = new ZQDBScript("ok", "1;");
        ZQDBScript* specBad = new ZQDBScript("on_edit", "x(");
        // A non-empty error text is what makes a script count as faulty; the first script has none
        // and the walk passes over it.
        specBad->m_errorText = "SyntaxError";
        ZQDBScript* objBad = new ZQDBScript("run", "y(");
        objBad->m_errorText = "ReferenceError";
        ZQDBScript* dbBad = new ZQDBScript("start", "z(");
        dbBad->m_errorText = "TypeError";

        // Starting at 5 shows that both ids are written even when nothing is found.
        int objectId = 5, specId = 5;
        QVERIFY(db.next_script_error(nullptr, objectId, specId) == nullptr);
        QCOMPARE(objectId, -1);
        QCOMPARE(specId, -1);

        QCOMPARE(spec->add_script(fine), ZQErrC_ok);
        QCOMPARE(spec->add_script(specBad), ZQErrC_ok);
        QCOMPARE(obj->add_script(objBad), ZQErrC_ok);
        QCOMPARE(static_cast<ZQDBObject&>(db).add_script(dbBad), ZQErrC_ok);

        // A null start gives the first faulty script, and each answer is passed back to get the
        // next. The order is specs, then objects, then the database's own object, whatever the
        // order the scripts were added in.
        QCOMPARE(db.next_script_error(nullptr, objectId, specId), specBad);
        QCOMPARE(specId, spec->id());
        QCOMPARE(objectId, -1);
        // One of the two ids is set and the other is -1, which tells the caller whether a spec or
        // an object holds the script.
        QCOMPARE(db.next_script_error(specBad, objectId, specId), objBad);
        QCOMPARE(objectId, obj->id());
        QCOMPARE(specId, -1);
        QCOMPARE(db.next_script_error(objBad, objectId, specId), dbBad);
        // Id 0, the database itself, is a real answer here; nothing found is -1.
        QCOMPARE(objectId, 0);
        QCOMPARE(specId, -1);
        QVERIFY(db.next_script_error(dbBad, objectId, specId) == nullptr);
        QCOMPARE(objectId, -1);

        // A script that is no longer in the database starts the walk again.
        ZQDBScript gone("gone", "");
        // The script passed in is compared with those in the database. With no match the walk
        // begins again and does not end, so the caller gets the first faulty script and not null.
        QCOMPARE(db.next_script_error(&gone, objectId, specId), specBad);
    }

    void linked_state_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("combined");
        // No copies gives 4, the same as when all copies are at 4.
        QTest::newRow("none") << QList<int>() << 4;
        QTest::newRow("2 and 0") << QList<int>{2, 0} << 0;
        QTest::newRow("all settled") << QList<int>{4, 4} << 4;
        // The combined state is neither the smallest nor the largest number: 3 goes before 2 here,
        // while 0 goes before 2 in a row above. 1 goes before the others and 4 remains only when
        // nothing else is reported.
        QTest::newRow("3 before 2") << QList<int>{2, 3, 4} << 3;
        QTest::newRow("2 alone") << QList<int>{4, 2} << 2;
        QTest::newRow("1 wins") << QList<int>{0, 3, 1} << 1;
    }
    void linked_state()
    {
        QFETCH(QList<int>, states);
        QFETCH(int, combined);
        ZQDatabase db;
        // The database takes the copy over; the test keeps no pointer and does not delete it.
        for (int s : states)
            QCOMPARE(db.adopt_external(new FakeCopy('l', s)), ZQErrC_ok);
        QCOMPARE(db.linked_state(), combined);
        QCOMPARE(db.external_count(), states.size());
    }

    void a_copy_without_cloud_file_is_unavailable()
    {
        ZQDatabase db;
        // The synchronised folder has no cloud file on this desktop.
        QCOMPARE(db.adopt_external(new ZQExternalDB('i', "data.zqd")), ZQErrC_ok);
        // A plain ZQExternalDB without a cloud side reports 1, the state that outranks the others
        // in linked_state().
        QCOMPARE(db.linked_state(), 1);
        QVERIFY(!db.linked_has_news());
        QVERIFY(!db.linked_busy());
        // One copy with news or a running transfer is enough for the whole database, although the
        // first copy has neither.
        QCOMPARE(db.adopt_external(new FakeCopy('i', 4, CopyReports::News | CopyReports::Busy)), ZQErrC_ok);
        QVERIFY(db.linked_has_news());
        QVERIFY(db.linked_busy());
    }

    void linked_copies_by_kind()
    {
        ZQDatabase db;
        // Two copies of kind 'g' around one of kind 'l', to show that a search gives the first of
        // a kind and a removal takes all of that kind.
        QCOMPARE(db.adopt_external(new FakeCopy('g', 4)), ZQErrC_ok);
        QCOMPARE(db.adopt_external(new FakeCopy('l', 4)), ZQErrC_ok);
        QCOMPARE(db.adopt_external(new FakeCopy('g', 2)), ZQErrC_ok);
        QVERIFY(db.external_at(-1) == nullptr);
        QVERIFY(db.external_at(3) == nullptr);
        QCOMPARE(db.find_external('g'), db.external_at(0));
        QVERIFY(db.find_external('i') == nullptr);

        // Both 'g' copies go, so three become one, and the 'l' copy moves from index 1 to 0.
        QCOMPARE(db.remove_external('g'), ZQErrC_ok);
        QCOMPARE(db.external_count(), 1);
        QCOMPARE(db.external_at(0)->m_dbType, int('l'));

        const std::int64_t before = static_cast<ZQDBObject&>(db).last_update();
        // -1 stands for every kind and empties the list.
        QCOMPARE(db.remove_external(-1), ZQErrC_ok);
        QCOMPARE(db.external_count(), 0);
        const std::int64_t after = static_cast<ZQDBObject&>(db).last_update();
        QVERIFY(after > before);
        // Marked modified even when there was nothing to remove.
        QCOMPARE(db.remove_external(-1), ZQErrC_ok);
        QVERIFY(static_cast<ZQDBObject&>(db).last_update() > after);
    }

    void linked_report()
    {
        (void)ZQLog::instance()->write("cloud", "pushed data.zqd"); // A log line is a help, not part of the operation.
        // Read back instead of spelled out, since the report ends with the log exactly as read()
        // gives it and a log line may carry more than the text written.
        const std::string log = ZQLog::instance()->read("cloud");
        QVERIFY(log.find("pushed data.zqd") != std::string::npos);

        ZQDatabase db;
        // With no copies the report is just the separator and the log.
        QCOMPARE(qs(db.linked_report()), qs("--------------\n" + log));

        FakeCopy* first = new FakeCopy('l', 4);
        // Details set on a copy replace the "No new data to merge." line that the second copy
        // shows.
        first->set_details("Merged 2 objects.");
        QCOMPARE(db.adopt_external(first), ZQErrC_ok);
        QCOMPARE(db.adopt_external(new ZQExternalDB('i', "x.zqd")), ZQErrC_ok);
        const std::string expected = "File: data.zqd\n\nMerged 2 objects.\n"
                                     "No complete reload from File: data.zqd yet.\n"
                                     "No write to File: data.zqd yet.\n\n"
                                     "--------------\n"
                                     "???\n\nNo new data to merge.\n"
                                     "No complete reload from ??? yet.\n"
                                     "No write to ??? yet.\n???\n"
                                     "--------------\n" +
                                     log;
        QCOMPARE(qs(db.linked_report()), qs(expected));
    }

    // The group of every id the objects make; copied with the header.
    void load_id_is_the_ids_group()
    {
        ZQDatabase db;
        QCOMPARE(db.load_id(), 0);
        QCOMPARE(db.group_number(), db.load_id());
        ZQDBObject* object = add(db, new ZQDBObject, &db, "", "");
        // An id has three parts: the object's own number, the sequence number passed in, and the
        // group, which is the database's load id.
        const ZQId id = object->make_id(4);
        QCOMPARE(id.m_id, object->id());
        QCOMPARE(id.m_seq, 4);
        QCOMPARE(id.m_group, db.load_id());
        ZQDatabase copy;
        copy = db;
        QCOMPARE(copy.load_id(), db.load_id());
    }

    void note_url_marks_only_a_change()
    {
        ZQDatabase db;
        ZQDBObject& own = db;
        db.set_note_url("https://example.org/a");
        const std::int64_t stamp = own.last_update();
        // The same text again leaves the stamp alone, so repeating the call does not make the
        // database look changed.
        db.set_note_url("https://example.org/a");
        QCOMPARE(own.last_update(), stamp);
        // Several addresses are kept as one string with commas and come back as given.
        db.set_note_url("https://example.org/a,https://example.org/b");
        QVERIFY(own.last_update() > stamp);
        QCOMPARE(qs(db.note_url()), QString("https://example.org/a,https://example.org/b"));
    }

    void saving_settings_persist()
    {
        {
            // In a block of its own, so this database is gone before the next one is made and the
            // values can only come from the parameters.
            ZQDatabase db;
            db.set_backup_count(7);
            db.set_auto_save(false);
            QCOMPARE(db.backup_count(), 7);
            QVERIFY(!db.auto_save());
        }
        // The parameters hold text: the count as "7" and the switch as "0".
        QCOMPARE(qs(ZQParam::instance()->get_system("Backups", "")), QString("7"));
        QCOMPARE(qs(ZQParam::instance()->get_system("AutoSave", "")), QString("0"));
        ZQDatabase fresh;
        QCOMPARE(fresh.backup_count(), 7);
        QVERIFY(!fresh.auto_save());
        // A second pair of values, so that a database whose built-in defaults happened to equal
        // the first pair would not pass. Databases made later in the run start from these.
        fresh.set_auto_save(true);
        fresh.set_backup_count(5);
        ZQDatabase again;
        QVERIFY(again.auto_save());
        QCOMPARE(again.backup_count(), 5);
    }

    void take_update_once()
    {
        ZQDatabase db;
        QVERIFY(!db.take_update());
        db.post_update();
        QVERIFY(db.take_update());
        QVERIFY(!db.take_update());
        // Posted from another thread, taken exactly once.
        std::thread worker([&db] {
            // Two posts and one take: the update is a flag, not a counter, so posts that arrive
            // before it is taken merge into one.
            db.post_update();
            db.post_update();
        });
        // Joined before the take, so both posts have surely happened and the second take must find
        // nothing.
        worker.join();
        QVERIFY(db.take_update());
        QVERIFY(!db.take_update());
    }

    void assignment_copies_header_not_objects()
    {
        ZQDatabase source("Notes");
        add(source, new ZQDBObject, &source, "", "");
        add(source, new ZQDBObject, &source, "", "");
        QCOMPARE(source.adopt_external(new FakeCopy('l', 2)), ZQErrC_ok);
        source.set_note_url("https://example.org/n");
        source.post_update();

        ZQDatabase target("Other");
        const std::string before = zq_dump_object(target);
        // Assigning a database to itself must change nothing; the dump before and after shows it
        // for the header and the parts at once.
        target = target;
        QCOMPARE(qs(zq_dump_object(target)), qs(before));

        target = source;
        QCOMPARE(qs(target.app_type()), QString("Notes"));
        QCOMPARE(target.unique_id(), source.unique_id());
        QCOMPARE(qs(target.note_url()), QString("https://example.org/n"));
        // Only the target's own object is there; the two objects of the source stay behind
        // although the next free id, 3, is taken over.
        QCOMPARE(target.object_count(), 1);
        QCOMPARE(target.external_count(), 1);
        // Each database has a record of its own, so removing one does not touch the other.
        QVERIFY(target.external_at(0) != source.external_at(0));
        // A copied record keeps its stored members; its cloud side is not copied.
        QCOMPARE(target.external_at(0)->m_dbType, int('l'));
        QCOMPARE(qs(target.external_at(0)->file_name()), QString("data.zqd"));
        // The source's copy reported 2. The new record is a plain one without a cloud side, so it
        // reports 1.
        QCOMPARE(target.linked_state(), 1);
        // The update posted on the source is still pending there; it does not travel with the
        // header.
        QVERIFY(!target.take_update());
        // The checker points back to its database, so an assignment must leave the target's
        // checker on the target.
        QCOMPARE(target.checker().database(), &target);
    }

    void registered_create_function()
    {
        ZQErrorCapture capture;
        ZQObject* made = nullptr;
        ZQDBObject plain;
        // Runs the call and turns the report it throws into its code, so the test can go on after
        // the failure.
        const int code = zq_caught_code([&] {
            (void)ZQDatabase::create_function(&made, &plain);
        }); // the report it throws is what the test looks at
        // The thrown code carries more than the error number, which is the remainder after
        // dividing by 100000.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(made == nullptr);
        QVERIFY(capture.text().find("Dynamic cast to ZQDatabase failed.") != std::string::npos);

        ZQDatabase source("Notes");
        // Moves the next free id from 1 to 2, so the check below can tell a copy from a newly made
        // database.
        source.next_unique_id();
        QCOMPARE(ZQDatabase::create_function(&made, static_cast<ZQDBObject*>(&source)), ZQErrC_ok);
        // The caller owns what the create function returns. The first object is already held here
        // when the next call overwrites the pointer.
        std::unique_ptr<ZQObject> owner(made);
        ZQDatabase* copy = dynamic_cast<ZQDatabase*>(made);
        QVERIFY(copy);
        QCOMPARE(qs(copy->app_type()), QString("Notes"));
        QCOMPARE(copy->unique_id(), 2);
        QCOMPARE(copy->checker().database(), copy);
        // A null source is no error: it asks for a default object, where a source of the wrong
        // class is refused.
        QCOMPARE(ZQDatabase::create_function(&made, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQObject> second(made);
        QVERIFY(dynamic_cast<ZQDatabase*>(made));
    }

    void store_classes_registered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("database") << "ZQDatabase";
        QTest::newRow("journal") << "ZQDBIndex";
        QTest::newRow("transaction") << "ZQDBTransaction";
        QTest::newRow("note") << "ZQDBNote";
    }
    void store_classes_registered()
    {
        QFETCH(QString, name);
        // Classes are found by name, and the entry leads to the function that makes their objects.
        ZQObjectIndexEntry* entry = ZQObjectIndex::instance()->find(name.toStdString());
        QVERIFY(entry);
        QVERIFY(entry->create_function());
        ZQObject* made = nullptr;
        QCOMPARE(entry->create_function()(&made, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQObject> owner(made);
        ZQObjectIndexEntry* own = nullptr;
        QCOMPARE(made->index_entry("", own), ZQErrC_ok);
        // The object finds the same entry by itself, so the name it registers under and the one
        // looked up above agree.
        QCOMPARE(own, entry);
        // A copy of its own class; another class is refused.
        ZQObject* copy = nullptr;
        QCOMPARE(entry->create_function()(&copy, made), ZQErrC_ok);
        std::unique_ptr<ZQObject> copyOwner(copy);
        QVERIFY(copy && copy != made);
        ZQErrorCapture capture;
        // An object of none of the four classes in the table, so it serves as the wrong source for
        // each row.
        ZQExternalDB other;
        ZQObject* refused = nullptr;
        QVERIFY(zq_caught_code([&] { entry->create_function()(&refused, &other); }) != 0);
        // A refused copy leaves the caller's pointer as it was.
        QVERIFY(refused == nullptr);
        QVERIFY(capture.text().find("Dynamic cast to " + name.toStdString() + " failed.") != std::string::npos);
    }

    void journal_records()
    {
        ZQDBTransaction t(3, "Add note");
        // The label joins the number and the text with a colon.
        QCOMPARE(qs(t.label()), QString("3:Add note"));
        QCOMPARE(t.status(), 0);
        t.set_status(1);
        ZQDBTransaction copy(t);
        QCOMPARE(copy.status(), 1);
        QCOMPARE(qs(copy.label()), QString("3:Add note"));

        ZQDatabase db;
        QCOMPARE(db.journal().count(), 0);
        // -1 means that no save has been recorded, so it cannot be confused with a save at
        // position 0.
        QCOMPARE(db.journal().last_save(), -1);
        // A position of 0, not just any match: the dump must begin with the class name.
        QVERIFY(zq_dump_object(db.journal()).find("ZQDBIndex") == 0);
    }

    void background_thread_runs_and_stops()
    {
        CountingDB db;
        QCOMPARE(db.start_background(0), ZQErrC_ok);
        QVERIFY(db.isRunning());
        // Waits at most 200 times 10 ms, about two seconds, and ends as soon as one pass is seen.
        // The wake-up is repeated so that one sent before the thread is ready to receive it does
        // no harm.
        for (int i = 0; i < 200 && db.m_passes == 0; ++i) {
            db.wake_background();
            QThread::msleep(10);
        }
        QVERIFY(db.m_passes > 0);
        QCOMPARE(db.stop_background(), ZQErrC_ok);
        // Checked directly after the stop: the call comes back only when the thread has ended.
        // Stopping again, with no thread running, is a success too.
        QVERIFY(!db.isRunning());
        QCOMPARE(db.stop_background(), ZQErrC_ok);
    }

    void background_work_can_stop_its_own_thread()
    {
        SelfStoppingDB db;
        QCOMPARE(db.start_background(0), ZQErrC_ok);
        // Waits up to 300 times 10 ms, about three seconds, for the thread to end by itself; the
        // wake-ups go on meanwhile.
        for (int i = 0; i < 300 && db.isRunning(); ++i) {
            db.wake_background();
            QThread::msleep(10);
        }
        QVERIFY(!db.isRunning());
        // Exactly one: the wake-ups sent after the stop request must not start another pass.
        QCOMPARE(db.m_passes.load(), 1);
        QCOMPARE(db.stop_background(), ZQErrC_ok);
    }

    void destructor_stops_a_running_thread()
    {
        CountingDB* db = new CountingDB;
        std::atomic<bool> finished{false};
        // Connected without a receiver object, so the lambda runs directly in the thread that
        // emits the signal and needs no event loop here. That is why the flag is atomic.
        QObject::connect(db, &QThread::finished, [&finished] { finished = true; });
        QCOMPARE(db->start_background(0), ZQErrC_ok);
        QVERIFY(db->isRunning());
        delete db;
        // Already set when the delete returns, so the destructor waited for the thread and did not
        // pull the database away from under it.
        QVERIFY(finished);
    }

    void dump_lists_header_and_parts()
    {
        ZQDatabase db("Planner");
        add(db, new ZQObjectSpec("Task"), &db, "OS", "");
        std::string text = zq_dump_object(db);
        // The first 11 characters: the ten of the class name and the line break.
        QVERIFY(text.compare(0, 11, "ZQDatabase\n") == 0);
        for (const char* label : {" object[0]: ", " objectSpec[0]: ", "1 Task", " uniqueId: ", " appType: ",
                                  "Planner", " noteURL: ", " dbIndex", "ZQDBIndex", " checker", "ZQDBChecker",
                                  " actionMgr: ", "NULL", " pauseBackground: ", " Base Class", "ZQDBObject"})
            QVERIFY2(text.find(label) != std::string::npos, label);
        QVERIFY(text.find(" uniqueId: ") < text.find(" dbIndex"));
        // The last " Base Class" is taken, since the heading may also occur within the parts
        // dumped before it.
        QVERIFY(text.find(" pauseBackground") < text.rfind(" Base Class"));
        QVERIFY(text.find(" pauseBackground") > text.find(" actionMgr"));

        ZQActionMgr mgr;
        db.set_action_manager(&mgr);
        QCOMPARE(db.action_manager(), &mgr);
        text = zq_dump_object(db);
        QVERIFY(text.find("ZQActionMgr") != std::string::npos);
        // Without a manager the label is followed by a colon and NULL; with one it becomes a
        // heading on its own line with the manager's dump below it.
        QVERIFY(text.find(" actionMgr: ") == std::string::npos);
        QVERIFY(text.find(" actionMgr\n") != std::string::npos);
    }

    void copy_settings_raises_next_id()
    {
        ZQDatabase a, b;
        for (int i = 0; i < 5; ++i)
            b.next_unique_id();
        // The five calls took the second database from 1 to 6, and the first one is raised from 1
        // to the same 6.
        QCOMPARE(a.copy_settings(b), ZQErrC_ok);
        QCOMPARE(a.unique_id(), b.unique_id());
        // The other direction: a new database stands at 1, and the 6 stays. Lowering it would hand
        // out ids that have already been given.
        QCOMPARE(b.copy_settings(ZQDatabase()), ZQErrC_ok);
        QCOMPARE(b.unique_id(), 6);
    }
};

// Supplies main() without a GUI. The test class is declared in a .cpp, so the moc output has to be
// included after it.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
