/*
 * Builds a planner file with one project and three tasks, saves and closes it, then opens it in a
 * second Zuvor and compares the two. The comparison rests on text: collect walks the entry tree
 * and keeps each entry's place and stored record by id, so a lost field, a moved entry or a
 * changed order shows up as a map difference. Settings and import definitions live outside the
 * tree and are compared on their own. The clock is fixed for the whole run, after the test home
 * has been set up.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Month and day count from zero here, so 2024, 2, 10 is 11 March 2024, the day after the fixed
// clock's date.
const ZQDate kMonday(2024, 2, 10, 9, 0, 0, 0, 0);

// Every entry of the tree by id: its parent's id and its stored form.
void collect(const ZQDBContainer<ZuvorEntry>& level, int parentId, std::map<int, std::string>& out)
{
    // The position is part of the value, so swapped siblings differ even when their records are
    // equal. The second child of entry 7 is kept under its own id as "7/1", a line break and its
    // record; root entries have parent -1.
    for (int i = 0; i < level.count(); ++i) {
        const ZuvorEntry* e = level.get(i);
        out[e->id()] = std::to_string(parentId) + "/" + std::to_string(i) + "\n" + planner_test_record(*e);
        collect(e->children(), e->id(), out);
    }
}

// Gives a stored entry the task kind by reading its own record back with that kind.
void make_task(ZuvorEntry& entry)
{
    // The whole record is read back, not just the kind, so the entry's other stored fields return
    // with the values they had. Both markers are five characters long, which is what the replace
    // relies on.
    std::string text = planner_test_record(entry);
    const std::size_t at = text.find("!et!O");
    // A failed check in a helper returns from the helper only; the calling test runs on and is
    // still reported as failed.
    QVERIFY(at != std::string::npos);
    text.replace(at, 5, "!et!T");
    QCOMPARE(zq_read_object_text(text, entry, Zuvor::SupportedVersion), 0);
    QCOMPARE(entry.kind_letter(), 'T');
}

} // namespace

class TestZuvorFile : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorfile"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
    }
    void cleanupTestCase() { m_clock.reset(); }

    void project_of_tasks_survives_save_and_reopen()
    {
        const std::string path = m_home.path("files/plan.zqd").toStdString();
        std::map<int, std::string> before;
        std::string importText;
        {
            Zuvor zuvor;
            QCOMPARE(zuvor.create_file(path, false), ZQErrC_ok);
            // Loading gives every entry the default object spec: new ones get it too.
            const int spec = zuvor.default_spec_id();
            QVERIFY(spec >= 0);
            ZuvorEntry* project = zuvor.create_entry(nullptr, "", spec);
            QVERIFY(project);
            project->set_summary("Move house");
            project->get_time().set_time_slot(ZQDateSlot(kMonday, kMonday + ZQDuration(5, 0, 0), true));
            std::vector<ZuvorEntry*> tasks;
            for (const char* title : {"Pack books", "Book the van", "Clean the flat"}) {
                ZuvorEntry* t = zuvor.create_entry(project, "", spec);
                QVERIFY(t);
                make_task(*t);
                t->set_summary(title);
                t->get_due().set_duration(ZQDuration(9000));
                tasks.push_back(t);
            }
            // Each task gets different members filled in, so the record comparison covers due
            // dates, dependencies, spent sessions, commands, properties and the repeat rule.
            tasks[1]->get_due().set_due(kMonday + ZQDuration(2, 0, 0));
            tasks[1]->get_depend().add_dependency(tasks[0]->id());
            tasks[2]->get_spent().edit_sessions().insert(ZQDateSlot(kMonday, kMonday + ZQDuration(3600), true), 1);
            tasks[2]->get_command().set_commands("Checklist,http://example.org/list");
            tasks[2]->get_properties().set_report(true);
            tasks[0]->get_repeat_rule().set_type(ZQDateRepeat::Weeks);
            zuvor.get_settings().set_sort_order(5);
            QCOMPARE(zq_read_object_text("{ZuvorImport\n@importTasks\n{ImportTasks\n!name!Weekly\n}\n}\n",
                                         zuvor.get_zuvor_import(), 15),
                     0);
            importText = planner_test_record(zuvor.get_zuvor_import());
            QCOMPARE(zuvor.write_session("Add tasks"), ZQErrC_ok);
            QCOMPARE(zuvor.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            // Collected after the save and before the close, while the tree still exists. The four
            // records are the project and its three tasks.
            collect(zuvor.root_entries(), -1, before);
            QCOMPARE(before.size(), std::size_t(4));
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        // The first Zuvor is gone with its scope, so what this one holds can only have come from
        // the file.
        Zuvor back;
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.app_file_version(), 15);
        QCOMPARE(back.app_type(), std::string("VEDariruZozod"));
        std::map<int, std::string> after;
        collect(back.root_entries(), -1, after);
        QCOMPARE(after, before);
        const ZuvorEntry* project = back.root_entries().get(0);
        QCOMPARE(project->child_count(), 3);
        // The project was never passed to make_task; this is the type calculated for it, not one
        // the test stored.
        QCOMPARE(project->calc_entry_type(), 'T');
        QCOMPARE(project->get_child(1)->get_depend().get_dependency_id(0), project->get_child(0)->id());
        QCOMPARE(project->get_child(2)->get_command().get_commands().count(), 1);
        QVERIFY(back.has_user_data());
        QCOMPARE(back.get_settings().sort_order(), 5);
        QCOMPARE(planner_test_record(back.get_zuvor_import()), importText);
        QCOMPARE(back.close(), ZQErrC_ok);
    }
};

QTEST_GUILESS_MAIN(TestZuvorFile)
#include "tst_zuvorfile.moc"
