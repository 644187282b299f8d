// The background recalculation cycle over a zuvor of open tasks: the steps
// one by one (serialising the zuvor, reading the copy, the copy's load-time
// step and recalculation with its planning pass, adopting its plans), then
// the real cycle on the zuvor's database thread with the time the main
// thread spends in each of its update steps meanwhile, with edits arriving
// (targets: median under 50 ms, longest under 80 ms).
#include "bench/BenchStatus.h"
#include "bench/BenchOpenTasks.h"
#include "bench/BenchTiming.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "tests/AppVEDariruZozod/zuvor/PlanCompare.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBCompleteText.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/RecalcWorkerGate.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZQTarvel;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Plans start from the clock's moment. The worker's clock stands still from
// the moment it takes a text until it takes the next, so the check can plan
// its copy as of the moment the worker planned; the main thread's clock runs
// on (its re-planning time-outs read it).
std::mutex g_momentsMutex;
std::vector<std::int64_t> g_moments;
thread_local bool t_held = false;
thread_local std::int64_t t_heldMicros = 0;

std::int64_t real_micros()
{
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t bench_clock()
{
    return t_held ? t_heldMicros : real_micros();
}

void hold_worker_clock()
{
    t_heldMicros = real_micros();
    t_held = true;
    std::lock_guard<std::mutex> lock(g_momentsMutex);
    g_moments.push_back(t_heldMicros);
}

std::vector<std::int64_t> moments_since(std::size_t first)
{
    std::lock_guard<std::mutex> lock(g_momentsMutex);
    return std::vector<std::int64_t>(g_moments.begin() + static_cast<std::ptrdiff_t>(std::min(first, g_moments.size())),
                                     g_moments.end());
}

std::size_t moment_count()
{
    std::lock_guard<std::mutex> lock(g_momentsMutex);
    return g_moments.size();
}

// This thread's clock held at a moment for a scope.
struct HeldClock {
    explicit HeldClock(std::int64_t micros)
    {
        t_heldMicros = micros;
        t_held = true;
    }
    ~HeldClock() { t_held = false; }
};

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    // "own": tasks wait only for tasks of their own project; "full": every
    // update runs the entry passes over the whole tree.
    const bool crossProject = !(argc > 2 && std::string(argv[2]) == "own");
    const bool partialRuns = !(argc > 3 && std::string(argv[3]) == "full");
    date_set_clock(&bench_clock);
    recalc_set_worker_gate(&hold_worker_clock);
    TestHome home;
    Zuvor zuvor;
    zuvor.get_recalculate_mgr().entry_passes().set_partial(partialRuns);
    // The first update plans; later ones only pass their checks.
    if (!bench_prepare_open_tasks(zuvor, home, count, "bench_recalcmgr", crossProject))
        return 1;
    std::printf("%d entries, dependencies %s\n", count, crossProject ? "across projects" : "inside projects");

    // Updates with nothing to plan: what every tick of the database manager costs.
    {
        std::vector<double> took;
        for (int i = 0; i < 15; ++i) {
            const auto t = Clock::now();
            if (error_is_failure(zuvor.refresh(0)))
                return 1;
            took.push_back(seconds_since(t));
        }
        std::sort(took.begin(), took.end());
        std::printf("  an update with nothing to plan: median %.1f ms, longest %.1f ms (%zu updates)\n",
                    took[took.size() / 2] * 1000, took.back() * 1000, took.size());
    }

    // The entry passes' run over the whole tree (after a load, the minute's,
    // after a change of the tree's shape or plans taken in): at once, then in
    // slices as the main window's updates run it, each update timed.
    ZuvorEntryPasses& passes = zuvor.get_recalculate_mgr().entry_passes();
    {
        std::vector<double> atOnce;
        for (int i = 0; i < 5; ++i) {
            const auto t = Clock::now();
            if (error_is_failure(passes.run_full(zuvor, true)))
                return 1;
            atOnce.push_back(seconds_since(t));
        }
        passes.set_sliced_updates(true);
        double longest = 0;
        int steps = 0;
        int runs = 0;
        for (int run = 0; run < 5; ++run) {
            passes.forget();
            do {
                const auto t = Clock::now();
                if (error_is_failure(zuvor.refresh(0)))
                    return 1;
                longest = std::max(longest, seconds_since(t));
                ++steps;
            } while (passes.whole_under_way());
            ++runs;
        }
        passes.set_sliced_updates(false);
        std::sort(atOnce.begin(), atOnce.end());
        std::printf("  the entry passes over the whole tree: at once median %.1f ms, longest %.1f ms; in slices %.1f "
                    "updates a run, the longest update %.1f ms (%d runs)\n",
                    atOnce[atOnce.size() / 2] * 1000, atOnce.back() * 1000, static_cast<double>(steps) / runs,
                    longest * 1000, runs);
    }

    // The steps one by one, on this thread; serialising as the update does
    // it, the median of several runs.
    // One writer, then the writers the update takes.
    std::string text;
    const auto serialise_with = [&zuvor, &text](int writers, double& median) {
        std::vector<double> took;
        for (int i = 0; i < 9; ++i) {
            // Into the storage of the last text, as the update writes into
            // what the worker handed back.
            const auto t = Clock::now();
            if (error_is_failure(zuvor.write_complete(text, writers)))
                return false;
            took.push_back(seconds_since(t));
        }
        std::sort(took.begin(), took.end());
        median = took[took.size() / 2];
        return true;
    };
    double serialiseOne = 0;
    double serialise = 0;
    if (!serialise_with(1, serialiseOne) || !serialise_with(0, serialise))
        return 1;
    auto t0 = Clock::now();
    std::unique_ptr<Zuvor> copy(new Zuvor);
    copy->get_recalculate_mgr().set_recalc_copy(true);
    copy->get_settings().use_fixed_user_values(zuvor.get_settings().user_values());
    std::istringstream in(text);
    if (error_is_failure(copy->read_file(in, ZQFlags<ZQReadFrom>())))
        return 1;
    const double parse = seconds_since(t0);
    t0 = Clock::now();
    if (error_is_failure(copy->after_load(true)))
        return 1;
    copy->mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Foreground | Recalc::Immediate);
    if (error_is_failure(copy->refresh(0)))
        return 1;
    const double allocate = seconds_since(t0);
    // The hand-over's way: the text in blocks, those of unchanged objects
    // kept from the last time; the worker joins them.
    double blocksFirst = 0;
    double blocksAgain = 0;
    double joining = 0;
    {
        ZQDBCompleteText blocks;
        zuvor.forget_written_blocks();
        t0 = Clock::now();
        if (error_is_failure(zuvor.write_complete_blocks(blocks)))
            return 1;
        blocksFirst = seconds_since(t0);
        std::vector<double> took;
        for (int i = 0; i < 9; ++i) {
            if (ZuvorEntry* entry = zuvor.get_root_entry(i * 37 % zuvor.root_entry_count()))
                entry->set_summary("Renamed " + std::to_string(i));
            t0 = Clock::now();
            if (error_is_failure(zuvor.write_complete_blocks(blocks)))
                return 1;
            took.push_back(seconds_since(t0));
        }
        std::sort(took.begin(), took.end());
        blocksAgain = took[took.size() / 2];
        std::string joined;
        t0 = Clock::now();
        if (error_is_failure(blocks.join(joined)))
            return 1;
        joining = seconds_since(t0);
        std::string plain;
        if (error_is_failure(zuvor.write_complete(plain, 1)) || plain != joined) {
            std::fprintf(stderr, "the joined blocks differ from the complete text\n");
            return 1;
        }
    }
    std::printf("  the text in blocks: %.1f ms with every block written, %.1f ms with one entry changed (median "
                "of 9); joined on the worker in %.1f ms\n",
                blocksFirst * 1000, blocksAgain * 1000, joining * 1000);
    std::printf("  %.1f MB of text\n", text.size() / 1e6);
    std::printf("  serialise %.3f s with %d writers, %.3f s with one (medians of 9), read the copy %.3f s, load "
                "step and recalculation of the copy %.3f s\n",
                serialise, ZQDatabase::complete_writers(), serialiseOne, parse, allocate);

    // The real cycle on the database thread: a first one with the adoption
    // alone timed, and the update after it, whose passes take every entry
    // that never had a prediction taken over (the plans so far were made
    // here); then the cycle that is measured.
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    if (error_is_failure(zuvor.start_background(0)))
        return 1;
    // As the main window's updates run them, while the thread plans.
    passes.set_sliced_updates(true);
    zuvor.mark_for_recalculation(Recalc::Immediate);
    if (error_is_failure(zuvor.refresh(0)))
        return 1;
    while (!manager.has_result())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The adoption alone, in its slices one after the other.
    double adoptOnly = 0;
    int slices = 0;
    do {
        t0 = Clock::now();
        if (error_is_failure(manager.adopt_result(zuvor)))
            return 1;
        adoptOnly += seconds_since(t0);
        ++slices;
    } while (manager.is_adopting());
    t0 = Clock::now();
    if (error_is_failure(zuvor.refresh(0)))
        return 1;
    const double firstAfter = seconds_since(t0);

    // One cycle measured: from the update that hands the text over to the
    // one after the plans are in, an edit before each update. With the
    // window's step share each update runs as the window's update step runs
    // the zuvor's (jobs that can wait give way once it is spent; the step's
    // own checks and display are not in it). Entries edited during the cycle
    // keep their own plans; the others must equal a copy's planned from the
    // hand-over's text as of the moment the worker took one of the cycle's
    // texts (a newer text may have replaced the first).
    bool differed = false;
    const auto measure_cycle = [&](bool windowStep) {
        const char* how = windowStep ? "with the window's step share" : "without a step share";
        const auto update = [&](double& cpu) {
            std::optional<ZQStepBudget> budget;
            if (windowStep)
                budget.emplace(ZQStepBudget::ShareMs);
            const double c0 = bench_cpu_ms();
            const int status = zuvor.refresh(0);
            cpu = bench_cpu_ms() - c0;
            return status;
        };
        zuvor.mark_for_recalculation(Recalc::Immediate);
        const std::size_t firstMoment = moment_count();
        const auto cycle = Clock::now();
        auto t0 = Clock::now();
        double startCpu = 0;
        if (error_is_failure(update(startCpu)))
            return false;
        const double start = seconds_since(t0);
        // The text of the hand-over's moment, written the plain way.
        std::string reference;
        if (error_is_failure(zuvor.write_complete(reference)))
            return false;
        std::set<int> edited;
        // The database manager's frequent update goes on while the worker
        // runs, with an edit arriving before each; the update after the copy
        // was parked adopts its plans. Every update of the cycle counts, the
        // one that wrote the text and the adopting one included.
        const int before = manager.recalc_count();
        double longestIdle = 0;
        double adopting = 0;
        std::vector<double> adoptingUpdates;
        int updates = 0;
        std::vector<double> cycleUpdates{start};
        std::vector<double> cycleCpu{startCpu};
        int partial = manager.entry_passes().last_was_full() ? 0 : 1;
        std::mt19937 pick(7);
        while (manager.recalc_count() == before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (ZuvorEntry* entry = zuvor.get_root_entry(static_cast<int>(pick() % zuvor.root_entry_count()))) {
                entry->set_summary("Edited " + std::to_string(updates));
                edited.insert(entry->id());
            }
            const bool takes = manager.has_result() || manager.is_adopting();
            t0 = Clock::now();
            double cpu = 0;
            if (error_is_failure(update(cpu)))
                return false;
            const double took = seconds_since(t0);
            cycleUpdates.push_back(took);
            cycleCpu.push_back(cpu);
            if (takes)
                adoptingUpdates.push_back(took);
            if (!manager.entry_passes().last_was_full())
                ++partial;
            if (!takes)
                longestIdle = std::max(longestIdle, took);
            else
                adopting = std::max(adopting, took);
            ++updates;
            if (seconds_since(cycle) > 600) {
                std::fprintf(stderr, "no result after 600 s\n");
                return false;
            }
        }
        const double whole = seconds_since(cycle);

        std::printf("  background cycle with adopting, %s: %.3f s\n", how, whole);
        std::printf(
            "  main thread blocked: the update that handed the text over %.1f ms (its blocks alone %.1f ms), at "
            "most %.1f ms per update while the worker ran (%d updates), at most %.1f ms per update that took "
            "plans (%zu updates); %d of %zu updates ran the entry passes over the changed subtrees only\n",
            start * 1000, blocksAgain * 1000, longestIdle * 1000, updates - static_cast<int>(adoptingUpdates.size()),
            adopting * 1000, adoptingUpdates.size(), partial, cycleUpdates.size());
        const std::size_t longest =
            static_cast<std::size_t>(std::max_element(cycleUpdates.begin(), cycleUpdates.end()) - cycleUpdates.begin());
        const double longestMs = cycleUpdates[longest] * 1000;
        const double longestCpu = cycleCpu[longest];
        const int over = static_cast<int>(
            std::count_if(cycleUpdates.begin(), cycleUpdates.end(), [](double s) { return s > 0.035; }));
        std::sort(cycleUpdates.begin(), cycleUpdates.end());
        std::printf("  every update of the cycle (%zu, with an edit before each): median %.1f ms, longest %.1f ms "
                    "(processor %.1f ms), most processor %.1f ms, processor median %.1f ms; %d over 35 ms (targets "
                    "50 and 80 ms)\n",
                    cycleUpdates.size(), cycleUpdates[cycleUpdates.size() / 2] * 1000, longestMs, longestCpu,
                    *std::max_element(cycleCpu.begin(), cycleCpu.end()), bench_median(cycleCpu), over);

        t0 = Clock::now();
        const std::vector<std::int64_t> moments = moments_since(firstMoment);
        int compared = 0;
        std::string difference = "the worker took no text";
        // The newest first: the plans adopted are those of the last copy parked.
        for (auto m = moments.rbegin(); m != moments.rend() && !difference.empty(); ++m) {
            std::unique_ptr<Zuvor> plain;
            {
                const HeldClock held(*m);
                plain = plan_copy_of_text(reference, zuvor.get_settings().user_values());
            }
            if (!plain)
                return false;
            difference = plan_difference(zuvor, *plain, edited, &compared);
        }
        if (!difference.empty()) {
            // Told, and the next cycle still measured: the bench fails at its end.
            std::fprintf(stderr, "the adopted plans differ from those of the hand-over's text: %s\n",
                         difference.c_str());
            differed = true;
            return true;
        }
        std::printf("  the adopted plans of %d entries equal those of a copy planned from the hand-over's text "
                    "written at once, as of the worker's moment (%zu edited entries left out; %zu texts taken; "
                    "checked in %.1f s)\n",
                    compared, edited.size(), moments.size(), seconds_since(t0));
        return true;
    };
    std::printf("  the first adoption alone %.1f ms in %d slices, the update after it %.1f ms\n", adoptOnly * 1000,
                slices, firstAfter * 1000);
    bool measured = measure_cycle(false);
    if (measured) {
        // As the window sets the zuvor up for its steps.
        zuvor.set_value_slice(ZQDatabase::ValueSliceObjects);
        measured = measure_cycle(true);
    }
    zuvor.stop_background();
    recalc_set_worker_gate(nullptr);
    if (!measured || differed)
        return 1;
    BENCH_OK(zuvor.close());
    return 0;
}
