// The main window's edits of a large planner file as the user makes them,
// each step of the main thread timed apart: undo and redo of a small change
// (the history step, then the update step that follows it), the same of a
// change of a sixth of the entries (which reads every object again), Compact of one
// entry, 100 new links between projects, Cut of 100 entries and their Paste,
// each with its update step, and then the update steps that take in the
// plans they bring. The recalculation runs on the database thread and a
// click comes before each action, as in the program. Every figure is the
// worst of the runs; the plans' steps also in the main thread's processor
// time.
//   QT_QPA_PLATFORM=offscreen bench_mainedits [entries] [runs]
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
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The worst of each kind of step over the runs.
struct Worst {
    double action = 0.0;
    double actionCpu = 0.0;
    double update = 0.0;
    double settle = 0.0;
    // The most processor time of the main thread in one of those steps.
    double settleCpu = 0.0;
    double total = 0.0;
    int settleSteps = 0;
    // The steps an action leaves to the event loop (a refresh in slices
    // with the window's update steps held), the last with the update step.
    double later = 0.0;
    int laterSteps = 0;
    // The longest stretch of the action without the event loop running
    // (an action that gives way runs it between its parts).
    double held = 0.0;
};

void print(const char* what, const Worst& w)
{
    std::printf("%-22s action %8.2f ms (processor %7.2f), update %8.2f ms, end to end %8.2f ms; "
                "plans taken in: %d steps, longest %8.2f ms (processor %7.2f); the action's later steps: %d, "
                "longest %8.2f ms; the action's longest hold of the loop %8.2f ms\n",
                what, w.action, w.actionCpu, w.update, w.total, w.settleSteps, w.settle, w.settleCpu, w.laterSteps,
                w.later, w.held);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QApplication qt(argc, argv);
    BenchScreenStart bench_start("bench_mainedits");
    Zuvor zuvor;
    if (!bench_start.ok() || !bench_planner_file_opened(bench_start.home().path("bench.zqd").toStdString(), zuvor, count))
        return 1;

    ZuvorMainQt window(&zuvor, 0);
    if (!bench_main_window_started(qt, zuvor, window))
        return 1;
    if (error_is_failure(window.update_now()))
        return 1;
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    // The update steps every 200 ms until the plans in place are those of
    // the data as it is: nothing asked for, no text waiting to be handed
    // over, no recalculation or whole run of the passes under way. The
    // window's posted updates take each on to its end between the user's
    // actions, so each action starts from a settled window.
    const auto settle = [&](Worst& worst) {
        const auto begun = BenchClock::now();
        do {
            QThread::msleep(200);
            qt.processEvents();
            const double cpu = bench_cpu_ms();
            const auto start = BenchClock::now();
            if (error_is_failure(window.update_now()))
                return false;
            worst.settle = std::max(worst.settle, bench_ms_since(start));
            worst.settleCpu = std::max(worst.settleCpu, bench_cpu_ms() - cpu);
            ++worst.settleSteps;
        } while (!manager.is_settled(zuvor) && bench_ms_since(begun) < 60000.0);
        return true;
    };
    Worst first;
    if (!settle(first))
        return 1;
    const auto click = [&] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
    };
    // The loop's runs inside an action: a timer of no delay ticks at each.
    bool inAction = false;
    BenchClock::time_point lastTick;
    double longestHold = 0.0;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!inAction)
            return;
        longestHold = std::max(longestHold, bench_ms_since(lastTick));
        lastTick = BenchClock::now();
    });
    ticks.start();
    // One timed step: the action, then (when asked) the update step apart.
    const auto timed = [&](Worst& worst, const std::function<int()>& action, bool update) {
        click();
        const double c0 = bench_cpu_ms();
        const auto start = BenchClock::now();
        lastTick = start;
        longestHold = 0.0;
        inAction = true;
        const int status = action();
        inAction = false;
        if (error_is_failure(status))
            return false;
        const double a = bench_ms_since(start);
        worst.held = std::max(worst.held, std::max(longestHold, bench_ms_since(lastTick)));
        worst.action = std::max(worst.action, a);
        worst.actionCpu = std::max(worst.actionCpu, bench_cpu_ms() - c0);
        double u = 0.0;
        if (update) {
            const auto step = BenchClock::now();
            if (error_is_failure(window.update_after_change()))
                return false;
            u = bench_ms_since(step);
            worst.update = std::max(worst.update, u);
        }
        double later = 0.0;
        for (int i = 0; i < 100000 && window.update_holds() > 0; ++i) {
            const auto step = BenchClock::now();
            qt.processEvents();
            const double l = bench_ms_since(step);
            worst.later = std::max(worst.later, l);
            later += l;
            ++worst.laterSteps;
        }
        worst.total = std::max(worst.total, a + u + later);
        // As the window does after the update of a history step: what it
        // replaced goes in slices, an event each.
        window.drop_replaced_later();
        qt.processEvents();
        return settle(worst);
    };

    // The last commit undone, then redone, through the window, each timed.
    const auto undo_then_redo = [&](Worst& back, Worst& forward) {
        return timed(
                   back, [&] { return window.step_history_held(true); }, true) &&
               timed(
                   forward, [&] { return window.step_history_held(false); }, true);
    };

    std::vector<int> ids;
    std::vector<int> projects;
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        const ZuvorEntry* project = zuvor.get_root_entry(i);
        ids.push_back(project->id());
        projects.push_back(project->id());
        for (int c = 0; c < project->child_count(); ++c)
            ids.push_back(project->get_child(c)->id());
    }
    std::printf("entries %d, runs %d\n", static_cast<int>(ids.size()), runs);

    // A small change committed, then its undo and its redo through the window.
    Worst undo, redo;
    for (int r = 0; r < runs; ++r) {
        ZuvorEntry* entry = zuvor.find_entry(ids[1 + static_cast<std::size_t>(r) * 7]);
        if (!entry)
            return 1;
        // What the load and the plans changed goes under a commit of its
        // own: the change undone is the rename alone.
        if (error_is_failure(zuvor.write_session("Plans")))
            return 1;
        entry->set_summary("Renamed " + std::to_string(r));
        if (error_is_failure(zuvor.write_session("Rename")) || error_is_failure(window.update_after_change()) ||
            !settle(first))
            return 1;
        // The places of the base's blocks, taken on a thread after the
        // first commit, are in by the time the user clicks Undo.
        if (!zuvor.wait_history_ready())
            std::printf("the places of the base's blocks were not taken\n");
        if (!undo_then_redo(undo, redo))
            return 1;
    }
    print("undo", undo);
    print("redo", redo);

    // A change of more than an eighth of the entries in one commit: its undo
    // and redo read every object again, giving way while they do.
    Worst undoAll, redoAll;
    for (int r = 0; r < runs; ++r) {
        if (error_is_failure(zuvor.write_session("Plans")))
            return 1;
        const std::size_t many = ids.size() / 6;
        for (std::size_t i = 0; i < many; ++i)
            if (ZuvorEntry* entry = zuvor.find_entry(ids[(i * 5 + static_cast<std::size_t>(r)) % ids.size()]))
                entry->set_summary("Many " + std::to_string(r) + " " + std::to_string(i));
        if (error_is_failure(zuvor.write_session("Rename many")) || error_is_failure(window.update_after_change()) ||
            !settle(first))
            return 1;
        if (!undo_then_redo(undoAll, redoAll))
            return 1;
    }
    print("undo, every object", undoAll);
    print("redo, every object", redoAll);

    // Compact of one finished task each run (its own update step after it).
    Worst compact;
    for (int r = 0; r < runs; ++r) {
        ZuvorEntry* entry = zuvor.find_entry(ids[3 + static_cast<std::size_t>(r) * 11]);
        if (!entry)
            return 1;
        ZQIdList one;
        one.add_id(entry->id());
        window.set_selection(one, ZQDate());
        if (!timed(
                compact, [&] { return window.run_action(window.actionCompact, false); }, true))
            return 1;
    }
    print("Compact, one entry", compact);

    // 100 links between entries of different projects not linked before.
    Worst links;
    for (int r = 0; r < runs; ++r) {
        ZQIdList fresh;
        for (std::size_t i = 5 + static_cast<std::size_t>(r); i < ids.size() && fresh.size() < 100; i += 199)
            fresh.add_id(ids[i]);
        window.set_selection(fresh, ZQDate());
        if (!timed(
                links, [&] { return window.run_action(window.actionLink, false); }, true))
            return 1;
    }
    print("100 new links", links);

    // Cut of 100 tasks (its update step a later step of its own), then
    // their Paste under a project.
    Worst cut, paste;
    for (int r = 0; r < runs; ++r) {
        ZQIdList hundred;
        for (std::size_t i = 9 + static_cast<std::size_t>(r) * 3; i < ids.size() && hundred.size() < 100; i += 197)
            if (zuvor.find_entry(ids[i]) && std::find(projects.begin(), projects.end(), ids[i]) == projects.end())
                hundred.add_id(ids[i]);
        window.set_selection(hundred, ZQDate());
        if (!timed(
                cut, [&] { return window.run_action(window.actionCut, false); }, false))
            return 1;
        ZQIdList target;
        target.add_id(projects[static_cast<std::size_t>(r) * 13 % projects.size()]);
        window.set_selection(target, ZQDate());
        if (!timed(
                paste, [&] { return window.run_action(window.actionPaste, false); }, false))
            return 1;
    }
    print("Cut of 100", cut);
    print("Paste of 100", paste);
    zuvor.stop_background();
    return 0;
}
