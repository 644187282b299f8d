// The calorie refresh: 30 targets, 3,000 foods and exercises (one in ten a
// recipe, three levels deep), 2,000 measurements and 12,500, 25,000 or
// 50,000 records over three years. Prints the whole refresh and its parts
// (day figures, day page, reminders) per size, in ms (median of the runs,
// wall-clock and processor time). Record counts given as arguments replace
// the three sizes.
#include "bench/BenchStatus.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Times the calorie manager's refresh and its parts without a window, on generated data of several
// sizes. For each record count main has make_zuvor build a new zuvor, sets its day page to the
// frozen "now" and runs the four timings seven times over the same data. The seed and the clock
// are fixed, so the figures of two builds rest on equal data.
const int Days = 3 * 365;
const ZQDate First(2021, 0, 0, 0, 0, 0, 0, 0);

// Set once in main and reported by bench_clock, so the day being refreshed cannot change during a
// long run.
std::int64_t g_now = 0;
std::int64_t bench_clock() { return g_now; }

ZQDInput* new_input(ZQCalMgr& mgr, bool food, const std::string& name)
{
    ZQDInput* in = nullptr;
    if (error_is_failure(mgr.add_input(in, food)))
        return nullptr;
    in->set_name(name);
    return in;
}

// A recipe of the ingredients, one serving of each.
ZQDInput* recipe(ZQCalMgr& mgr, const std::string& name, const std::vector<ZQDInput*>& parts)
{
    ZQDInput* in = new_input(mgr, true, name);
    if (!in)
        return nullptr;
    for (const ZQDInput* p : parts) {
        // The new link goes to the end of the list, which is why link_at(link_count() - 1) finds
        // it for setting the amount.
        in->add_ingredient(*p);
        if (ZQDInputLink* l = in->link_at(in->link_count() - 1))
            l->set_amount(p->serving_size());
    }
    return in;
}

// Gives null on the first failing step. The order of the random draws is part of the data: a draw
// added or dropped changes everything generated after it.
std::unique_ptr<ZQZuvor> make_zuvor(TestHome& home, int records)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    // The record count is in the file name, so the sizes of one run do not share a file in the
    // common home.
    const std::string path = home.path(QString("calrefresh%1.zqd").arg(records)).toStdString();
    if (error_is_failure(z->create_file(path, false)))
        return nullptr;
    ZQCalMgr& mgr = z->cal_mgr();
    mgr.cal_data().set_set_up(true);
    std::vector<ZQDCalTarget*> targets = bench_cal_targets(mgr);
    if (targets.empty())
        return nullptr;
    std::mt19937 rng(11);
    for (ZQDCalTarget* t : targets) {
        // Targets that are on neither the food nor the exercise side get no limits.
        if (!t->food() && !t->exercise())
            continue;
        t->set_calculated(false);
        // The minimum ends at 199 and the maximum starts at 200, so the two cannot cross.
        t->set_minimum(double(rng() % 200));
        t->set_maximum(double(200 + rng() % 2000));
        t->set_period(rng() % 3 == 0 ? ZQDCalTarget::DailyBalancedWeekly : ZQDCalTarget::Daily);
    }

    std::vector<ZQDInput*> plain, foods, exercises;
    for (int i = 0; i < 2700; ++i) {
        // Every fifth input is an exercise: 540 exercises and 2,160 foods out of 2,700. The 300
        // recipes below bring the inputs to 3,000.
        const bool food = i % 5 != 0;
        ZQDInput* in = new_input(mgr, food, "Input " + std::to_string(i));
        if (!in)
            return nullptr;
        for (ZQDCalTarget* t : targets)
            if (t->applies_to(zq_cal_side(food), std::string()))
                in->set_target_amount(t->id(), double(rng() % 500), mgr, false);
        plain.push_back(in);
        (food ? foods : exercises).push_back(in);
    }
    // Three levels of 100 recipes, each level built on the one before.
    std::vector<ZQDInput*> level = foods;
    // level is a copy, so the first pass draws its three main ingredients from plain foods while
    // foods itself grows.
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<ZQDInput*> made;
        for (int i = 0; i < 100; ++i) {
            std::vector<ZQDInput*> parts;
            for (int k = 0; k < 3; ++k)
                parts.push_back(level[rng() % level.size()]);
            // foods already holds the recipes made so far, so this fourth ingredient can be a
            // recipe too, even one of the same level. A recipe joins foods only after it is built,
            // so it can never contain itself, directly or through another.
            parts.push_back(foods[rng() % foods.size()]);
            ZQDInput* r = recipe(mgr, "Recipe " + std::to_string(depth) + "." + std::to_string(i), parts);
            if (!r)
                return nullptr;
            made.push_back(r);
            foods.push_back(r);
        }
        level = made;
    }

    const int slotTimes[] = {7, 12, 15, 18};
    std::vector<ZQDMeal*> meals;
    for (int h : slotTimes) {
        ZQDMeal* m = nullptr;
        if (error_is_failure(mgr.add_meal(m)))
            return nullptr;
        m->set_name("Slot " + std::to_string(h));
        m->set_measurement_id(ZQDMeal::MealSlot);
        m->set_time(ZQDuration(h * 3600));
        m->set_check(true);
        meals.push_back(m);
    }
    // Kept out of meals, so that a food record never draws the exercise slot.
    ZQDMeal* gym = nullptr;
    if (error_is_failure(mgr.add_meal(gym)))
        return nullptr;
    gym->set_name("Gym");
    gym->set_measurement_id(ZQDMeal::ExerciseSlot);
    gym->set_time(ZQDuration(17 * 3600));

    for (int i = 0; i < records; ++i) {
        ZQDRecord* r = bench_cal_add<ZQDRecord>(*z, "x");
        if (!r)
            return nullptr;
        // One record in six is an exercise, starting with the first: 2,084 of 12,500.
        const bool exercise = i % 6 == 0;
        const ZQDMeal* slot = exercise ? gym : meals[rng() % meals.size()];
        ZQDate when = First;
        // Days 0 to 1,094 are drawn evenly, so a day's number of records varies, unlike a fixed
        // count per day.
        when.add(std::int64_t(rng() % unsigned(Days)), slot->time().total_seconds(), 0);
        r->set_time_slot(ZQDateSlot(when));
        // foods includes the 300 recipes by now, so about one food record in eight (300 of 2,460)
        // makes the refresh work through ingredients.
        const std::vector<ZQDInput*>& from = exercise ? exercises : foods;
        r->set_input_id(from[rng() % from.size()]->id());
        r->set_quantity(1 + rng() % 3);
        r->set_meal_id(slot->id());
    }
    for (int i = 0; i < 2000; ++i) {
        ZQDMeasurement* m = bench_cal_add<ZQDMeasurement>(*z, "v");
        if (!m)
            return nullptr;
        ZQDate when = First;
        when.add(std::int64_t(rng() % unsigned(Days)), 7 * 3600, 0);
        // One of five neighbouring targets, so the target list has to reach at least four past
        // g_benchCalFirstMeasured. The first gets values from 70,000 to 74,999, the others from 10
        // to 109.
        const int t = g_benchCalFirstMeasured + int(rng() % 5);
        m->set_target_id(targets[size_t(t)]->id());
        m->set_value(t == g_benchCalFirstMeasured ? 70000 + double(rng() % 5000) : 10 + double(rng() % 100));
        m->set_time_slot(ZQDateSlot(when));
    }
    return z;
}

} // namespace

int main(int argc, char** argv)
{
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_calrefresh", ".zqd"))
        return 1;
    ZQDate now = First;
    // The last day at 13:00: the slots at 7:00 and 12:00 are past, those at 15:00, 17:00 and 18:00
    // still to come.
    now.add(Days - 1, 13 * 3600, 0);
    g_now = now.to_time_t() * 1000000;
    date_set_clock(bench_clock);

    std::vector<int> sizes = {12500, 25000, 50000};
    if (argc > 1)
        sizes.clear();
    // An argument that is no number counts as 0 and times a zuvor without records.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    for (int records : sizes) {
        std::unique_ptr<ZQZuvor> z = make_zuvor(home, records);
        if (!z)
            return 1;
        ZQCalMgr& mgr = z->cal_mgr();
        mgr.day_page().set_date(now);
        BenchStats refresh, figures, page, reminders;
        size_t notes = 0;
        for (int run = 0; run < 7; ++run) {
            // The full refresh comes first in each round, so the parts timed after it work on
            // figures that are already up to date.
            bench_timed(refresh, [&] { BENCH_OK(mgr.refresh(0)); });
            bench_timed(figures, [&] { BENCH_OK(mgr.update_day_figures(now)); });
            bench_timed(page, [&] { BENCH_OK(mgr.day_page().build(*z)); });
            bench_timed(reminders, [&] {
                // The caller owns the list from reminders(). It is freed inside the lambda, so the
                // time includes releasing it, and the count is copied out for the line printed
                // below.
                std::unique_ptr<ZQPtrArray<ZQNotifyItem>> list(mgr.reminders());
                notes = size_t(list->count());
            });
        }
        std::printf("records %d, targets %d, inputs %d, measurements %d, page groups %d, reminders %zu\n", records,
                    mgr.target_count(), mgr.cal_data().inputs().count(), mgr.cal_data().measurements().count(),
                    mgr.day_page().food().count() + mgr.day_page().exercise().count(), notes);
        refresh.print("refresh");
        figures.print("  day figures");
        page.print("  day page");
        reminders.print("reminders");
    }
    date_set_clock(nullptr);
    return 0;
}
