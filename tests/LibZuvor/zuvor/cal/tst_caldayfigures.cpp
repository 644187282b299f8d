/*
 * Checks the figures worked out for one day of food, exercise and measurement targets: bounds,
 * totals, meal progress, the expected amount and the planned weight change. A test opens its own
 * zuvor through the shared start object, fills it with targets, slots and records, and then asks
 * the manager. update_day_figures leaves its results in the targets, so it has to run before their
 * day and week figures are read. The expected numbers rely on the clock standing at Thursday noon
 * and on weeks that begin on Monday.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/cal/ZQCalCalc.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {
// The week of Monday 4 March 2024; the clock stands on Thursday at noon.
const ZQDate Thursday = at(2024, 3, 7, 12);

bool near(double a, double b, double within = 1e-6) { return std::fabs(a - b) < within; }

// The helpers report failure by null or false because QVERIFY contains a plain return and cannot
// stand in a function with a result. The tests wrap the calls to eat in QVERIFY instead.
struct DayZuvor : CalTestZuvor {
    // A target counting foods with fixed bounds.
    ZQDCalTarget* fixed(int kind, double minimum, double maximum, int period = 0)
    {
        ZQDCalTarget* t = target(kind, ZQCalSide::Food, "Fixed");
        if (!t)
            return nullptr;
        // With calculation off, an update takes the bounds given here instead of working out its
        // own from age, height and weight.
        t->set_calculated(false);
        t->set_units(1);
        t->set_minimum(minimum);
        t->set_maximum(maximum);
        t->set_period(period);
        return t;
    }
    ZQDMeal* meal(int hour) { return slot(std::string(), hour * 3600); }
    // A food of the amount for the target, eaten once at each time in the slot.
    bool eat(ZQDCalTarget* t, double amount, std::initializer_list<ZQDate> times, int mealId = 1)
    {
        // One food serves all the times with quantity 1 each, so three times with an amount of
        // 3000 add up to 9000. An empty list records nothing and still succeeds.
        ZQDInput* food = with_amounts(true, {{t, amount}});
        if (!food)
            return false;
        for (const ZQDate& when : times)
            if (!record(food, when, 1, mealId))
                return false;
        return true;
    }
};
} // namespace

class TestCalDayFigures : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    // Only a test with data rows has a current tag: the row above_the_band with the name change
    // gives change_above_the_band.
    QByteArray tag(const char* name) { return QByteArray(name) + "_" + QTest::currentDataTag(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_caldayfigures"));
        // Decides how many days a balanced week has left. With a Sunday start only Thursday to
        // Saturday would remain, and the 5000 left over would spread over three days instead of
        // four.
        ZQLocale::instance()->set_first_day(1);
    }
    void cleanupTestCase() { m_start.clock.reset(); }
    void init() { m_start.clock->set(Thursday); }
    void cleanup() { ZQError::instance()->clear(); }

    // Without measurements 160 cm and 50 kg stand in, and no change is planned.
    void calculated_bounds_use_the_stand_ins()
    {
        DayZuvor z;
        QVERIFY(open(z, "standins"));
        ZQCalData& data = z.mgr().cal_data();
        data.set_male(false);
        data.set_birth_date(at(1990, 1, 1));
        data.set_activity(2);
        data.set_bmr_method(3);
        ZQDCalTarget* e = z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy");
        e->set_units(1);
        QVERIFY(e->calculated());
        QCOMPARE(z.mgr().planned_weight_change(), 0.0);
        QCOMPARE(z.mgr().update_day_figures(Thursday), ZQErrC_ok);
        const double age = z.mgr().age_at(Thursday);
        // Height is in metres and weight in grams. The sex, activity and method set above are
        // repeated here as literals, so both places must change together. The result is rounded
        // because the target stores its calculated bounds rounded.
        auto expect = [&](double height, double weight, bool lower) {
            const double v = lower ? ZQCalCalc::cal_intake_minimum(0, age, false, 0, 2, height, weight, -1, -1, 0, -1,
                                                                   -1, 0, 3)
                                   : ZQCalCalc::cal_intake_maximum(0, age, false, 0, 2, height, weight, -1, -1, 0, -1,
                                                                   -1, 0, 3);
            return ZQUnits::units_round(v, 1, 3, false);
        };
        QVERIFY(e->minimum() > 0);
        QCOMPARE(e->minimum(), expect(1.6, 50000, true));
        QCOMPARE(e->maximum(), expect(1.6, 50000, false));
        // A measured height takes over.
        ZQDCalTarget* height = z.target(101, ZQFlags<ZQCalSide>(), "Height");
        // The bounds stay as the last update left them, so the measurement shows only after the
        // second update. The last check proves that the height matters at all; without it an
        // ignored measurement could go unnoticed.
        QVERIFY(z.measure(height->id(), 1.8, at(2024, 3, 1)));
        QCOMPARE(z.mgr().update_day_figures(Thursday), ZQErrC_ok);
        QCOMPARE(e->minimum(), expect(1.8, 50000, true));
        QVERIFY(e->minimum() != expect(1.6, 50000, true));
    }

    void planned_weight_change_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("change");
        const double step = 250.0 / 7;
        QTest::newRow("above_the_band") << 80000.0 << 60000.0 << 75000.0 << -step;
        QTest::newRow("below_the_band") << 55000.0 << 60000.0 << 75000.0 << step;
        QTest::newRow("within_the_band") << 70000.0 << 60000.0 << 75000.0 << 0.0;
        // A minimum of -1 means there is none, and half a band plans no change even though 80000
        // lies above the maximum.
        QTest::newRow("band_without_minimum") << 80000.0 << -1.0 << 75000.0 << 0.0;
        // Unmeasured: 50 kg stands in.
        QTest::newRow("unmeasured_below") << 0.0 << 60000.0 << 75000.0 << step;
    }
    void planned_weight_change()
    {
        QFETCH(double, weight);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, change);
        DayZuvor z;
        QVERIFY(open(z, tag("change")));
        ZQDCalTarget* w = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
        w->set_minimum(minimum);
        w->set_maximum(maximum);
        if (weight > 0)
            QVERIFY(z.measure(w->id(), weight, at(2024, 3, 1)));
        QVERIFY(near(z.mgr().planned_weight_change(), change));
    }

    void balanced_week_spreads_what_is_left_data()
    {
        QTest::addColumn<double>("eaten");
        QTest::addColumn<double>("maximum");
        // (14000 - 9000) over Thursday 00:00 to Sunday 23:59:59.
        QTest::newRow("under") << 3000.0 << 5000 / (4 - 1 / 86400.0);
        // Three days of 5000 use 15000 of the week's 7 x 2000 = 14000. Nothing is left to spread,
        // and the maximum becomes the marker -999 instead of a negative amount.
        QTest::newRow("exceeded") << 5000.0 << -999.0;
    }
    void balanced_week_spreads_what_is_left()
    {
        QFETCH(double, eaten);
        QFETCH(double, maximum);
        DayZuvor z;
        QVERIFY(open(z, tag("balanced")));
        ZQDCalTarget* t = z.fixed(0, -1, 2000, ZQDCalTarget::DailyBalancedWeekly);
        QVERIFY(z.eat(t, eaten, {at(2024, 3, 4, 9), at(2024, 3, 5, 9), at(2024, 3, 6, 9)}));
        // Thursday's own records are no part of what was used before it.
        QVERIFY(z.eat(t, 700, {at(2024, 3, 7, 9)}));
        QCOMPARE(z.mgr().update_day_figures(Thursday), ZQErrC_ok);
        QVERIFY2(near(t->day_maximum(), maximum), QByteArray::number(t->day_maximum()));
        // Holds the result against plain numbers, apart from the formula in the data row: 5000
        // over one second less than four days is about 1250.004.
        QVERIFY(near(t->day_maximum(), 1250, 0.01) || t->day_maximum() == -999);
        // A balanced period judges the day on its own; the week counts from Monday.
        QCOMPARE(t->day_total(), 700.0);
        QCOMPARE(t->week_total(), 3 * eaten + 700);
        QCOMPARE(t->day_minimum(), -1.0);
        QCOMPARE(t->period(), int(ZQDCalTarget::DailyBalancedWeekly));
    }

    // The week figures as Weekly; the target's own period comes back without a stamp.
    void daily_target_keeps_its_bounds()
    {
        DayZuvor z;
        QVERIFY(open(z, "daily"));
        ZQDCalTarget* t = z.fixed(5, 1800, 2500);
        QVERIFY(z.eat(t, 1500, {at(2024, 3, 4, 9), at(2024, 3, 7, 9), at(2024, 3, 7, 10)}));
        const ZQDate stamped = t->modify_time();
        // The clock moves on half an hour so that a stamp set by the update would differ from the
        // one kept above. At an unchanged time the two would be equal and the last check would
        // prove nothing.
        m_start.clock->set(at(2024, 3, 7, 12, 30));
        QCOMPARE(z.mgr().update_day_figures(Thursday), ZQErrC_ok);
        QCOMPARE(t->day_minimum(), 1800.0);
        QCOMPARE(t->day_maximum(), 2500.0);
        QCOMPARE(t->day_total(), 3000.0);
        QCOMPARE(t->week_total(), 4500.0);
        QCOMPARE(t->week_minimum(), 7 * 1800.0);
        QCOMPARE(t->week_maximum(), 7 * 2500.0);
        QCOMPARE(t->period(), int(ZQDCalTarget::Daily));
        QVERIFY(t->modify_time() == stamped);
    }

    // Fasting adjusts balanced periods only; a week ahead starts from the daily bounds.
    void fast_day_limits_the_energy()
    {
        DayZuvor z;
        QVERIFY(open(z, "fast"));
        ZQDCalTarget* e = z.fixed(0, 6000, 8000, ZQDCalTarget::DailyBalancedWeekly);
        ZQDCalTarget* daily = z.fixed(0, 6000, 8000);
        ZQCalData& data = z.mgr().cal_data();
        data.fast().set_days({4}); // Thursday
        data.fast().set_energy(2092.9);
        const ZQDate nextThursday = at(2024, 3, 14, 12);
        QCOMPARE(z.mgr().update_day_figures(nextThursday), ZQErrC_ok);
        // The fast day's energy becomes the maximum, and the minimum follows at the same distance
        // as before: 8000 - 6000 = 2000, so 2092.9 - 2000 = 92.9.
        QVERIFY2(near(e->day_minimum(), 92.9), QByteArray::number(e->day_minimum()));
        QVERIFY(near(e->day_maximum(), 2092.9));
        QVERIFY(near(z.mgr().fast().fast_ratio(), 2092.9 / 8000));
        // With false the allowance leaves the fast out and gives the plain 8000, even for the fast
        // day itself.
        QCOMPARE(z.mgr().day_allowance(nextThursday, *e, false).second, 8000.0);
        QCOMPARE(daily->day_maximum(), 8000.0);
        // A full day of that week is raised by the full-day factor.
        const double full = (7 * 8000 - 2092.9) / 6 / 8000;
        QVERIFY(near(z.mgr().fast().full_ratio(), full));
        QVERIFY(near(z.mgr().day_allowance(at(2024, 3, 12, 12), *e, true).second, 8000 * full));
    }

    void meal_progress_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("recordIn"); // the slot's place, -1 none
        QTest::addColumn<double>("progress");
        // A week ends at 23:59:59 and so is one second short of seven days. Both weekly rows come
        // to about 0.4286: three days of four slots make 12 of 28, and without slots the three
        // days count by themselves.
        const double week = 7 - 1 / 86400.0;
        QTest::newRow("second_of_four") << 0 << 4 << 1 << 0.5;
        QTest::newRow("last_of_four") << 0 << 4 << 3 << 1.0;
        QTest::newRow("no_record") << 0 << 4 << -1 << 0.0;
        QTest::newRow("no_slot") << 0 << 0 << -1 << 0.0;
        // Thursday is three days into the week.
        QTest::newRow("weekly") << 100 << 4 << -1 << 12 / (week * 4);
        QTest::newRow("weekly_without_slots") << 100 << 0 << -1 << 3 / week;
    }
    void meal_progress()
    {
        QFETCH(int, period);
        QFETCH(int, slotCount);
        QFETCH(int, recordIn);
        QFETCH(double, progress);
        DayZuvor z;
        QVERIFY(open(z, tag("progress")));
        ZQDCalTarget* t = z.fixed(5, 100, 200, period);
        // Made out of time order: the progress follows the time of day.
        const int hours[4] = {12, 8, 19, 15};
        std::vector<ZQDMeal*> made;
        for (int i = 0; i < slotCount; ++i)
            made.push_back(z.meal(hours[i]));
        std::sort(made.begin(), made.end(), [](ZQDMeal* a, ZQDMeal* b) { return a->time() < b->time(); });
        // A record yesterday in the last slot counts for nothing today.
        if (slotCount > 0)
            QVERIFY(z.eat(t, 10, {at(2024, 3, 6, 20)}, made.back()->id()));
        // The record is made at 09:00 whatever slot it goes into, so the slot decides and not the
        // time of the record. In the 19:00 slot, the last of four, it gives 4 / 4 = 1.
        if (recordIn >= 0)
            QVERIFY(z.eat(t, 10, {at(2024, 3, 7, 9)}, made[size_t(recordIn)]->id()));
        QVERIFY2(near(z.mgr().meal_progress(Thursday, *t), progress),
                 QByteArray::number(z.mgr().meal_progress(Thursday, *t)));
    }

    void expected_so_far_data()
    {
        // The pace is 500 / 0.25 = 2000, and the higher estimate h is about 4559. A maximum of
        // 2500 lies between the two and is itself the expected amount.
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("expected");
        // Progress 0.25 with 500 eaten: g = 2000, h = 2000 x 3^0.75.
        QTest::newRow("with_maximum") << 2500.0 << 2500.0;
        // Without a maximum the answer is the minimum of 1800 that the test sets, although the
        // pace of 2000 is higher.
        QTest::newRow("without_maximum") << -1.0 << 1800.0;
        // Above the pace: the pace itself.
        QTest::newRow("maximum_below_the_pace") << 1900.0 << 2000.0;
    }
    void expected_so_far()
    {
        QFETCH(double, maximum);
        QFETCH(double, expected);
        DayZuvor z;
        QVERIFY(open(z, tag("expected")));
        ZQDCalTarget* t = z.fixed(5, 1800, maximum);
        ZQDMeal* first = z.meal(8);
        for (int hour : {12, 15, 19})
            QVERIFY(z.meal(hour));
        QVERIFY(z.eat(t, 500, {at(2024, 3, 7, 8)}, first->id()));
        QCOMPARE(z.mgr().meal_progress(Thursday, *t), 0.25);
        QVERIFY2(near(z.mgr().expected_so_far(*t, Thursday), expected),
                 QByteArray::number(z.mgr().expected_so_far(*t, Thursday)));
        QCOMPARE(z.mgr().update_day_figures(Thursday), ZQErrC_ok);
        QVERIFY(near(t->day_expected(), expected));
    }

    void average_measurement_data()
    {
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<ZQDateSlot>("slot");
        QTest::addColumn<double>("mean");
        const ZQDateSlot threeDays(at(2024, 3, 1), at(2024, 3, 3, 23, 59, 59), true);
        // 80000, 81000 (a step between) and 82000.
        QTest::newRow("mean_of_the_days") << true << threeDays << 81000.0;
        // A single moment takes the last value measured before it, the 80000 of 1 March, and not
        // the 81000 that the day counts with in the mean above.
        QTest::newRow("zero_length") << true << ZQDateSlot(at(2024, 3, 2, 12)) << 80000.0;
        QTest::newRow("no_target") << false << threeDays << 0.0;
    }
    void average_measurement()
    {
        QFETCH(bool, withTarget);
        QFETCH(ZQDateSlot, slot);
        QFETCH(double, mean);
        DayZuvor z;
        QVERIFY(open(z, tag("average")));
        if (withTarget) {
            ZQDCalTarget* w = z.target(100, ZQFlags<ZQCalSide>(), "Weight");
            QVERIFY(z.measure(w->id(), 80000, at(2024, 3, 1, 7)));
            QVERIFY(z.measure(w->id(), 82000, at(2024, 3, 3, 7)));
        }
        QVERIFY2(near(z.mgr().average_measurement(slot, 100), mean),
                 QByteArray::number(z.mgr().average_measurement(slot, 100)));
    }
};

QTEST_GUILESS_MAIN(TestCalDayFigures)
#include "tst_caldayfigures.moc"
