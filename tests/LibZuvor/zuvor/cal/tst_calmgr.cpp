/*
 * Exercises ZQCalMgr through a zuvor that each test function opens for itself: lookup by id and
 * kind, age, display order, the spread of targets into inputs, measurements, calculated bounds and
 * the BMR method. The functions share one CalTestStart, which initTestCase must start before any
 * zuvor can be opened. Since its clock and the ZQError singleton outlive a single function, init
 * and cleanup put both back around every run. A new zuvor already holds default objects, so counts
 * and positions are taken relative to what was there first.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

class TestCalMgr : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const char* name) { return m_start.open(z, name); }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calmgr")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // QtTest calls this before every test function and every data row, so a test may advance the
    // clock without shifting "now" for the next one.
    void init() { m_start.clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void lookups_answer_only_their_own_class()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "lookups"));
        ZQCalMgr& mgr = z.mgr();
        // Taken before the addition because a new zuvor may already hold meals. The added meal
        // then sits at this index, the last one.
        const int freshMeals = mgr.meal_count();
        ZQDMeal* meal = nullptr;
        QCOMPARE(mgr.add_meal(meal), ZQErrC_ok);
        ZQDCalTarget* target = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        target->set_units(103);
        ZQDInput* bread = z.input(true, "Bread");
        QVERIFY(meal && target && bread);
        QCOMPARE(mgr.meal_count(), freshMeals + 1);
        QCOMPARE(mgr.meal_at(freshMeals), meal);
        QCOMPARE(mgr.find_meal(meal->id()), meal);
        // The meal's id does exist, so null here shows that a lookup checks the class of the
        // object and not just whether the id is known. The 9999 below covers an id that nothing
        // has.
        QVERIFY(!mgr.find_target(meal->id()));
        QVERIFY(!mgr.find_target(9999));
        QVERIFY(!mgr.find_input(target->id()));
        QVERIFY(!mgr.find_record(bread->id()));
        QCOMPARE(mgr.find_input(bread->id()), bread);
        QCOMPARE(mgr.target_units(target->id()), 103);
        // An id that belongs to a meal answers -1, not an error and not the units of some target.
        QCOMPARE(mgr.target_units(meal->id()), -1);
        QCOMPARE(z.db->cal_data().inputs().lookup(bread->id()), bread);
        QCOMPARE(qs(bread->container_tag()), QString("i"));
    }

    void targets_are_found_in_container_order()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "kinds"));
        ZQCalMgr& mgr = z.mgr();
        const int fresh = z.fresh_targets();
        ZQDCalTarget* first = z.target(0, ZQCalSide::Food, "Energy");
        ZQDCalTarget* second = z.target(0, ZQCalSide::Food, "Energy too");
        // The display orders run against the order of creation, 20 for the first and 10 for the
        // second. A search by display order would answer the second, so finding the first proves
        // that container order decides.
        first->set_order(20);
        second->set_order(10);
        QCOMPARE(mgr.target_by_kind(0), first);
        QCOMPARE(mgr.target_id_by_kind(0), first->id());
        QVERIFY(!mgr.target_by_kind(130));
        QCOMPARE(mgr.target_id_by_kind(130), -1);
        QCOMPARE(mgr.target_count(), fresh + 2);
        // With two targets added, the valid indexes end at fresh + 1. Both -1 and fresh + 2 lie
        // just outside and must give null.
        QCOMPARE(mgr.target_at(fresh + 1), second);
        QVERIFY(!mgr.target_at(-1));
        QVERIFY(!mgr.target_at(fresh + 2));
    }

    void age_counts_years_from_the_birth_date_data()
    {
        QTest::addColumn<ZQDate>("birth");
        QTest::addColumn<ZQDate>("when");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // Equal limits demand an exact result. An unset date, END_OF_TIME and a birth after the
        // given day must all give 0, never a negative or huge age.
        QTest::newRow("unset") << ZQDate() << at(2024, 2, 10) << 0.0 << 0.0;
        QTest::newRow("end of time") << ZQDate::END_OF_TIME << at(2024, 2, 10) << 0.0 << 0.0;
        QTest::newRow("birthday") << at(1990, 2, 10) << at(2024, 2, 10) << 34.0 << 34.0;
        // From 10 February 2023 to 9 February 2024 are 364 of 365 days, so the age is about
        // 33.997: the year must not count as full before the birthday.
        QTest::newRow("day before") << at(1990, 2, 10) << at(2024, 2, 9) << 33.99 << 33.999;
        // 34 whole years end on 1 January 2024, and the 182 days to 1 July are just under half a
        // year, about 34.497.
        QTest::newRow("half a year on") << at(1990, 1, 1) << at(2024, 7, 1) << 34.49 << 34.51;
        QTest::newRow("not yet born") << at(2025, 1, 1) << at(2024, 2, 10) << 0.0 << 0.0;
    }
    void age_counts_years_from_the_birth_date()
    {
        QFETCH(ZQDate, birth);
        QFETCH(ZQDate, when);
        QFETCH(double, low);
        QFETCH(double, high);
        CalTestZuvor z;
        QVERIFY(open(z, QTest::currentDataTag()));
        z.db->cal_data().set_birth_date(birth);
        const double age = z.mgr().age_at(when);
        QVERIFY2(age >= low && age <= high, qPrintable(QString::number(age)));
    }

    void moving_targets_swaps_display_places()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "move"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* a = z.target(0, ZQCalSide::Food, "A");
        ZQDCalTarget* b = z.target(20, ZQCalSide::Food, "B");
        ZQDCalTarget* c = z.target(40, ZQCalSide::Food, "C");
        // Behind the default targets, whose orders are their ids.
        const int fresh = mgr.target_count() - 3;
        // Consecutive orders above the defaults make a, b and c the last three displayed, so their
        // neighbours are known.
        a->set_order(100001);
        b->set_order(100002);
        c->set_order(100003);
        ZQPtrArray<ZQDCalTarget> sorted;
        mgr.sorted_targets(sorted);
        ZQDCalTarget* top = sorted.get(0);
        const int topOrder = top->order();
        // Moving the first target up, or the last one down, has no neighbour to swap with. It
        // reports ok and changes no order, and an unknown id is just as harmless.
        QCOMPARE(mgr.move_target(top->id(), true), ZQErrC_ok);
        QCOMPARE(top->order(), topOrder);
        QCOMPARE(mgr.move_target(c->id(), false), ZQErrC_ok);
        QCOMPARE(c->order(), 100003);
        QCOMPARE(mgr.move_target(9999, true), ZQErrC_ok);
        // c (100003) swaps with b, giving c 100002 and b 100003. Moving a (100001) down then swaps
        // it with c, now its neighbour, so the display ends as c, a, b.
        QCOMPARE(mgr.move_target(c->id(), true), ZQErrC_ok);
        QCOMPARE(c->order(), 100002);
        QCOMPARE(b->order(), 100003);
        QCOMPARE(mgr.move_target(a->id(), false), ZQErrC_ok);
        QCOMPARE(a->order(), 100002);
        QCOMPARE(c->order(), 100001);
        // Moving never deleted the zuvor's targets.
        QCOMPARE(mgr.target_count(), fresh + 3);
        QCOMPARE(a->name(), std::string("A"));
    }

    void new_targets_reach_every_applying_input()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "update"));
        ZQCalMgr& mgr = z.mgr();
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food, "Energy");
        // The first argument tells a food (true) from an exercise (false), which decides the
        // targets that apply to the input.
        ZQDInput* bread = z.input(true, "Bread");
        ZQDInput* run = z.input(false, "Run");
        // A new input starts at 0 for what applies to it.
        QCOMPARE(bread->target_amount(energy->id()), 0.0);
        // A food-only target gives an exercise no entry; the default Exercise Energy does.
        QVERIFY(!run->target_entry(energy->id()));
        QVERIFY(run->target_entry(mgr.target_id_by_kind(150)));

        ZQDInput* own = new ZQDInput();
        own->set_name("Own");
        // This record carries its own input and has -1 for both ids. Target updates must therefore
        // reach inputs held by records too, not just the zuvor's stored inputs.
        std::unique_ptr<ZQDBObject> o(new ZQDRecord(at(2024, 2, 10, 8), -1, -1, 1, own));
        // Taken before add_object gets the unique_ptr by reference, as the record is still needed
        // after the call.
        ZQDRecord* eaten = static_cast<ZQDRecord*>(o.get());
        QCOMPARE(z.db->add_object(o, z.db.get(), "x", "", -1, ""), ZQErrC_ok);
        QCOMPARE(mgr.find_record(eaten->id()), eaten);

        // Energy was there before Bread, so Bread began with 0 for it. This target arrives after
        // Bread, which gets an entry holding -1 instead.
        ZQDCalTarget* fibre = nullptr;
        QCOMPARE(mgr.add_target(fibre), ZQErrC_ok);
        QCOMPARE(qs(fibre->container_tag()), QString("q"));
        // A new target counts foods.
        QCOMPARE(bread->target_amount(fibre->id()), -1.0);
        QVERIFY(bread->target_entry(fibre->id()));
        QVERIFY(eaten->one_off_input()->target_entry(fibre->id()));
        QVERIFY(!run->target_entry(fibre->id()));

        fibre->set_food(false);
        fibre->set_exercise(true);
        // Changing the flags has to be followed by this call to bring the entries in line. It
        // removes those that no longer apply, from Bread and the record's own input, as well as
        // adding the one for Run.
        QCOMPARE(mgr.update_input_targets(), ZQErrC_ok);
        QVERIFY(!bread->target_entry(fibre->id()));
        QVERIFY(run->target_entry(fibre->id()));
        QVERIFY(!eaten->one_off_input()->target_entry(fibre->id()));
        QCOMPARE(mgr.target_ids_applying(ZQCalSide::Exercise, std::string()),
                 std::vector<int>({mgr.target_id_by_kind(150), fibre->id()}));
    }

    void measurements_in_force_at_a_date()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "measured"));
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        QCOMPARE(z.mgr().target_measurement_at(at(2024, 2, 1), weight->id()), 0.0);
        // The later measurement is stored first, so the answers below must depend on dates and not
        // on the order of insertion.
        QVERIFY(z.measure(weight->id(), 71000, at(2024, 2, 5)));
        QVERIFY(z.measure(weight->id(), 70000, at(2024, 2, 1)));
        // Belongs to another target id. On 3 February it would be the newest value if the target
        // were not checked.
        QVERIFY(z.measure(weight->id() + 100, 1, at(2024, 2, 3)));
        // Before the first measurement the earliest one applies, not 0; 0 is the answer only when
        // the target has none. A measurement counts from its own moment on, as 5 February shows.
        QCOMPARE(z.mgr().target_measurement_at(at(2024, 1, 1), weight->id()), 70000.0);
        QCOMPARE(z.mgr().target_measurement_at(at(2024, 2, 3), weight->id()), 70000.0);
        QCOMPARE(z.mgr().target_measurement_at(at(2024, 2, 5), weight->id()), 71000.0);
        QCOMPARE(z.mgr().target_measurement_at(at(2024, 3, 1), weight->id()), 71000.0);
    }

    // A calculated target's bounds come from the profile at every refresh
    // and are never stored: working them out again (after a read, the date
    // moving on) leaves nothing to commit, which would end what redo could
    // bring back.
    void calculated_bounds_leave_nothing_to_commit()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "bounds"));
        ZQDCalTarget* food = z.mgr().target_by_kind(145);
        QVERIFY(food && food->calculated());
        // The figures are worked out before the session is written, so that the only later change
        // could come from the second refresh.
        QCOMPARE(z.mgr().update_day_figures(date_now()), int(ZQErrC_ok));
        const double maximum = food->maximum();
        // Must be above 0, or the reset to 0 further down could not show that the refresh restores
        // the bounds.
        QVERIFY(maximum > 0);
        QCOMPARE(z.db->write_session("Before"), int(ZQErrC_ok));
        const std::string label = z.db->undo_label();
        QVERIFY(label != ZQDatabase::PendingOperation);
        m_start.clock->advance_seconds(60);
        // As a target read again from the file has them.
        food->set_calculated_bounds(0, 0);
        QCOMPARE(z.mgr().update_day_figures(date_now()), int(ZQErrC_ok));
        QCOMPARE(food->maximum(), maximum);
        QCOMPARE(z.db->undo_label(), label);
    }

    void the_bmr_method_marks_the_zuvor_only_on_a_change()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "bmr"));
        ZQCalMgr& mgr = z.mgr();
        // The clock is stepped before each call so that a new mark would carry a different time.
        // Without the step, a needless mark could equal the old one and pass unnoticed.
        m_start.clock->advance_seconds(60);
        mgr.set_bmr_method(2);
        QCOMPARE(mgr.bmr_method(), 2);
        const ZQDate marked = z.db->modify_time();
        m_start.clock->advance_seconds(60);
        mgr.set_bmr_method(2);
        QVERIFY(z.db->modify_time() == marked);
        m_start.clock->advance_seconds(60);
        mgr.set_bmr_method(3);
        QVERIFY(!(z.db->modify_time() == marked));
        const ZQIdString names = ZQCalMgr::bmr_method_names();
        QCOMPARE(names.count(), 4);
        QCOMPARE(names.name_at(2), std::string("Mifflin StJeor"));
    }
};

// Runs the tests without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCalMgr)
#include "tst_calmgr.moc"
