#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibComms/thread/ZQThread.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryRepeat.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "LibZuvor/zuvor/ZQDEvent.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Days from the test clock's Monday 2026-06-08.
ZQDate day(int offset, int hour, int minute = 0)
{
    return ZQDate(2026, 5, 7 + offset, hour, minute, 0, 0, 0);
}

Resource* add_resource(Zuvor& zuvor, const std::string& name)
{
    std::unique_ptr<ZQDBObject> object(new Resource);
    Resource* r = static_cast<Resource*>(object.get());
    r->set_user_name(name);
    return error_is_failure(zuvor.add_object(object, &zuvor, ZuvorResourceTag, "", -1, "Add")) ? nullptr : r;
}

// A weekly rule due on Mondays at 09:00.
void repeat_weekly(ZuvorEntry& e)
{
    ZQDateRepeat& rule = e.get_repeat_rule();
    // An empty rule always prepares.
    (void)rule.set_config(&e);
    rule.set_type(ZQDateRepeat::Weeks);
    rule.set_interval(1);
    rule.set_days({1});
    rule.set_times({ZQDuration(9 * 3600)});
}

} // namespace

class TestZuvorRefresh : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_zuvorrefresh")); }
    void init() { m_clock.emplace(recalc_test_start()); }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void a_zuvor_without_entries_stops_after_the_settings()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.zuvor.set_has_plans(true);
        f.zuvor.mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.zuvor.has_plans());
        QCOMPARE(f.manager().recalc_count(), 0);
        QVERIFY(f.manager().needs_availability());
        QVERIFY(f.manager().is_immediate());
    }

    // Top-level entries name the only resource and the first time type.
    void top_level_entries_get_the_only_resource_data()
    {
        QTest::addColumn<int>("resources");
        QTest::addColumn<int>("enteredType");
        QTest::addColumn<bool>("takesResource");
        QTest::newRow("one resource, parent's type") << 1 << -2 << true;
        QTest::newRow("one resource, no type") << 1 << -1 << true;
        QTest::newRow("one resource, unassigned type") << 1 << -3 << true;
        QTest::newRow("two resources") << 2 << -1 << false;
    }
    void top_level_entries_get_the_only_resource()
    {
        QFETCH(int, resources);
        QFETCH(int, enteredType);
        QFETCH(bool, takesResource);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        if (resources == 2)
            QVERIFY(add_resource(f.zuvor, "Second"));
        QCOMPARE(f.zuvor.resource_count(), resources);
        ZuvorEntry* top = f.task("Top", 2);
        ZuvorEntry* child = f.task("Child", 1, top);
        top->get_properties().set_time_type_id(enteredType);
        QCOMPARE(top->get_properties().get_resource_id_orig(), -2);
        QCOMPARE(child->get_properties().get_time_type_id_orig(), -2);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(top->get_properties().get_resource_id_orig(), takesResource ? f.zuvor.get_resource(0)->id() : -2);
        QCOMPARE(top->get_properties().get_time_type_id_orig(), f.zuvor.get_time_type(0)->id());
        // Children inherit: they keep what they entered.
        QCOMPARE(child->get_properties().get_resource_id_orig(), -2);
        QCOMPARE(child->get_properties().get_time_type_id_orig(), -2);
    }

    void has_plans_follows_the_planned_sessions()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* top = f.task("Top", 2);
        ZuvorEntry* grandchild = f.task("Grandchild", 1, f.task("Child", 1, top));
        f.task("Other", 1);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.zuvor.has_plans());
        grandchild->get_plan().edit_planned().insert(ZQDateSlot(day(1, 9), day(1, 10), false), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.zuvor.has_plans());
        grandchild->get_plan().edit_planned().clear();
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.zuvor.has_plans());
    }

    void the_entry_passes_take_one_generation()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        f.zuvor.record_resource_date(99, day(3, 9));
        QVERIFY(f.zuvor.before_resource_date(99, day(2, 9)));
        const int before = zuvor_recalc_generation();
        QCOMPARE(f.zuvor.recalculate_entries(), 0);
        QCOMPARE(zuvor_recalc_generation(), before + 1);
        QVERIFY(!f.zuvor.before_resource_date(99, day(2, 9)));
        QCOMPARE(f.zuvor.recalculate_entries(), 0);
        QCOMPARE(zuvor_recalc_generation(), before + 2);
    }

    // A stop request before the entry passes ends the run: no new plans to show.
    void a_stop_request_ends_the_recalculation_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("running") << false;
        QTest::newRow("stopped") << true;
    }
    void a_stop_request_ends_the_recalculation()
    {
        QFETCH(bool, stop);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        ZQThread worker;
        f.manager().set_worker_copy(&worker);
        if (stop)
            worker.request_stop();
        QVERIFY(f.zuvor.recalc_done());
        const int before = zuvor_recalc_generation();
        QCOMPARE(f.zuvor.recalculate_now(), 0);
        QCOMPARE(f.zuvor.recalc_done(), !stop);
        QCOMPARE(zuvor_recalc_generation(), before + (stop ? 0 : 2));
    }

    void rebuild_asks_for_everything()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Top", 2);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QCOMPARE(f.zuvor.rebuild(), 0);
        QVERIFY(f.manager().needs_availability());
        QVERIFY(f.manager().needs_time_slots());
        QVERIFY(f.manager().needs_calendar());
        QVERIFY(f.manager().is_immediate());
        QVERIFY(!f.manager().is_foreground());
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 2);
    }

    // A weekly task completed on day 0 at 10:30, with the clock at noon.
    void refresh_repeats_moves_back_data()
    {
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("expectedDay");
        QTest::newRow("due on day 21 moves to day 14") << 21 << "open" << 14;
        QTest::newRow("due on day 7 stays") << 7 << "open" << 7;
        QTest::newRow("due today is passed over") << 0 << "open" << 0;
        QTest::newRow("complete is never moved") << 21 << "complete" << 21;
        QTest::newRow("deleted is never moved") << 21 << "deleted" << 21;
    }
    void refresh_repeats_moves_back()
    {
        QFETCH(int, dueDay);
        QFETCH(QString, state);
        QFETCH(int, expectedDay);
        m_clock->advance_seconds(4 * 3600);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* e = f.task("Weekly", 1);
        repeat_weekly(*e);
        e->get_due().set_start_after(day(dueDay, 9));
        e->get_due().set_due(day(dueDay, 9));
        e->get_spent().set_completed_date(day(0, 10, 30));
        if (state == "complete")
            e->duration_pair().orig.set_percent(100.0);
        if (state == "deleted")
            QCOMPARE(f.zuvor.delete_object(e->id(), "Delete"), 0);
        QCOMPARE(f.zuvor.refresh_repeats(), 0);
        QCOMPARE(e->get_due().get_due_orig(), day(expectedDay, 9));
    }

    // The window starts a year back at the time of day now; that day's later
    // occurrence is in it. Every two years on 8 June at 13:00, due two years
    // after it, the task moves back to it.
    void refresh_repeats_keeps_the_first_days_occurrence()
    {
        m_clock->advance_seconds(4 * 3600);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* e = f.task("Biennial", 1);
        ZQDateRepeat& rule = e->get_repeat_rule();
        // An empty rule always prepares.
        (void)rule.set_config(e);
        rule.set_type(ZQDateRepeat::Years);
        rule.set_interval(2);
        rule.set_days({date_repeat_month_code(7, 5)});
        rule.set_times({ZQDuration(13 * 3600)});
        const ZQDate yearBack = ZQDate(2025, 5, 7, 13, 0, 0, 0, 0);
        e->get_due().set_start_after(ZQDate(2027, 5, 7, 13, 0, 0, 0, 0));
        e->get_due().set_due(ZQDate(2027, 5, 7, 13, 0, 0, 0, 0));
        e->get_spent().set_completed_date(ZQDate(2025, 0, 1, 10, 0, 0, 0, 0));
        QCOMPARE(f.zuvor.refresh_repeats(), 0);
        QCOMPARE(e->get_due().get_due_orig().utc_text(), yearBack.utc_text());
    }

    void advance_repeat_makes_a_sequence_of_planner_entries_only()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* project = f.task("Project", 0);
        ZuvorEntry* e = f.task("Step", 1, project);
        QCOMPARE(f.zuvor.advance_repeat(*e, 3, ZQFlags<ZQSequence>()), 0);
        QCOMPARE(project->child_count(), 3);
        // A zuvor event is no planner entry: nothing happens.
        ZQDEvent event;
        const int objects = f.zuvor.object_count();
        QCOMPARE(f.zuvor.advance_repeat(event, 3, ZQFlags<ZQSequence>()), 0);
        QCOMPARE(f.zuvor.object_count(), objects);
    }
};

QTEST_GUILESS_MAIN(TestZuvorRefresh)
#include "tst_zuvorrefresh.moc"
