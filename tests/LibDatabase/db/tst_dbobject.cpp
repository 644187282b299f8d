/*
 * Exercises ZQDBObject, the stored object, through its public calls, from ids and change stamps to
 * links, containers, carried children, scripts and the notify log. The tests build their own
 * objects, and FakeStore stands in for the database where an object has to look up a spec or
 * report a change. The change counter, the script holder count, the held lock count and the notify
 * log are shared by all objects, so tests on them take a starting value first and compare against
 * it. Calls that report by throwing run inside zq_caught_code while a ZQErrorCapture is alive, and
 * the code caught is 300000 plus the error code.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBNotifyLog.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>

using namespace ZQTarvel;

namespace {

// A database that holds its own object part and specs by id, and records
// the change notices it gets.
class FakeStore : public ZQDBStore
{
public:
    // The database's own object. Tests give it scripts and a spec id, so that a lookup can go on
    // from an object to the database.
    ZQDBObject self;
    // The pointers are not owned; tests enter the addresses of objects on their own stack.
    std::map<int, ZQDBObject*> specs;
    // One id for each call, repeats included, so the size tells how often the store was told.
    std::vector<int> notices;
    ZQDBObject* store_object() override { return &self; }
    ZQDBObject* spec_object(int id) override
    {
        // Uses find, since operator[] would add a null entry for an id that is merely asked for.
        auto it = specs.find(id);
        return it == specs.end() ? nullptr : it->second;
    }
    // Shows up as the third part of the ids that make_id builds for an object bound to this store.
    int group_number() const override { return 7; }
    void note_change(const ZQDBObject& o) override { notices.push_back(o.id()); }
};

// The messages of the current notifications, in the list's order.
std::vector<std::string> posted_messages(const ZQNotifyList& list)
{
    std::vector<std::string> out;
    for (const ZQNotifyItem* item : list.notifications())
        out.push_back(item->message());
    return out;
}

// A second stored class for the typed containers.
class Note : public ZQDBObject
{
public:
    // The base constructor cannot reach this override, because a virtual call there stops at the
    // base class. Both constructors of Note therefore make the call themselves.
    Note() { Note::register_class(); }
    Note(const Note& o) : ZQDBObject(o) { Note::register_class(); }
    // The name must match the one create passes on, as it ties the stored class to its factory.
    void register_class() override { ZQObject::register_class("TestNote", &Note::create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Note>(out, source, "TestNote"); }
};

// Keeps the list's order, so a comparison with the result checks the order of the scripts as well
// as their names.
std::vector<std::string> names(const ZQPtrArray<ZQDBScript>& list)
{
    std::vector<std::string> out;
    for (ZQDBScript* s : list)
        out.push_back(s->name());
    return out;
}

} // namespace

class TestDBObject : public QObject
{
    Q_OBJECT
private slots:
    void new_object()
    {
        // An id of -1 means none, and END_OF_TIME is the creation time of an object that was never
        // given an id.
        ZQDBObject o;
        QCOMPARE(o.id(), -1);
        QCOMPARE(o.state(), 'N');
        QCOMPARE(o.parent_id(), -1);
        QCOMPARE(o.spec_id(), -1);
        QCOMPARE(o.create_id(), -1);
        QCOMPARE(o.alert_state(), 0);
        QVERIFY(o.member_tag().empty() && o.container_tag().empty());
        QVERIFY(o.create_time() == ZQDate::END_OF_TIME);
        // Only the middle part comes from the argument. The third is the store's group number, so
        // it is -1 here and 7 once the object is bound to db.
        QVERIFY(o.make_id(3).equals(ZQId(-1, 3, -1)));
        QCOMPARE(o.last_update(), std::int64_t(-1));
        FakeStore db;
        o.bind(nullptr, &db);
        QVERIFY(o.make_id(3).equals(ZQId(-1, 3, 7)));
        // Only the part before the colon reaches the result, so "Due:Alarm" gives the same text as
        // "Due" in its brackets.
        QCOMPARE(o.system_text_combined("Due:Alarm"), std::string("$<Due>"));
    }

    void change_stamps()
    {
        ZQDBObject o;
        o.mark_modified("here.cpp:1", true);
        QCOMPARE(o.last_update(), std::int64_t(-1)); // in no database: never stamped
        QCOMPARE(o.modify_location(), std::string("here.cpp:1"));
        QVERIFY(o.modify_time() != ZQDate::END_OF_TIME);

        o.set_modify_time(ZQDate(2024, 3, 1, 10, 0, 0, 0, 0));
        // With false the time does not jump to the present. It moves on from the time already set
        // by one step in the seventh field, from 0 to 1.
        o.mark_modified("x.cpp:2", false);
        QVERIFY(o.modify_time() == ZQDate(2024, 3, 1, 10, 0, 0, 1, 0));

        // Id 0 is already a real id, so from here on changes are stamped.
        o.set_id(0, date_now(), true);
        const std::int64_t first = o.last_update();
        QVERIFY(first > 0);
        o.set_state('D');
        // Stamps must rise strictly, or a reader comparing two of them could miss a change.
        QVERIFY(o.last_update() > first);
        const std::int64_t second = o.last_update();
        o.set_state('D'); // unchanged: no stamp
        QCOMPARE(o.last_update(), second);
    }

    void state_letters_data()
    {
        QTest::addColumn<char>("stored");
        QTest::addColumn<char>("answered");
        QTest::newRow("N") << 'N' << 'N';
        QTest::newRow("D") << 'D' << 'D';
        QTest::newRow("E") << 'E' << 'E';
        QTest::newRow("L") << 'L' << 'L';
        // A letter outside the known four is not kept: the object answers 'N', the state of a new
        // one.
        QTest::newRow("X") << 'X' << 'N';
    }
    void state_letters()
    {
        QFETCH(char, stored);
        QFETCH(char, answered);
        ZQDBObject o;
        o.set_state(stored);
        QCOMPARE(o.state(), answered);
    }

    void set_id_keeps_creation_id()
    {
        ZQDBObject o;
        const ZQDate t1(2024, 1, 1, 0, 0, 0, 0, 0);
        // The last argument true marks this as a first id, so no creation id is recorded.
        o.set_id(5, t1, true);
        QCOMPARE(o.create_id(), -1);
        // The id being left, 5, becomes the creation id because none is held yet.
        o.set_id(9, ZQDate(2024, 1, 2, 0, 0, 0, 0, 0), false);
        QCOMPARE(o.create_id(), 5);
        QCOMPARE(o.first_id(), 5);
        // The creation id is written once. Leaving 9 for 12 does not replace the 5 with 9.
        o.set_id(12, ZQDate(2024, 1, 3, 0, 0, 0, 0, 0), false);
        QCOMPARE(o.create_id(), 5);
        QCOMPARE(o.id(), 12);
        // The present id again: nothing, not even the time.
        const ZQDate before = o.create_time();
        o.set_id(12, ZQDate(2030, 1, 1, 0, 0, 0, 0, 0), false);
        QVERIFY(o.create_time() == before);
        QCOMPARE(o.create_id(), 5);
        // Giving the present id as a first id clears the creation id, but the creation time stays
        // as it was.
        o.set_id(12, ZQDate(2030, 1, 1, 0, 0, 0, 0, 0), true);
        QCOMPARE(o.create_id(), -1);
        QVERIFY(o.create_time() == before);
        o.set_id(14, t1, true);
        QCOMPARE(o.create_id(), -1);
        // Without a creation id, first_id falls back on the object's present id.
        QCOMPARE(o.first_id(), 14);
    }

    void attach_notifies_only_on_change()
    {
        FakeStore db;
        ZQDBObject parent;
        parent.set_id(4, date_now(), true);
        ZQDBObject o;
        o.set_id(10, date_now(), true);
        // The first attach changes parent and tag, and the store is told once, with the object's
        // own id 10.
        o.attach(&parent, "e", "task", &db);
        QCOMPARE(db.notices, std::vector<int>{10});
        const std::int64_t stamp = o.last_update();
        // Repeating the same arguments must cost nothing: no second notice and no new stamp.
        o.attach(&parent, "e", "task", &db);
        QCOMPARE(db.notices.size(), size_t(1));
        QCOMPARE(o.last_update(), stamp);
        // A different member tag under the same parent is enough to count as a change.
        o.attach(&parent, "e", "other", &db);
        QCOMPARE(db.notices.size(), size_t(2));
        QVERIFY(o.last_update() > stamp);
        QCOMPARE(o.parent_id(), 4);
        // Without a parent the member tag is dropped too, so the "x" passed here is not kept.
        o.attach(nullptr, "e", "x", &db);
        QCOMPARE(o.parent_id(), -1);
        QVERIFY(o.member_tag().empty());
        // Binding sets pointers only.
        o.bind(&parent, &db);
        QVERIFY(!o.parent());
    }

    void replace_id_changes_parent_spec_links()
    {
        ZQDBObject o;
        ZQDBObject parent;
        parent.set_id(4, date_now(), true);
        // Sets up id 4 in three places, as parent, as spec and in a link, so that one replace_id
        // call has to reach them all.
        o.attach(&parent, "e", "m", nullptr);
        o.set_spec_id(4);
        o.set_id(1, date_now(), true);
        o.add_link(4, "Parent");
        o.add_link(5, "Other");
        QCOMPARE(o.replace_id(4, 8), 0);
        QCOMPARE(o.parent_id(), 8);
        QCOMPARE(o.spec_id(), 8);
        // A link made from a bare number has -1 in the other two parts of its id, and replace_id
        // leaves its tag alone.
        QVERIFY(o.links()[0].equals(ZQDBObjectLink(ZQId(8, -1, -1), "Parent")));
        QVERIFY(o.links()[1].equals(ZQDBObjectLink(ZQId(5, -1, -1), "Other")));
        const std::int64_t stamp = o.last_update();
        // Id 40 occurs nowhere in the object, so nothing changes and no stamp is taken.
        o.replace_id(40, 80);
        QCOMPARE(o.last_update(), stamp);
    }

    void links()
    {
        ZQErrorCapture capture;
        ZQDBObject o;
        o.add_link(3, "A");
        // A link is the pair of id and tag. This exact repeat is dropped, while 3 with "B" and 4
        // with "A" are new, so four calls leave three links.
        o.add_link(3, "A");
        o.add_link(3, "B");
        o.add_link(4, "A");
        QCOMPARE(o.links().size(), size_t(3));
        QCOMPARE(o.links_with_tag("A").size(), size_t(2));
        // The last argument says whether a missing link is an error. With true the code comes back
        // as the return value, 200000 plus the error code, and is not thrown.
        QCOMPARE(o.remove_link(9, "A", false), 0);
        const int status = o.remove_link(9, "A", true);
        QCOMPARE(status, 200000 + ZQErrC_InvalidValue);
        QCOMPARE(o.remove_link(3, "A", true), 0);
        // Taking out 3 with "A" leaves 4 with "A"; the other link of id 3 has tag "B" and is not
        // counted here.
        QCOMPARE(o.links_with_tag("A").size(), size_t(1));
    }

    void alert_and_notify()
    {
        ZQDBObject o;
        o.set_alert_state(3, false);
        // With true the state can only go up, so 2 does not replace 3. With false the value is set
        // as given.
        o.set_alert_state(2, true);
        QCOMPARE(o.alert_state(), 3);
        o.set_alert_state(2, false);
        QCOMPARE(o.alert_state(), 2);
        QCOMPARE(o.add_notify_item(new ZQNotifyItem("first", ZQId(1), 1, 0, ZQDate())), ZQErrC_ok);
        QCOMPARE(o.add_notify_item(new ZQNotifyItem("second", ZQId(1), 1, 0, ZQDate())), ZQErrC_ok);
        ZQNotifyList list;
        list.begin_update();
        QCOMPARE(o.post_notify_items(list), 0);
        // The items stand in the list in the order they were added, even though the update begun
        // above is still open.
        QCOMPARE(posted_messages(list), (std::vector<std::string>{"first", "second"}));
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)o.add_notify_item(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
        // The refused null left the two earlier items in place.
        QCOMPARE(o.notify_count(), 2);
        o.clear_notify_items();
        QCOMPARE(o.notify_count(), 0);
    }

    void containers_and_children()
    {
        ZQErrorCapture capture;
        ZQDBObject root;
        ZQDBContainer<Note> notes("NO");
        ZQDBContainer<ZQDBObject> all("e");
        QCOMPARE(root.add_container(&notes), ZQErrC_ok);
        QCOMPARE(root.add_container(&all), ZQErrC_ok);
        // These objects live on the stack, so clearing the containers at the end must take them
        // out without deleting them.
        Note n1, n2;
        n1.set_id(1, date_now(), true);
        n2.set_id(2, date_now(), true);
        n1.attach(&root, "NO", "idea", nullptr);
        n2.attach(&root, "NO", "todo", nullptr);
        ZQDBObject plain;
        plain.set_id(3, date_now(), true);
        plain.attach(&root, "e", "idea", nullptr);
        QCOMPARE(notes.add(&n1), 0);
        QCOMPARE(notes.add(&n2), 0);
        // A typed container casts what it is given. A plain ZQDBObject is no Note, so the call
        // throws and the count stays at 2.
        QCOMPARE(zq_caught_code([&] { (void)notes.add(&plain); }), 300000 + ZQErrC_DynamicCast);
        QCOMPARE(notes.count(), 2);
        QCOMPARE(all.add(&plain), 0);
        QCOMPARE(notes.lookup(2), &n2);

        QCOMPARE(root.container("NO"), static_cast<ZQDBContainerBase*>(&notes));
        QVERIFY(!root.container("zz"));
        // Both n1 and plain carry the tag "idea". The container added first is searched first, so
        // n1 is found, while count_children goes through both containers and gives 2.
        QCOMPARE(root.find_child("idea"), static_cast<ZQDBObject*>(&n1));
        QCOMPARE(root.count_children("idea"), 2);
        QVERIFY(!root.find_child("none"));

        ZQPtrArray<ZQDBObject> found;
        QCOMPARE(root.children_with_tag("idea", found), 0);
        QCOMPARE(found.count(), 2);
        QCOMPARE(zq_caught_code([&] { (void)root.children_with_tag("todo", found); }),
                 300000 + ZQErrC_ArrayFull); // the report it throws is what the test looks at
        QCOMPARE(found.count(), 3);
        found.clear();

        // Empties the containers themselves; it does more than make root forget them, as the count
        // of notes shows.
        QCOMPARE(root.clear_containers(), 0);
        QCOMPARE(notes.count(), 0);
        QCOMPARE(root.count_children("idea"), 0);
    }

    // A container is found by its tag, few or many on an object; of two
    // with one tag the one added last.
    void containers_by_tag_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("a few") << 3;
        QTest::newRow("many") << 12;
    }
    void containers_by_tag()
    {
        QFETCH(int, count);
        ZQDBObject holder;
        // The object keeps only pointers to its containers, so the test owns them. Growing the
        // vector moves the unique_ptrs but not the containers they point to.
        std::vector<std::unique_ptr<ZQDBContainer<ZQDBObject>>> kept;
        for (int i = 0; i < count; ++i) {
            kept.emplace_back(new ZQDBContainer<ZQDBObject>("C" + std::to_string(i)));
            QCOMPARE(holder.add_container(kept.back().get()), ZQErrC_ok);
        }
        for (int i = 0; i < count; ++i)
            QCOMPARE(holder.container("C" + std::to_string(i)), static_cast<ZQDBContainerBase*>(kept[i].get()));
        // Tags run from C0 to C(count - 1), so the one numbered count is the first that must not
        // be found.
        QVERIFY(!holder.container("C" + std::to_string(count)));
        QVERIFY(!holder.container(""));
        // A second container with the tag C0. Lookup must now give this one, and the other tags
        // must still lead to their own containers.
        kept.emplace_back(new ZQDBContainer<ZQDBObject>("C0"));
        QCOMPARE(holder.add_container(kept.back().get()), ZQErrC_ok);
        QCOMPARE(holder.container("C0"), static_cast<ZQDBContainerBase*>(kept.back().get()));
        // With a count of 1 there is no C1 to look for, and kept[1] would be the second C0.
        if (count > 1)
            QCOMPARE(holder.container("C1"), static_cast<ZQDBContainerBase*>(kept[1].get()));
    }

    // A small tree of carried children: copies keep order and content, and
    // the copy is equal to its source whatever its ids.
    void carried_children_and_copies()
    {
        ZQDBObject top;
        top.set_id(1, date_now(), true);
        top.add_link(12, "Parent");
        ZQ_EXPECT_OK(top.add_variable(new ZQVariable("Due", "today", true)));
        ZQ_EXPECT_OK(top.add_script(new ZQDBScript("report", "print(1)")));
        // A derived class at the deepest level shows whether copying keeps the real type of each
        // child.
        Note* leaf = new Note;
        leaf->attach(&top, "NO", "leaf", nullptr);
        ZQDBObject* mid = new ZQDBObject;
        mid->attach(&top, "e", "mid", nullptr);
        // The parent takes over a pushed child, so the tree is built with new and its nodes are
        // not deleted here.
        ZQ_EXPECT_OK(mid->push_front_child(leaf));
        ZQDBObject* first = new ZQDBObject;
        first->attach(&top, "e", "first", nullptr);
        ZQ_EXPECT_OK(top.push_front_child(mid));
        // Pushed to the front after mid, so the order becomes first, mid.
        ZQ_EXPECT_OK(top.push_front_child(first));
        QCOMPARE(top.child_count(), 2);
        QCOMPARE(top.child_at(0)->member_tag(), std::string("first"));

        ZQDBObject copy(top);
        QVERIFY(copy == top);
        QCOMPARE(copy.child_count(), 2);
        // The children are copied, not shared; were the pointers shared, a change in the copy
        // would alter the source.
        QVERIFY(copy.child_at(1) != mid);
        QVERIFY(dynamic_cast<Note*>(copy.child_at(1)->child_at(0)));
        QVERIFY(!copy.is_locked());
        copy.set_id(50, date_now(), true);
        QVERIFY(copy == top);
        // Equality leaves ids out but goes down through the children, so one state changed two
        // levels below makes the objects differ.
        copy.child_at(1)->child_at(0)->set_state('D');
        QVERIFY(!(copy == top));

        ZQDBObject other;
        other.assign(top);
        QVERIFY(other == top);
        // Variables are copied by assign as well, so the new value must not show in top.
        other.variable_at(0)->set_value("tomorrow", true);
        QVERIFY(other != top);
        QCOMPARE(top.variable_at(0)->value(), std::string("today"));

        // Popping hands the child back to the caller, who has to delete it. With no children left
        // the answer is null.
        ZQDBObject* popped = top.pop_front_child();
        QCOMPARE(popped, first);
        delete popped;
        QCOMPARE(top.child_count(), 1);
        ZQDBObject empty;
        QVERIFY(!empty.pop_front_child());
        ZQErrorCapture capture;
        QCOMPARE(zq_caught_code([&] { (void)top.push_front_child(nullptr); }),
                 300000 + ZQErrC_Assert); // the report it throws is what the test looks at
    }

    void assign_stamps_even_itself()
    {
        ZQDBObject o;
        // The object has no id, so an ordinary change would leave its stamp at -1. The stamp from
        // assign must be above the counter read here.
        const std::int64_t before = zq_change_counter(false);
        o.assign(o);
        QVERIFY(o.last_update() > before);
        QVERIFY(o.trigger_update_vars());
    }

    void text_form_keeps_unclaimed_entries()
    {
        ZQObject* read = nullptr;
        // The entry X is not one the object claims. It has to survive reading and writing, so the
        // text that comes back is compared whole.
        const std::string text = "{ZQDBObject\n!X!kept\n}\n";
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // The reader makes the object with new and the caller must free it.
        std::unique_ptr<ZQObject> owned(read);
        QVERIFY(dynamic_cast<ZQDBObject*>(read));
        std::string back;
        QCOMPARE(zq_object_to_text(*read, back, 0), 0);
        QCOMPARE(back, text);
    }

    void script_lookup_order()
    {
        FakeStore db;
        ZQDBObject spec, dbSpec;
        db.specs[20] = &spec;
        db.specs[30] = &dbSpec;
        // The database's own object has a spec too, which makes it the last place searched.
        db.self.set_spec_id(30);
        ZQDBObject o;
        o.bind(nullptr, &db);
        o.set_spec_id(20);
        QCOMPARE(spec.add_script(new ZQDBScript("report", "spec")), ZQErrC_ok);
        QCOMPARE(spec.add_script(new ZQDBScript("specOnly", "spec")), ZQErrC_ok);
        QCOMPARE(db.self.add_script(new ZQDBScript("report", "db")), ZQErrC_ok);
        QCOMPARE(db.self.add_script(new ZQDBScript("dbOnly", "db")), ZQErrC_ok);
        QCOMPARE(dbSpec.add_script(new ZQDBScript("dbSpecOnly", "dbspec")), ZQErrC_ok);
        // The object has no "report" of its own yet, so its spec answers before the database does.
        // The full order is object, its spec, the database, the database's spec.
        QCOMPARE(o.find_script("report")->script(), std::string("spec"));
        QCOMPARE(o.add_script(new ZQDBScript("report", "own")), ZQErrC_ok);
        QCOMPARE(o.find_script("report")->script(), std::string("own"));
        QCOMPARE(o.find_script("specOnly")->script(), std::string("spec"));
        QCOMPARE(o.find_script("dbOnly")->script(), std::string("db"));
        QCOMPARE(o.find_script("dbSpecOnly")->script(), std::string("dbspec"));
        // Names are compared with case.
        QVERIFY(!o.find_script("Report"));
        // The spec id 20 is still held, but without a store it cannot be turned into an object, so
        // only the object's own scripts are found.
        o.bind(nullptr, nullptr);
        QVERIFY(!o.find_script("specOnly"));
        QCOMPARE(o.find_script("report")->script(), std::string("own"));
    }

    void collect_scripts_leaves_out_triggers()
    {
        FakeStore db;
        ZQDBObject spec, dbSpec;
        db.specs[20] = &spec;
        db.specs[30] = &dbSpec;
        db.self.set_spec_id(30);
        QCOMPARE(db.self.add_script(new ZQDBScript("dbA")), ZQErrC_ok);
        QCOMPARE(db.self.add_script(new ZQDBScript("on_startup")), ZQErrC_ok);
        QCOMPARE(dbSpec.add_script(new ZQDBScript("on_create")), ZQErrC_ok);
        QCOMPARE(dbSpec.add_script(new ZQDBScript("dbSpecB")), ZQErrC_ok);
        QCOMPARE(spec.add_script(new ZQDBScript("on_edit")), ZQErrC_ok);
        QCOMPARE(spec.add_script(new ZQDBScript("specC")), ZQErrC_ok);
        ZQDBObject o;
        o.bind(nullptr, &db);
        o.set_spec_id(20);
        QCOMPARE(o.add_script(new ZQDBScript("ownD")), ZQErrC_ok);
        QCOMPARE(o.add_script(new ZQDBScript("on_edit")), ZQErrC_ok);
        ZQPtrArray<ZQDBScript> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        QCOMPARE(o.collect_scripts(list), 0);
        // The order is the reverse of the lookup: database, its spec, the object's spec, the
        // object. on_startup and both on_edit scripts are left out, while the on_create held by
        // the database's spec stays in.
        QCOMPARE(names(list), (std::vector<std::string>{"dbA", "on_create", "dbSpecB", "specC", "ownD"}));
        QVERIFY(!list.manage_deletion());

        // A full owning list is emptied, made non-owning and filled, then reported.
        ZQErrorCapture capture;
        ZQPtrArray<ZQDBScript> owning;
        owning.add(new ZQDBScript("stale"));
        // With no store only the object's own scripts are collected, and on_edit drops out, which
        // leaves ownD.
        o.bind(nullptr, nullptr);
        QCOMPARE(zq_caught_code([&] { (void)o.collect_scripts(owning); }),
                 300000 + ZQErrC_ArrayFull); // the report it throws is what the test looks at
        QCOMPARE(names(owning), std::vector<std::string>{"ownD"});
        QVERIFY(!owning.manage_deletion());
    }

    void trigger_scripts()
    {
        ZQDBObject o;
        o.attach(nullptr, "", "", nullptr);
        // An action without a script is no error.
        QCOMPARE(o.run_trigger_script("edit"), 0);
        QCOMPARE(o.add_script(new ZQDBScript("on_edit", "var a = 1;\nthrow 'stopped';")), ZQErrC_ok);
        QCOMPARE(o.add_script(new ZQDBScript("on_create", "1")), ZQErrC_ok);
        // Named like the action but without the "on_" in front, so the trigger must pass it over.
        // Had it run, its error line would no longer be -1.
        QCOMPARE(o.add_script(new ZQDBScript("edit", "throw 'not a trigger';")), ZQErrC_ok);

        // A script that ends on an exception is an outcome for the trigger, not a failure.
        QCOMPARE(o.run_trigger_script("edit"), 0);
        // The throw stands on the second line of the script text, and lines count from 1.
        QCOMPARE(o.script_at(0)->error_line(), 2);
        QCOMPARE(o.script_at(0)->error_text(), std::string("stopped"));
        QCOMPARE(o.script_at(2)->error_line(), -1);

        // Only the script of the action's name runs.
        QCOMPARE(o.run_trigger_script("create"), 0);
        QCOMPARE(o.script_at(1)->error_line(), -1);
        // The record of the earlier error stays, since this script was not run again.
        QCOMPARE(o.script_at(0)->error_line(), 2);
        QCOMPARE(o.run_trigger_script("startup"), 0);
        QCOMPARE(o.script_at(0)->error_line(), 2);
    }

    void scripts_list()
    {
        ZQDBObject o;
        QCOMPARE(o.add_script(new ZQDBScript("a")), ZQErrC_ok);
        QCOMPARE(o.add_script(new ZQDBScript("b")), ZQErrC_ok);
        // An index outside the list is accepted and removes nothing.
        QCOMPARE(o.remove_script(5), 0);
        QCOMPARE(o.remove_script(-1), 0);
        QCOMPARE(o.script_count(), 2);
        QCOMPARE(o.remove_script(0), 0);
        // Removing index 0 moves the rest down, so b is now at 0 and index 1 is empty.
        QCOMPARE(o.script_at(0)->name(), std::string("b"));
        QVERIFY(!o.script_at(-1));
        QVERIFY(!o.script_at(1));
        QCOMPARE(o.clear_scripts(), 0);
        QCOMPARE(o.script_count(), 0);
    }

    // Walks over every object skip the look for scripts and locks when none are held.
    void script_holders_and_held_locks_are_counted()
    {
        // Other objects may already be counted, so all checks below are relative to these two
        // values.
        const std::size_t holders = ZQDBObject::script_holder_count();
        const std::size_t held = ZQLockable::held_count();
        {
            ZQDBObject a;
            QCOMPARE(a.add_script(new ZQDBScript("a", "print(1)")), ZQErrC_ok);
            QCOMPARE(a.add_script(new ZQDBScript("b", "print(2)")), ZQErrC_ok);
            // Counts objects, not scripts: two scripts on a still add 1.
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 1);
            ZQDBObject copy(a);
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 2);
            std::string text;
            ZQ_EXPECT_OK(zq_object_to_text(a, text, 0));
            ZQDBObject read;
            ZQ_EXPECT_OK(zq_read_object_text(text, read, 0));
            QCOMPARE(read.script_count(), 2);
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 3);
            QCOMPARE(a.remove_script(0), 0);
            // One script is left, so a still counts. Only losing the last one lowers the number.
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 3);
            QCOMPARE(a.remove_script(0), 0);
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 2);
            copy.reset();
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 1);
            // Assigning from an object without scripts takes them away, and read stops being
            // counted.
            read.assign(ZQDBObject());
            QCOMPARE(ZQDBObject::script_holder_count(), holders);
            QCOMPARE(read.add_script(new ZQDBScript("c", "print(3)")), ZQErrC_ok);
            QCOMPARE(read.clear_scripts(), 0);
            QCOMPARE(a.add_script(new ZQDBScript("d", "print(4)")), ZQErrC_ok);
            QCOMPARE(ZQDBObject::script_holder_count(), holders + 1);

            QCOMPARE(a.lock(7), ZQErrC_ok);
            QCOMPARE(ZQLockable::held_count(), held + 1);
            {
                // A copy's lock is free; one destroyed while held is held no more.
                ZQDBObject lockedCopy(a);
                QVERIFY(!lockedCopy.is_locked());
                QCOMPARE(lockedCopy.lock(8), ZQErrC_ok);
                QCOMPARE(ZQLockable::held_count(), held + 2);
            }
            QCOMPARE(ZQLockable::held_count(), held + 1);
            QCOMPARE(a.unlock(), ZQErrC_ok);
            QCOMPARE(ZQLockable::held_count(), held);
            // Locked again on purpose, so that a leaves the block with both a script and a held
            // lock.
            QCOMPARE(a.lock(9), ZQErrC_ok);
        }
        // a went holding a script and its lock.
        QCOMPARE(ZQDBObject::script_holder_count(), holders);
        QCOMPARE(ZQLockable::held_count(), held);
    }

    // Posters read the objects changed since they last posted, until the log has forgotten them.
    void notify_log_names_changed_objects_until_forgotten()
    {
        ZQDBObject a;
        ZQDBObject b;
        const std::uint64_t start = ZQDBObject::notify_revision();
        QCOMPARE(a.add_notify_item(new ZQNotifyItem("first", ZQId(1), 1, 0)), ZQErrC_ok);
        b.set_state('D');
        // The same notifications again, or none cleared: no change.
        std::vector<ZQNotifyItem> same{ZQNotifyItem("first", ZQId(1), 1, 0)};
        a.set_notify_items(std::move(same));
        b.clear_notify_items();
        b.set_state('D');
        const std::uint64_t now = ZQDBObject::notify_revision();
        std::vector<const void*> changed;
        QVERIFY(ZQDBNotifyLog::changed_since(start, now, changed));
        // The objects come in the order they changed. The calls that changed nothing left no
        // entry.
        QCOMPARE(changed, (std::vector<const void*>{&a, &b}));
        changed.clear();
        QVERIFY(ZQDBNotifyLog::changed_since(now, now, changed));
        QVERIFY(changed.empty());
        // A revision beyond the last one cannot be answered and gives false, unlike an empty
        // range.
        QVERIFY(!ZQDBNotifyLog::changed_since(now, now + 1, changed));
        // b stands at 'D', so starting with 'N' makes every pass a real change, Capacity + 1 in
        // all.
        for (std::size_t i = 0; i <= ZQDBNotifyLog::Capacity; ++i)
            b.set_state(i % 2 ? 'D' : 'N');
        // From now on there were Capacity + 1 changes, one more than the log keeps. From now + 1
        // there are exactly Capacity, which it can still name.
        QVERIFY(!ZQDBNotifyLog::changed_since(now, ZQDBObject::notify_revision(), changed));
        QVERIFY(changed.empty());
        QVERIFY(ZQDBNotifyLog::changed_since(now + 1, ZQDBObject::notify_revision(), changed));
        // Every entry is the same object b, so repeats are not merged.
        QCOMPARE(changed.size(), ZQDBNotifyLog::Capacity);
    }

    void create_and_dump()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQDBObject::create(&made, nullptr), 0);
        std::unique_ptr<ZQObject> owned(made);
        ZQErrorCapture capture;
        ZQObject plain;
        ZQObject* none = nullptr;
        // A source to copy from must itself be a ZQDBObject. A plain ZQObject fails the cast and
        // throws.
        QCOMPARE(zq_caught_code([&] { ZQDBObject::create(&none, &plain); }), 300000 + ZQErrC_DynamicCast);
        ZQDBObject o;
        o.add_link(12, "Parent");
        std::ostringstream s;
        o.dump(s, 0);
        QVERIFY(s.str().find("ZQDBObject") == 0);
        QVERIFY(s.str().find("Parent:12:") != std::string::npos);
        QVERIFY(s.str().find("NULL") != std::string::npos);
    }
};

// Runs without a GUI application. The moc file is included below because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDBObject)
#include "tst_dbobject.moc"
