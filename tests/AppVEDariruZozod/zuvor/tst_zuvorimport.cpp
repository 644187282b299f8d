/*
 * Checks the list of import definitions that a Zuvor keeps: its stored text, its list operations,
 * its copies and how it follows changes to the entries it names. The text tests write a
 * ZuvorImport, read the result into a fresh one and compare, or read hand-written records to see
 * defaults and refusals. The last test uses a real file, because merging and deleting entries in
 * the Zuvor must also update the ids held by the definitions.
 */
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The file follows from the name: "Weekly" gives "/data/Weekly.csv". An entry or spec of -1 means
// none is set, and the flags keep the values the class starts with.
ImportTasks definition(const std::string& name, int entry = -1, int spec = -1)
{
    ImportTasks t;
    t.set_name(name);
    t.set_file("/data/" + name + ".csv");
    t.set_entry(entry);
    t.set_spec(spec);
    return t;
}

} // namespace

class TestZuvorImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;

private slots:
    void initTestCase() { m_home.reset(new TestHome); }
    // The error object is shared by the whole process and Qt Test runs this after every test
    // function and data row, so a refusal provoked by one does not carry over to the next.
    void cleanup() { ZQError::instance()->clear(); }

    void stored_form_keeps_every_member_in_order()
    {
        ImportTasks t = definition("Weekly", 12, 7);
        t.set_update(false);
        t.set_clear_time(true);
        ZuvorImport list;
        // Index -1 is outside the list, so set_at appends.
        QCOMPARE(list.set_at(t, -1), 0);
        const std::string text = stored_text(list);
        std::size_t last = 0;
        for (const char* key : {"@importTasks", "{ImportTasks", "!name!Weekly", "!file!/data/Weekly.csv", "!entry!12",
                                "!spec!7", "!update!0", "!details!1", "!updateRemaining!1", "!preClose!1",
                                "!clearTime!1"}) {
            // Each search starts where the previous key was found, so a key stored earlier than
            // its predecessor is not found and the check fails. This tests the order as well as
            // the presence.
            const std::size_t at = text.find(key, last);
            QVERIFY2(at != std::string::npos, key);
            last = at;
        }
        ZuvorImport back;
        QCOMPARE(zq_read_object_text(text, back, Zuvor::SupportedVersion), 0);
        QCOMPARE(back.count(), 1);
        // Equal text after a second write also covers the members that are not checked by name
        // below.
        QCOMPARE(stored_text(back), text);
        QVERIFY(!back.get(0)->update());
        QVERIFY(back.get(0)->clear_time_on());
    }

    // Names and paths as users type them: blanks, an escape and an empty file.
    void texts_read_back_whole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("blanks") << "Weekly tasks" << "/home/ann/My Documents/week 1.csv";
        // After C++ escaping the name is A\B! and the path has single backslashes. The stored form
        // uses the bang to delimit keys, so a bang inside a value must not end it early.
        QTest::newRow("a backslash and a bang") << "A\\B!" << "C:\\data\\in.csv";
        QTest::newRow("empty file") << "Only a name" << "";
    }
    void texts_read_back_whole()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        ImportTasks t;
        t.set_name(name.toStdString());
        t.set_file(file.toStdString());
        ZuvorImport list;
        QCOMPARE(list.set_at(t, -1), 0);
        ZuvorImport back;
        QCOMPARE(zq_read_object_text(stored_text(list), back, Zuvor::SupportedVersion), 0);
        QCOMPARE(back.count(), 1);
        QCOMPARE(QString::fromStdString(back.get(0)->name()), name);
        QCOMPARE(QString::fromStdString(back.get(0)->file()), file);
    }

    void missing_keys_keep_the_defaults()
    {
        ZuvorImport list;
        QCOMPARE(zq_read_object_text("{ZuvorImport\n}\n", list, 15), 0);
        QCOMPARE(list.count(), 0);
        // A record with only a name gives a definition whose other members hold their defaults:
        // the four flags checked together are on, and clearing the time is off.
        QCOMPARE(zq_read_object_text("{ZuvorImport\n@importTasks\n{ImportTasks\n!name!A\n}\n}\n", list, 15), 0);
        QCOMPARE(list.count(), 1);
        const ImportTasks* t = list.get(0);
        QCOMPARE(t->entry(), -1);
        QCOMPARE(t->spec(), -1);
        QVERIFY(t->update() && t->details() && t->update_remaining() && t->pre_close_on());
        QVERIFY(!t->clear_time_on());
    }

    void an_element_of_another_class_is_refused()
    {
        ZQErrorCapture capture;
        ZuvorImport list;
        int status = 0;
        int code = zq_caught_code(
            [&] { status = zq_read_object_text("{ZuvorImport\n@importTasks\n{ZuvorImport\n}\n}\n", list, 15); });
        // The refusal may arrive as a thrown error, caught into code, or as a returned status;
        // either one counts.
        QVERIFY(error_is_failure(code) || error_is_failure(status));
        QVERIFY2(capture.text().find("Object read failed.") != std::string::npos, capture.text().c_str());
        // The element that could not be read must not stay behind as a half-made definition.
        QCOMPARE(list.count(), 0);
        // The text of the first failure is dropped so that the next message check can only match
        // what create_object reports.
        capture.reset_text();
        ZQObject* made = nullptr;
        ZuvorImport other;
        code = zq_caught_code([&] { ImportTasks::create_object(&made, &other); });
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ImportTasks failed.") != std::string::npos);
        // The output pointer is still null after the failed cast, so a caller has nothing to
        // delete.
        QVERIFY(!made);
    }

    void list_operations()
    {
        ZuvorImport list;
        QCOMPARE(list.set_at(definition("Weekly"), -1), 0);
        QCOMPARE(list.set_at(definition("weekly"), -1), 0);
        QCOMPARE(list.set_at(definition("Weekly", 5), 7), 0); // out of range appends too
        QCOMPARE(list.count(), 3);
        // Exact name, first of two.
        QCOMPARE(list.find_by_name("Weekly"), list.get(0));
        // Case matters in this lookup: "Weekly" and "weekly" are two definitions, and "WEEKLY"
        // finds neither.
        QCOMPARE(list.find_by_name("weekly"), list.get(1));
        QVERIFY(!list.find_by_name("WEEKLY"));
        // Overwriting keeps the count and the object.
        ImportTasks* first = list.get(0);
        QCOMPARE(list.set_at(definition("Monthly", 3, 4), 0), 0);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.get(0), first);
        QCOMPARE(first->name(), std::string("Monthly"));
        QCOMPARE(first->entry(), 3);
        const ZQIdString names = list.names();
        QCOMPARE(names.count(), 3);
        QCOMPARE(names.name_at(2), std::string("Weekly"));
        // The id paired with a name is its position in the list, here 2 for the third definition,
        // not the id of an entry.
        QCOMPARE(names.id_at(2).to_text(), ZQId(2, -1, -1).to_text());
        // Positions outside the list are ignored, leaving the count at 3.
        list.remove_at(5);
        list.remove_at(-1);
        QCOMPARE(list.count(), 3);
        // Removing the first definition moves the rest down by one: "weekly" goes from position 1
        // to 0, and position 2 is now past the end and gives null.
        list.remove_at(0);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.get(0)->name(), std::string("weekly"));
        QVERIFY(!list.get(2));
        list.reset();
        QCOMPARE(list.count(), 0);
    }

    void copies_are_deep()
    {
        ZuvorImport list;
        QCOMPARE(list.set_at(definition("Weekly", 12), -1), 0);
        ZuvorImport copy(list);
        ZuvorImport assigned;
        assigned = list;
        // The source is changed after both copies were made; a copy that shared its definitions
        // would show "Changed" as well.
        list.get(0)->set_name("Changed");
        QCOMPARE(copy.count(), 1);
        QCOMPARE(copy.get(0)->name(), std::string("Weekly"));
        QCOMPARE(assigned.get(0)->name(), std::string("Weekly"));
        QVERIFY(copy.get(0) != list.get(0));
    }

    void definitions_follow_renumbered_and_deleted_entries()
    {
        Zuvor zuvor;
        QTemporaryDir dir;
        QCOMPARE(zuvor.create_file(dir.path().toStdString() + "/plan.zqd", true), 0);
        ZuvorEntry* a = zuvor.create_entry(nullptr, "", -1);
        ZuvorEntry* b = zuvor.create_entry(nullptr, "", -1);
        ZuvorEntry* c = zuvor.create_entry(nullptr, "", -1);
        QVERIFY(a && b && c);
        // The ids are taken now because b is merged away and a is deleted further down, after
        // which their pointers should not be used.
        const int aId = a->id(), bId = b->id(), cId = c->id();
        ZuvorImport& list = zuvor.get_zuvor_import();
        // The same id serves as entry and as spec, so the single delete below shows that both
        // references are reset to -1.
        QCOMPARE(list.set_at(definition("ToA", aId, aId), -1), 0);
        QCOMPARE(list.set_at(definition("ToB", bId), -1), 0);
        // Merging b into c moves b's definition to c; the object spec id is an id like any other.
        QCOMPARE(zuvor.merge_objects(cId, bId), 0);
        QCOMPARE(list.find_by_name("ToB")->entry(), cId);
        QCOMPARE(list.find_by_name("ToA")->entry(), aId);
        QCOMPARE(zuvor.delete_object(aId, "Delete"), 0);
        QCOMPARE(list.find_by_name("ToA")->entry(), -1);
        QCOMPARE(list.find_by_name("ToA")->spec(), -1);
        // The close comes while the folder still exists: locals are destroyed in reverse order, so
        // dir goes before zuvor does.
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestZuvorImport)
#include "tst_zuvorimport.moc"
