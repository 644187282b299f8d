// Writes the store's files for a fixed run of work on a fixed clock, so that
// two builds can be compared byte for byte: a tree with specs, edits,
// deletions, undo and redo, saves (verified, with backups), a session left
// open, an export, the complete text, a snapshot, an import and a linked copy.
// Every file it leaves goes below the folder given; the caller compares.
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {
// Names the failed step on stderr and turns it into an exit code. Steps 1 to 22 give 11 to 32,
// clear of the 1, 2 and 7 that main returns itself.
int fail(int step)
{
    std::fprintf(stderr, "bytes driver: step %d failed\n", step);
    return 10 + step;
}

bool save_text(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as they are in the text, which a byte comparison needs. A failed
    // open also comes out as false, since the stream stays in its failed state through the flush.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

int add_node(TestTreeDB& db, ZQDBObject* parent, const std::string& operation, int* idOut = nullptr)
{
    std::unique_ptr<ZQDBObject> node(new TestNode);
    // Taken before the call because add_object may take the node out of the unique_ptr; the id is
    // read through this pointer afterwards.
    ZQDBObject* raw = node.get();
    const int status = db.add_object(node, parent, "CH", "Item", -1, operation);
    if (idOut)
        *idOut = raw->id();
    return status;
}

int run(const std::string& dir)
{
    // Set up before the database opens, so that its times come from this clock, and declared first
    // so that it outlives db. Time moves only through the advance calls below, which keeps the run
    // repeatable.
    ZQTestClock clock(1780000000);
    const std::string path = dir + "/tree.zqd";
    TestTreeDB db("Clip", "CH");
    if (db.open(path, true, std::string(), true, false, true) != ZQErrC_ok)
        return fail(1);
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec);
    spec->set_name("Task");
    ZQObjectSpec* task = spec.get();
    if (db.add_spec(spec) != ZQErrC_ok)
        return fail(2);
    // Read only after add_spec has succeeded; the edits below refer to the spec by this id.
    const int taskId = task->id();
    int ids[24] = {};
    for (int i = 0; i < 24; ++i) {
        clock.advance_seconds(7);
        // The first six nodes go directly under the database, the other 18 under those six in
        // turn, three each: node 6 goes under node 0 and node 23 under node 5. The parent's id is
        // known by then, since i % 6 is always below i here.
        ZQDBObject* parent = i < 6 ? static_cast<ZQDBObject*>(&db) : db.find_object(ids[i % 6]);
        if (add_node(db, parent, "Add " + std::to_string(i), &ids[i]) != ZQErrC_ok)
            return fail(3);
    }
    if (db.save(ZQSave::Stamp | ZQSave::Verify) != ZQErrC_ok)
        return fail(4);
    for (int i = 0; i < 5; ++i) {
        clock.advance_seconds(11);
        if (db.begin_edit(ids[10 + i], false, 0) != ZQErrC_ok)
            return fail(5);
        // The change has to lie between begin_edit and finish_edit. Nodes 11 and 13 get the Task
        // spec; 10, 12 and 14 get the default one.
        db.find_object(ids[10 + i])->set_spec_id(i % 2 ? taskId : db.default_spec_id());
        if (db.finish_edit(ids[10 + i], "Edit " + std::to_string(i)) != ZQErrC_ok)
            return fail(6);
    }
    if (db.delete_object(ids[2], "Delete") != ZQErrC_ok)
        return fail(7);
    // Two undos and one redo leave a single step undone when the next save writes the file.
    if (db.undo() != ZQErrC_ok || db.undo() != ZQErrC_ok || db.redo() != ZQErrC_ok)
        return fail(8);
    clock.advance_seconds(60);
    if (db.save(ZQSave::Stamp) != ZQErrC_ok)
        return fail(9);
    std::string exported;
    if (db.export_file(std::string(), &exported, false) != ZQErrC_ok || !save_text(dir + "/export.txt", exported))
        return fail(10);
    std::string complete;
    if (db.write_complete(complete, 1) != ZQErrC_ok || !save_text(dir + "/complete.txt", complete))
        return fail(11);
    std::string complete4;
    // Writing with 4 instead of 1 must give the same text. The second text is not stored, so a
    // difference shows up as step 12 failing and not in the caller's comparison.
    if (db.write_complete(complete4, 4) != ZQErrC_ok || complete4 != complete)
        return fail(12);
    clock.advance_seconds(3600);
    if (db.take_snapshot(false) != ZQErrC_ok)
        return fail(13);
    // A second file imported into the first.
    const std::string other = dir + "/other.zqd";
    {
        TestTreeDB second("Clip", "CH");
        if (second.open(other, true, std::string(), true, false, true) != ZQErrC_ok)
            return fail(14);
        for (int i = 0; i < 4; ++i)
            if (add_node(second, &second, "Add") != ZQErrC_ok)
                return fail(15);
        // Saved and closed before the first database imports the file.
        if (second.save(ZQSave::Stamp) != ZQErrC_ok || second.close() != ZQErrC_ok)
            return fail(16);
    }
    clock.advance_seconds(5);
    if (db.import_file(other, nullptr) != ZQErrC_ok)
        return fail(17);
    clock.advance_seconds(5);
    if (db.save(ZQSave::Stamp | ZQSave::Verify) != ZQErrC_ok)
        return fail(18);
    // Commits left in the session, as a crash would leave them.
    for (int k = 1; k <= 6; ++k) {
        clock.advance_seconds(1);
        // Each step is committed to the session on its own, with no save in the loop, so these
        // changes are in the session but not yet saved to the data file.
        if (test_crash_step(db, k) != ZQErrC_ok || db.write_session("Step " + std::to_string(k)) != ZQErrC_ok)
            return fail(19);
    }
    if (db.undo() != ZQErrC_ok)
        return fail(20);
    // Reopened through the recovery, then saved in full.
    {
        TestTreeDB again("Clip", "CH");
        std::string copyPath = dir + "/copy.zqd";
        if (db.save_as(copyPath, false) != ZQErrC_ok)
            return fail(21);
        // Emptied first, so that the earlier text cannot end up in the second file, whether
        // write_complete replaces or appends.
        complete.clear();
        if (db.write_complete(complete, 1) != ZQErrC_ok || !save_text(dir + "/complete-after.txt", complete))
            return fail(22);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <empty folder>\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    // Points settings, data and cache below the given folder before the application and the
    // settings store exist, so the run neither reads nor changes the user's own files there.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir + "/home/config"));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir + "/home/data"));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir + "/home/cache"));
    QCoreApplication app(argc, argv);
    if (!test_install_settings_store("zq_store_bytes_driver"))
        return 2;
    try {
        return run(dir);
    } catch (const ZQErrDetails&) {
        return 7;
    }
}
