// The task list and the planning and summary tabs over a zuvor of 20,000
// entries (2,000 projects of 9 tasks, a quarter finished, due dates over
// June and July 2026, two people, one time type), under a clock pinned at
// Wednesday 10 June 2026, 12:00. Prints, in wall-clock milliseconds with the
// main thread's processor time:
//   show_set of a set of 20,000 lines (20 titled groups of 1,000);
//   the planning tab's update_page over the planning period and over a day,
//   and the plan builder alone on the same range;
//   the summary tab's update_page, and the summary builder alone.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_planningpages [runs] [list: the task list alone, for a profiler]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "AppVEDariruZozod/qt/TaskListQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySet.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Each project is an entry too: 2,000 * (1 + 9) makes 20,000 entries, of which 18,000 are tasks.
constexpr int Projects = 2000;
constexpr int TasksEach = 9;

std::int64_t pinned_clock()
{
    // 2026-06-10 12:00:00 UTC in microseconds.
    return std::int64_t(1781092800) * 1000000;
}

template <class T>
T* add_object(Zuvor& zuvor, ZQDBObject* parent, const char* tag)
{
    std::unique_ptr<ZQDBObject> object(new T);
    // The typed pointer is taken before the call, since add_object may empty the unique_ptr. A
    // caller gets null on failure.
    T* made = static_cast<T*>(object.get());
    if (error_is_failure(zuvor.add_object(object, parent, tag, "", -1, "", -1)))
        return nullptr;
    return made;
}

// Wall-clock and processor milliseconds of each run; the work says whether it succeeded.
struct Runs
{
    // Both lists grow together, and just after a run that succeeded, so they have the same length.
    std::vector<double> wall;
    std::vector<double> cpu;

    bool measure(int runs, const std::function<bool()>& work)
    {
        for (int r = 0; r < runs; ++r) {
            // The processor time is read inside the wall-clock stretch at both ends, so the wall
            // figure includes the small cost of those readings.
            const auto start = BenchClock::now();
            const double cpuStart = bench_cpu_ms();
            if (!work())
                return false;
            cpu.push_back(bench_cpu_ms() - cpuStart);
            wall.push_back(bench_ms_since(start));
        }
        return true;
    }
    void print(const char* what) const
    {
        // Taking the smallest value needs at least one run, which main ensures by raising the run
        // count to 1 or more.
        std::printf("%-40s %7.1f ms median, %7.1f min; processor %7.1f ms median (%d runs)\n", what,
                    bench_median(wall), *std::min_element(wall.begin(), wall.end()), bench_median(cpu),
                    static_cast<int>(wall.size()));
    }
};

int count_rows(QTreeWidget& tree)
{
    int rows = 0;
    // The iterator walks nested items as well as top-level ones, so group titles and the lines
    // under them are both counted.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++rows;
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text or 0 as the run count becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const bool listOnly = argc > 2 && std::string(argv[2]) == "list";
    // Pinned before the zuvor and the pages exist, so everything built below sees the same day
    // whenever the benchmark is run.
    date_set_clock(&pinned_clock);

    ZuvorQtData data(0);
    Zuvor zuvor;
    Resource* ann = add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    Resource* bob = add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    TimeType* work = add_object<TimeType>(zuvor, &zuvor, ZuvorTimeTypeTag);
    if (!ann || !bob || !work)
        return 1;
    ann->set_user_name("Ann");
    bob->set_user_name("Bob");
    work->set_name("Work");
    data.set_user(ann->id());

    std::vector<ZuvorEntry*> tasks;
    // Numbers projects and tasks in one sequence: project p has 10p and its tasks 10p + 1 to 10p +
    // 9. The choices below derive from it, so the data is the same on each run without a random
    // generator.
    int n = 0;
    for (int p = 0; p < Projects; ++p) {
        ZuvorEntry* project = add_object<ZuvorEntry>(zuvor, &zuvor, ZuvorEntryTag);
        if (!project)
            return 1;
        project->set_summary("Project " + std::to_string(p));
        BENCH_OK(project->set_entry_type(ZQKindObject));
        ++n;
        for (int t = 0; t < TasksEach; ++t, ++n) {
            ZuvorEntry* e = add_object<ZuvorEntry>(zuvor, project, ZuvorEntryTag);
            if (!e)
                return 1;
            e->set_summary("Task " + std::to_string(p) + "." + std::to_string(t));
            BENCH_OK(e->set_entry_type(ZQKindTask));
            // A number divisible by 3 goes to Bob, the others to Ann, whose pages are measured
            // below.
            e->set_person((n % 3 ? ann : bob)->id());
            e->get_properties().set_time_type_id(work->id());
            e->duration_pair().orig.set_duration(ZQDuration(3600 * (1 + n % 8)));
            // The month counts from 0, so 5 is June and 6 July. The remainder of 28 keeps the day
            // within either month. Even numbers fall in June and odd ones in July: n = 31 gives
            // July and day value 3.
            e->get_due().set_due(ZQDate(2026, 5 + n % 2, n % 28, 17, 0, 0, 0, 0));
            // Of tasks 1 to 19 this finishes 4, 8, 12 and 16. Being even, finished tasks all have
            // June due dates.
            if (n % 4 == 0)
                e->duration_pair().orig.set_percent(100.0);
            tasks.push_back(e);
        }
    }
    // Runs once after every entry is complete and before the groups below read the tasks' due
    // values; neither pass is part of a timing.
    if (error_is_failure(EntryDepend::run_pass(zuvor)) || error_is_failure(zuvor_entry_recalculate_all(zuvor)))
        return 1;
    ZuvorDisplay display(&zuvor);

    // The task list alone: 20,000 lines in 20 groups of 1,000 (tasks shown again past the 18,000).
    EntrySet big;
    for (int g = 0; g < 20; ++g) {
        EntrySet group;
        group.m_title = "Group " + std::to_string(g);
        group.m_duration = ZQDuration(3600 * g);
        for (int i = 0; i < 1000; ++i) {
            // The remainder wraps past the last task: group 18 starts at 18,000 % 18,000 = 0, so
            // groups 18 and 19 show tasks 0 to 1,999 a second time.
            ZuvorEntry& e = *tasks[static_cast<std::size_t>(g * 1000 + i) % tasks.size()];
            group.m_entry.emplace_back(e, e.get_due().get_due(), i % 5 != 0, e.get_due().get_duration());
        }
        big.m_subSet.push_back(group);
    }
    int lines = 0;
    for (const EntrySet& s : big.m_subSet)
        lines += s.line_count();
    TaskListQt list;
    list.resize(900, 700);
    list.show();
    // Lets the first showing of the window finish before timing starts, so that the first run does
    // not carry it.
    app.processEvents();
    Runs showSet;
    if (!showSet.measure(runs, [&] {
            const bool ok = !error_is_failure(
                list.show_set(zuvor, data, big, ZQDateSlot(), ann->id(), true));
            // Handling the events inside the timed work brings in the layout and painting that Qt
            // puts off until the event loop runs.
            app.processEvents();
            return ok;
        }))
        return 1;
    const int listRows = count_rows(*list.tree());
    // Stops before the other tabs are made, so a profile is not mixed with their work.
    if (listOnly) {
        showSet.print("show_set, 20,000 lines");
        return 0;
    }

    // The planning tab over the period and over the calendar's day.
    ZQCalendarMgrQt calendar;
    ZQDPlanningPageQt planning;
    planning.resize(900, 700);
    planning.show();
    if (error_is_failure(planning.setup(&zuvor, &calendar)))
        return 1;
    app.processEvents();
    ZQDSummaryPage builder;
    auto update_planning = [&] {
        const bool ok = !error_is_failure(planning.update_page(zuvor, display, data));
        app.processEvents();
        return ok;
    };
    Runs planDay, planDayBuilder, planPeriod, planPeriodBuilder;
    int dayRows = 0, periodRows = 0;
    if (!planDay.measure(runs, update_planning))
        return 1;
    dayRows = count_rows(*planning.task_list()->tree());
    // Read after the page has updated, so the builder alone is timed on the same range the page
    // showed.
    const ZQDateSlot day = planning.range();
    if (!planDayBuilder.measure(runs, [&] {
            // A fresh set for each run keeps results from piling up; making and freeing it is part
            // of the time.
            EntrySet set;
            return !error_is_failure(builder.build_day_plan(zuvor, display, ann->id(), day, set));
        }))
        return 1;
    // Switches the page from the day to the period, so the day's rows and range must be read
    // before this.
    planning.dayN_pressed();
    if (!planPeriod.measure(runs, update_planning))
        return 1;
    periodRows = count_rows(*planning.task_list()->tree());
    const ZQDateSlot period = planning.range();
    if (!planPeriodBuilder.measure(runs, [&] {
            EntrySet set;
            return !error_is_failure(builder.build_day_plan(zuvor, display, ann->id(), period, set));
        }))
        return 1;

    // The summary tab.
    SummaryPageQt summary;
    summary.resize(900, 700);
    summary.show();
    if (error_is_failure(summary.setup(&zuvor, &calendar)))
        return 1;
    app.processEvents();
    Runs summaryPage, summaryBuilder;
    if (!summaryPage.measure(runs, [&] {
            const bool ok = !error_is_failure(summary.update_page(zuvor, display, data, calendar.get_calendar()));
            app.processEvents();
            return ok;
        }))
        return 1;
    const int summaryRows = count_rows(*summary.task_list()->tree());
    if (!summaryBuilder.measure(runs, [&] {
            EntrySet set;
            // The score and message are required outputs and are dropped; what counts here is the
            // time to build them.
            double score = 0;
            std::string message;
            return !error_is_failure(builder.build_summary(zuvor, display, ann->id(), calendar.get_calendar(), set,
                                                           score, message, false));
        }))
        return 1;

    std::printf("entries %d; task list %d lines (%d rows); planning rows: day %d, period %d; summary rows %d\n", n,
                lines, listRows, dayRows, periodRows, summaryRows);
    showSet.print("show_set, 20,000 lines");
    planDay.print("planning update_page, one day");
    // The builder was timed in runs of its own, not inside the page's, so the page's time less
    // this one is an estimate of the widget work.
    planDayBuilder.print("  of which the plan builder");
    planPeriod.print("planning update_page, 7-day period");
    planPeriodBuilder.print("  of which the plan builder");
    summaryPage.print("summary update_page");
    summaryBuilder.print("  of which the summary builder");
    return 0;
}
