// The whole recalculation (dependency pass, entry passes, planning, entry
// passes) of the zuvor of open tasks after a chain of links across projects,
// made as the Link action makes them: each link makes a task of one project
// wait for a task of the project before. Prints the median time of the
// recalculation (wall and the main thread's processor time: the planning
// runs on it) and of one run of the entry passes, and the peak memory of
// the process; run once per number of links to compare the peaks.
//   bench_dependchain [links] [entries] [rounds] [pass2]
#include "bench/BenchStatus.h"
#include "bench/BenchOpenTasks.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The process's peak resident memory in MB (VmHWM).
double peak_mb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    const int links = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    TestHome home;
    Zuvor zuvor;
    if (!bench_prepare_open_tasks(zuvor, home, count, "bench_dependchain"))
        return 1;
    const double before = peak_mb();

    // The open tasks of each project, and the chain through the projects in turn.
    std::vector<std::vector<ZuvorEntry*>> projects;
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        projects.emplace_back();
        if (const ZuvorEntry* root = zuvor.get_root_entry(i))
            for (int c = 0; c < root->child_count(); ++c)
                if (ZuvorEntry* task = root->get_child(c))
                    if (!task->is_complete())
                        projects.back().push_back(task);
    }
    ZuvorEntry* previous = nullptr;
    int made = 0;
    for (int k = 0; made < links && k < 4 * links + 8; ++k) {
        const std::vector<ZuvorEntry*>& tasks = projects[static_cast<std::size_t>(k) % projects.size()];
        if (tasks.empty())
            continue;
        ZuvorEntry* next = tasks[(static_cast<std::size_t>(k) / projects.size()) % tasks.size()];
        if (previous && next != previous) {
            // The Link action's rule: never onto what may not be depended on.
            std::vector<int> barred;
            EntryDepend::collect_dependency_ids(*next, barred);
            if (std::find(barred.begin(), barred.end(), previous->id()) == barred.end()) {
                next->get_depend().add_dependency(previous->id());
                ++made;
            }
        }
        previous = next;
    }

    // "pass2": the dependency pass, then pass 2 alone over the whole forest.
    if (argc > 4 && std::string(argv[4]) == "pass2") {
        if (error_is_failure(zuvor.run_dependency_pass()))
            return 1;
        std::vector<int> all(static_cast<std::size_t>(zuvor.root_entry_count()));
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        std::vector<double> pass;
        for (int round = 0; round < rounds; ++round) {
            const auto t = BenchClock::now();
            (void)EntryDuePass::run_roots(zuvor, all);
            pass.push_back(bench_ms_since(t));
        }
        std::printf("%d entries, %d links added in a chain: pass 2 median %.1f ms of %d; peak memory %.1f MB, "
                    "%.1f MB after building\n",
                    count, made, bench_median(pass), rounds, peak_mb(), before);
        BENCH_OK(zuvor.close());
        return 0;
    }
    std::vector<double> whole, wholeCpu, entryPasses;
    for (int round = 0; round < rounds; ++round) {
        const double c = bench_cpu_ms();
        const auto t = BenchClock::now();
        if (error_is_failure(zuvor.recalculate_now())) {
            std::fprintf(stderr, "recalculation failed\n");
            return 1;
        }
        whole.push_back(bench_ms_since(t));
        wholeCpu.push_back(bench_cpu_ms() - c);
        const auto p = BenchClock::now();
        (void)zuvor.recalculate_entries();
        entryPasses.push_back(bench_ms_since(p));
    }
    std::size_t fullTotal = 0;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i)))
            fullTotal += e->get_depend().get_full_depend().size();
    std::printf("%d entries, %d links added in a chain across %zu projects (%zu ids in the full lists)\n", count,
                made, projects.size(), fullTotal);
    std::printf("  whole recalculation: median %.1f ms, best %.1f ms of %d; processor %.1f ms median\n",
                bench_median(whole), *std::min_element(whole.begin(), whole.end()), rounds,
                bench_median(wholeCpu));
    std::printf("  entry passes: median %.1f ms\n", bench_median(entryPasses));
    std::printf("  peak memory: %.1f MB after building, %.1f MB at the end\n", before, peak_mb());
    BENCH_OK(zuvor.close());
    return 0;
}
