/*
 * Checks how a database takes snapshots, restores them, exports and imports its contents and edits
 * its specs, by running these operations on files in a test home directory and comparing texts,
 * ids and counts afterwards. Small helpers build object trees, either through the normal add path
 * or straight into an unloaded database, and read back what was stored. The tests share a settable
 * clock, which decides when a save rotates the backups, a home directory and a running file number
 * that keeps their data files apart. The clock and home must be set up before a test body runs.
 * Errors collect in a process-wide instance, which is cleared between tests.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/textstr/ZQText.h"

#include <QFile>
#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Base for the offsets given to set_seconds(): an offset of 100010 puts the clock at 1800100010,
// ten seconds after the time init() sets.
const std::int64_t StartSeconds = 1800000000;

using Node = TestNode;

// Top-level objects go to the container "TOP"; the import's scratch database is one of these too.
class TreeDB : public TestTreeDB
{
public:
    TreeDB() : TestTreeDB("Snap") {}
};

// Adds a Node through add_object() and returns its id, or -1 if that fails. Many callers ignore
// the result, so a failed add shows up in their later checks. Pass db.id() as parentId for a
// top-level object and -1 as specId for an object without a spec.
int add(ZQDatabase& db, int parentId, int specId)
{
    std::unique_ptr<ZQDBObject> node(new Node);
    // Taken before the call, because add_object() is handed the owning pointer and node may no
    // longer hold the object afterwards.
    ZQDBObject* added = node.get();
    ZQDBObject* parent = db.find_object(parentId);
    // The database is itself found by its id, so comparing addresses tells a top-level parent from
    // an ordinary object.
    const std::string container = parent == &db ? "TOP" : "CH";
    if (db.add_object(node, parent, container, "Item", specId, "Add object") != ZQErrC_ok)
        return -1;
    return added->id();
}

// An object entered straight into a database that was never loaded, so
// that nothing else takes ids.
int put(ZQDatabase& db, int parentId)
{
    // This takes the steps one by one, without add_object(): draw an id, attach to the parent,
    // then enter the object. The id has to be set before enter_object(), and in a fresh database
    // the first one drawn is 1.
    Node* node = new Node;
    node->set_id(db.next_unique_id(), date_now(), true);
    ZQDBObject* parent = db.find_object(parentId);
    node->attach(parent, parent == &db ? "TOP" : "CH", "Item", &db);
    ZQ_EXPECT_OK(db.enter_object(node));
    return node->id();
}

std::string read_text(const std::string& path) { return test_read_file(qs(path)).toStdString(); }
bool exists(const std::string& path) { return QFile::exists(qs(path)); }
bool holds_object(const std::string& fileText, int id)
{
    // The newline closes the number, so a search for id 1 does not match the entry of id 10 or
    // 100.
    return fileText.find("!I!" + std::to_string(id) + "\n") != std::string::npos;
}

std::string pending_message()
{
    // The placeholder keeps detail_text(0) from being asked for when nothing is pending, and makes
    // a failed comparison readable.
    return ZQError::instance()->has_error() ? ZQError::instance()->detail_text(0) : std::string("<nothing>");
}

// The stored objects other than specs, queries and notes, in list order.
std::vector<ZQDBObject*> plain_objects(const ZQDatabase& db)
{
    std::vector<ZQDBObject*> list;
    // Index 0 is left out and null slots are skipped. List order matters to the import tests,
    // which expect the local objects first and the imported ones after them.
    for (int i = 1; i < db.object_count(); ++i) {
        ZQDBObject* o = db.object_at(i);
        if (o && !dynamic_cast<ZQObjectSpec*>(o) && !dynamic_cast<ZQQuery*>(o) && !dynamic_cast<ZQDBNote*>(o))
            list.push_back(o);
    }
    return list;
}

int record_count(const ZQDatabase& db)
{
    // Counterpart of plain_objects(): counts just the specs, queries and notes. A null slot needs
    // no check of its own, since dynamic_cast of a null pointer gives null.
    int n = 0;
    for (int i = 1; i < db.object_count(); ++i) {
        ZQDBObject* o = db.object_at(i);
        if (dynamic_cast<ZQObjectSpec*>(o) || dynamic_cast<ZQQuery*>(o) || dynamic_cast<ZQDBNote*>(o))
            ++n;
    }
    return n;
}

} // namespace

// Qt Test calls the private slots: initTestCase() once at the start, init() and cleanup() around
// every test function, cleanupTestCase() at the end. A failed QCOMPARE or QVERIFY returns from its
// slot at once, so whatever must be undone after a failure belongs in cleanup() and not at the end
// of a test.
class TestDBSnapshot : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;
    // Needs the clock that initTestCase() creates; m_clock is empty before that and again after
    // cleanupTestCase().
    void set_seconds(std::int64_t seconds) { m_clock->set(StartSeconds + seconds); }

    // Created in initTestCase() and kept as long as the test object, so files from earlier tests
    // are still there when later ones run.
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    std::string fresh_path()
    {
        // Counting up first makes the first path files1/plan1.zqd; the single arg() call fills
        // both places. A directory per call keeps the backups and safety copies of one data file
        // from meeting those of another.
        ++m_fileNo;
        return m_home->path(QString("files%1/plan%1.zqd").arg(m_fileNo)).toStdString();
    }
    // Name of backup number k, where 0 is the newest. A rotation moves number k to k + 1 and puts
    // the previous data file at 0.
    std::string backup(const std::string& path, int k) { return zq_scratch_stem(path) + ".bk" + std::to_string(k); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbsnapshot"));
        // The starting value hardly matters, since init() sets the time again before the first
        // test.
        m_clock.emplace(0);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Puts the time back before every test, so one that moved the clock forward does not change
    // when the next one rotates.
    void init() { set_seconds(100000); }
    // Without this, an error left pending by one test would be seen by the next one's
    // pending_message(), top_code() or top_severity().
    void cleanup() { ZQError::instance()->clear(); }

    void snapshot_rotates_ten_backups_when_none_are_kept()
    {
        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        // With a normal count of zero, the ten backups expected below can come from the snapshot
        // alone.
        db.set_backup_count(0);
        for (int k = 0; k < 10; ++k)
            QVERIFY(test_write_file(qs(backup(path, k)), QByteArray("backup ") + char('0' + k)));
        // The data file as it stands before the snapshot. The snapshot writes a new one, and this
        // text must turn up as backup 0.
        const std::string previous = read_text(path);
        add(db, db.id(), -1);
        // Well within the two hours after the last rotation: a snapshot rotates anyway.
        set_seconds(100010);
        QCOMPARE(db.take_snapshot(false), ZQErrC_ok);
        QCOMPARE(read_text(backup(path, 0)), previous);
        // Everything moved up by one: backup 1 now reads "backup 0" and backup 9 reads "backup 8".
        // The old "backup 9" dropped off the end, which is why number 10 must not exist.
        for (int k = 1; k < 10; ++k)
            QCOMPARE(read_text(backup(path, k)), std::string("backup ") + char('0' + k - 1));
        QVERIFY(!exists(backup(path, 10)));
        // The ten was for the snapshot's own save; afterwards the count set by the caller is back.
        QCOMPARE(db.backup_count(), 0);
        // The time of the last rotation is reset and not set to now, so the next save finds a
        // rotation due. The next test follows this through.
        QVERIFY(db.last_backup().is_start_of_time());
        QVERIFY(!db.has_unsaved_changes());

        // The count comes back after a failed save as well.
        TreeDB reader;
        QCOMPARE(reader.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        reader.set_backup_count(0);
        ZQErrorCapture capture;
        // zq_caught_code() runs the call and returns the code of the report it throws, or 0 if
        // nothing is thrown. The code expected here is the error code plus 300000.
        const int code = zq_caught_code(
            [&] { (void)reader.take_snapshot(false); }); // the report it throws is what the test looks at
        QCOMPARE(code, 300000 + ZQErrC_DatabaseReadOnly);
        QCOMPARE(reader.backup_count(), 0);
        QVERIFY(reader.last_backup().is_start_of_time());
    }

    // The save after a snapshot rotates once more, in the next run as well
    // as in this one; the save after that waits its two hours again.
    void after_a_snapshot_the_next_runs_first_save_rotates()
    {
        const std::string path = fresh_path();
        {
            // The inner scope ends the first run: this database is closed and destroyed before the
            // same path is opened again below.
            TreeDB db;
            QCOMPARE(db.create_file(path, false), ZQErrC_ok);
            db.set_backup_count(5);
            add(db, db.id(), -1);
            QCOMPARE(db.take_snapshot(false), ZQErrC_ok);
            QVERIFY(exists(backup(path, 0)));
            QCOMPARE(db.close(), ZQErrC_ok);
        }
        // Both texts are read before the second run touches the files. The first save there should
        // move the data file to backup 0 and the old backup 0 to backup 1.
        const std::string atSnapshot = read_text(path);
        const std::string before = read_text(backup(path, 0));
        // One minute after the snapshot, far less than the two hours between ordinary rotations,
        // so a rotation now can come only from the reset time.
        set_seconds(100060);
        TreeDB db;
        QCOMPARE(db.open(path, ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, std::string()),
                 ZQErrC_ok);
        QVERIFY(db.last_backup().is_start_of_time());
        add(db, db.id(), -1);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(read_text(backup(path, 0)), atSnapshot);
        QCOMPARE(read_text(backup(path, 1)), before);
        // Another minute on, this save falls within two hours of the rotation just made. Had it
        // rotated, backup 0 would have changed and backup 2 would exist.
        set_seconds(100120);
        add(db, db.id(), -1);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(read_text(backup(path, 0)), atSnapshot);
        QVERIFY(!exists(backup(path, 2)));
        QCOMPARE(db.close(), ZQErrC_ok);
    }

    void restore_puts_the_backup_in_place_and_keeps_a_safety_copy()
    {
        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        // The three objects mark three states: x is in the file before the snapshot, y gets there
        // with the snapshot, and z is added later and never saved. Backup 0 therefore holds x
        // without y.
        const int x = add(db, db.id(), -1);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        const int y = add(db, db.id(), -1);
        QCOMPARE(db.take_snapshot(false), ZQErrC_ok);
        const std::string withX = read_text(backup(path, 0));
        QVERIFY(holds_object(withX, x));
        QVERIFY(!holds_object(withX, y));
        const int z = add(db, x, -1);

        std::string copy;
        // The second argument is filled with the name of the safety copy that the restore makes
        // first.
        QCOMPARE(db.restore_snapshot(backup(path, 0), copy), ZQErrC_ok);
        QCOMPARE(copy, zq_scratch_stem(path) + ".bkc");
        // The safety copy holds the state before the restore, uncommitted work included.
        const std::string safety = read_text(copy);
        QVERIFY(holds_object(safety, x) && holds_object(safety, y) && holds_object(safety, z));
        QVERIFY(db.is_loaded());
        QVERIFY(db.find_object(x));
        QVERIFY(!db.find_object(y));
        QVERIFY(!db.find_object(z));
        // The data file was replaced too, not just the objects in memory.
        QVERIFY(!holds_object(read_text(path), y));

        // The safety copy can be restored in turn; its own safety copy gets a name of its own.
        std::string second;
        QCOMPARE(db.restore_snapshot(copy, second), ZQErrC_ok);
        QCOMPARE(second, zq_scratch_stem(path) + ".bkc1");
        QVERIFY(db.find_object(y));
        QVERIFY(db.find_object(z));
        // The tree survives the round trip: z is again a child of x and not a top-level object.
        QCOMPARE(db.find_object(z)->parent_id(), x);
        // The second safety copy shows the state between the two restores, when y was already
        // gone.
        QVERIFY(!holds_object(read_text(second), y));
    }

    void restore_of_a_file_that_is_no_data_file_falls_back()
    {
        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        // Never saved, so the data file on disk lacks x. Finding x there after the failed restore
        // proves that the contents came from the safety copy.
        const int x = add(db, db.id(), -1);
        const std::string bad = backup(path, 3);
        QVERIFY(test_write_file(qs(bad), "just some text\n"));
        std::string copy;
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // The status is assigned inside the lambda to tell the two outcomes apart: a returned
        // failure leaves thrown at 0, while a thrown report would leave status at ZQErrC_ok.
        const int thrown = zq_caught_code([&] { status = db.restore_snapshot(bad, copy); });
        QCOMPARE(thrown, 0);
        QVERIFY(error_is_failure(status));
        QCOMPARE(ZQError::instance()->top_code(), ZQErrC_FileOpen);
        QCOMPARE(ZQError::instance()->top_severity(), ZQSevSerious);
        QCOMPARE(pending_message(), "Could not restore snapshot " + bad);
        // Loaded again from the safety copy, which is now the data file.
        QVERIFY(db.is_loaded());
        QVERIFY(db.find_object(x));
        QVERIFY(holds_object(read_text(path), x));
        // The safety copy was used up: it took the data file's place and is not left beside it.
        QVERIFY(!exists(copy));
    }

    void restore_of_a_missing_file_changes_nothing()
    {
        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        const int x = add(db, db.id(), -1);
        const std::string before = read_text(path);
        const std::string missing = backup(path, 7);
        // A marker value: if it is still there afterwards, the restore failed before it made a
        // safety copy or wrote to the argument.
        std::string copy = "untouched";
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(db.restore_snapshot(missing, copy)));
        QCOMPARE(ZQError::instance()->top_severity(), ZQSevSerious);
        QCOMPARE(pending_message(), "Could not open " + missing + ".");
        QCOMPARE(copy, std::string("untouched"));
        QCOMPARE(read_text(path), before);
        // x was never saved, so finding it shows that the loaded objects were not dropped or read
        // again from disk.
        QVERIFY(db.find_object(x));
    }

    void export_to_a_path_a_text_or_neither()
    {
        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        const int x = add(db, db.id(), -1);
        // Compared after the exports: writing the contents out must not count as a change to the
        // database.
        const std::int64_t stamp = db.max_change_counter();
        std::string text;
        QCOMPARE(db.export_file(std::string(), &text, false), ZQErrC_ok);
        QVERIFY(holds_object(text, x));
        // The header is 16 characters long with its newline, so a text export starts just as a
        // data file does.
        QCOMPARE(text.compare(0, 16, "ZQDatabase:7685\n"), 0);
        const std::string out = m_home->path("exported/copy.zqd").toStdString();
        // The target exists already; the comparison with text below shows that the export replaces
        // its contents and does not add to them.
        QVERIFY(test_write_file(qs(out), "old contents that are longer than nothing at all"));
        QCOMPARE(db.export_file(out, nullptr, false), ZQErrC_ok);
        QCOMPARE(read_text(out), text);
        // With neither a path nor a text, the export has nowhere to write and still reports
        // success.
        QCOMPARE(db.export_file(std::string(), nullptr, true), ZQErrC_ok);
        QCOMPARE(db.max_change_counter(), stamp);

        ZQErrorCapture capture;
        // The directory does not exist and the export does not create it. This failure is
        // returned, while the two state errors below are thrown.
        const std::string unwritable = m_home->path("no/such/dir/x.zqd").toStdString();
        QVERIFY(error_is_failure(db.export_file(unwritable, nullptr, false)));
        QCOMPARE(pending_message(), "Could not create the file " + unwritable);
        TreeDB idle;
        QCOMPARE(zq_caught_code([&] { (void)idle.export_file(out, nullptr, false); }),
                 300000 + ZQErrC_DatabaseNotLoaded); // the report it throws is what the test looks at
        TreeDB reader;
        QCOMPARE(reader.open_read_only(path, ZQFlags<ZQSession>()), ZQErrC_ok);
        QCOMPARE(zq_caught_code([&] {
                     (void)reader.export_file(std::string(), &text, false);
                 }), // the report it throws is what the test looks at
                 300000 + ZQErrC_DatabaseReadOnly);
    }

    // Qt Test pairs this slot with the one of the same name without _data and runs that once per
    // row.
    void import_renumbers_from_the_next_id_data()
    {
        QTest::addColumn<bool>("fromText");
        QTest::newRow("from a file") << false;
        QTest::newRow("from a text") << true;
    }
    void import_renumbers_from_the_next_id()
    {
        QFETCH(bool, fromText);
        // The other file: ids 1 to 3 and no specs, one below another, one linking to the first two.
        const std::string otherPath = fresh_path();
        std::string otherText;
        {
            TreeDB other;
            // The database was never loaded, so put() gets ids 1, 2 and 3, with 2 below 1. The
            // links of object 3 go to 2 first and then 1, so a mix-up in their order or ids would
            // show.
            const int o1 = put(other, other.id());
            const int o2 = put(other, o1);
            const int o3 = put(other, other.id());
            QCOMPARE(o1, 1);
            other.find_object(o3)->add_link(o2, "Next");
            other.find_object(o3)->add_link(o1, "First");
            std::ostringstream out;
            QCOMPARE(other.write_file(out, 0, false, std::string()), ZQErrC_ok);
            otherText = out.str();
            QVERIFY(test_write_file(qs(otherPath), QByteArray::fromStdString(otherText)));
        }

        const std::string path = fresh_path();
        TreeDB db;
        QCOMPARE(db.create_file(path, false), ZQErrC_ok);
        const int local = add(db, db.id(), -1);
        // Moves the next free id up to 100, well clear of the imported 1 to 3. The import should
        // then give 100, 101 and 102 and leave 103 as the next one.
        while (db.unique_id() < 100)
            db.next_unique_id();
        const int commits = db.journal().count();
        const int specsBefore = db.spec_count();
        if (fromText)
            QCOMPARE(db.import_file(std::string(), &otherText), ZQErrC_ok);
        else
            QCOMPARE(db.import_file(otherPath, nullptr), ZQErrC_ok);

        const std::vector<ZQDBObject*> objects = plain_objects(db);
        // One local object and three imported ones.
        QCOMPARE(objects.size(), size_t(4));
        QCOMPARE(objects[0]->id(), local);
        QCOMPARE(objects[1]->id(), 100);
        QCOMPARE(objects[2]->id(), 101);
        QCOMPARE(objects[3]->id(), 102);
        // Parents are renumbered with the objects: the child of 1 is now below 100, and the
        // objects that lay directly in the other database lie directly in this one.
        QCOMPARE(objects[1]->parent_id(), db.id());
        QCOMPARE(objects[2]->parent_id(), 100);
        QCOMPARE(objects[3]->parent_id(), db.id());
        const std::vector<ZQDBObjectLink>& links = objects[3]->links();
        QCOMPARE(links.size(), size_t(2));
        // The links to 2 and 1 now point to 101 and 100, in their old order.
        QCOMPARE(links[0].m_id.m_id, 101);
        QCOMPARE(links[1].m_id.m_id, 100);
        // No object spec came along. Read as a text the objects stay without one,
        // though id 1 was among them; loaded as a file they took the built-in
        // object spec, which matches the local one.
        const int expectedSpec = fromText ? -1 : db.default_spec_id();
        for (size_t i = 1; i < objects.size(); ++i)
            QCOMPARE(objects[i]->spec_id(), expectedSpec);
        QCOMPARE(db.spec_count(), specsBefore);
        // The local object, 100 and 102; 101 lies below 100 and does not count.
        QCOMPARE(db.top_count(), 3);
        QCOMPARE(db.find_object(101)->parent(), db.find_object(100));
        QCOMPARE(db.unique_id(), 103);
        QVERIFY(db.default_spec_id() > 0);
        // The import itself leaves no entry in the journal when it adds no specs.
        QCOMPARE(db.journal().count(), commits);
        // The next save writes them.
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QVERIFY(holds_object(read_text(path), 102));
    }

    void import_with_identical_specs_uses_the_local_ones()
    {
        const std::string spec = "$<Title> = init(\"\");\n";
        const std::string otherPath = fresh_path();
        {
            TreeDB other;
            QCOMPARE(other.create_file(otherPath, false), ZQErrC_ok);
            // Spec ids that are also ids of objects here.
            QCOMPARE(other.define_spec("Task", spec, true), ZQErrC_ok);
            add(other, other.id(), other.find_spec_by_name("Task")->id());
            QCOMPARE(other.save(ZQSave::Stamp), ZQErrC_ok);
        }
        TreeDB db;
        QCOMPARE(db.create_file(fresh_path(), false), ZQErrC_ok);
        // These two take ids before Task is defined, so Task has a different id here than in the
        // other file and the imported object's spec id has to be translated.
        add(db, db.id(), -1);
        add(db, db.id(), -1);
        QCOMPARE(db.define_spec("Task", spec, true), ZQErrC_ok);
        const int taskId = db.find_spec_by_name("Task")->id();
        const int records = record_count(db);
        const int specs = db.spec_count();
        QCOMPARE(db.import_file(otherPath, nullptr), ZQErrC_ok);
        // Identical specs are matched and not added, so neither the spec count nor the number of
        // records grows.
        QCOMPARE(db.spec_count(), specs);
        QCOMPARE(record_count(db), records);
        const std::vector<ZQDBObject*> objects = plain_objects(db);
        QCOMPARE(objects.size(), size_t(3));
        QCOMPARE(objects[2]->spec_id(), taskId);
        // Local objects keep their state: this one had no spec and did not get one through the
        // import.
        QCOMPARE(objects[0]->spec_id(), -1);
    }

    void import_adds_differing_specs_under_free_names()
    {
        const std::string otherPath = fresh_path();
        int otherTask = -1;
        {
            TreeDB other;
            QCOMPARE(other.create_file(otherPath, false), ZQErrC_ok);
            // The specs refer to each other both by "inherits" and by "${...}", so the import has
            // to follow a renamed spec in both forms. Sub is the one name not in use in the
            // receiving database.
            QCOMPARE(other.define_spec("Task", "$<Theirs> = init(\"\");\n", true), ZQErrC_ok);
            QCOMPARE(other.define_spec("Task0", "$<Other> = init(\"\");\n", true), ZQErrC_ok);
            QCOMPARE(other.define_spec("Sub", "inherits Task;\n$[Parts] = ${Task0}[];\n", true), ZQErrC_ok);
            QCOMPARE(other.define_spec("TopLevel", "$[Items] = ${Task}[];\n", true), ZQErrC_ok);
            otherTask = add(other, other.id(), other.find_spec_by_name("Task")->id());
            add(other, otherTask, other.find_spec_by_name("Sub")->id());
            add(other, other.id(), -1);
            QCOMPARE(other.add_note("their note"), ZQErrC_ok);
            std::unique_ptr<ZQQuery> q(new ZQQuery);
            q->set_name("Theirs");
            q->set_text("Field: Title=T, From=e, Value=x;\n");
            QCOMPARE(other.add_query(q), ZQErrC_ok);
            QCOMPARE(other.save(ZQSave::Stamp), ZQErrC_ok);
        }
        TreeDB db;
        QCOMPARE(db.create_file(fresh_path(), false), ZQErrC_ok);
        QCOMPARE(db.define_spec("Task", "$<Mine> = init(\"\");\n", true), ZQErrC_ok);
        QCOMPARE(db.define_spec("Task0", "$<Mine0> = init(\"\");\n", true), ZQErrC_ok);
        QCOMPARE(db.define_spec("TopLevel", "$[Object] = ${Task}[];\n", true), ZQErrC_ok);
        const int specsBefore = db.spec_count();
        const int recordsBefore = record_count(db);

        ZQErrorCapture capture;
        QCOMPARE(db.import_file(otherPath, nullptr), ZQErrC_ok);
        // Task and Task0 are taken here; Task0 of the other file must not meet Task renamed.
        QCOMPARE(db.find_spec_by_name("Task1")->definition_text(), std::string("$<Theirs> = init(\"\");\n"));
        QCOMPARE(db.find_spec_by_name("Task00")->definition_text(), std::string("$<Other> = init(\"\");\n"));
        // Sub keeps its name as it is free, but its references follow the renamed specs.
        QCOMPARE(db.find_spec_by_name("Sub")->definition_text(),
                 std::string("inherits Task1;\n$[Parts] = ${Task00}[];\n"));
        QCOMPARE(db.find_spec_by_name("TopLevel0")->definition_text(), std::string("$[Items] = ${Task1}[];\n"));
        // TopLevel is handled in two ways: theirs is added as TopLevel0, and its text, with the
        // references already rewritten, is also appended to the local TopLevel, which keeps its
        // own part in front.
        QCOMPARE(db.find_spec_by_name("TopLevel")->definition_text(),
                 std::string("$[Object] = ${Task}[];\n\n\n$[Items] = ${Task1}[];\n"));
        QCOMPARE(db.find_spec_by_name("Task")->definition_text(), std::string("$<Mine> = init(\"\");\n"));
        // Their built-in Default is added under a free name as well, its self-reference following.
        QCOMPARE(db.find_spec_by_name("Default0")->definition_text(),
                 text_replace_all(db.find_spec_by_name("Default")->definition_text(), "${Default}", "${Default0}"));
        // Task1, Task00, Sub, TopLevel0 and Default0.
        QCOMPARE(db.spec_count(), specsBefore + 5);
        // Their specs, note and query stay behind: only the added specs are new records.
        QCOMPARE(record_count(db), recordsBefore + 5);
        QCOMPARE(db.note_count(), 0);
        QCOMPARE(db.query_count(), 0);

        const std::vector<ZQDBObject*> objects = plain_objects(db);
        QCOMPARE(objects.size(), size_t(3));
        QCOMPARE(objects[0]->spec_id(), db.find_spec_by_name("Task1")->id());
        // The child follows its parent's new id as well as its spec's new id.
        QCOMPARE(objects[1]->spec_id(), db.find_spec_by_name("Sub")->id());
        QCOMPARE(objects[1]->parent_id(), objects[0]->id());
        // Loading gave their spec-less object their Default, which came along as Default0.
        QCOMPARE(objects[2]->spec_id(), db.find_spec_by_name("Default0")->id());
        const QStringList ops = [&] {
            QStringList l;
            for (int i = 0; i < db.journal().count(); ++i)
                l << qs(db.journal().transaction_at(i)->operation());
            return l;
        }();
        // One journal entry for each added spec; mid() drops the entries made before them.
        QCOMPARE(ops.mid(ops.size() - 5), QStringList({"Add objectspec", "Add objectspec", "Add objectspec",
                                                      "Add objectspec", "Add objectspec"}));
    }

    void import_with_nothing_given_merges_nothing()
    {
        TreeDB db;
        QCOMPARE(db.create_file(fresh_path(), false), ZQErrC_ok);
        add(db, db.id(), -1);
        const int count = db.object_count();
        // With no path and no text there is nothing to read, and that counts as success.
        QCOMPARE(db.import_file(std::string(), nullptr), ZQErrC_ok);
        QCOMPARE(db.object_count(), count);
        QCOMPARE(db.top_count(), 1);

        ZQErrorCapture capture;
        const std::string missing = m_home->path("nowhere.zqd").toStdString();
        QVERIFY(error_is_failure(db.import_file(missing, nullptr)));
        QCOMPARE(db.object_count(), count);

        // A read-only database takes nothing it could never save.
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        TreeDB reader;
        QCOMPARE(reader.open_read_only(db.file_name(), ZQFlags<ZQSession>()), ZQErrC_ok);
        std::string text;
        // Taken from the writable database, because a read-only one refuses to export. The text is
        // valid, so the refusal below is due to the reader's state and not to its input.
        QCOMPARE(db.export_file(std::string(), &text, false), ZQErrC_ok);
        const int readerCount = reader.object_count();
        QCOMPARE(zq_caught_code([&] { (void)reader.import_file(std::string(), &text); }),
                 300000 + ZQErrC_DatabaseReadOnly); // the report it throws is what the test looks at
        QCOMPARE(reader.object_count(), readerCount);
    }

    void rename_and_define_specs()
    {
        // User names a spec that is gone after the rename: reported, not fatal.
        ZQErrorCapture capture;
        TreeDB db;
        QCOMPARE(db.create_file(fresh_path(), false), ZQErrC_ok);
        QCOMPARE(db.define_spec("Old", "$<A> = init(\"\");\n", false), ZQErrC_ok);
        // The last line is a comment in the spec's own language. It names Old as a plain word,
        // which the rename must leave alone.
        QCOMPARE(db.define_spec("User", "inherits Old;\n$[Kids] = ${Old}[];\n# Old stays\n", false), ZQErrC_ok);
        QCOMPARE(db.rename_spec_references("Old", "New"), ZQErrC_ok);
        QCOMPARE(db.find_spec_by_name("User")->definition_text(),
                 std::string("inherits New;\n$[Kids] = ${New}[];\n# Old stays\n"));

        const std::string text = "$<A> = init(\"\");\n";
        // Given the text Old was first defined with, the call leaves one copy of it and does not
        // append a second.
        QCOMPARE(db.define_spec("Old", text, false), ZQErrC_ok);
        QCOMPARE(db.find_spec_by_name("Old")->definition_text(), text);
        // With false as last argument, a differing text is appended after a newline. The second
        // call repeats a text that is already part of the definition, and it is appended again.
        QCOMPARE(db.define_spec("Old", "$<B> = init(\"\");", false), ZQErrC_ok);
        QCOMPARE(db.define_spec("Old", "$<B> = init(\"\");", false), ZQErrC_ok);
        QCOMPARE(db.find_spec_by_name("Old")->definition_text(),
                 text + "\n$<B> = init(\"\");\n$<B> = init(\"\");");
        // With true the definition is replaced, so both appended copies are gone.
        QCOMPARE(db.define_spec("Old", text, true), ZQErrC_ok);
        QCOMPARE(db.find_spec_by_name("Old")->definition_text(), text);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDBSnapshot)
#include "tst_dbsnapshot.moc"
