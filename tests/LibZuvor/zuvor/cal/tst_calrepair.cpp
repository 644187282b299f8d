/*
 * Checks how the calendar manager decides from which day a slot has to be looked at, what its
 * repair changes, and what copying settings between zuvors takes along. The slot tests give a slot
 * records and a last-update mark, ask for the last or next check time, and in part run the repair
 * and read the mark again. One test saves and reopens a file, since loading runs the repair as
 * well. The clock stands at 10 March 2024, noon, and the expected dates follow from it.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Dates are compared as whole seconds, so fractions of a second make no difference.
std::int64_t seconds(const ZQDate& d) { return d.to_time_t(); }

// add() changes the date in place, so a copy is moved and the argument stays as it was.
ZQDate days_before(const ZQDate& d, int days)
{
    ZQDate out = d;
    out.add(-days, 0, 0);
    return out;
}

} // namespace

// Holds the clock for the whole run; zuvors are made in the tests and do not outlive them.
class TestCalRepair : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    // For the test that has to open the same file twice; the others go through open().
    std::string path(const QString& name) { return m_start.path(name); }
    bool open(CalTestZuvor& z, const QString& name) { return m_start.open(z, name); }

    // Breakfast with records on the days of March at 08:00; planned ones after the others.
    static ZQDMeal* breakfast(CalTestZuvor& z, std::initializer_list<int> days, std::initializer_list<int> planned)
    {
        // The slot wants a record each day because of SlotUse::Check. Without that flag the
        // missing days would not be looked for.
        ZQDMeal* m = z.slot("Breakfast", 8 * 3600, ZQDMeal::MealSlot, SlotUse::Check);
        ZQDInput* egg = z.input(true, "Egg");
        for (int d : days)
            z.record(egg, at(2024, 3, d, 8), 1, m->id());
        for (int d : planned)
            z.record(egg, at(2024, 3, d, 8), 1, m->id(), true);
        return m;
    }
    // Written out as 9 March, so it has to be changed together with the clock time set in init().
    static ZQDate end_of_yesterday() { return at(2024, 3, 9, 23, 59, 59); }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calrepair")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Set anew before each data row. "Today" in the tables below is this 10 March, and noon lies
    // after breakfast but before dinner.
    void init() { m_start.clock->set(at(2024, 3, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void without_records_every_slot_is_checked_to_yesterday()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "no records"));
        ZQCalMgr& mgr = z.mgr();
        ZQDMeal* lunch = z.slot("Lunch", 12 * 3600, ZQDMeal::MealSlot, SlotUse::Check);
        ZQDMeal* snack = z.slot("Snack", 15 * 3600);
        ZQDMeal* later = z.slot("Dinner", 19 * 3600, ZQDMeal::MealSlot, SlotUse::Check);
        // This mark lies after the end of yesterday, and the repair must not move it back.
        later->set_last_update(at(2024, 3, 10, 11));
        // With no records at all there is no day to start from, and the answer is an invalid date.
        QVERIFY(!mgr.last_check_time(*lunch).is_valid());
        QCOMPARE(mgr.repair(), ZQErrC_ok);
        // Goes through all slots the manager has, including those the zuvor brings along, not just
        // the three made above.
        for (int i = 0; i < mgr.meal_count(); ++i) {
            const ZQDMeal* m = mgr.meal_at(i);
            const ZQDate expected = m == later ? at(2024, 3, 10, 11) : end_of_yesterday();
            QCOMPARE(seconds(m->last_update_date()), seconds(expected));
        }
        // Snack wants no record, yet its mark is set like the others.
        QCOMPARE(seconds(snack->last_update_date()), seconds(end_of_yesterday()));
    }

    void the_first_gap_after_a_record_is_where_checking_starts_data()
    {
        QTest::addColumn<QList<int>>("planned");
        QTest::addColumn<ZQDate>("lastUpdate");
        QTest::addColumn<ZQDate>("lastCheck");
        QTest::addColumn<ZQDate>("expected");
        // Records on 1, 2 and 4 March leave the 3rd as first gap. The repair puts the mark one day
        // before it, on the 2nd, so that checking goes on with the 3rd.
        QTest::newRow("a gap on 3 March") << QList<int>() << ZQDate() << at(2024, 3, 3) << at(2024, 3, 2);
        // The repair would set 2 March, but the mark is already at the 5th and is not moved back.
        // The last check is still 3 March: for a checked slot it comes from the records, not from
        // the mark.
        QTest::newRow("a later mark stays") << QList<int>() << at(2024, 3, 5) << at(2024, 3, 3) << at(2024, 3, 5);
        // A planned record whose time has come goes before the gap on the 3rd. The check time is
        // the record's own, 08:00 on the 5th, and the mark is one day earlier at the same hour.
        QTest::newRow("a planned record due") << QList<int>{5} << ZQDate() << at(2024, 3, 5, 8) << at(2024, 3, 4, 8);
        QTest::newRow("a planned record ahead") << QList<int>{12} << ZQDate() << at(2024, 3, 3) << at(2024, 3, 2);
    }
    void the_first_gap_after_a_record_is_where_checking_starts()
    {
        QFETCH(QList<int>, planned);
        QFETCH(ZQDate, lastUpdate);
        QFETCH(ZQDate, lastCheck);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, QString("gap ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        ZQDMeal* m = z.slot("Breakfast", 8 * 3600, ZQDMeal::MealSlot, SlotUse::Check);
        ZQDInput* egg = z.input(true, "Egg");
        // Stored out of date order, so the search for the gap cannot lean on the order in which
        // records were entered.
        for (int d : {4, 1, 2})
            z.record(egg, at(2024, 3, d, 8), 1, m->id());
        for (int d : planned)
            z.record(egg, at(2024, 3, d, 8), 1, m->id(), true);
        if (lastUpdate.is_valid())
            m->set_last_update(lastUpdate);
        // Asked before the repair, which changes the slot's mark.
        QCOMPARE(seconds(mgr.last_check_time(*m)), seconds(lastCheck));
        QCOMPARE(mgr.repair(), ZQErrC_ok);
        QCOMPARE(seconds(m->last_update_date()), seconds(expected));
    }

    void the_last_check_of_other_slots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ZQDate>("lastUpdate");
        QTest::addColumn<ZQDate>("expected");
        // The end of time means that no day is left to check.
        const ZQDate end = ZQDate::END_OF_TIME;
        // Slots that want no record count from their last update.
        QTest::newRow("unchecked, never updated") << "unchecked" << ZQDate() << at(2024, 3, 10);
        // Counting goes on at the start of the day after the update: 5 March 09:00 gives 6 March.
        // Updated today, the next day would be tomorrow, so there is nothing to check.
        QTest::newRow("unchecked, updated 5 March") << "unchecked" << at(2024, 3, 5, 9) << at(2024, 3, 6);
        QTest::newRow("unchecked, updated today") << "unchecked" << at(2024, 3, 10, 9) << end;
        QTest::newRow("measured every day") << "measured" << ZQDate() << end;
        QTest::newRow("measured but 6 March") << "measured gap" << ZQDate() << at(2024, 3, 6);
        QTest::newRow("day so far, not counted") << "day" << ZQDate() << end;
        // The day slot comes into play once a target counts it, and then today is the day to
        // check.
        QTest::newRow("day so far, counted") << "day counted" << ZQDate() << at(2024, 3, 10);
    }
    void the_last_check_of_other_slots()
    {
        QFETCH(QString, kind);
        QFETCH(ZQDate, lastUpdate);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, "last check " + kind + " " + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        // Some record, so that the zuvor is not empty.
        z.record(z.input(true, "Egg"), at(2024, 3, 1, 8), 1, 12345);
        ZQDMeal* m = nullptr;
        if (kind == "unchecked") {
            m = z.slot("Snack", 15 * 3600);
        } else if (kind.startsWith("measured")) {
            ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
            // The target's id is passed where other slots here pass MealSlot. It ties the slot to
            // the target, whose measurements then mark a day as done.
            m = z.slot("Weigh-in", 7 * 3600, weight->id(), SlotUse::Check);
            // The slot's first record is where its days start; the measurements mark them.
            z.record(z.input(true, "Scales"), at(2024, 3, 1, 7), 1, m->id());
            // Runs to 10 March, today included. Only the "measured gap" kind leaves out the 6th,
            // which is then the day expected.
            for (int d = 1; d <= 10; ++d)
                if (d != 6 || kind == "measured")
                    z.measure(weight->id(), 70, at(2024, 3, d, 7));
        } else {
            m = mgr.find_meal(mgr.day_meal_id());
            // An exercise target without categories is enough to make the day slot count.
            if (kind == "day counted")
                z.target(130, ZQCalSide::Exercise, "Time");
        }
        if (lastUpdate.is_valid())
            m->set_last_update(lastUpdate);
        QCOMPARE(seconds(mgr.last_check_time(*m)), seconds(expected));
    }

    void the_next_day_to_look_at_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<ZQDate>("lastUpdate");
        QTest::addColumn<ZQDate>("expected");
        // The records are on 1, 2 and 4 March in all these rows. A slot never updated is looked at
        // today, not at its old gap.
        QTest::newRow("never updated") << 8 << ZQDate() << at(2024, 3, 10);
        QTest::newRow("updated 5 March") << 8 << at(2024, 3, 5, 9) << at(2024, 3, 6);
        // Dinner is not due yet today: up to yesterday counts.
        QTest::newRow("dinner updated yesterday") << 19 << at(2024, 3, 9, 9) << at(2024, 3, 3);
        // Dinner at 19:00 was last due on the 9th, and a mark on the 8th does not reach that day,
        // so the 9th comes next.
        QTest::newRow("dinner updated two days ago") << 19 << at(2024, 3, 8, 9) << at(2024, 3, 9);
        // At noon breakfast is already due today, so a mark on the 9th leads to the 10th. With a
        // mark of today, in the next row, the slot is up to date and the search falls back to the
        // first gap, 3 March.
        QTest::newRow("breakfast updated yesterday") << 8 << at(2024, 3, 9, 9) << at(2024, 3, 10);
        QTest::newRow("breakfast updated today") << 8 << at(2024, 3, 10, 9) << at(2024, 3, 3);
    }
    void the_next_day_to_look_at()
    {
        QFETCH(int, hour);
        QFETCH(ZQDate, lastUpdate);
        QFETCH(ZQDate, expected);
        CalTestZuvor z;
        QVERIFY(open(z, QString("next ") + QTest::currentDataTag()));
        ZQDMeal* m = breakfast(z, {1, 2, 4}, {});
        // The slot's time moves while its records stay at 08:00, and the reminder moves along with
        // it, so the hour decides whether the slot is due by noon.
        m->set_time(ZQDuration(hour * 3600));
        m->set_reminder(ZQDuration(hour * 3600));
        if (lastUpdate.is_valid())
            m->set_last_update(lastUpdate);
        QCOMPARE(seconds(z.mgr().next_check_time(*m)), seconds(expected));
        // The screens' due day is that day's start.
        QCOMPARE(seconds(z.mgr().slot_due_date(*m)), seconds(date_start_of_day(expected)));
    }

    void the_day_so_far_is_looked_at_after_its_period_data()
    {
        QTest::addColumn<bool>("counted");
        QTest::addColumn<ZQDate>("lastUpdate");
        QTest::addColumn<bool>("due");
        QTest::newRow("not counted") << false << ZQDate() << false;
        QTest::newRow("never updated") << true << ZQDate() << true;
        // The day period of a new zuvor is 3600 seconds. At noon an update at 10:00 is older than
        // that and the slot is due again; one at 11:30 is not.
        QTest::newRow("updated two hours ago") << true << at(2024, 3, 10, 10) << true;
        QTest::newRow("updated half an hour ago") << true << at(2024, 3, 10, 11, 30) << false;
    }
    void the_day_so_far_is_looked_at_after_its_period()
    {
        QFETCH(bool, counted);
        QFETCH(ZQDate, lastUpdate);
        QFETCH(bool, due);
        CalTestZuvor z;
        QVERIFY(open(z, QString("day so far ") + QTest::currentDataTag()));
        ZQCalMgr& mgr = z.mgr();
        if (counted)
            z.target(130, ZQCalSide::Exercise, "Time");
        ZQDMeal* m = mgr.find_meal(mgr.day_meal_id());
        if (lastUpdate.is_valid())
            m->set_last_update(lastUpdate);
        // When nothing is due the date is invalid, so it is compared only in the rows that expect
        // one.
        const ZQDate next = mgr.next_check_time(*m);
        QCOMPARE(next.is_valid(), due);
        if (due)
            QCOMPARE(seconds(next), seconds(at(2024, 3, 10)));
        // Nothing due is an unset day, not the end of time.
        const ZQDate day = mgr.slot_due_date(*m);
        QCOMPARE(day.is_unset(), !due);
        if (due)
            QCOMPARE(seconds(day), seconds(at(2024, 3, 10)));
    }

    void a_long_past_due_date_is_cleared_data()
    {
        QTest::addColumn<ZQDate>("due");
        QTest::addColumn<bool>("cleared");
        // The limit lies between 181 and 183 days, about half a year; the rows stand on both sides
        // of it.
        QTest::newRow("183 days ago") << days_before(at(2024, 3, 10, 12), 183) << true;
        QTest::newRow("181 days ago") << days_before(at(2024, 3, 10, 12), 181) << false;
        QTest::newRow("ahead") << at(2024, 6, 1) << false;
        // An unset date stays unset and is not turned into the end of time, the value a cleared
        // date gets.
        QTest::newRow("unset") << ZQDate() << false;
    }
    void a_long_past_due_date_is_cleared()
    {
        QFETCH(ZQDate, due);
        QFETCH(bool, cleared);
        CalTestZuvor z;
        QVERIFY(open(z, QString("due ") + QTest::currentDataTag()));
        z.mgr().cal_data().set_pregnant_due(due);
        QCOMPARE(z.mgr().repair(), ZQErrC_ok);
        const ZQDate& after = z.mgr().cal_data().pregnant_due();
        if (cleared)
            QVERIFY(after.is_end_of_time());
        else
            QVERIFY(after == due);
    }

    // Through a save and a reopen: the zuvor's load runs the repair.
    void planned_whole_day_records_are_cleared_at_load()
    {
        const std::string file = path("planned whole day");
        // The ids are kept outside the block because the records themselves go with the first
        // zuvor.
        int daily = -1, lunch = -1;
        {
            CalTestZuvor z;
            QVERIFY(z.open(file));
            ZQCalMgr& mgr = z.mgr();
            ZQDInput* egg = z.input(true, "Egg");
            ZQDMeal* l = z.slot("Lunch", 12 * 3600, ZQDMeal::MealSlot, SlotUse::Check);
            // A planned record of the whole-day slot at the last second of yesterday. The lunch
            // below is planned for 12 March, still ahead.
            daily = z.record(egg, at(2024, 3, 9, 23, 59, 59), 1, mgr.daily_meal_id(), true)->id();
            lunch = z.record(egg, at(2024, 3, 12, 12), 1, l->id(), true)->id();
            z.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(z.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(z.db->close(), ZQErrC_ok);
        }
        // The first zuvor is closed by now, so the file is read anew and the flags below are those
        // the load left.
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(file, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        // Only the whole-day record lost its planned flag; the record itself is still there.
        QVERIFY(!back.cal_mgr().find_record(daily)->is_planned());
        QVERIFY(back.cal_mgr().find_record(lunch)->is_planned());
        QCOMPARE(back.close(), ZQErrC_ok);
    }

    void copied_settings_leave_this_zuvors_own()
    {
        CalTestZuvor from;
        QVERIFY(open(from, "copy from"));
        CalTestZuvor to;
        QVERIFY(open(to, "copy to"));
        // A reference into the source zuvor, good only as long as that zuvor is open.
        ZQCalData& s = from.mgr().cal_data();
        s.set_metric(false);
        s.set_name("Ann");
        s.set_male(false);
        s.set_birth_date(at(1990, 5, 1));
        s.set_pregnant_due(at(2024, 6, 1));
        s.set_activity(4);
        s.tracker().set_record_steps(true);
        s.goal().set_enabled(true);
        s.fast().set_energy(2500);
        s.achievements().add(new ZQDCalAchievement());
        s.achievements().get(0)->set_rank_value(3);
        s.set_set_up(true);
        // The ids 501 and 502 are copied as plain numbers. The ids set further down, for the day
        // slot, the day input and the zero food, are not.
        s.set_daily_meal(501);
        s.set_daily_input(502);
        s.day().set_date(at(2024, 2, 1));
        s.set_home_days(30);
        s.set_main_home(77);
        s.set_target_goals(true);
        s.set_suggest_count(9);
        // Not copied.
        s.set_bmr_method(4);
        s.set_day_meal(601);
        s.set_day_input(602);
        s.set_zero_food(603);
        s.set_day_period(ZQDuration(600));
        s.set_external("/elsewhere");

        ZQCalData& d = to.mgr().cal_data();
        d.set_bmr_method(2);
        d.set_external("/here");
        // The target's own ids are read before the copy, so that they can be compared with what is
        // there afterwards.
        const int dayMeal = d.day_meal(), dayInput = d.day_input(), zeroFood = d.zero_food();
        const int targets = to.mgr().target_count(), meals = to.mgr().meal_count();
        // Taken before the copy: copying settings must leave the zuvor's time of last update as it
        // is.
        const std::int64_t stamp = to.db->last_update();

        QCOMPARE(to.mgr().copy_settings(*from.db), ZQErrC_ok);
        QVERIFY(!d.metric());
        QCOMPARE(d.name(), std::string("Ann"));
        QVERIFY(!d.male());
        QVERIFY(d.birth_date() == at(1990, 5, 1) && d.pregnant_due() == at(2024, 6, 1));
        QCOMPARE(d.activity(), 4);
        QVERIFY(d.tracker() == s.tracker() && d.tracker().record_steps());
        QVERIFY(d.goal() == s.goal() && d.goal().enabled());
        QVERIFY(d.fast() == s.fast());
        QCOMPARE(d.achievements().count(), 1);
        // The achievement has to be another object with the same rank. A shared pointer would lead
        // nowhere once the source is gone.
        QVERIFY(d.achievements().get(0) != s.achievements().get(0));
        QCOMPARE(d.achievements().get(0)->rank_value(), 3);
        QVERIFY(d.is_set_up());
        QCOMPARE(d.daily_meal(), 501);
        QCOMPARE(d.daily_input(), 502);
        QVERIFY(d.day().date() == at(2024, 2, 1));
        QCOMPARE(d.home_days(), 30);
        QCOMPARE(d.main_home(), 77);
        QVERIFY(d.target_goals());
        QCOMPARE(d.suggest_count(), 9);

        QCOMPARE(d.bmr_method(), 2);
        QCOMPARE(d.day_meal(), dayMeal);
        QCOMPARE(d.day_input(), dayInput);
        QCOMPARE(d.zero_food(), zeroFood);
        // The target's own 3600 seconds, not the 600 set in the source.
        QVERIFY(d.day_period() == ZQDuration(3600));
        QCOMPARE(d.external(), std::string("/here"));
        // Slots and targets are not settings, so their counts stay the same.
        QCOMPARE(to.mgr().target_count(), targets);
        QCOMPARE(to.mgr().meal_count(), meals);
        QCOMPARE(to.db->last_update(), stamp);
        // The copies are this zuvor's: the other may go.
        from.db.reset();
        // The source has been released, so s must not be used from here on. Reading the rank once
        // more shows that the copied list stands by itself.
        QCOMPARE(d.achievements().get(0)->rank_value(), 3);
    }
};

QTEST_GUILESS_MAIN(TestCalRepair)
#include "tst_calrepair.moc"
