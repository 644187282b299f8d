#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

ZQDate day(int mday, int hour = 0)
{
    return ZQDate(2024, 2, mday - 1, hour, 0, 0, 0, 0);
}

ZQDateSlot hours_on(int mday, int from, int to)
{
    return ZQDateSlot(day(mday, from), day(mday, to), true);
}

// Whether the work stamped the entry: a stamp of the test's own is set first.
template <class Work>
bool stamps(ZuvorEntry& e, Work work)
{
    e.mark_modified("before", true);
    work();
    return e.modify_location() != "before";
}

// A completed project "P" with the completed tasks "A" and "B" in a loaded
// file, each with one recorded session; the project as a recalculation
// leaves it, and waiting for another entry.
struct Project {
    QTemporaryDir dir;
    EntryDb db;
    ZuvorEntry* project = nullptr;
    ZuvorEntry* other = nullptr;
    bool ok = false;

    Project()
    {
        if (error_is_failure(db.create_file(dir.filePath("plan.zqd").toStdString(), true)))
            return;
        other = db.add("Other");
        project = db.add("P", nullptr, true);
        ZuvorEntry* a = db.add("A", project, true);
        ZuvorEntry* b = db.add("B", project, true);
        if (!other || !project || !a || !b)
            return;
        for (ZuvorEntry* e : {project, a, b})
            e->set_calc_entry_type(ZQKindTask);
        project->set_text("project notes");
        a->set_text("a notes");
        project->get_spent().edit_sessions().insert(hours_on(1, 9, 10), 1);
        a->get_spent().edit_sessions().insert(hours_on(2, 9, 10), 1);
        b->get_spent().edit_sessions().insert(hours_on(3, 9, 11), 2);
        project->start_pair().calc = day(1);
        project->due_pair().calc = day(5);
        project->duration_pair().calc.set_duration(ZQDuration(3 * 3600));
        project->priority_pair().calc = 7.0;
        project->get_depend().add_dependency(other->id());
        project->get_depend().add_dependency_title("Other");
        ok = true;
    }

    // An object spec with the variable "Keep" and a required child under the
    // member tag "must", given to the project.
    ZQObjectSpec* give_spec()
    {
        std::unique_ptr<ZQDBObject> object(new ZQObjectSpec("Plan"));
        ZQObjectSpec* spec = static_cast<ZQObjectSpec*>(object.get());
        ZQ_EXPECT_OK(spec->add_var_spec(new ZQVarSpec("Keep")));
        ZQ_EXPECT_OK(spec->add_child(new ZQObjectSpecChild("Plan", "", "must", ZQChildRule::Mandatory)));
        if (error_is_failure(db.add_object(object, &db, "OS", "", -1, "")))
            return nullptr;
        project->set_spec_id(spec->id());
        return spec;
    }
    bool depends() const
    {
        return project->get_depend().dependency_count() == 1 && project->get_depend().title_count() == 1;
    }
};

} // namespace

class TestEntryTreeOps : public QObject
{
    Q_OBJECT

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_entrytreeops")); }
    void cleanup() { ZQError::instance()->clear(); }

    void compact_folds_a_completed_project()
    {
        Project f;
        QVERIFY(f.ok);
        const int a = f.db["A"]->id();
        const int b = f.db["B"]->id();
        QCOMPARE(f.project->compact(f.db, false), 0);

        QCOMPARE(f.project->child_count(), 0);
        QVERIFY(!f.db.find_object(a) || f.db.find_object(a)->state() == 'D');
        QVERIFY(!f.db.find_object(b) || f.db.find_object(b)->state() == 'D');
        const ZQDateSet& sessions = f.project->get_spent().get_sessions();
        QCOMPARE(sessions.count(), 3);
        QVERIFY(sessions.entry(0)->slot() == hours_on(1, 9, 10));
        QVERIFY(sessions.entry(1)->slot() == hours_on(2, 9, 10));
        QVERIFY(sessions.entry(2)->slot() == hours_on(3, 9, 11));
        QCOMPARE(sessions.entry(2)->tag(), 2);
        // Only children with details add theirs.
        QCOMPARE(f.project->text(), std::string("project notes\n---\na notes"));
        // The former calculated values become the entered ones.
        QVERIFY(f.project->get_due().get_start_after_orig() == day(1));
        QVERIFY(f.project->get_due().get_due_orig() == day(5));
        QVERIFY(f.project->get_due().get_duration() == ZQDuration(3 * 3600));
        QCOMPARE(f.project->get_priority().get_priority_orig(), 7.0);
        QCOMPARE(f.project->get_depend().dependency_count(), 0);
        QCOMPARE(f.project->get_depend().title_count(), 0);
    }

    // A folded child is no longer held, nor is an object that is no entry;
    // the top level is the file's own entries.
    void held_entries_leave_out_the_deleted()
    {
        Project f;
        QVERIFY(f.ok);
        ZuvorEntry* a = f.db["A"];
        QCOMPARE(zuvor_held_entry(f.db, a->id()), a);
        const int aId = a->id();
        QCOMPARE(f.project->compact(f.db, false), 0);
        QVERIFY(!zuvor_held_entry(f.db, aId));
        QCOMPARE(zuvor_held_entry(f.db, f.project->id()), f.project);
        const ZQObjectSpec* spec = f.give_spec();
        QVERIFY(spec);
        QVERIFY(!zuvor_held_entry(f.db, spec->id()));
        QVERIFY(!zuvor_held_entry(f.db, 99999));
        const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(f.db);
        QVERIFY(roots);
        QCOMPARE(roots->count(), 2);
        QCOMPARE(roots->get(0), f.other);
        QCOMPARE(roots->get(1), f.project);
        ZQDatabase plain;
        QVERIFY(!zuvor_root_entries(plain));
    }

    // What keeps the children in place, and what does not. A fold that does
    // not happen leaves the dependencies too.
    void what_blocks_the_fold_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("folds");
        QTest::newRow("two tasks") << "" << true;
        QTest::newRow("project still open") << "open" << false;
        QTest::newRow("preserved child") << "preserve" << false;
        QTest::newRow("journal child") << "journal" << false;
        QTest::newRow("person child") << "person" << false;
        QTest::newRow("appointment child") << "appointment" << true;
        QTest::newRow("required child") << "required" << false;
        QTest::newRow("grouping child of completed tasks") << "group" << true;
        QTest::newRow("completed task under a child") << "grandchild task" << true;
        QTest::newRow("journal under a child") << "grandchild journal" << false;
    }
    void what_blocks_the_fold()
    {
        QFETCH(QString, setup);
        QFETCH(bool, folds);
        Project f;
        QVERIFY(f.ok);
        ZuvorEntry* a = f.db["A"];
        if (setup == "open") {
            f.project->duration_pair().orig.set_percent(99.0);
        } else if (setup == "preserve") {
            a->set_preserve(true);
        } else if (setup == "journal" || setup == "person" || setup == "appointment") {
            a->set_calc_entry_type(setup == "journal" ? 'J' : setup == "person" ? 'P' : 'A');
        } else if (setup == "required") {
            QVERIFY(f.give_spec());
            ZuvorEntry* must = f.db.add("Must", f.project, true);
            QVERIFY(must);
            QCOMPARE(must->member_tag(), std::string("must"));
            must->set_calc_entry_type(ZQKindTask);
        } else if (setup == "group") {
            ZuvorEntry* group = f.db.add("G", f.project, true, ZQKindObject);
            QVERIFY(group);
            f.db.add("G1", group, true)->set_calc_entry_type(ZQKindTask);
            group->set_calc_entry_type(group->calc_entry_type());
            QCOMPARE(group->get_entry_type(), 'T');
        } else if (setup.startsWith("grandchild")) {
            ZuvorEntry* below = f.db.add("A1", a, true);
            QVERIFY(below);
            below->set_calc_entry_type(setup.endsWith("task") ? 'T' : 'J');
        }
        QCOMPARE(f.project->compact(f.db, false), 0);
        QCOMPARE(f.project->child_count() == 0, folds);
        QCOMPARE(f.depends(), !folds);
        if (!folds)
            QCOMPARE(f.project->text(), std::string("project notes"));
    }

    // Every level is compacted on its own first, even under an open entry.
    void open_entry_compacts_its_children_and_drops_undeclared_variables()
    {
        Project f;
        QVERIFY(f.ok);
        QVERIFY(f.give_spec());
        f.project->duration_pair().orig.set_percent(50.0);
        ZQ_EXPECT_OK(f.project->add_variable(new ZQVariable("Keep", "1", true)));
        ZQ_EXPECT_OK(f.project->add_variable(new ZQVariable("Extra", "2", true)));
        ZuvorEntry* a = f.db["A"];
        ZuvorEntry* a1 = f.db.add("A1", a, true);
        QVERIFY(a1);
        a1->set_calc_entry_type(ZQKindTask);
        QCOMPARE(f.project->compact(f.db, false), 0);
        QCOMPARE(a->child_count(), 0);
        QCOMPARE(f.project->child_count(), 2);
        QVERIFY(f.depends());
        QVERIFY(f.project->find_variable("Keep"));
        QVERIFY(!f.project->find_variable("Extra"));
    }

    void delete_sub_item_data()
    {
        QTest::addColumn<int>("itemId");
        QTest::addColumn<int>("planned");
        QTest::addColumn<int>("recorded");
        QTest::newRow("fourth planned session") << 11200003 << 4 << 2;
        QTest::newRow("first planned session") << 11200000 << 4 << 2;
        QTest::newRow("second recorded session") << 11500001 << 5 << 1;
        QTest::newRow("planned index out of range") << 11200005 << 5 << 2;
        QTest::newRow("recorded index out of range") << 11500002 << 5 << 2;
        QTest::newRow("a predicted session") << 11400000 << 5 << 2;
        QTest::newRow("the entry itself") << 0 << 5 << 2;
        QTest::newRow("negative id") << -11200000 << 5 << 2;
    }
    void delete_sub_item()
    {
        QFETCH(int, itemId);
        QFETCH(int, planned);
        QFETCH(int, recorded);
        DisplayTestZuvor z;
        ZuvorEntry* e = z.entry("Task");
        QVERIFY(e);
        ZQDateSet& plan = e->get_plan().edit_planned();
        for (int d = 1; d <= 5; ++d)
            plan.insert(hours_on(d, 9, 10), 1);
        e->get_spent().edit_sessions().insert(hours_on(1, 9, 10), 1);
        e->get_spent().edit_sessions().insert(hours_on(2, 9, 10), 1);
        RecalculateMgr& mgr = z.zuvor.get_recalculate_mgr();
        mgr.reset();
        QCOMPARE(mgr.initialise(z.zuvor), 0);
        // Freshly attached, the gate is open once.
        QVERIFY(mgr.take_calendar());
        QVERIFY(!mgr.needs_calendar());
        int status = -1;
        QVERIFY(stamps(*e, [&] { status = e->delete_sub_item(itemId); }));
        QCOMPARE(status, 0);
        QVERIFY(mgr.needs_calendar());
        QCOMPARE(e->get_plan().get_planned().count(), planned);
        QCOMPARE(e->get_spent().get_sessions().count(), recorded);
        // The removed session is the one the index names.
        const int index = itemId % 100000;
        if (planned == 4)
            QVERIFY(!e->get_plan().get_planned().contains(day(index + 1, 9) + ZQDuration(1800)));
        if (recorded == 1)
            QVERIFY(e->get_spent().get_sessions().entry(0)->slot() == hours_on(1, 9, 10));
    }

    void descendant_ids()
    {
        EntryDb db;
        ZuvorEntry* root = db.add("Root");
        ZuvorEntry* a = db.add("A", root);
        ZuvorEntry* a1 = db.add("A1", a);
        ZuvorEntry* b = db.add("B", root);
        QVERIFY(root && a && a1 && b);
        QCOMPARE(root->descendant_ids(true), std::vector<int>({a->id(), a1->id(), b->id()}));
        QCOMPARE(root->descendant_ids(false), std::vector<int>({a->id(), b->id()}));
        QVERIFY(b->descendant_ids(true).empty());
    }

    void clear_spent_tree_empties_every_level()
    {
        EntryDb db;
        ZuvorEntry* root = db.add("Root");
        ZuvorEntry* a = db.add("A", root);
        ZuvorEntry* a1 = db.add("A1", a);
        QVERIFY(root && a && a1);
        for (ZuvorEntry* e : {root, a, a1})
            e->get_spent().edit_sessions().insert(hours_on(1, 9, 10), 1);
        for (ZuvorEntry* e : {root, a, a1})
            e->mark_modified("before", true);
        QCOMPARE(root->clear_spent_tree(), 0);
        for (ZuvorEntry* e : {root, a, a1}) {
            QCOMPARE(e->get_spent().get_sessions().count(), 0);
            // Stamped, so the change is committed with the next transaction.
            QVERIFY(e->modify_location() != "before");
        }
    }
};

QTEST_MAIN(TestEntryTreeOps)
#include "tst_entrytreeops.moc"
