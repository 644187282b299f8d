// A fixed run of work on a fixed clock through the store: a tree with a
// spec, edits, deletions, undo and redo, verified saves with backups, a
// snapshot, an import, commits left in the session, an undo and a save under
// a new name. The same run writes the same bytes every time; with
// ZQ_STORE_BYTES_DIR set it runs in that (empty) folder, with the settings
// home below it, and leaves its files there, so that two builds of the store
// can be compared byte for byte (the data files, session, journal, history,
// base, backups, the export and the complete texts).
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/LibDatabase/db/TestCrashRound.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQObjectSpec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {
int fail(int step)
{
    std::fprintf(stderr, "bytes driver: step %d failed\n", step);
    return 10 + step;
}

bool save_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

int add_node(TestTreeDB& db, ZQDBObject* parent, const std::string& operation, int* idOut = nullptr)
{
    std::unique_ptr<ZQDBObject> node(new TestNode);
    ZQDBObject* raw = node.get();
    const int status = db.add_object(node, parent, "CH", "Item", -1, operation);
    if (idOut)
        *idOut = raw->id();
    return status;
}

int run(const std::string& dir)
{
    ZQTestClock clock(1780000000);
    const std::string path = dir + "/tree.zqd";
    TestTreeDB db("Clip", "CH");
    if (db.open(path, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
        return fail(1);
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec);
    spec->set_name("Task");
    ZQObjectSpec* task = spec.get();
    if (db.add_spec(spec) != ZQErrC_ok)
        return fail(2);
    const int taskId = task->id();
    int ids[24] = {};
    for (int i = 0; i < 24; ++i) {
        clock.advance_seconds(7);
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
        db.find_object(ids[10 + i])->set_spec_id(i % 2 ? taskId : db.default_spec_id());
        if (db.finish_edit(ids[10 + i], "Edit " + std::to_string(i)) != ZQErrC_ok)
            return fail(6);
    }
    if (db.delete_object(ids[2], "Delete") != ZQErrC_ok)
        return fail(7);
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
    if (db.write_complete(complete4, 4) != ZQErrC_ok || complete4 != complete)
        return fail(12);
    clock.advance_seconds(3600);
    if (db.take_snapshot(false) != ZQErrC_ok)
        return fail(13);
    // A second file imported into the first.
    const std::string other = dir + "/other.zqd";
    {
        TestTreeDB second("Clip", "CH");
        if (second.open(other, ZQOpen::Create | ZQOpen::KeepSession | ZQOpen::CleanLeftovers, std::string()) !=
            ZQErrC_ok)
            return fail(14);
        for (int i = 0; i < 4; ++i)
            if (add_node(second, &second, "Add") != ZQErrC_ok)
                return fail(15);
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
        complete.clear();
        if (db.write_complete(complete, 1) != ZQErrC_ok || !save_text(dir + "/complete-after.txt", complete))
            return fail(22);
    }
    return 0;
}
} // namespace

class TestDBBytes : public QObject
{
    Q_OBJECT
    TestHome m_home;
    QString m_kept;

    // Every file the run left below dir, by its path inside dir.
    static QMap<QString, QByteArray> files_below(const QString& dir)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(dir).relativeFilePath(path)] = test_read_file(path);
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        m_kept = qEnvironmentVariable("ZQ_STORE_BYTES_DIR");
        if (!m_kept.isEmpty()) {
            qputenv("XDG_CONFIG_HOME", (m_kept + "/home/config").toLocal8Bit());
            qputenv("XDG_DATA_HOME", (m_kept + "/home/data").toLocal8Bit());
            qputenv("XDG_CACHE_HOME", (m_kept + "/home/cache").toLocal8Bit());
        }
        QVERIFY(test_install_settings_store("zq_store_bytes_driver"));
    }

    // Two runs in two folders write the same data texts: nothing in them
    // depends on the order of a hash, a thread or the folder.
    void same_run_same_bytes()
    {
        if (!m_kept.isEmpty()) {
            QCOMPARE(run(m_kept.toStdString()), 0);
            return;
        }
        QTemporaryDir a;
        QTemporaryDir b;
        QCOMPARE(run(a.path().toStdString()), 0);
        QCOMPARE(run(b.path().toStdString()), 0);
        const QMap<QString, QByteArray> first = files_below(a.path());
        const QMap<QString, QByteArray> second = files_below(b.path());
        QCOMPARE(first.keys(), second.keys());
        for (const char* name : {"tree.zqd", "other.zqd", "copy.zqd", "export.txt", "complete.txt",
                                 "complete-after.txt"}) {
            QVERIFY2(first.contains(name), name);
            QVERIFY2(first[name] == second[name], name);
        }
    }
};

QTEST_GUILESS_MAIN(TestDBBytes)

#include "tst_dbbytes.moc"
