// The main window's action state and its named actions on a large planner
// file: update_actions with 100 entries selected, then each action of the
// binding that opens no dialog, run as a menu runs it but without the
// update step that follows, then again with that step while the
// recalculation runs on the database thread. As in the program, the first
// update step runs once the file is loaded (timed apart), and a click
// comes before each action: the user is interacting, so the steps take
// the changed entries only, and the full path waits for an idle user.
//   QT_QPA_PLATFORM=offscreen bench_mainactions [entries] [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchMainWindow.h"
#include "bench/BenchPlannerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

void print(const char* what, const std::vector<double>& ms, const std::vector<double>& cpu)
{
    std::printf("%-26s %8.2f ms median, %8.2f max; processor %8.2f ms median, %8.2f max\n", what, bench_median(ms),
                *std::max_element(ms.begin(), ms.end()), bench_median(cpu), *std::max_element(cpu.begin(), cpu.end()));
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    QApplication qt(argc, argv);
    BenchScreenStart bench_start("bench_mainactions");
    Zuvor zuvor;
    if (!bench_start.ok() || !bench_planner_file_opened(bench_start.home().path("bench.zqd").toStdString(), zuvor, count))
        return 1;

    // As at the start of the program: the window, the recalculation on the
    // database thread, then the step that follows a load.
    ZuvorMainQt window(&zuvor, 0);
    if (!bench_main_window_started(qt, zuvor, window))
        return 1;
    {
        const double c0 = bench_cpu_ms();
        const auto start = BenchClock::now();
        if (error_is_failure(window.update_now()))
            return 1;
        std::printf("first update after the load %8.2f ms; processor %8.2f ms\n", bench_ms_since(start),
                    bench_cpu_ms() - c0);
    }
    // The steps while the plans are made and taken in, every 200 ms until
    // the recalculation is idle: their number and the longest.
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    // The longest step's processor time too, the most processor time of
    // one step, and how many went over 35 ms of wall.
    const auto settle = [&](const char* what) {
        std::vector<double> steps, cpu;
        const auto begun = BenchClock::now();
        do {
            QThread::msleep(200);
            qt.processEvents();
            const double c0 = bench_cpu_ms();
            const auto start = BenchClock::now();
            if (error_is_failure(window.update_now()))
                return false;
            steps.push_back(bench_ms_since(start));
            cpu.push_back(bench_cpu_ms() - c0);
        } while (!manager.is_settled(zuvor) && bench_ms_since(begun) < 60000.0);
        const std::size_t longest =
            static_cast<std::size_t>(std::max_element(steps.begin(), steps.end()) - steps.begin());
        std::printf("%s taken in after %.1f s; %d steps, median %.2f ms, longest %.2f ms (processor %.2f ms, step %d), "
                    "most processor %.2f ms; %d over 35 ms\n",
                    what, bench_ms_since(begun) / 1000.0, static_cast<int>(steps.size()), bench_median(steps),
                    steps[longest], cpu[longest], static_cast<int>(longest) + 1,
                    *std::max_element(cpu.begin(), cpu.end()),
                    static_cast<int>(std::count_if(steps.begin(), steps.end(), [](double ms) { return ms > 35.0; })));
        return true;
    };
    if (!settle("first plans")) {
        zuvor.stop_background();
        return 1;
    }
    // A press and release in the window, as a click on a menu or a button gives.
    const auto click = [&] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
    };

    // Every 199th entry: tasks of many projects.
    ZQIdList selected;
    std::vector<int> ids;
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        const ZuvorEntry* project = zuvor.get_root_entry(i);
        ids.push_back(project->id());
        for (int c = 0; c < project->child_count(); ++c)
            ids.push_back(project->get_child(c)->id());
    }
    for (std::size_t i = 1; i < ids.size() && selected.size() < 100; i += 199)
        selected.add_id(ids[i]);
    window.set_selection(selected, ZQDate());
    std::printf("entries %d, selected %d\n", static_cast<int>(ids.size()), selected.size());

    std::vector<double> ms, cpu;
    for (int r = 0; r < runs; ++r) {
        const double c0 = bench_cpu_ms();
        const auto start = BenchClock::now();
        window.update_actions();
        ms.push_back(bench_ms_since(start));
        cpu.push_back(bench_cpu_ms() - c0);
    }
    print("update_actions", ms, cpu);
    // The clipboard holding entries lets the engine judge the paste actions too.
    window.clipboard()->copy(selected);
    ms.clear();
    cpu.clear();
    for (int r = 0; r < runs; ++r) {
        const double c0 = bench_cpu_ms();
        const auto start = BenchClock::now();
        window.update_actions();
        ms.push_back(bench_ms_since(start));
        cpu.push_back(bench_cpu_ms() - c0);
    }
    print("update_actions, clipboard", ms, cpu);
    window.clipboard()->clear();

    QAction* const actions[] = {
        window.actionCut,          window.actionCut,          window.actionCopy,        window.actionLink,
        window.actionLink,         window.actionCalNextDay,   window.actionCalPrevDay,  window.actionCalNextWeek,
        window.actionCalPrevWeek,  window.actionCalNextMonth, window.actionCalPrevMonth, window.actionCalNextYear,
        window.actionCalPrevYear,  window.actionCalToday,     window.actionViewTree,    window.actionViewDay,
        window.actionViewJournal,  window.actionViewWeek,     window.actionViewMonth,   window.actionViewSummary,
        window.actionViewPlanning, window.actionViewFocus,    window.actionFirstTask,   window.actionNextTask,
        window.actionPreviousTask, window.actionFirstPlan,    window.actionNextPlan,    window.actionDetails,
        window.actionCollapseTree, window.actionExpandTree,   window.actionPostponeDay, window.actionBaselineHours};
    // Each action on the selection, runs times; false when one fails. The
    // slowest run's wall and processor times are kept.
    double worstWall = 0.0;
    double worstCpu = 0.0;
    auto time_actions = [&](bool update, int runs, const char* suffix) {
        worstWall = 0.0;
        worstCpu = 0.0;
        for (QAction* action : actions) {
            window.set_selection(selected, ZQDate());
            std::vector<double> one, oneCpu;
            for (int r = 0; r < runs; ++r) {
                click();
                const double c0 = bench_cpu_ms();
                const auto start = BenchClock::now();
                if (error_is_failure(window.run_action(action, update))) {
                    std::fprintf(stderr, "%s%s failed\n", action->objectName().toUtf8().constData(), suffix);
                    return false;
                }
                one.push_back(bench_ms_since(start));
                oneCpu.push_back(bench_cpu_ms() - c0);
                qt.processEvents();
            }
            const std::string label = action->objectName().toStdString() + suffix;
            print(label.c_str(), one, oneCpu);
            worstWall = std::max(worstWall, *std::max_element(one.begin(), one.end()));
            worstCpu = std::max(worstCpu, *std::max_element(oneCpu.begin(), oneCpu.end()));
        }
        return true;
    };
    if (!time_actions(false, 5, "")) {
        zuvor.stop_background();
        return 1;
    }
    std::printf("slowest action: %.2f ms (processor %.2f ms)\n", worstWall, worstCpu);

    // As a menu runs them, with the update step after each, while the
    // recalculation runs on the database thread: the main thread's share.
    if (!time_actions(true, 3, " + update")) {
        zuvor.stop_background();
        return 1;
    }
    std::printf("slowest action with the update, recalculation in the background: %.2f ms (processor %.2f ms)\n",
                worstWall, worstCpu);
    // Links between entries not linked before, once the plans of the edits
    // above are in; the plans that the links bring are taken in after.
    if (!settle("plans of the edits")) {
        zuvor.stop_background();
        return 1;
    }
    {
        std::vector<double> one, oneCpu;
        for (int r = 0; r < 3; ++r) {
            ZQIdList fresh;
            for (std::size_t i = 3 + static_cast<std::size_t>(r); i < ids.size() && fresh.size() < 100; i += 199)
                fresh.add_id(ids[i]);
            window.set_selection(fresh, ZQDate());
            click();
            const double c0 = bench_cpu_ms();
            const auto start = BenchClock::now();
            if (error_is_failure(window.run_action(window.actionLink, true))) {
                zuvor.stop_background();
                return 1;
            }
            one.push_back(bench_ms_since(start));
            oneCpu.push_back(bench_cpu_ms() - c0);
            qt.processEvents();
        }
        print("actionLink, new + update", one, oneCpu);
    }
    if (!settle("plans of the links")) {
        zuvor.stop_background();
        return 1;
    }
    // The update step alone, the recalculation still in the background.
    std::vector<double> step, stepCpu;
    for (int r = 0; r < 5; ++r) {
        click();
        const double c0 = bench_cpu_ms();
        const auto start = BenchClock::now();
        if (error_is_failure(window.update_now()))
            return 1;
        step.push_back(bench_ms_since(start));
        stepCpu.push_back(bench_cpu_ms() - c0);
    }
    print("update_now alone", step, stepCpu);
    // Its parts: the zuvor's refresh pass and the window's redraw of the shown tab.
    std::vector<double> pass, passCpu, redraw, redrawCpu;
    for (int r = 0; r < 5; ++r) {
        double c0 = bench_cpu_ms();
        auto start = BenchClock::now();
        if (error_is_failure(zuvor.refresh(0)))
            return 1;
        pass.push_back(bench_ms_since(start));
        passCpu.push_back(bench_cpu_ms() - c0);
        c0 = bench_cpu_ms();
        start = BenchClock::now();
        if (error_is_failure(window.do_update_display()))
            return 1;
        redraw.push_back(bench_ms_since(start));
        redrawCpu.push_back(bench_cpu_ms() - c0);
    }
    print("refresh pass alone", pass, passCpu);
    print("redraw alone", redraw, redrawCpu);
    zuvor.stop_background();
    // Compact of one entry, with the background stopped: the action alone,
    // its two commits and the specs settled over what it changed, on entries
    // of five projects.
    {
        std::vector<double> one, oneCpu;
        for (int r = 0; r < 5 && r * 20 < selected.size(); ++r) {
            ZQIdList entry;
            entry.add(selected.at(r * 20));
            window.set_selection(entry, ZQDate());
            click();
            const double c0 = bench_cpu_ms();
            const auto start = BenchClock::now();
            if (error_is_failure(window.run_action(window.actionCompact, false)))
                return 1;
            one.push_back(bench_ms_since(start));
            oneCpu.push_back(bench_cpu_ms() - c0);
            qt.processEvents();
        }
        print("actionCompact, one entry", one, oneCpu);
    }
    return 0;
}
