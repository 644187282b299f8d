// The weight goal page filling its list: a plan of 260 weekly steps (five
// years) that began a year ago, over a year of daily weighings and three
// meals a day. Prints, in wall-clock milliseconds (and the main thread's
// processor time), the page's display refresh (the fields and the list).
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calgoal [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalQt.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

using namespace ZQTarvel;

namespace {

constexpr int PlanSteps = 260;
constexpr int WeighedDays = 365;
constexpr int MealsPerDay = 3;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_calgoal");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("cal.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQCalMgr& mgr = zuvor.cal_mgr();
    if (bench_cal_targets(mgr).empty())
        return 1;
    const int weightId = mgr.target_id_by_kind(100);
    const int energyId = mgr.target_id_by_kind(0);
    mgr.find_target(weightId)->set_units(103);
    ZQDInput* food = nullptr;
    if (error_is_failure(mgr.add_input(food, true)))
        return 1;
    food->set_name("Meal");
    food->set_target_amount(energyId, 2500, mgr, false);
    const ZQDate today = date_start_of_day(date_now());
    for (int d = 0; d < WeighedDays; ++d) {
        ZQDate day = today - ZQDuration(WeighedDays - d, 0, 0);
        ZQDMeasurement* m = bench_cal_add<ZQDMeasurement>(zuvor, "v");
        if (!m)
            return 1;
        m->set_target_id(weightId);
        m->set_value(95000 - 30.0 * d + (d % 5) * 150);
        m->set_time_slot(ZQDateSlot(day + ZQDuration(0, 7 * 3600, 0)));
        for (int k = 0; k < MealsPerDay; ++k) {
            ZQDRecord* r = bench_cal_add<ZQDRecord>(zuvor, "x");
            if (!r)
                return 1;
            r->set_time_slot(ZQDateSlot(day + ZQDuration(0, (8 + 5 * k) * 3600, 0)));
            r->set_input_id(food->id());
            r->set_quantity(1);
            r->set_meal_id(mgr.day_meal_id());
        }
    }
    // Down to 50 kg in 260 weeks, then moved to have begun 52 weeks ago.
    ZQDWeightGoal& goal = mgr.weight_goal_for_edit();
    goal.set_enabled(true);
    goal.set_final_weight(50000);
    const double start = mgr.measured_value(date_start_of_week(date_now()), 100);
    goal.set_target_rate((start - 50000) / (7 * (PlanSteps - 1)));
    if (error_is_failure(goal.build_plan(zuvor, false, -1)))
        return 1;
    for (int i = 0; i < goal.step_count(); ++i)
        goal.set_step_date(i, goal.step_date(i) - ZQDuration(52 * 7, 0, 0));
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    ZQDWeightGoalQt page;
    page.resize(600, 700);
    page.show();
    if (page.set_zuvor(&zuvor) != ZQErrC_ok)
        return 1;
    BenchStats fill;
    for (int run = 0; run < runs; ++run) {
        int status = ZQErrC_ok;
        bench_timed(fill, [&] { status = page.do_update_display(); });
        if (status != ZQErrC_ok)
            return 1;
    }
    const int rows = page.findChild<QTreeWidget*>("goalList")->topLevelItemCount();
    std::printf("plan of %d steps, %d daily weighings, %d records\n", rows, WeighedDays, WeighedDays * MealsPerDay);
    fill.print("weight goal page refresh");
    return rows > 0 ? 0 : 1;
}
