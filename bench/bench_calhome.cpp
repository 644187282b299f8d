// The calorie home page. Prints, in wall-clock milliseconds (and the main
// thread's processor time):
//   quantity keystroke: one digit typed into a record's quantity on a page
//   over a year of records (ten a day), 20 targets and a chart of 365 days,
//   committed, the day's figures worked out again, the target table, energy
//   graph and chart redrawn;
//   today list fill: 30 slots due today holding 300 records of the day.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calhome [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Days = 365;
const int TargetCount = 20;
const ZQDate First(2025, 0, 0, 0, 0, 0, 0, 0);

std::int64_t g_now = 0;
std::int64_t bench_clock()
{
    return g_now;
}

// Slots at times from 05:00, each confirmed up to yesterday (so each is due
// today once its time has passed), records per slot on every day of the year
// for the first ones, and perToday records today in each.
std::unique_ptr<ZQZuvor> make_zuvor(TestHome& home, const char* name, int slotCount, int perDay, int perToday)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    const std::string path = home.path(QString(name) + ".zqd").toStdString();
    if (error_is_failure(z->create_file(path, false)))
        return nullptr;
    ZQCalMgr& mgr = z->cal_mgr();
    mgr.cal_data().set_set_up(true);
    std::vector<ZQDCalTarget*> targets = bench_cal_targets(mgr);
    if (targets.empty())
        return nullptr;
    std::mt19937 rng(7);
    int kept = 0;
    for (ZQDCalTarget* t : targets) {
        // The first 20 of the table, the rest deleted.
        if (kept++ >= TargetCount) {
            if (error_is_failure(z->delete_object(t->id(), std::string())))
                return nullptr;
            continue;
        }
        t->set_calculated(false);
        if (t->food() || t->exercise()) {
            t->set_minimum(double(rng() % 200));
            t->set_maximum(double(200 + rng() % 2000));
        }
        t->set_show_graph(kept % 5 == 0);
        t->set_show_home(true);
    }
    mgr.update_input_targets();
    std::vector<ZQDInput*> foods;
    for (int i = 0; i < 300; ++i) {
        ZQDInput* in = nullptr;
        if (error_is_failure(mgr.add_input(in, true)))
            return nullptr;
        in->set_name("Food " + std::to_string(i));
        for (int k = 0; k < mgr.target_count(); ++k)
            if (ZQDCalTarget* t = mgr.target_at(k))
                if (t->state() != 'D' && t->applies_to(ZQCalSide::Food, std::string()))
                    in->set_target_amount(t->id(), double(rng() % 500), mgr, false);
        foods.push_back(in);
    }
    ZQDate today = First;
    today.add(Days - 1, 0, 0);
    const ZQDate yesterdayEnd = date_start_of_day(today) + ZQDuration(-1);
    std::vector<ZQDMeal*> meals;
    for (int s = 0; s < slotCount; ++s) {
        ZQDMeal* m = nullptr;
        if (error_is_failure(mgr.add_meal(m)))
            return nullptr;
        m->set_name("Slot " + std::to_string(s));
        m->set_measurement_id(ZQDMeal::MealSlot);
        m->set_time(ZQDuration(5 * 3600 + s * 60));
        m->set_last_update(yesterdayEnd);
        meals.push_back(m);
    }
    auto add_record = [&](const ZQDate& day, const ZQDMeal& meal) {
        ZQDRecord* r = bench_cal_add<ZQDRecord>(*z, "x");
        if (!r)
            return false;
        ZQDate when = day;
        when.add(0, meal.time().total_seconds(), 0);
        r->set_time_slot(ZQDateSlot(when));
        r->set_input_id(foods[rng() % foods.size()]->id());
        r->set_quantity(1 + rng() % 3);
        r->set_meal_id(meal.id());
        return true;
    };
    for (int d = 0; d < Days - 1; ++d) {
        ZQDate day = First;
        day.add(d, 0, 0);
        for (int k = 0; k < perDay; ++k)
            if (!add_record(day, *meals[size_t(k) % meals.size()]))
                return nullptr;
    }
    for (const ZQDMeal* m : meals)
        for (int k = 0; k < perToday; ++k)
            if (!add_record(today, *m))
                return nullptr;
    mgr.set_home_days(Days);
    if (error_is_failure(z->write_session("Bench")))
        return nullptr;
    return z;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_calhome", ".zqd");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQDate now = First;
    now.add(Days - 1, 13 * 3600, 0);
    g_now = now.to_time_t() * 1000000;
    date_set_clock(bench_clock);

    {
        std::unique_ptr<ZQZuvor> z = make_zuvor(home, "calhome_year", 4, 10, 2);
        if (!z || error_is_failure(z->cal_mgr().show_day(now)))
            return 1;
        ZQDCalHomePageQt page;
        page.set_zuvor(z.get());
        page.resize(1600, 1000);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page) || error_is_failure(page.do_update_display()))
            return 1;
        // A record's quantity cell opened for typing, as a click opens it.
        ZQLineEditQt* editor = nullptr;
        for (QTreeWidgetItem* row : page.today_list()->all_items())
            if ((editor = page.edit_quantity(row)))
                break;
        if (!editor)
            return 1;
        std::printf("records %d, targets %d, today rows %d\n", z->cal_mgr().cal_data().records().count(), TargetCount,
                    page.today_list()->topLevelItemCount());
        BenchStats keystroke;
        for (int run = 0; run < runs; ++run) {
            editor->setText("1");
            app.processEvents();
            bench_timed(keystroke, [&] { editor->setText(QString::number(2 + run % 7)); });
            app.processEvents();
        }
        keystroke.print("quantity keystroke");
    }
    {
        std::unique_ptr<ZQZuvor> z = make_zuvor(home, "calhome_today", 30, 0, 10);
        if (!z || error_is_failure(z->cal_mgr().show_day(now)))
            return 1;
        ZQDCalHomePageQt page;
        page.set_zuvor(z.get());
        page.resize(1600, 1000);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page) || error_is_failure(page.do_update_display()))
            return 1;
        std::printf("today rows %d (top level)\n", page.today_list()->topLevelItemCount());
        BenchStats fill;
        for (int run = 0; run < runs; ++run) {
            bench_timed(fill, [&] { BENCH_OK(page.fill_today()); });
            app.processEvents();
        }
        fill.print("today list fill, 30 slots, 300 records");
        // The same with the events that lay the list out and draw it.
        BenchStats shown;
        for (int run = 0; run < runs; ++run)
            bench_timed(shown, [&] {
                BENCH_OK(page.fill_today());
                app.processEvents();
            });
        shown.print("today list fill and its showing");
    }
    date_set_clock(nullptr);
    return 0;
}
