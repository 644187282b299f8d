/*
 * Checks the figures the manager derives from stored data: measured values, resting energy,
 * pregnancy stage, totals over a period, sorted lists, record names and a suggested energy range.
 * Tests that need data open a file, add targets, inputs, records and measurements, and then query
 * the manager. An input holds amounts per serving, record_value multiplies them by the count of
 * the record, and target_total adds the results over a date slot with flags for sign and planned
 * records. Energy is kept in kJ, so figures in kcal are converted. Dates are compared by their
 * wall-clock reading and not by the instant.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalCalc.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Kilojoules in a kilocalorie. Amounts are stored in kJ, so expected values given in kcal are
// multiplied by this.
const double Kcal = 4.1858;

// Energy for food and exercise, its food and exercise parts, and Time.
struct RecordZuvor : CalTestZuvor {
    ZQDCalTarget* energy = nullptr;
    ZQDCalTarget* foodEnergy = nullptr;
    ZQDCalTarget* exerciseEnergy = nullptr;
    ZQDCalTarget* time = nullptr;

    // Needs an open file, as the targets are created in it. Until it has returned true the four
    // pointers may be null and must not be used.
    bool build()
    {
        energy = target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        foodEnergy = target_of_kind(145, ZQCalSide::Food, "Energy (Food)");
        exerciseEnergy = target_of_kind(150, ZQCalSide::Exercise, "Energy (Exercise)");
        time = target(130, ZQCalSide::Exercise, "Time");
        return energy && foodEnergy && exerciseEnergy && time;
    }
};

ZQDateSlot day(int y, int m, int d)
{
    // Both ends are inclusive to the second, 00:00:00 to 23:59:59. Month and day count from 1,
    // unlike in the constructor of ZQDate used further down.
    return ZQDateSlot(at(y, m, d), at(y, m, d, 23, 59, 59), true);
}

} // namespace

class TestCalFigures : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const char* name) { return m_start.open(z, name); }

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_calfigures")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Some tests move the clock, so each one starts again at noon of 10 February 2024.
    void init() { m_start.clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    // Food and exercise targets of the same kind are not measurements; the
    // last measurement target of the kind answers.
    void measured_value_takes_the_last_measurement_target()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "measured"));
        ZQDCalTarget* food = z.target(100, ZQCalSide::Food, "Food weight");
        ZQDCalTarget* first = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDCalTarget* last = z.target(100, ZQFlags<ZQCalSide>(), "Weight again");
        // The targets exist but nothing has been measured, which gives 0 and not an error.
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 0.0);
        QVERIFY(z.measure(food->id(), 1, at(2024, 1, 1)));
        QVERIFY(z.measure(first->id(), 70000, at(2024, 1, 1)));
        // The last target of the kind has no measurement yet, so the answer is 0. The 70000 of the
        // earlier target is not used as a substitute.
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 0.0);
        QVERIFY(z.measure(last->id(), 65000, at(2024, 1, 5)));
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 100), 65000.0);
        QCOMPARE(z.mgr().measured_value(at(2024, 2, 1), 101), 0.0);
    }

    void resting_energy_uses_measurements_or_defaults()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "resting"));
        ZQCalData& data = z.mgr().cal_data();
        data.set_male(true);
        data.set_birth_date(at(1989, 2, 10));
        data.set_bmr_method(1);
        data.set_activity(3); // resting energy never uses it
        const ZQDate when = at(2024, 2, 10, 12);
        // The age is taken from the manager, so the expected value uses the same fraction of a
        // year as the code under test.
        const double age = z.mgr().age_at(when);
        // Without measurements the defaults are a height of 1.6 m and a weight of 50000 g. The
        // activity goes in as 0 although 3 is set.
        QCOMPARE(z.mgr().resting_energy(when, 86400),
                 ZQCalCalc::cal_energy_need(true, 1.6, 50000, age, 0, 0, 0, 86400, 1));
        ZQDCalTarget* height = z.target(101, ZQFlags<ZQCalSide>(), "Height");
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDCalTarget* fat = z.target(102, ZQFlags<ZQCalSide>(), "Body Fat");
        QVERIFY(z.measure(height->id(), 1.75, at(2024, 1, 1)));
        QVERIFY(z.measure(weight->id(), 70000, at(2024, 1, 1)));
        QVERIFY(z.measure(fat->id(), 20, at(2024, 1, 1)));
        // Method 4 works from lean mass: 70 kg with 20 % fat leaves 56 kg, so 370 + 21.6 x 56 =
        // 1579.6 kcal a day. Half an hour is 1/48 of that, about 137.7 kJ.
        data.set_bmr_method(4);
        const double e = z.mgr().resting_energy(when, 1800);
        QVERIFY(std::fabs(e - (370 + 21.6 * 70 * 0.8) * 4.1858 * 1800 / 86400) < 1e-9);
        // A weight of 0 falls back to the 50 kg default.
        QVERIFY(z.measure(weight->id(), 0, at(2024, 2, 1)));
        // Only the weight falls back; the height of 1.75 and the fat of 20 are still taken from
        // their measurements.
        QCOMPARE(z.mgr().resting_energy(when, 86400),
                 ZQCalCalc::cal_energy_need(true, 1.75, 50000, age, 20, 0, 0, 86400, 4));
    }

    // The stages change at the due date's own moment, not at midnight.
    void pregnancy_stage_from_the_due_date_data()
    {
        QTest::addColumn<int>("days");    // now minus the due date, whole days
        QTest::addColumn<int>("seconds"); // and seconds on top
        QTest::addColumn<int>("stage");
        // The rows sit on both sides of each boundary. Stage 1 runs from 280 to 189 days before
        // the due date, stage 2 up to 98 days before, stage 3 up to the due moment itself, and
        // stage 4 until just short of 182 days after. Outside that span the stage is 0.
        QTest::newRow("a second before 280 before") << -280 << -1 << 0;
        QTest::newRow("280 before") << -280 << 0 << 1;
        QTest::newRow("189 before") << -189 << 0 << 1;
        QTest::newRow("a second after 189 before") << -189 << 1 << 2;
        QTest::newRow("98 before") << -98 << 0 << 2;
        QTest::newRow("a second after 98 before") << -98 << 1 << 3;
        QTest::newRow("due") << 0 << 0 << 3;
        QTest::newRow("a second after due") << 0 << 1 << 4;
        QTest::newRow("later on the due day") << 0 << 3600 << 4;
        QTest::newRow("a second before 182 after") << 182 << -1 << 4;
        QTest::newRow("182 after") << 182 << 0 << 0;
    }

    void pregnancy_stage_from_the_due_date()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(int, stage);
        CalTestZuvor z;
        QVERIFY(open(z, (QByteArray("pregnancy ") + QTest::currentDataTag()).constData()));
        // No due date has been set yet, which also counts as stage 0.
        QCOMPARE(z.mgr().pregnancy_stage(), 0);
        // Due at 09:30, so that a boundary and midnight never meet.
        const ZQDate due = at(2024, 2, 10, 9, 30);
        // The due date stays fixed and the present moves around it: -280 days and -1 second gives
        // the moment just before stage 1 begins.
        ZQDate now = due;
        now.add(days, seconds, 0);
        m_start.clock->set(now);
        z.mgr().cal_data().set_pregnant_due(due);
        QCOMPARE(z.mgr().pregnancy_stage(), stage);
    }

    void food_energy_falls_back_to_its_own_target()
    {
        RecordZuvor z;
        QVERIFY(open(z, "fallback"));
        QVERIFY(z.build());
        // Three cases for a query of the general energy target: an amount only in the food target,
        // no amount at all, and both. The general target wins when it has an amount, so the third
        // gives 500 and not 800 or 1300.
        ZQDInput* only = z.with_amounts(true, {{z.foodEnergy, 800}});
        ZQDInput* none = z.with_amounts(true, {});
        ZQDInput* both = z.with_amounts(true, {{z.energy, 500}, {z.foodEnergy, 800}});
        ZQDRecord* r1 = z.record(only, at(2024, 2, 9, 8), 2);
        ZQDRecord* r2 = z.record(none, at(2024, 2, 9, 9), 3);
        ZQDRecord* r3 = z.record(both, at(2024, 2, 9, 10));
        QVERIFY(r1 && r2 && r3);
        // The fallback amount is multiplied by the count as well: 800 x 2 = 1600.
        QCOMPARE(z.mgr().record_value(*r1, z.energy->id(), ZQRecordValue::Signed | ZQRecordValue::SubtractResting),
                 1600.0);
        QCOMPARE(z.mgr().record_value(*r2, z.energy->id(), ZQRecordValue::Signed | ZQRecordValue::SubtractResting),
                 0.0);
        QCOMPARE(z.mgr().record_value(*r3, z.energy->id(), ZQRecordValue::Signed | ZQRecordValue::SubtractResting),
                 500.0);
        // An id that names no target gives 0.
        QCOMPARE(z.mgr().record_value(*r1, 9999, ZQRecordValue::Signed | ZQRecordValue::SubtractResting), 0.0);
    }

    void exercise_subtracts_the_resting_energy_of_its_time()
    {
        RecordZuvor z;
        QVERIFY(open(z, "resting subtraction"));
        QVERIFY(z.build());
        z.mgr().cal_data().set_male(true);
        z.mgr().cal_data().set_bmr_method(1);
        // One serving is 300 kcal in 900 seconds. The record has a count of 2, so both double, and
        // resting energy has to be taken for 1800 seconds.
        ZQDInput* run = z.with_amounts(false, {{z.energy, 300 * Kcal}, {z.time, 900}});
        run->set_include_bmr(true);
        ZQDRecord* r = z.record(run, at(2024, 2, 9, 7), 2); // 1800 seconds
        QVERIFY(r);
        const double rest = z.mgr().resting_energy(at(2024, 2, 9, 7), 1800);
        // Makes sure the subtraction is really put to use: were the resting energy 0 or above 600
        // kcal, the next check would test another case.
        QVERIFY(rest > 0 && rest < 600 * Kcal);
        QVERIFY(std::fabs(z.mgr().record_value(*r, z.energy->id(), ZQRecordValue::SubtractResting) -
                          (600 * Kcal - rest)) < 1e-9);
        // Without SubtractResting the record gives its full energy, even though the input asks for
        // resting energy to be considered.
        QCOMPARE(z.mgr().record_value(*r, z.energy->id(), ZQFlags<ZQRecordValue>()), 600 * Kcal);
        // Resting energy at or above the exercise's energy leaves it whole.
        ZQDInput* walk = z.with_amounts(false, {{z.energy, 1}, {z.time, 1800}});
        walk->set_include_bmr(true);
        ZQDRecord* w = z.record(walk, at(2024, 2, 9, 8));
        QCOMPARE(z.mgr().record_value(*w, z.energy->id(), ZQRecordValue::SubtractResting), 1.0);
        // A duration beyond an int of seconds still subtracts, and runs nothing away.
        ZQDInput* endless = z.with_amounts(false, {{z.energy, 1e12}, {z.time, 1e15}});
        endless->set_include_bmr(true);
        ZQDRecord* f = z.record(endless, at(2024, 2, 9, 9));
        const double v = z.mgr().record_value(*f, z.energy->id(), ZQRecordValue::SubtractResting);
        QVERIFY(v > 0 && v < 1e12);
    }

    void signs_and_meal_slots_data()
    {
        QTest::addColumn<bool>("positive");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<int>("meal");
        QTest::addColumn<bool>("exerciseTarget"); // total the Energy (Exercise) target
        QTest::addColumn<double>("expected");
        // The day holds +1000 of food in slot 0 and two exercises of 300, one in slot 2 and one in
        // the whole-day slot. The net is 1000 - 300 - 300 = 400.
        QTest::newRow("net") << true << true << -1 << false << 400.0;
        QTest::newRow("food only") << true << false << -1 << false << 1000.0;
        QTest::newRow("exercise only") << false << true << -1 << false << -600.0;
        QTest::newRow("neither") << false << false << -1 << false << 0.0;
        // With a meal slot given, the sign flags do not matter and the exercise counts as +300.
        // Only the record in slot 2 is taken, not the one in the whole-day slot.
        QTest::newRow("meal ignores the flags") << false << false << 2 << false << 300.0;
        QTest::newRow("meal 0 counts positive") << false << true << 0 << false << 1000.0;
        // -99 stands for all slots but the whole-day ones: 1000 - 300 = 700.
        QTest::newRow("without whole-day slots") << true << true << -99 << false << 700.0;
        // For a target that only exercise feeds, exercise is the positive side, so 300 + 300 = 600
        // appears under Positive alone.
        QTest::newRow("exercise-only target positive") << true << false << -1 << true << 600.0;
    }

    void signs_and_meal_slots()
    {
        QFETCH(bool, positive);
        QFETCH(bool, negative);
        QFETCH(int, meal);
        QFETCH(bool, exerciseTarget);
        QFETCH(double, expected);
        RecordZuvor z;
        QVERIFY(open(z, (QByteArray("signs ") + QTest::currentDataTag()).constData()));
        QVERIFY(z.build());
        ZQDMeal* whole = nullptr;
        QVERIFY(!error_is_failure(z.mgr().add_meal(whole)));
        // The new slot takes over as the daily slot, so a record in it is a whole-day record.
        z.mgr().cal_data().set_daily_meal(whole->id());
        ZQDInput* food = z.with_amounts(true, {{z.energy, 1000}});
        ZQDInput* sport = z.with_amounts(false, {{z.energy, 300}, {z.exerciseEnergy, 300}});
        QVERIFY(z.record(food, at(2024, 2, 9, 8), 1, 0));
        QVERIFY(z.record(sport, at(2024, 2, 9, 18), 1, 2));
        // A count of 0 multiplies the amounts away, so this record must not change any total.
        QVERIFY(z.record(sport, at(2024, 2, 9, 23), 0, 2)); // nothing to count
        QVERIFY(z.record(food, at(2024, 2, 10, 8), 1, 0)); // another day
        const int id = exerciseTarget ? z.exerciseEnergy->id() : z.energy->id();
        // The whole-day slot's record counts unless -99 leaves it out.
        QVERIFY(z.record(sport, at(2024, 2, 9, 23, 59), 1, whole->id()));
        // Planned is set in every row, so the rows differ only in sign flags, slot and target.
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9),
                                      zq_flag_if(positive, ZQCount::Positive) |
                                          zq_flag_if(negative, ZQCount::Negative) | ZQCount::Planned,
                                      meal, id),
                 expected);
    }

    void speed_is_the_mean_of_counted_records()
    {
        RecordZuvor z;
        QVERIFY(open(z, "speed"));
        ZQDCalTarget* speed = z.target(120, ZQCalSide::Food | ZQCalSide::Exercise, "Speed");
        QVERIFY(speed);
        // With no records there is nothing to average; the total has to be 0 and not the result of
        // a division by 0.
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1,
                                      speed->id()),
                 0.0);
        // The 0 is left out of the mean: (10 + 20) / 2 = 15, whereas counting it would give 10.
        const double speeds[] = {10, 0, 20};
        for (double s : speeds) {
            // Amounts belong to the input and not to the record, so each speed needs an input of
            // its own.
            ZQDInput* i = z.input(true);
            i->set_target_amount(speed->id(), s, z.mgr(), false);
            QCOMPARE(i->recalculate_totals(z.mgr(), 0), ZQErrC_ok);
            ZQDRecord* r = z.record(i, at(2024, 2, 9, 8));
            QVERIFY(r);
        }
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1,
                                      speed->id()),
                 15.0);
        QCOMPARE(
            z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, 9999),
            0.0);
    }

    void planned_records_and_wall_clock_days()
    {
        RecordZuvor z;
        QVERIFY(open(z, "planned"));
        QVERIFY(z.build());
        ZQDInput* food = z.with_amounts(true, {{z.energy, 100}});
        QVERIFY(z.record(food, at(2024, 2, 9, 8)));
        // The last argument makes the record a planned one, which enters a total only with the
        // Planned flag: 100 without it, 200 with it.
        QVERIFY(z.record(food, at(2024, 2, 9, 9), 1, 1, true));
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 100.0);
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1,
                                      z.energy->id()),
                 200.0);
        // 23:30 on the 9th in a zone five hours behind UTC with daylight
        // saving is already the 10th as an instant; its reading places it.
        const int zone = date_make_zone_code(-5 * 3600, ZQZoneDst::Dst);
        // This constructor counts month and day from 0, so 1 and 8 mean 9 February.
        const ZQDate late(2024, 1, 8, 23, 30, 0, 0, zone);
        // Confirms the premise: as an instant this moment already belongs to the 10th. Without
        // that the checks below would pass for a comparison by instant too.
        QVERIFY(late.to_time_t() >= at(2024, 2, 10).to_time_t());
        // A count of 5 adds 500, so the 9th gives 100 + 500 = 600 with the planned record left
        // out, and the 10th must stay at 0.
        QVERIFY(z.record(food, late, 5));
        QCOMPARE(z.mgr().target_total(day(2024, 2, 9), ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 600.0);
        QCOMPARE(z.mgr().target_total(day(2024, 2, 10), ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 0.0);
    }

    void wall_clock_readings_across_a_year_end()
    {
        RecordZuvor z;
        QVERIFY(open(z, "year end"));
        QVERIFY(z.build());
        // Each serving is worth 1 and the counts are powers of ten, so the digits of a total tell
        // which records are in it: 11 is the first and second.
        ZQDInput* food = z.with_amounts(true, {{z.energy, 1}});
        const int ahead = date_make_zone_code(5 * 3600, ZQFlags<ZQZoneDst>());
        const int behind = date_make_zone_code(-5 * 3600, ZQZoneDst::Dst);
        // 03:00 on 1 January five hours ahead is still the old year in UTC.
        QVERIFY(z.record(food, ZQDate(2025, 0, 0, 3, 0, 0, 0, ahead), 1));
        // Month 0 and day 0 are 1 January. The record of the next line, with 11 and 30, is on 31
        // December.
        QVERIFY(z.record(food, ZQDate(2025, 0, 0, 23, 30, 0, 0, behind), 10));
        QVERIFY(z.record(food, ZQDate(2024, 11, 30, 23, 30, 0, 0, behind), 100)); // 1 January as an instant
        QVERIFY(z.record(food, at(2025, 1, 3, 1), 1000));
        QCOMPARE(z.mgr().target_total(day(2025, 1, 1), ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 11.0);
        QCOMPARE(z.mgr().target_total(day(2024, 12, 31), ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 100.0);
        // An open end counts everything from the start.
        QCOMPARE(z.mgr().target_total(ZQDateSlot(at(2025, 1, 1), ZQDate(), false),
                                      ZQCount::Positive | ZQCount::Negative, -1, z.energy->id()),
                 1011.0);
    }

    void targets_without_orders_sort_by_id()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "orders"));
        // The file already has targets, so the positions of the three new ones are counted from
        // here.
        const int fresh = z.fresh_targets();
        ZQDCalTarget* a = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "A");
        ZQDCalTarget* b = z.target(1, ZQCalSide::Food, "B");
        ZQDCalTarget* c = z.target(100, ZQFlags<ZQCalSide>(), "C");
        QVERIFY(a && b && c);
        // -1 means no order yet. sorted_targets fills the gap with the id and stores it in the
        // target, as the loop further down checks.
        for (ZQDCalTarget* t : {a, b, c})
            t->set_order(-1);
        ZQPtrArray<ZQDCalTarget> list;
        z.mgr().sorted_targets(list);
        // The defaults come first: their ids are lower.
        QCOMPARE(list.count(), fresh + 3);
        QVERIFY(list.get(fresh) == a && list.get(fresh + 1) == b && list.get(fresh + 2) == c);
        for (ZQDCalTarget* t : {a, b, c})
            QCOMPARE(t->order(), t->id());
        // An explicit order wins over the id.
        a->set_order(c->id() + 10);
        // The list is filled anew on each call; results of an earlier call do not stay in it.
        z.mgr().sorted_targets(list);
        QVERIFY(list.get(fresh) == b && list.get(fresh + 1) == c && list.get(fresh + 2) == a);
        // A deleted target stays in its container but is no longer listed.
        QCOMPARE(z.db->delete_object(b->id(), "Delete Target"), ZQErrC_ok);
        z.mgr().sorted_targets(list);
        QCOMPARE(list.count(), fresh + 2);
        QVERIFY(list.get(fresh) == c && list.get(fresh + 1) == a);
    }

    void meal_slots_by_kind_and_time()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "slots"));
        // Without the two whole-day slots of the defaults; deleted slots are never listed.
        QCOMPARE(z.db->delete_object(z.mgr().daily_meal_id(), ""), ZQErrC_ok);
        QCOMPARE(z.db->delete_object(z.mgr().day_meal_id(), ""), ZQErrC_ok);
        // Returns null when the slot cannot be made; all five are tested together below. The cast
        // on nullptr is needed because both return statements of the lambda have to deduce the
        // same type.
        auto slot = [&](int kind, int hour) {
            ZQDMeal* m = nullptr;
            if (error_is_failure(z.mgr().add_meal(m)))
                return static_cast<ZQDMeal*>(nullptr);
            m->set_measurement_id(kind);
            m->set_time(ZQDuration(hour * 3600));
            return m;
        };
        // Negative ids mark the kind of a slot, -2 for a meal and -3 for exercise, while 4 makes a
        // slot for a measurement. The slots are created out of time order to show that the list is
        // sorted.
        ZQDMeal* dinner = slot(-2, 19);
        ZQDMeal* breakfast = slot(-2, 7);
        ZQDMeal* run = slot(-3, 6);
        ZQDMeal* weigh = slot(4, 5);
        ZQDMeal* whole = slot(-2, 23);
        QVERIFY(dinner && breakfast && run && weigh && whole);
        // This slot has the id of a meal, but naming it as the day slot makes it a whole-day slot,
        // so asking for meals alone leaves it out.
        z.mgr().cal_data().set_day_meal(whole->id());
        ZQPtrArray<ZQDMeal> list;
        z.mgr().meal_slots(list, ZQSlotKinds::Meals);
        QCOMPARE(list.count(), 2);
        QVERIFY(list.get(0) == breakfast && list.get(1) == dinner);
        z.mgr().meal_slots(list, ZQSlotKinds::Meals | ZQSlotKinds::Exercise | ZQSlotKinds::WholeDay |
                                     ZQSlotKinds::Measurement);
        QCOMPARE(list.count(), 5);
        // Sorted by time across the kinds: weighing at 5, the run at 6, breakfast at 7, dinner at
        // 19 and the whole-day slot at 23.
        QVERIFY(list.get(0) == weigh && list.get(1) == run && list.get(4) == whole);
        // WholeDay does not bring in a slot by itself: the whole-day slot is also of the meal
        // kind, and without Meals it stays out. Only the measurement slot is left.
        z.mgr().meal_slots(list, ZQSlotKinds::WholeDay | ZQSlotKinds::Measurement);
        QCOMPARE(list.count(), 1);
        QVERIFY(list.get(0) == weigh);
    }

    void records_and_measurements_in_range()
    {
        RecordZuvor z;
        QVERIFY(open(z, "ranges"));
        QVERIFY(z.build());
        ZQDInput* food = z.with_amounts(true, {{z.energy, 100}});
        // The later record is created first, so the order of creation cannot pass for the order by
        // time.
        ZQDRecord* late = z.record(food, at(2024, 2, 9, 20), 1, 1);
        ZQDRecord* early = z.record(food, at(2024, 2, 9, 8), 1, 2);
        ZQDRecord* next = z.record(food, at(2024, 2, 10, 8), 1, 1);
        const int zone = date_make_zone_code(-5 * 3600, ZQZoneDst::Dst);
        ZQDRecord* away = z.record(food, ZQDate(2024, 1, 8, 23, 30, 0, 0, zone), 1, 1);
        QVERIFY(late && early && next && away);
        ZQPtrArray<ZQDRecord> records;
        // -1 as the slot takes the records of all slots. The record from the other zone counts for
        // the 9th by its reading of 23:30 and comes last.
        z.mgr().records_in_range(records, day(2024, 2, 9), -1);
        QCOMPARE(records.count(), 3);
        QVERIFY(records.get(0) == early && records.get(1) == late && records.get(2) == away);
        z.mgr().records_in_range(records, day(2024, 2, 9), 2);
        QCOMPARE(records.count(), 1);
        // An empty date slot sets no limit, so slot 1 gives three records over two days.
        z.mgr().records_in_range(records, ZQDateSlot(), 1);
        QCOMPARE(records.count(), 3);

        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDMeasurement* m2 = z.measure(weight->id(), 2, at(2024, 2, 9, 9));
        ZQDMeasurement* m1 = z.measure(weight->id(), 1, at(2024, 2, 9, 7));
        QVERIFY(z.measure(weight->id(), 3, at(2024, 2, 10, 9)));
        QVERIFY(z.measure(z.time->id(), 4, at(2024, 2, 9, 9)));
        ZQPtrArray<ZQDMeasurement> measured;
        z.mgr().measurements_in_range(measured, day(2024, 2, 9), weight->id());
        QCOMPARE(measured.count(), 2);
        QVERIFY(measured.get(0) == m1 && measured.get(1) == m2);
        // With -1 as the target the measurement of the Time target joins the two weights of that
        // day, which makes three.
        z.mgr().measurements_in_range(measured, day(2024, 2, 9), -1);
        QCOMPARE(measured.count(), 3);
        // Again three, but of another make-up: without a date limit all the weights count, the one
        // of the 10th included.
        z.mgr().measurements_in_range(measured, ZQDateSlot(), weight->id());
        QCOMPARE(measured.count(), 3);
    }

    void record_name_data()
    {
        QTest::addColumn<bool>("oneOff");     // the record keeps a copy of its own instead of the stored input
        QTest::addColumn<bool>("withServing");
        QTest::addColumn<QString>("serving"); // the stored input's serving name
        QTest::addColumn<int>("minutes");     // past the meal slot's 08:00
        QTest::addColumn<bool>("mealExists");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("timed");
        QTest::newRow("at the slot's time") << false << true << "slice" << 0 << true << "Toast (slice)" << false;
        QTest::newRow("without the serving") << false << false << "slice" << 0 << true << "Toast" << false;
        QTest::newRow("off the slot's time") << false << true << "slice" << 15 << true << "Toast (slice)" << true;
        // With the slot gone there is no set time to compare with, so the 15 minutes do not lead
        // to a time in the name.
        QTest::newRow("slot gone") << false << true << "slice" << 15 << false << "Toast (slice)" << false;
        QTest::newRow("no serving name") << false << true << "" << 0 << true << "Toast" << false;
        QTest::newRow("one-off input") << true << true << "slice" << 0 << true << "Own toast (half)" << false;
    }

    void record_name()
    {
        QFETCH(bool, oneOff);
        QFETCH(bool, withServing);
        QFETCH(QString, serving);
        QFETCH(int, minutes);
        QFETCH(bool, mealExists);
        QFETCH(QString, name);
        QFETCH(bool, timed);
        CalTestZuvor z;
        QVERIFY(open(z, (QByteArray("name ") + QTest::currentDataTag()).constData()));
        ZQDMeal* breakfast = nullptr;
        QVERIFY(!error_is_failure(z.mgr().add_meal(breakfast)));
        breakfast->set_time(ZQDuration(8 * 3600));
        ZQDInput* toast = z.input(true, "Toast");
        toast->set_serving_name(serving.toStdString());
        // 9999 names no slot and stands for one that has been removed.
        ZQDRecord* r = z.record(toast, at(2024, 2, 9, 8, minutes), 1, mealExists ? breakfast->id() : 9999);
        QVERIFY(r);
        if (oneOff) {
            ZQDInput own(*toast);
            // The copy gets another name and serving, so the expected "Own toast (half)" can only
            // come from the record and not from the stored input.
            own.set_name("Own toast");
            own.set_serving_name("half");
            r->set_one_off_input(own);
            // A record with a one-off input no longer refers to a stored one, which the id of -1
            // shows.
            QCOMPARE(r->input_id(), -1);
        }
        // The time is formatted by the date of the record itself, so the expected text follows
        // whatever form that produces.
        const std::string expected = name.toStdString() + (timed ? r->time_slot().format(" %i") : std::string());
        // The format begins with a space, so a length above 1 proves that a time follows it. With
        // an empty time the timed and untimed rows could not be told apart.
        QVERIFY(r->time_slot().format(" %i").size() > 1);
        QCOMPARE(z.mgr().record_name(*r, withServing), expected);
    }

    void suggested_energy_range_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("dailyChange"); // grams a day
        QTest::addColumn<double>("minimum");      // in the units
        QTest::addColumn<double>("maximum");
        // E is 2293.8 kcal (9601.5 kJ): maintaining is E -/+ 250 kcal,
        // 100 g a day is 700 kcal, and a loss takes 500 kcal more below.
        QTest::newRow("maintain, kcal") << 0 << 0.0 << 2044.0 << 2544.0;
        // For a gain the range starts at E + 700 = 2993.8, rounded to 2994, and ends 500 kcal
        // higher at 3494. It is not centred on the new value as it is when maintaining.
        QTest::newRow("gain, kcal") << 0 << 100.0 << 2994.0 << 3494.0;
        // The mirror case: E - 700 = 1593.8 is now the upper end, 1594, and the lower end lies 500
        // kcal below it.
        QTest::newRow("lose, kcal") << 0 << -100.0 << 1094.0 << 1594.0;
        // 250 kcal is 1046.45 kJ, so 9601.5 -/+ 1046.45 gives 8555 and 10648 after rounding to
        // whole kJ.
        QTest::newRow("maintain, kJ") << 1 << 0.0 << 8555.0 << 10648.0;
    }

    void suggested_energy_range()
    {
        QFETCH(int, units);
        QFETCH(double, dailyChange);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        CalTestZuvor z;
        QVERIFY(open(z, (QByteArray("suggested ") + QTest::currentDataTag()).constData()));
        ZQCalData& data = z.mgr().cal_data();
        data.set_male(true);
        data.set_birth_date(at(1989, 1, 1));
        data.set_activity(2);
        data.set_bmr_method(1);
        // Set to the birthday, so the age is a whole 35 and the expected figures do not depend on
        // a fraction of a year.
        m_start.clock->set(at(2024, 1, 1, 12)); // 35 years old
        QCOMPARE(z.mgr().age_at(date_now()), 35.0);
        ZQDCalTarget* weight = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        ZQDCalTarget* height = z.target(101, ZQFlags<ZQCalSide>(), "Height");
        QVERIFY(z.measure(weight->id(), 70000, at(2023, 12, 1)));
        QVERIFY(z.measure(height->id(), 1.75, at(2023, 12, 1)));
        // Without an energy target of kind 0 there is no unit to round in, and the range is 0 to
        // 0. This has to be checked before the target is created in the next line.
        QVERIFY(z.mgr().suggested_energy_range(dailyChange) == std::make_pair(0.0, 0.0));
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        energy->set_units(units);
        const std::pair<double, double> range = z.mgr().suggested_energy_range(dailyChange);
        // The range comes back in kJ for either unit; the unit decides only where the rounding
        // takes place. 2044 kcal is therefore expected as 2044 x 4.1858 kJ.
        const double factor = units == 0 ? Kcal : 1.0;
        QVERIFY2(std::fabs(range.first - minimum * factor) < 1e-6, QByteArray::number(range.first / factor));
        QVERIFY2(std::fabs(range.second - maximum * factor) < 1e-6, QByteArray::number(range.second / factor));
    }

    void suggested_energy_range_without_measurements_uses_the_defaults()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "suggested defaults"));
        z.mgr().cal_data().set_male(false);
        z.mgr().cal_data().set_activity(1);
        z.mgr().cal_data().set_bmr_method(3);
        ZQDCalTarget* energy = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        energy->set_units(1);
        // The expected need uses a height of 1.6 m, a weight of 50000 g and an age of 0, as
        // neither measurements nor a birth date have been given. Unlike resting energy, the
        // suggestion does include the activity, here 1.
        const double e = ZQCalCalc::cal_energy_need(false, 1.6, 50000, 0, 0, 1, 0, 86400, 3);
        const std::pair<double, double> range = z.mgr().suggested_energy_range(0);
        // The unit is kJ, so both ends are rounded to whole kJ after the 250 kcal have been
        // converted.
        QCOMPARE(range.first, std::round(e - 250 * Kcal));
        QCOMPARE(range.second, std::round(e + 250 * Kcal));
    }

    void weight_change_energy_is_7000_kcal_per_kg()
    {
        // The weight is given in grams and the result is in kJ: 1000 g is 7000 x 4.1858 = 29300.6.
        QVERIFY(std::fabs(ZQCalMgr::weight_change_energy(1000) - 7000 * 4.1858) < 1e-9);
        // A loss gives a negative energy: -250 g is -1750 kcal, which is why the expected amount
        // is added here and not subtracted.
        QVERIFY(std::fabs(ZQCalMgr::weight_change_energy(-250) + 1750 * 4.1858) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestCalFigures)
#include "tst_calfigures.moc"
