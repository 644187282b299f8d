/*
 * Checks the step-by-step weight plan that ZQDWeightGoal builds, edits, stores and turns into
 * daily rates. Most tests open a database under a fixed clock, add a Weight target with one
 * measurement through GoalZuvor::build, set a final weight and call build_plan; the step dates and
 * weights are then compared with worked figures. Weights are in grams and rates in grams a day,
 * whatever unit the target shows. The plan depends on the clock, the first day of the week, the
 * measured weight and the goal's own rates, so those have to be in place before build_plan runs.
 * Further tests cover records, copying, saved files and the energy range.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <QtTest/QtTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Wednesday; the week starts on Monday the 11th.
ZQDate now_date() { return at(2024, 3, 13, 12); }
ZQDate week_start() { return at(2024, 3, 11); }

// ZQDate::add changes the date it is called on, so the sum is made on a copy. The first argument
// counts days and the second seconds, as the half-day step in insert_step shows.
ZQDate days_after(const ZQDate& d, int days)
{
    ZQDate out = d;
    out.add(days, 0, 0);
    return out;
}

std::string members_of(const ZQDWeightGoal& g)
{
    const std::string text = record(g, 15);
    const size_t start = text.find('\n') + 1;
    return text.substr(start, text.rfind('}') - start);
}

// Reads the plan through step_count and step_weight, so that a whole plan can be compared in one
// check.
std::vector<double> weights_of(const ZQDWeightGoal& g)
{
    std::vector<double> w;
    for (int i = 0; i < g.step_count(); ++i)
        w.push_back(g.step_weight(i));
    return w;
}

// A zuvor with a Weight measurement target in kilograms and one weight measured.
struct GoalZuvor : CalTestZuvor {
    ZQDCalTarget* weight = nullptr;
    ZQDWeightGoal& goal() { return mgr().cal_data().goal(); }

    // Without a target nothing is measured either: the function returns at once, weight stays null
    // and the measured argument is not used.
    bool build(double measured, bool withTarget = true)
    {
        if (!withTarget)
            return true;
        weight = target(100, ZQFlags<ZQCalSide>(), "Weight");
        if (!weight)
            return false;
        weight->set_units(103);
        // A bound of -1 means that none is set. With no range to take a middle from, build_plan
        // keeps the final weight a test has set, even when its second argument is true.
        weight->set_minimum(-1);
        weight->set_maximum(-1);
        // The measurement is dated before the clock's day, so it is already in the past when the
        // plan starts.
        return measure(weight->id(), measured, at(2024, 3, 1)) != nullptr;
    }
};

} // namespace

class TestWeightGoal : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

    bool open(CalTestZuvor& z, const QByteArray& name) { return m_start.open(z, name); }
    // Adds the name of the current data row, so each row of a table-driven test opens its database
    // under a name of its own.
    QByteArray tag(const char* name) { return QByteArray(name) + " " + QTest::currentDataTag(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.start("tst_weightgoal"));
        // A new plan starts on the first day of the current week. Fixing that day as Monday makes
        // week_start() right whatever the machine's own setting is.
        ZQLocale::instance()->set_first_day(1);
    }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Some tests move the clock, so it is put back before each test function and each data row.
    void init() { m_start.clock->set(now_date()); }
    void cleanup() { ZQError::instance()->clear(); }

    void stored_form_writes_every_scalar()
    {
        ZQDWeightGoal g;
        QCOMPARE(record(g, 15).substr(0, 15), std::string("{ZQDWeightGoal\n"));
        // The default rates are 500 g and 1000 g a week, stored per day: 500 / 7 = 71.4286 and
        // 1000 / 7 = 142.857. The last value, 3, is the reaction time in weeks. Unlike the lists
        // of dates and weights, these values are written even when they are 0 or -1.
        QCOMPARE(members_of(g), std::string("!e!0\n!u!-1\n!t!71.4286\n!m!142.857\n!f!0\n!r!3\n"));
        for (const char* text : {"{ZQDWeightGoal\n}\n", "{WeightGoal\n}\n"}) {
            std::unique_ptr<ZQDWeightGoal> back = read_record<ZQDWeightGoal>(text, 15);
            QVERIFY(back);
            QVERIFY(*back == g);
        }
        GoalZuvor z;
        QVERIFY(open(z, "stored"));
        QVERIFY(z.build(80400));
        g.set_enabled(true);
        g.set_final_weight(80000);
        // From 81000 g to 80000 g at 500 g a week takes 14 days, which gives three steps.
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QCOMPARE(g.step_count(), 3);
        // All dates come first and then all weights, so a date and its weight belong together only
        // by their position in the two lists. The unit 103 was taken over from the Weight target
        // while the plan was built.
        const std::string expected = "!e!1\n!d!" + stored_text(week_start()) + "\n!d!" +
                                     stored_text(days_after(week_start(), 7)) + "\n!d!" +
                                     stored_text(days_after(week_start(), 14)) +
                                     "\n!w!81000\n!w!80500\n!w!80000\n!u!103\n!t!71.4286\n!m!142.857\n!f!80000\n!r!3\n";
        QCOMPARE(members_of(g), expected);
        // The rates are written with six digits, so 71.4286 read back is not exactly 500.0 / 7.
        // The checks below take the weights, a date and the unit.
        std::unique_ptr<ZQDWeightGoal> back = read_record<ZQDWeightGoal>(record(g, 15), 15);
        QVERIFY(back);
        QCOMPARE(weights_of(*back), weights_of(g));
        QVERIFY(back->step_date(2) == g.step_date(2));
        QCOMPARE(back->unit(), 103);
    }

    void create_copies_only_goals()
    {
        ZQDWeightGoal source;
        source.set_final_weight(70000);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDWeightGoal::create(&made, &source), ZQErrC_ok);
        std::unique_ptr<ZQObject> owned(made);
        QVERIFY(dynamic_cast<ZQDWeightGoal*>(made) && *dynamic_cast<ZQDWeightGoal*>(made) == source);
        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        // As the source is no goal, create must raise the cast error and leave none null. The
        // remainder keeps the lowest five digits, which hold the plain error code.
        const int code = zq_caught_code([&] { ZQDWeightGoal::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDWeightGoal failed.") != std::string::npos);
    }

    void new_plan_steps_weekly_to_the_final_weight()
    {
        GoalZuvor z;
        QVERIFY(open(z, "weekly"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QCOMPARE(g.unit(), 103);
        // The plan does not start at the measured 80400 g. A week's change of 500 g is added,
        // giving 80900, and the sum is rounded up to a whole kilogram, 81000.
        std::vector<double> expected{81000};
        for (int k = 1; k <= 11; ++k)
            expected.push_back(81000 - 500.0 * k);
        // 6000 g at 500 g a week is 84 days. Steps 0 to 11 are a week apart and end at 75500 g on
        // day 77; the last step, with the final weight itself, falls on day 84, so there are 13 in
        // all.
        expected.push_back(75000);
        QCOMPARE(weights_of(g), expected);
        for (int i = 0; i < g.step_count() - 1; ++i)
            QVERIFY(g.step_date(i) == days_after(week_start(), 7 * i));
        QVERIFY(g.step_date(12) == days_after(week_start(), 84));
        QVERIFY(!g.is_gaining());
    }

    void a_gaining_plan_starts_again_a_week_behind()
    {
        GoalZuvor z;
        QVERIFY(open(z, "was gaining"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(90000);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QVERIFY(g.is_gaining());
        // The first build still starts at 81000 g, as a losing plan would, because no gaining plan
        // existed when it began.
        QCOMPARE(g.step_weight(0), 81000.0);
        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        // Now the plan being replaced was a gaining one, so the week's 500 g is taken off and the
        // result rounded down: 80400 - 500 = 79900, which becomes 79000. The remaining 4000 g take
        // 8 weeks, hence 9 steps and an end on day 56.
        QCOMPARE(weights_of(g), (std::vector<double>{79000, 78500, 78000, 77500, 77000, 76500, 76000, 75500, 75000}));
        QVERIFY(g.step_date(8) == days_after(week_start(), 56));
        QVERIFY(!g.is_gaining());
    }

    void final_weight_from_the_weight_target_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("final");
        // Stored bounds are grams whatever units the target shows.
        QTest::newRow("kilograms") << 103 << 52000.0 << 67100.0 << 59550.0;
        QTest::newRow("grams") << 100 << 60000.0 << 80000.0 << 70000.0;
        QTest::newRow("pounds") << 104 << 60000.0 << 80000.0 << 70000.0;
        // One missing bound is enough to leave no middle, so the final weight stays at 0 and the
        // plan runs down to that.
        QTest::newRow("no maximum") << 103 << 60000.0 << -1.0 << 0.0;
    }

    void final_weight_from_the_weight_target()
    {
        QFETCH(int, units);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, final);
        GoalZuvor z;
        QVERIFY(open(z, tag("final")));
        QVERIFY(z.build(80400));
        z.weight->set_units(units);
        z.weight->set_minimum(minimum);
        z.weight->set_maximum(maximum);
        ZQDWeightGoal& g = z.goal();
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QCOMPARE(g.final_weight(), final);
        QCOMPARE(g.step_weight(g.step_count() - 1), final);
        // The choice is kept: a later rebuild aims at it again.
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QCOMPARE(g.final_weight(), final);
    }

    // The bounds the refresh works out for a calculated target are grams too:
    // a BMI band of 18.5 to 25 at 1.724 m, in whole kilograms.
    void final_weight_from_calculated_bounds()
    {
        GoalZuvor z;
        QVERIFY(open(z, "calculated"));
        QVERIFY(z.build(80400));
        z.weight->set_calculated(true);
        z.mgr().cal_data().set_birth_date(at(1980, 6, 1));
        ZQDCalTarget* height = z.target(101, ZQFlags<ZQCalSide>(), "Height");
        QVERIFY(height);
        QVERIFY(z.measure(height->id(), 1.724, at(2024, 3, 1)));
        // The target was built with bounds of -1. Since it is marked as calculated, this call
        // fills them in from the height: 18.5 * 1.724 * 1.724 = 54.98 and 25 * 1.724 * 1.724 =
        // 74.30, rounded to 55 kg and 74 kg. The height has to be measured first.
        QCOMPARE(z.mgr().update_day_figures(now_date()), ZQErrC_ok);
        QCOMPARE(z.weight->minimum(), 55000.0);
        QCOMPARE(z.weight->maximum(), 74000.0);
        ZQDWeightGoal& g = z.goal();
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QCOMPARE(g.final_weight(), 64500.0);
        // 81 kg down to 64.5 kg at 500 g a week: about 231 days, weekly steps.
        const double n = std::ceil((81000 - 64500) / g.target_rate());
        QVERIFY(g.step_date(g.step_count() - 1) == days_after(week_start(), int(n)));
        QCOMPARE(g.step_count(), int(n - 1) / 7 + 2);
    }

    // A data file keeps the bounds as they were stored: nothing is converted
    // on loading, and the goal built after loading aims at the same weight.
    void stored_bounds_load_unchanged()
    {
        const std::string path = m_start.path("stored bounds");
        int weightId = -1;
        {
            // The block ends the first database's life before the file is opened again. The id is
            // kept outside because the target pointer is of no use after that.
            GoalZuvor z;
            QVERIFY(z.open(path));
            QVERIFY(z.build(80400));
            z.weight->set_calculated(false);
            z.weight->set_minimum(52000);
            z.weight->set_maximum(67100);
            weightId = z.weight->id();
            z.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(z.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(z.db->close(), ZQErrC_ok);
        }
        // Opened as a plain ZQZuvor on the same path, so the values checked below come from the
        // file and not from objects still in memory.
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        const ZQDCalTarget* weight = back.cal_data().targets().lookup(weightId);
        QVERIFY(weight);
        QCOMPARE(weight->units(), 103);
        QCOMPARE(weight->minimum(), 52000.0);
        QCOMPARE(weight->maximum(), 67100.0);
        ZQDWeightGoal& g = back.cal_mgr().weight_goal_for_edit();
        QCOMPARE(g.build_plan(back, true, -1), ZQErrC_ok);
        QCOMPARE(g.final_weight(), 59550.0);
        QCOMPARE(back.close(), ZQErrC_ok);
    }

    void plan_length_is_bounded_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("weeklySteps");
        // The last weekly step lies before the final day: (365 - 1) / 7 = 52 and (3650 - 1) / 7 =
        // 521 in whole numbers. The start and the final step come on top, which is the + 2 in the
        // check of step_count.
        QTest::newRow("no rate runs a year") << 0.0 << 365 << 52;
        QTest::newRow("a tiny rate stops at ten years") << 1e-9 << 3650 << 521;
    }

    void plan_length_is_bounded()
    {
        QFETCH(double, rate);
        QFETCH(int, days);
        QFETCH(int, weeklySteps);
        GoalZuvor z;
        QVERIFY(open(z, tag("bounded")));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(60000);
        g.set_target_rate(rate);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QCOMPARE(g.step_count(), weeklySteps + 2);
        QVERIFY(g.step_date(g.step_count() - 1) == days_after(week_start(), days));
        QCOMPARE(g.step_weight(g.step_count() - 1), 60000.0);
        // With a rate of 0 the weekly steps all repeat the starting weight, and the whole change
        // to 60000 g falls on the last step.
        if (rate == 0)
            for (int i = 1; i <= weeklySteps; ++i)
                QCOMPARE(g.step_weight(i), g.step_weight(0));
    }

    // Without a weight target nothing supplies a final weight; the start is whole grams.
    void plan_without_weight_target()
    {
        GoalZuvor z;
        QVERIFY(open(z, "no target"));
        QVERIFY(z.build(0, false));
        ZQDWeightGoal& g = z.goal();
        // The rate is chosen so that a week's change is not a whole number: 1000 + 7 * 0.25 =
        // 1001.75 g. With no measured weight the start is that amount alone, rounded up to 1002 g.
        g.set_target_rate(1000.0 / 7 + 0.25);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QCOMPARE(g.unit(), -1);
        QCOMPARE(g.step_weight(0), std::ceil(7 * g.target_rate()));
        QCOMPARE(g.step_weight(g.step_count() - 1), 0.0);
        g.set_enabled(true);
        // Even when switched on, a goal whose final weight is 0 asks for no rate.
        QCOMPARE(g.required_rate(500), 0.0);
    }

    void rebuild_keeps_the_steps_before()
    {
        GoalZuvor z;
        QVERIFY(open(z, "from step"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        g.set_step_weight(2, 79000);
        // Rebuilding from index 2 keeps steps 0 and 1 and also step 2 itself with its edited 79000
        // g, which becomes the new starting point. The other 4000 g take 8 weeks, so the plan ends
        // 56 days after day 14.
        QCOMPARE(g.build_plan(*z.db, false, 2), ZQErrC_ok);
        QCOMPARE(weights_of(g), (std::vector<double>{81000, 80500, 79000, 78500, 78000, 77500, 77000, 76500, 76000,
                                                     75500, 75000}));
        QVERIFY(g.step_date(10) == days_after(week_start(), 14 + 56));

        // Lists of different lengths from a damaged record start afresh.
        const std::string damaged = "{ZQDWeightGoal\n!d!" + stored_text(at(2023, 1, 2)) + "\n!d!" +
                                    stored_text(at(2023, 1, 9)) + "\n!d!" + stored_text(at(2023, 1, 16)) +
                                    "\n!w!90000\n!w!89000\n!f!75000\n}\n";
        // The record has three dates but two weights. step_count follows the dates and gives 3, so
        // it alone does not show that each step has a weight.
        QCOMPARE(zq_read_object_text(damaged, g, 15), ZQErrC_ok);
        QCOMPARE(g.step_count(), 3);
        // The rebuild is asked to start at index 1, yet step 0 is replaced as well: its date of
        // 2023 gives way to the current week and its 90000 g to 81000 g.
        QCOMPARE(g.build_plan(*z.db, false, 1), ZQErrC_ok);
        QVERIFY(g.step_date(0) == week_start());
        QCOMPARE(g.step_weight(0), 81000.0);
        QCOMPARE(g.step_weight(g.step_count() - 1), 75000.0);
    }

    void required_rate_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("rate");
        // The step 21 days ahead is planned at 79,500 g.
        QTest::newRow("2000 g behind") << 81500.0 << true << 2000.0 / 21;
        // The gap of 1000 g would need only 47.6 g a day, so the target rate of 71.4 applies.
        QTest::newRow("raised to the target rate") << 80500.0 << true << 500.0 / 7;
        // The gap of 4000 g would need 190.5 g a day, which is cut to the largest rate, 142.9.
        QTest::newRow("lowered to the largest rate") << 83500.0 << true << 1000.0 / 7;
        // A weight below the planned one gives a negative gap, but the rate does not drop under
        // the target rate until the final weight is reached.
        QTest::newRow("ahead of the plan") << 79000.0 << true << 500.0 / 7;
        QTest::newRow("at the final weight") << 75000.0 << true << 0.0;
        QTest::newRow("below the final weight") << 74000.0 << true << 0.0;
        QTest::newRow("switched off") << 81500.0 << false << 0.0;
    }

    void required_rate()
    {
        QFETCH(double, weight);
        QFETCH(bool, enabled);
        QFETCH(double, rate);
        // The clock stands on the plan's first day here, so that 21 days ahead falls exactly on
        // step 3.
        m_start.clock->set(week_start());
        GoalZuvor z;
        QVERIFY(open(z, tag("rate")));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QCOMPARE(g.step_weight(3), 79500.0);
        // The goal is still switched off at this point, so the rate is 0 in each row.
        QCOMPARE(g.required_rate(weight), 0.0);
        g.set_enabled(enabled);
        QVERIFY(std::fabs(g.required_rate(weight) - rate) < 1e-9);
    }

    void required_rate_needs_a_plan_and_a_final_weight()
    {
        m_start.clock->set(week_start());
        GoalZuvor z;
        QVERIFY(open(z, "rate guards"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_enabled(true);
        g.set_final_weight(75000);
        QCOMPARE(g.required_rate(81500), 0.0); // no plan
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        g.set_final_weight(0);
        QCOMPARE(g.required_rate(81500), 0.0);
        // Beyond the last step the reaction time is the span.
        g.set_final_weight(75000);
        // The plan ends on day 84, long before day 200, so the final weight is what is aimed at:
        // (77000 - 75000) / 21 grams a day.
        m_start.clock->set(days_after(week_start(), 200));
        QVERIFY(std::fabs(g.required_rate(77000) - 2000.0 / 21) < 1e-9);
        // A reaction time from a damaged file runs nothing away.
        g.set_reaction(1e300);
        const double far = g.required_rate(77000);
        QVERIFY(far >= g.target_rate() && far <= g.max_rate());
        // A gaining plan needs a weight below the final one.
        g.set_reaction(3);
        // The final weight is changed before the rebuild, and the rebuild is what makes is_gaining
        // true. From then on the rate ends at 0 above the final weight, not below it.
        g.set_final_weight(90000);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QVERIFY(g.is_gaining());
        QVERIFY(g.required_rate(85000) > 0);
        QCOMPARE(g.required_rate(91000), 0.0);
    }

    void insert_step_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("newDay");      // days after the week start
        QTest::addColumn<double>("newWeight");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<int>("thirdDay");    // of the step now at index 2
        // Shifting puts a copy of the step's weight a week later and moves the later steps on by 7
        // days, so the old step 1 goes from day 7 to day 14 and the last from day 84 to day 91.
        QTest::newRow("shifted") << 0 << true << 7 << 81000.0 << 1 << 14;
        // Without shifting, the new step lies midway between its neighbours: day 3.5 and (81000 +
        // 80500) / 2 = 80750 g. The other dates stay.
        QTest::newRow("halfway") << 0 << false << 3 << 80750.0 << 1 << 7;
        // An index outside the plan is accepted. Below 0 the first step is doubled at the front;
        // past the end the last step is doubled at the back, and nothing else moves even with
        // shift on.
        QTest::newRow("before the first") << -1 << false << 0 << 81000.0 << 0 << 7;
        QTest::newRow("after the last") << 20 << true << 84 << 75000.0 << 13 << 14;
    }

    void insert_step()
    {
        QFETCH(int, index);
        QFETCH(bool, shift);
        QFETCH(int, newDay);
        QFETCH(double, newWeight);
        QFETCH(int, newIndex);
        QFETCH(int, thirdDay);
        GoalZuvor z;
        QVERIFY(open(z, tag("insert")));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        g.set_final_weight(75000);
        // No plan exists yet, so the call builds the 13 steps itself before adding one.
        QCOMPARE(g.insert_step(*z.db, index, shift), ZQErrC_ok); // builds the plan first
        QCOMPARE(g.step_count(), 14);
        ZQDate expected = days_after(week_start(), newDay);
        if (!shift && index == 0)
            expected.add(0, 12 * 3600, 0); // half of seven days
        QVERIFY(g.step_date(newIndex) == expected);
        QCOMPARE(g.step_weight(newIndex), newWeight);
        // The date of the third step is compared only in the two rows that insert at index 0.
        if (index >= 0 && index < 20)
            QVERIFY(g.step_date(2) == days_after(week_start(), thirdDay));
        QVERIFY(g.step_date(13) == days_after(week_start(), shift && index == 0 ? 91 : 84));
    }

    void remove_step_and_resets()
    {
        GoalZuvor z;
        QVERIFY(open(z, "remove"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        // A week's change or less: the start and the final step only.
        g.set_final_weight(80800);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        QCOMPARE(g.step_count(), 2);
        // A plan of two steps is not shortened further: the call reports success and changes
        // nothing.
        QCOMPARE(g.remove_step(*z.db, 0, true), ZQErrC_ok);
        QCOMPARE(g.step_count(), 2);

        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        // With true as the last argument the steps after the removed one move a week earlier, so
        // 80000 g goes from day 14 to day 7 and the end from day 84 to day 77.
        QCOMPARE(g.remove_step(*z.db, 1, true), ZQErrC_ok);
        QCOMPARE(g.step_count(), 12);
        QVERIFY(g.step_date(1) == days_after(week_start(), 7));
        QVERIFY(g.step_date(11) == days_after(week_start(), 77));
        QCOMPARE(g.step_weight(1), 80000.0);
        // The plan now has indexes 0 to 11, so 12 and -1 both lie outside it and are ignored
        // without an error.
        QCOMPARE(g.remove_step(*z.db, 12, true), ZQErrC_ok);
        QCOMPARE(g.remove_step(*z.db, -1, true), ZQErrC_ok);
        QCOMPARE(g.step_count(), 12);
        QCOMPARE(g.remove_step(*z.db, 11, true), ZQErrC_ok); // the last: nothing after it moves
        QCOMPARE(g.step_count(), 11);
        QVERIFY(g.step_date(10) == days_after(week_start(), 70));

        // Reading outside the plan is allowed as well: a date comes back as END_OF_TIME and a
        // weight as 0.
        QVERIFY(g.step_date(-1) == ZQDate::END_OF_TIME);
        QVERIFY(g.step_date(g.step_count()) == ZQDate::END_OF_TIME);
        QCOMPARE(g.step_weight(g.step_count()), 0.0);
        // The change is the previous weight minus this one, 81000 - 80000, so a loss counts as
        // positive. Step 0 has nothing before it and gives 0.
        QCOMPARE(g.step_change(1), 1000.0);
        QCOMPARE(g.step_change(0), 0.0);
        QCOMPARE(g.offset_from_plan(0, 80000), 1000.0);
        // For index 2 the weight is compared with the step before it, 80000 - 79000 = 1000; step 2
        // itself is planned at 79500. Index 0 has no earlier step and is compared with its own
        // weight.
        QCOMPARE(g.offset_from_plan(2, 79000), 1000.0);
        QCOMPARE(g.offset_from_plan(-1, 79000), 0.0);

        // The time of day is dropped when a step date is set.
        g.set_step_date(3, at(2024, 4, 2, 15, 30));
        QVERIFY(g.step_date(3) == at(2024, 4, 2));
        QCOMPARE(g.reset_step_date(*z.db, 3), ZQErrC_ok);
        QVERIFY(g.step_date(3) == days_after(g.step_date(2), 7));
        // Resetting the first step uses today, Wednesday the 13th, and not the start of the week
        // that build_plan takes.
        QCOMPARE(g.reset_step_date(*z.db, 0), ZQErrC_ok);
        QVERIFY(g.step_date(0) == date_start_of_day(now_date()));
        // The first weight is reset to the measured 80400 g as it is, without the extra week's
        // change or the rounding a new plan applies.
        QCOMPARE(g.reset_step_weight(*z.db, 0, false), ZQErrC_ok);
        QCOMPARE(g.step_weight(0), 80400.0);
        // With true the step is set a week's 500 g above the one before it, although the plan as a
        // whole is a losing one.
        QCOMPARE(g.reset_step_weight(*z.db, 3, true), ZQErrC_ok);
        QCOMPARE(g.step_weight(3), g.step_weight(2) + 500);
        const std::vector<double> before = weights_of(g);
        const ZQDate first = g.step_date(0);
        QCOMPARE(g.reset_step_weight(*z.db, -1, true), ZQErrC_ok);
        QCOMPARE(g.reset_step_date(*z.db, -1), ZQErrC_ok);
        QCOMPARE(weights_of(g), before);
        QVERIFY(g.step_date(0) == first);
    }

    void energy_range_follows_the_plan_direction()
    {
        GoalZuvor z;
        QVERIFY(open(z, "energy"));
        QVERIFY(z.build(80400));
        ZQDWeightGoal& g = z.goal();
        // With no Energy target and no plan yet, the range is a pair of zeros.
        QVERIFY(g.energy_range(*z.db, false) == std::make_pair(0.0, 0.0));
        QVERIFY(z.target(0, ZQCalSide::Food | ZQCalSide::Exercise, "Energy"));
        g.set_final_weight(75000);
        QCOMPARE(g.build_plan(*z.db, true, -1), ZQErrC_ok);
        // A losing plan passes its rate on as a negative number. The second argument picks the
        // rate: false takes the target rate, true the largest one.
        QVERIFY(g.energy_range(*z.db, false) == z.mgr().suggested_energy_range(-g.target_rate()));
        g.set_final_weight(90000);
        QCOMPARE(g.build_plan(*z.db, false, -1), ZQErrC_ok);
        QVERIFY(g.energy_range(*z.db, true) == z.mgr().suggested_energy_range(g.max_rate()));
        QVERIFY(g.energy_range(*z.db, true) != g.energy_range(*z.db, false));
    }

    void manager_hands_out_the_holder_s_objects()
    {
        CalTestZuvor z;
        QVERIFY(open(z, "getters"));
        // The addresses are compared, not the values: the manager must return the very objects the
        // data holder keeps, so that a change made through one is seen through the other.
        QVERIFY(&z.mgr().tracker() == &z.mgr().cal_data().tracker());
        QVERIFY(&z.mgr().weight_goal() == &z.mgr().cal_data().goal());
    }
};

QTEST_GUILESS_MAIN(TestWeightGoal)
#include "tst_weightgoal.moc"
