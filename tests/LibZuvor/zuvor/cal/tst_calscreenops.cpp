/*
 * Exercises ZQCalMgr on freshly opened zuvors: its setters, its for-edit accessors, committing the
 * details, showing a day, and its work on targets and achievements. A test opens its own
 * CalTestZuvor through m_start, drives the manager, then reads the outcome back from the holder, a
 * target or the journal. Marks are observed through last_update() of the database, so the clock
 * matters to them. m_start has to be started before a zuvor is opened, and the clock is set to one
 * fixed instant before each test and data row.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>

using namespace ZQTarvel;

namespace {

// Whether the call stamped the zuvor's own part, which carries the holder.
bool marks_zuvor(ZQZuvor& db, const std::function<void()>& call)
{
    // The comparison is strict: a call that leaves last_update() at the value it had counts as no
    // mark.
    const std::int64_t before = db.last_update();
    call();
    return db.last_update() > before;
}

// The numbers are the id of the target and the ranking to give it, 0 meaning no ranking. Callers
// keep no pointer to the result, which goes straight into the holder's waiting array.
ZQDCalAchievement* achievement(int target, int ranking)
{
    ZQDCalAchievement* a = new ZQDCalAchievement();
    a->set_rank_target(target);
    a->set_rank_value(ranking);
    return a;
}

} // namespace

class TestCalScreenOps : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    // Hands the result back instead of checking it, because a failed QVERIFY returns just from the
    // function it stands in, and here the test itself has to stop.
    bool open(CalTestZuvor& z, const QString& name) { return m_start.open(z, name); }

    // Calls the setter with the value it holds (same) or another one.
    static void call_setter(ZQCalMgr& mgr, const QString& setter, bool same)
    {
        // Numeric setters get the held value plus step, so 0 repeats it and 1 changes it. The
        // dates take a fixed day instead, which a new zuvor must not hold already if the call is
        // to be a change.
        const int step = same ? 0 : 1;
        // The names must match the rows of setters_mark_the_zuvor_data(). One without a branch
        // ends in QFAIL, which records the failure but leaves just this helper, so the calling
        // test runs on.
        if (setter == "name")
            mgr.set_name(same ? mgr.name() : mgr.name() + "x");
        else if (setter == "male")
            mgr.set_male(same ? mgr.male() : !mgr.male());
        else if (setter == "birth date")
            mgr.set_birth_date(same ? mgr.birth_date() : at(1990, 5, 1));
        else if (setter == "pregnant due")
            mgr.set_pregnant_due(same ? mgr.pregnant_due() : at(2024, 6, 1));
        else if (setter == "activity")
            mgr.set_activity(mgr.activity() + step);
        else if (setter == "day period")
            mgr.set_day_period(mgr.day_period() + ZQDuration(step * 60));
        else if (setter == "home days")
            mgr.set_home_days(mgr.home_days() + step);
        else if (setter == "main home")
            mgr.set_main_home(mgr.main_home() + step);
        else if (setter == "suggest count")
            mgr.set_suggest_count(mgr.suggest_count() + step);
        else if (setter == "target goals")
            mgr.set_target_goals(same ? mgr.target_goals() : !mgr.target_goals());
        else
            QFAIL(qPrintable("No setter " + setter));
    }

private slots:
    // When this check fails Qt Test runs none of the tests, so they can rely on a started m_start
    // and its clock.
    void initTestCase() { QVERIFY(m_start.start("tst_calscreenops")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Takes back the minute that setters_mark_the_zuvor() adds, so a row does not depend on how
    // many rows ran before it.
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    // The error object is shared by the whole process; an error raised in one test would otherwise
    // still be there in the next.
    void cleanup() { ZQError::instance()->clear(); }

    // The rows form three groups. Some setters mark even for the value already held, some then do
    // nothing at all, and some do not mark but still use up a pending suppression.
    void setters_mark_the_zuvor_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<bool>("marksSame");
        QTest::addColumn<bool>("clearsSuppression");
        QTest::newRow("name") << "name" << true << false;
        QTest::newRow("male") << "male" << true << false;
        QTest::newRow("birth date") << "birth date" << true << false;
        QTest::newRow("pregnant due") << "pregnant due" << false << true;
        QTest::newRow("activity") << "activity" << false << false;
        QTest::newRow("day period") << "day period" << false << false;
        QTest::newRow("home days") << "home days" << false << false;
        QTest::newRow("main home") << "main home" << false << false;
        QTest::newRow("suggest count") << "suggest count" << false << true;
        QTest::newRow("target goals") << "target goals" << false << true;
    }
    void setters_mark_the_zuvor()
    {
        QFETCH(QString, setter);
        QFETCH(bool, marksSame);
        QFETCH(bool, clearsSuppression);
        CalTestZuvor z;
        QVERIFY(open(z, "mark " + setter));
        ZQCalMgr& mgr = z.mgr();
        // Moves the time past the stamps made while opening, so that a new mark gives a later
        // last_update().
        m_start.clock->advance_seconds(60);
        QCOMPARE(marks_zuvor(*z.db, [&] { call_setter(mgr, setter, true); }), marksSame);
        QVERIFY(marks_zuvor(*z.db, [&] { call_setter(mgr, setter, false); }));
        // The one-shot suppression of the zuvor's mark, with the value as it is.
        z.db->set_suppress_mark(true);
        call_setter(mgr, setter, true);
        // A mark uses up the suppression, so either column is enough to expect it gone. For "name"
        // that is false || true, for "pregnant due" true || false; for "activity" both are false
        // and the flag must still be set.
        QCOMPARE(!z.db->suppress_mark(), clearsSuppression || marksSame);
        z.db->set_suppress_mark(false);
    }

    void a_changed_value_reaches_the_holder()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "values"));
        ZQCalMgr& mgr = z.mgr();
        mgr.set_name("Ann");
        mgr.set_male(false);
        mgr.set_birth_date(at(1990, 5, 1));
        mgr.set_pregnant_due(at(2024, 6, 1));
        mgr.set_activity(3);
        mgr.set_day_period(ZQDuration(7200));
        mgr.set_home_days(14);
        mgr.set_main_home(5);
        mgr.set_suggest_count(7);
        mgr.set_target_goals(true);
        // Reads through the holder and not through the manager's own getters, so a value kept just
        // in the manager would not pass.
        const ZQCalData& d = mgr.cal_data();
        QCOMPARE(d.name(), std::string("Ann"));
        QVERIFY(!d.male());
        QVERIFY(d.birth_date() == at(1990, 5, 1) && d.pregnant_due() == at(2024, 6, 1));
        QCOMPARE(d.activity(), 3);
        QVERIFY(d.day_period() == ZQDuration(7200));
        QCOMPARE(d.home_days(), 14);
        QCOMPARE(d.main_home(), 5);
        QCOMPARE(d.suggest_count(), 7);
        QVERIFY(d.target_goals());
    }

    void editing_the_holder_objects_marks_first()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "for edit"));
        ZQCalMgr& mgr = z.mgr();
        // Comparing addresses shows that the accessor gives the held object itself, not a copy.
        // The mark comes from asking for the object, as nothing is edited here.
        QVERIFY(marks_zuvor(*z.db, [&] { QCOMPARE(&mgr.fast_for_edit(), &mgr.cal_data().fast()); }));
        QVERIFY(marks_zuvor(*z.db, [&] { QCOMPARE(&mgr.weight_goal_for_edit(), &mgr.cal_data().goal()); }));
        QVERIFY(marks_zuvor(*z.db, [&] { QCOMPARE(&mgr.tracker_for_edit(), &mgr.cal_data().tracker()); }));
    }

    // The details are one transaction, and it carries the set-up flag even
    // when nothing else changed: the journal gives both back.
    void finishing_the_details_commits_them_data()
    {
        QTest::addColumn<bool>("withName");
        QTest::newRow("name and set-up") << true;
        QTest::newRow("set-up alone") << false;
    }
    void finishing_the_details_commits_them()
    {
        QFETCH(bool, withName);
        CalTestZuvor z;
        QVERIFY(open(z, QString("finish ") + QTest::currentDataTag()));
        // Commits what opening the zuvor left behind, so that the later transaction holds the
        // details alone.
        QCOMPARE(z.db->write_session("Start"), ZQErrC_ok);
        QVERIFY(!z.mgr().cal_data().is_set_up());
        if (withName)
            z.mgr().set_name("Ann");
        QCOMPARE(z.mgr().finish_user_details(true), ZQErrC_ok);
        QCOMPARE(z.db->undo_label(), std::string("Set User Details"));
        // Rebuilds the state from the journal, so the checks below see what was committed and not
        // what was left in memory. The manager is fetched again afterwards instead of being held
        // in a reference.
        QCOMPARE(z.db->reload_from_journal(), ZQErrC_ok);
        QVERIFY(z.mgr().cal_data().is_set_up());
        QCOMPARE(z.mgr().name(), std::string(withName ? "Ann" : ""));
    }

    void showing_a_day_works_its_figures_out()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "show day"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = mgr.target_by_kind(145);
        ZQDInput* soup = z.with_amounts(true, {{energy, 800}});
        z.record(soup, at(2024, 3, 5, 12), 1.5);
        // The day is asked for at 9:00 while the record lies at 12:00: the whole day counts, and
        // the page still keeps the time it was given. The total is 800 * 1.5 = 1200.
        QCOMPARE(mgr.show_day(at(2024, 3, 5, 9)), ZQErrC_ok);
        QVERIFY(mgr.day_page().date() == at(2024, 3, 5, 9));
        QCOMPARE(energy->day_total(), 1200.0);
        // The same target object is worked out anew for a day without records, so its total falls
        // to 0 instead of keeping 1200.
        QCOMPARE(mgr.show_day(at(2024, 3, 6)), ZQErrC_ok);
        QCOMPARE(energy->day_total(), 0.0);
    }

    void a_target_takes_a_ranking_and_a_value_kind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("known");
        QTest::newRow("protein") << 8 << true;
        QTest::newRow("steps") << 180 << true;
        QTest::newRow("no such kind") << 777 << false;
    }
    void a_target_takes_a_ranking_and_a_value_kind()
    {
        QFETCH(int, code);
        QFETCH(bool, known);
        CalTestZuvor z;
        QVERIFY(open(z, QString("kind ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* t = z.target(0, ZQCalSide::Food, "Goal");
        // 42 is a marker: a known kind replaces it with its default unit, while an unknown one
        // such as 777 is stored on the target but leaves the units alone.
        t->set_units(42);
        mgr.set_target_value_kind(*t, code);
        QCOMPARE(t->value_kind(), code);
        QCOMPARE(bool(mgr.value_kind(code)), known);
        QCOMPARE(t->units(), known ? mgr.value_kind(code)->default_unit() : 42);
        mgr.set_target_ranking(t->id(), 4);
        QCOMPARE(t->ranking(), 4);
        // Not a target: nothing happens.
        mgr.set_target_ranking(mgr.day_meal_id(), 2);
        mgr.set_target_ranking(99999, 2);
        QCOMPARE(t->ranking(), 4);
    }

    void related_targets_come_after_the_target()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "related"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* alone = z.target(1, ZQCalSide::Food, "Alone");
        ZQDCalTarget* a = z.target(2, ZQCalSide::Food, "A");
        ZQDCalTarget* b = z.target(3, ZQCalSide::Food, "B");
        ZQDCalTarget* c = z.target(4, ZQCalSide::Food, "C");
        ZQDCalTarget* d = z.target(5, ZQCalSide::Food, "D");
        // The links run from a to d, and from b and c to a. The expected order is the target, the
        // one it points to, then those pointing to it.
        a->set_related(d->id());
        b->set_related(a->id());
        c->set_related(a->id());
        QCOMPARE(mgr.related_target_ids(alone->id()), std::vector<int>({alone->id()}));
        QCOMPARE(mgr.related_target_ids(a->id()), std::vector<int>({a->id(), d->id(), b->id(), c->id()}));
        // Links are followed one step: b leads to a, but d, which is related to a, is not listed.
        QCOMPARE(mgr.related_target_ids(b->id()), std::vector<int>({b->id(), a->id()}));
        // Related both ways: listed once.
        d->set_related(a->id());
        QCOMPARE(mgr.related_target_ids(a->id()), std::vector<int>({a->id(), d->id(), b->id(), c->id()}));
    }

    void achievements_apply_once()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "achievements"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* a = z.target(1, ZQCalSide::Food, "A");
        ZQDCalTarget* b = z.target(2, ZQCalSide::Food, "B");
        a->set_ranking(1);
        b->set_ranking(1);
        ZQPtrArray<ZQDCalAchievement>& waiting = mgr.cal_data().achievements();
        waiting.add(achievement(a->id(), 3));
        waiting.add(achievement(b->id(), 0)); // no ranking: not applied
        waiting.add(achievement(99999, 4));   // no target
        // The result is the ranking that the given target has afterwards. All three entries leave
        // the waiting array, including the two that change nothing.
        QVERIFY(marks_zuvor(*z.db, [&] { QCOMPARE(mgr.apply_achievements(a->id()), 3); }));
        QCOMPARE(a->ranking(), 3);
        QCOMPARE(b->ranking(), 1);
        QCOMPARE(waiting.count(), 0);
        // A ranking set by hand after the achievement was used must stay: with nothing waiting,
        // the next call reports 2 and does not bring back 3.
        a->set_ranking(2);
        QCOMPARE(mgr.apply_achievements(a->id()), 2);
        QCOMPARE(a->ranking(), 2);
        // An id that belongs to something other than a target gives 0.
        QCOMPARE(mgr.apply_achievements(mgr.day_meal_id()), 0);
    }
};

// Needs no GUI, just a QCoreApplication. The moc output is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestCalScreenOps)
#include "tst_calscreenops.moc"
