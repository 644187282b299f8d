// An object spec given to an entry of an open file, as a script or the entry
// editor gives it, reaches the disk the way the program keeps its changes:
// the save the program makes when the file has changes, the commit that a
// crash recovers from, a save with or without the stamp. The entry read
// back equals the entry in memory before the file was left.
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBManager.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>

#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// ByScript runs ZQSetSpec in a script, ByEditor puts apply_spec between begin_edit and
// finish_edit, and ByCall uses apply_spec directly with write_session as the commit.
enum Apply { ByScript, ByEditor, ByCall };
// How the file is left: the save the program makes when it has changes,
// then closed; the process gone after the commit (the session replayed);
// a save with the stamp; the suspension's save without it.
enum Leave { ProgramSave, Crash, StampSave, PlainSave };

// The initial value "J-0" is what the test later looks for in the entry's Code, as the sign that
// the spec's variable has reached the entry and not just its spec id.
const char* const JobText = "inherits Default;\n$<Code> = init(\"J-0\");\n";
// Both opens of the test use these flags. The second open needs Replay for the crash rows, where
// the commits have to be brought back from the session.
const ZQFlags<ZQOpen> ProgramOpen = ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers;

// An id that finds no spec gives "none", so a lost spec shows up as a readable mismatch with "Job"
// instead of a null pointer being followed.
std::string spec_name(const Zuvor& z, const ZQDBObject& o)
{
    const ZQObjectSpec* spec = z.find_spec(o.spec_id());
    return spec ? spec->name() : "none";
}

} // namespace

// Each row runs in three stages: make_file leaves a closed file with one entry, a first Zuvor
// opens it, applies the spec and leaves it in the row's way, and a second Zuvor opens it again for
// the comparison. Only the path, the entry's id and copied strings pass between the stages.
class TestSpecSaved : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;
    PlannerTestHome m_home;

    // A file holding one plain entry, and the object spec "Job" defined in it when asked.
    bool make_file(const std::string& path, bool withSpec, int& entryId)
    {
        Zuvor z;
        z.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        if (z.create_file(path, true) != ZQErrC_ok)
            return false;
        // When the spec is not wanted the whole condition is false and nothing is defined; the
        // test then defines "Job" itself after opening the file.
        if (withSpec && (z.define_spec("Job", JobText, true) != ZQErrC_ok || z.resolve_specs(false) != ZQErrC_ok))
            return false;
        // The entry starts on the default spec, so applying "Job" later is a real change that has
        // to be stored.
        ZuvorEntry* e = z.create_entry(nullptr, "", z.default_spec_id());
        if (!e)
            return false;
        e->set_summary("Task");
        // The id is handed out because the pointer is of no use once this local Zuvor is gone; the
        // test finds the entry again by id.
        entryId = e->id();
        // The order matters: commit, then save, then close. The chain stops at the first step that
        // fails, and the caller's QVERIFY then ends the row.
        return z.write_session("Fill") == ZQErrC_ok && z.save(ZQSave::Stamp | ZQSave::Verify) == ZQErrC_ok &&
               z.close() == ZQErrC_ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_specsaved"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
    }
    void cleanupTestCase() { m_clock.reset(); }

    // Each row combines how the spec is applied with the state of the file beforehand: spec
    // already stored or defined after the load, a save made since opening, blocks written ahead.
    // The commit column matters to the script and the plain call; an edit is committed by
    // finish_edit in any case.
    void applied_spec_reads_back_data()
    {
        QTest::addColumn<int>("apply");
        QTest::addColumn<bool>("specInFile");
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<bool>("ahead");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("leave");
        QTest::newRow("script, program's save") << int(ByScript) << true << false << false << true << int(ProgramSave);
        QTest::newRow("script, crash") << int(ByScript) << true << false << false << true << int(Crash);
        QTest::newRow("script, spec made after the load, program's save")
            << int(ByScript) << false << false << false << true << int(ProgramSave);
        QTest::newRow("script, spec made after the load, crash")
            << int(ByScript) << false << false << false << true << int(Crash);
        QTest::newRow("script, saved before, program's save")
            << int(ByScript) << true << true << false << true << int(ProgramSave);
        QTest::newRow("script, blocks written ahead, program's save")
            << int(ByScript) << true << false << true << true << int(ProgramSave);
        // The script runs with commit off here, so the save alone has to carry the change to the
        // disk.
        QTest::newRow("script, no commit, program's save")
            << int(ByScript) << true << false << false << false << int(ProgramSave);
        QTest::newRow("script, save with the stamp")
            << int(ByScript) << true << false << false << true << int(StampSave);
        QTest::newRow("script, no commit, save with the stamp")
            << int(ByScript) << true << false << false << false << int(StampSave);
        QTest::newRow("script, suspension's save") << int(ByScript) << true << false << false << true << int(PlainSave);
        QTest::newRow("editor, program's save") << int(ByEditor) << true << false << false << true << int(ProgramSave);
        QTest::newRow("editor, crash") << int(ByEditor) << true << false << false << true << int(Crash);
        QTest::newRow("call and commit, blocks written ahead, crash")
            << int(ByCall) << true << true << true << true << int(Crash);
        QTest::newRow("call and commit, spec made after the load, suspension's save")
            << int(ByCall) << false << false << true << true << int(PlainSave);
    }
    void applied_spec_reads_back()
    {
        QFETCH(int, apply);
        QFETCH(bool, specInFile);
        QFETCH(bool, savedBefore);
        QFETCH(bool, ahead);
        QFETCH(bool, commit);
        QFETCH(int, leave);
        const std::string path = m_home.next_path().toStdString();
        int entryId = -1;
        QVERIFY(make_file(path, specInFile, entryId));

        // Declared outside the block so that the expected values outlive the first Zuvor and its
        // entry.
        std::string record, spec, code;
        {
            Zuvor z;
            z.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
            QCOMPARE(z.open(path, ProgramOpen, std::string()), ZQErrC_ok);
            if (savedBefore)
                QCOMPARE(z.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            if (!specInFile) {
                QCOMPARE(z.define_spec("Job", JobText, true), ZQErrC_ok);
                QCOMPARE(z.resolve_specs(false), ZQErrC_ok);
            }
            // The hand-over of a recalculation writes the blocks ahead of the run.
            for (bool more = ahead; more;)
                QCOMPARE(z.write_blocks_ahead(1000, more), ZQErrC_ok);
            // Looked up only after the optional save, the spec definition and the writing ahead,
            // so both pointers reflect the state in which the spec is applied.
            ZuvorEntry* e = z.find_entry(entryId);
            const ZQObjectSpec* job = z.find_spec_by_name("Job");
            QVERIFY(e && job);
            if (apply == ByScript) {
                QCOMPARE(ZQScriptTrust::trust(z), ZQErrC_ok);
                ZQDBScript script("Make job", "ZQSetSpec('Job');");
                QCOMPARE(script.run(*e, commit), ZQErrC_ok);
            } else if (apply == ByEditor) {
                // finish_edit comes last, after the spec is applied and the variables are
                // recalculated, so both belong to the one edit it commits.
                QCOMPARE(z.begin_edit(entryId, false, -1), ZQErrC_ok);
                QCOMPARE(z.apply_spec(e, job->id(), true), ZQErrC_ok);
                QCOMPARE(z.recalculate_variables(-1, true), ZQErrC_ok);
                QCOMPARE(z.finish_edit(entryId, "Edit"), ZQErrC_ok);
            } else {
                QCOMPARE(z.apply_spec(e, job->id(), false), ZQErrC_ok);
                if (commit)
                    QCOMPARE(z.write_session("Apply"), ZQErrC_ok);
            }
            // The result is checked in memory first: a spec that was never applied fails here and
            // is not mistaken for one that was lost on the way to the disk.
            QCOMPARE(QString::fromStdString(spec_name(z, *e)), QString("Job"));
            record = planner_test_record(*e);
            spec = spec_name(z, *e);
            code = e->variable_text("Code", ZQFlags<ZQVarText>());
            QCOMPARE(QString::fromStdString(code), QString("J-0"));
            // Crash has no branch of its own: neither save nor close is called, and the Zuvor is
            // simply destroyed at the end of the block.
            if (leave == ProgramSave) {
                ZQDBManager manager(&z);
                QCOMPARE(manager.save_if_changed(true), ZQErrC_ok);
                QCOMPARE(z.close(), ZQErrC_ok);
            } else if (leave == StampSave) {
                QCOMPARE(z.save(ZQSave::Stamp), ZQErrC_ok);
                QCOMPARE(z.close(), ZQErrC_ok);
            } else if (leave == PlainSave) {
                if (z.has_unsaved_changes())
                    QCOMPARE(z.save(ZQFlags<ZQSave>()), ZQErrC_ok);
                QCOMPARE(z.close(), ZQErrC_ok);
            }
            // A crash leaves the file as the commits left it: the zuvor goes unclosed.
        }

        // Created after the first Zuvor is gone, so what it holds comes from the file and the
        // replay, not from objects left in memory.
        Zuvor back;
        back.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        QCOMPARE(back.open(path, ProgramOpen, std::string()), ZQErrC_ok);
        ZuvorEntry* e = back.find_entry(entryId);
        QVERIFY(e);
        // Spec and Code are compared before the full record. QCOMPARE ends the test at the first
        // mismatch, so a lost spec is reported by name and not as a difference somewhere in a long
        // text.
        QCOMPARE(QString::fromStdString(spec_name(back, *e)), QString::fromStdString(spec));
        QCOMPARE(QString::fromStdString(e->variable_text("Code", ZQFlags<ZQVarText>())), QString::fromStdString(code));
        QCOMPARE(QString::fromStdString(planner_test_record(*e)), QString::fromStdString(record));
        QCOMPARE(back.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestSpecSaved)
#include "tst_specsaved.moc"
