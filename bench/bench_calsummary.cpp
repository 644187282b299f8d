// The calorie summary tables: 30 targets and 50,000 records over three years,
// the totals and day-count tables filled with daily columns (about 1,100),
// one target's total over one week, and the summary page's whole table with
// daily columns (with the clock at the last day). Prints each figure in ms (median of
// the runs, wall-clock and processor time).
#include "bench/BenchStatus.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibGui/base/ZQTable.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateTable.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQCalSummaryPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Builds one temporary calorie file and times the summary code over it. Inputs hold amounts by
// target id and records name inputs by id, so targets, inputs and records are made in that order,
// before the first reading. One loop of seven runs fills two date tables from the same columns and
// ids and asks for a week's total; a second builds the whole page under a fixed clock. Only
// differences between two readings of the clock here count, as its origin is set by the first
// call.
double wall_now()
{
    static const BenchClock::time_point origin = BenchClock::now();
    return bench_ms_since(origin);
}

} // namespace

int main()
{
    // Declared before the zuvor and so destroyed after it, as the zuvor's file lies in this
    // folder.
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_calsummary", ".zqd"))
        return 1;
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path("calsummary.zqd").toStdString(), false)))
        return 1;
    ZQCalMgr& mgr = z->cal_mgr();
    const ZQDate first(2021, 0, 0, 0, 0, 0, 0, 0);
    const int days = 3 * 365 + 1;

    std::vector<ZQDCalTarget*> targets = bench_cal_targets(mgr);
    if (targets.empty())
        return 1;

    // The fixed seed repeats the same draws at each start, so figures can be compared. A draw
    // added or removed below shifts all the later ones.
    std::mt19937 rng(7);
    std::vector<ZQDInput*> inputs;
    for (int i = 0; i < 300; ++i) {
        ZQDInput* in = nullptr;
        // Inputs 0, 5, 10 and so on are exercise: 60 of the 300.
        const bool food = i % 5 != 0;
        if (error_is_failure(mgr.add_input(in, food)))
            return 1;
        in->set_name("Input " + std::to_string(i));
        for (ZQDCalTarget* t : targets)
            if (t->applies_to(zq_cal_side(food), std::string()))
                in->set_target_amount(t->id(), double(rng() % 500), mgr, false);
        // True for exercise with an even number, that is 0, 10, 20 and so on: 30 inputs.
        in->set_include_bmr(!food && i % 2 == 0);
        BENCH_OK(in->recalculate_totals(mgr, 0));
        inputs.push_back(in);
    }
    for (int i = 0; i < 50000; ++i) {
        ZQDRecord* r = bench_cal_add<ZQDRecord>(*z, "x");
        if (!r)
            return 1;
        ZQDate when = first;
        // Day 0 to 1095 and second 0 to 86399 keep each record inside the columns built below.
        when.add(std::int64_t(rng() % unsigned(days)), int(rng() % 86400), 0);
        r->set_time_slot(ZQDateSlot(when));
        r->set_input_id(inputs[rng() % inputs.size()]->id());
        r->set_quantity(1 + rng() % 3);
        r->set_meal_id(1);
    }
    // A weight, height and body fat now and then, a pulse and steps most days.
    for (int d = 0; d < days; ++d) {
        for (int t = g_benchCalFirstMeasured; t < 30; ++t) {
            // Targets below 28 are measured on days 0, 7, 14 and so on, 157 times each. Targets 28
            // and 29 skip days 0, 3, 6 and so on, which leaves 730 of the 1,096 days.
            if ((t < 28 && d % 7 != 0) || (t >= 28 && d % 3 == 0))
                continue;
            ZQDMeasurement* m = bench_cal_add<ZQDMeasurement>(*z, "v");
            if (!m)
                return 1;
            ZQDate when = first;
            when.add(d, 7 * 3600, 0);
            m->set_target_id(targets[size_t(t)]->id());
            m->set_value(t == 25 ? 70000 + double(rng() % 5000) : 10 + double(rng() % 100));
            m->set_time_slot(ZQDateSlot(when));
        }
    }

    ZQDate last = first;
    // Ends on the last second of the last day, so that the final daily column covers a whole day.
    last.add(days - 1, 86399, 0);
    std::vector<ZQDateSlot> columns;
    for (const auto& s : date_split_range(first, last, DateRangeDays))
        columns.emplace_back(s.first, s.second, false);
    std::vector<int> ids;
    for (const ZQDCalTarget* t : targets)
        ids.push_back(t->id());

    std::vector<double> totalsWall, totalsCpu, countsWall, countsCpu, weekWall, weekCpu;
    double check = 0;
    for (int run = 0; run < 7; ++run) {
        // A new table for each run, set up before the clock is read, so that the figure holds the
        // filling alone.
        ZQDateTable totals;
        totals.setup(columns, ids);
        double w = wall_now(), c = bench_cpu_ms();
        if (error_is_failure(mgr.fill_totals_table(totals, DateRangeDays)))
            return 1;
        totalsWall.push_back(wall_now() - w);
        totalsCpu.push_back(bench_cpu_ms() - c);

        ZQDateTable counts;
        counts.setup(columns, ids);
        w = wall_now();
        c = bench_cpu_ms();
        if (error_is_failure(mgr.fill_day_counts_table(counts)))
            return 1;
        countsWall.push_back(wall_now() - w);
        countsCpu.push_back(bench_cpu_ms() - c);
        // Uses the results and prints their sum at the end; with the same data, a different
        // checksum means different totals.
        check += totals.value(100, 0) + counts.value(100, 0);

        ZQDate from = first;
        // The week moves on by a day each run, days 400 to 406 first and 406 to 412 last, so no
        // two runs ask for the same span.
        from.add(400 + run, 0, 0);
        ZQDate to = from;
        to.add(6, 86399, 0);
        w = wall_now();
        c = bench_cpu_ms();
        check += mgr.target_total(ZQDateSlot(from, to, false), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned,
                                  -1, targets[0]->id());
        weekWall.push_back(wall_now() - w);
        weekCpu.push_back(bench_cpu_ms() - c);
    }
    // The page runs to now: the clock stands at noon of the last day.
    static std::int64_t s_now = 0;
    ZQDate noon = first;
    noon.add(days - 1, 12 * 3600, 0);
    s_now = std::int64_t(noon.to_time_t()) * 1000000;
    // The lambda can read s_now without a capture because the variable is static.
    date_set_clock([] { return s_now; });
    std::vector<double> pageWall, pageCpu;
    int pageColumns = 0;
    for (int run = 0; run < 7; ++run) {
        ZQTable table;
        const double w = wall_now(), c = bench_cpu_ms();
        if (error_is_failure(cal_summary_table(*z, table, DateRangeDays, 0)))
            return 1;
        pageWall.push_back(wall_now() - w);
        pageCpu.push_back(bench_cpu_ms() - c);
        pageColumns = table.column_count();
    }
    date_set_clock(nullptr);
    std::printf("columns %zu, targets %zu, records 50000 (checksum %g)\n", columns.size(), ids.size(), check);
    std::printf("fill_totals_table      %8.2f ms wall %8.2f ms cpu\n", bench_median(totalsWall),
                bench_median(totalsCpu));
    std::printf("fill_day_counts_table  %8.2f ms wall %8.2f ms cpu\n", bench_median(countsWall),
                bench_median(countsCpu));
    // The sum of two medians, which need not come from the same run.
    std::printf("both tables            %8.2f ms wall\n", bench_median(totalsWall) + bench_median(countsWall));
    std::printf("target_total, one week %8.3f ms wall %8.3f ms cpu\n", bench_median(weekWall), bench_median(weekCpu));
    std::printf("cal_summary_table, days %8.2f ms wall %8.2f ms cpu (%d columns)\n", bench_median(pageWall),
                bench_median(pageCpu), pageColumns);
    return 0;
}
