// Opening a large data file end to end (read, link, specs applied, after-load
// steps), the undo and redo of one small commit on it, a rebuild of every object from
// the files (what an undo did before it read only the objects of its
// transaction; the deletion of the objects it replaced, which a window
// leaves to later events, timed apart), and the memory the loaded objects take. The file is written first by the planner through its store:
// 20,000 entries with a 660-byte details text each unless told otherwise.
//   bench_open [count] [text bytes] [runs] [file to keep] [full|-] [opens]
// The bench sets up the allocator as the program does; run it with
// GLIBC_TUNABLES=glibc.malloc.hugetlb=0 to see the figures without that.
// "full" re-applies the specs with the three full passes every time, as
// loads did before they took one pass when nothing is derived. "opens" stops
// after the opens (for a profile of the open alone). Each open also prints
// where its time went, from the load's progress marks: the text read, its
// blocks split, the objects read (on several threads), entered, linked, the
// specs applied and the rest.
#include "bench/BenchStatus.h"
#include "bench/BenchPlannerFile.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/application/ZQHeapSettings.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "LibDatabase/db/ZQDBDataFile.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <time.h>

using namespace ZQTarvel;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's resident size in bytes.
// The process's processor time (user and system) in seconds: steadier than
// the wall clock on a loaded machine.
double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double resident_bytes()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

double heap_in_use()
{
    return static_cast<double>(mallinfo2().uordblks);
}

bool g_fullPasses = false;

// The time at each progress mark of the load now running.
struct Marks {
    Clock::time_point start;
    std::vector<std::pair<int, double>> at;
};
Marks g_marks;

// The seconds between the marks that close each stretch of the load.
std::string stretches()
{
    static const int closing[] = {ZQDBDataFile::ProgressTextRead,
                                  ZQDBDataFile::ProgressSplit,
                                  ZQDBDataFile::ProgressRead,
                                  ZQDBDataFile::ProgressEntered,
                                  ZQDBDataFile::ProgressLinked,
                                  ZQDBDataFile::ProgressSpecs,
                                  1000};
    static const char* const names[] = {"text", "split", "read", "entered", "linked", "specs", "rest"};
    std::string out;
    double before = 0;
    for (std::size_t k = 0; k < sizeof closing / sizeof closing[0]; ++k) {
        double when = before;
        for (const auto& mark : g_marks.at)
            if (mark.first <= closing[k])
                when = mark.second;
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.3f", out.empty() ? "" : ", ", names[k], when - before);
        out += part;
        before = when;
    }
    return out;
}

bool open_zuvor(Zuvor& zuvor, const std::string& path)
{
    zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
    zuvor.set_full_spec_passes(g_fullPasses);
    g_marks.at.clear();
    g_marks.start = Clock::now();
    zuvor.set_load_progress([](int permille) { g_marks.at.emplace_back(permille, seconds_since(g_marks.start)); });
    return !error_is_failure(zuvor.open(path, ZQOpen::CleanLeftovers, std::string()));
}

} // namespace

int main(int argc, char** argv)
{
    zq_apply_heap_settings(argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int textLength = argc > 2 ? std::atoi(argv[2]) : 660;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    TestHome home;
    if (!test_install_settings_store("bench_open"))
        return 1;
    const std::string path = argc > 4 && std::string(argv[4]) != "-" ? std::string(argv[4])
                                                                     : home.path("plan.zqd").toStdString();
    g_fullPasses = argc > 5 && std::string(argv[5]) == "full";
    const bool opensOnly = argc > 6 && std::string(argv[6]) == "opens";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        const auto t = Clock::now();
        if (!bench_write_planner_file(path, count, static_cast<std::size_t>(textLength)))
            return 1;
        std::printf("wrote %d entries in %.2f s\n", count, seconds_since(t));
        if (stat(path.c_str(), &st) != 0)
            return 1;
    }
    malloc_trim(0);
    const double mb = static_cast<double>(st.st_size) / 1e6;
    std::printf("file: %s, %.1f MB\n", path.c_str(), mb);

    // The first open in this process also gives the memory the loaded objects take.
    double best = 0, bestCpu = 0;
    int entries = 0;
    for (int r = 0; r < runs; ++r) {
        const double rss0 = resident_bytes(), heap0 = heap_in_use();
        std::unique_ptr<Zuvor> zuvor(new Zuvor);
        const auto t = Clock::now();
        const double c0 = cpu_seconds();
        if (!open_zuvor(*zuvor, path)) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        const double s = seconds_since(t);
        const double c = cpu_seconds() - c0;
        if (r == 0) {
            entries = zuvor->object_count();
            std::printf("memory after load: heap %.1f MB, resident %.1f MB (%.0f bytes an object)\n",
                        (heap_in_use() - heap0) / 1e6, (resident_bytes() - rss0) / 1e6,
                        (heap_in_use() - heap0) / entries);
        }
        std::printf("  open %d: %.3f s (processor %.3f s): %s\n", r + 1, s, c, stretches().c_str());
        if (r == 0 || s < best)
            best = s;
        if (r == 0 || c < bestCpu)
            bestCpu = c;
        BENCH_OK(zuvor->close());
    }
    std::printf("open: best %.3f s of %d (processor %.3f s), %.0f objects/s, %.1f MB/s\n", best, runs, bestCpu,
                entries / best, mb / best);
    if (opensOnly)
        return 0;

    // One small commit and its undo and redo, on a copy: the working files
    // they leave stay out of the next run's open.
    {
        const std::string copy = home.path("undo.zqd").toStdString();
        {
            std::ifstream from(path, std::ios::binary);
            std::ofstream to(copy, std::ios::binary | std::ios::trunc);
            to << from.rdbuf();
            if (!to)
                return 1;
        }
        Zuvor zuvor;
        if (!open_zuvor(zuvor, copy))
            return 1;
        ZuvorEntry* first = zuvor.get_root_entry(0);
        if (!first)
            return 1;
        double bestUndo = 0, bestRedo = 0, bestWhole = 0;
        for (int r = 0; r < runs; ++r) {
            first = zuvor.get_root_entry(0);
            first->set_summary("Renamed " + std::to_string(r));
            if (error_is_failure(zuvor.write_session("Rename")))
                return 1;
            // The places of the base's blocks are taken on a thread after
            // the commit, while the user would look at the change: the bench
            // waits for them, and says how long the first took.
            auto t = Clock::now();
            const bool ready = zuvor.wait_history_ready();
            if (r == 0)
                std::printf("  places of the base's blocks %s after %.3f s\n", ready ? "taken" : "not taken",
                            seconds_since(t));
            t = Clock::now();
            const double c0 = cpu_seconds();
            if (error_is_failure(zuvor.undo()))
                return 1;
            const double u = seconds_since(t);
            const double uc = cpu_seconds() - c0;
            t = Clock::now();
            if (error_is_failure(zuvor.redo()))
                return 1;
            const double d = seconds_since(t);
            t = Clock::now();
            if (error_is_failure(zuvor.reload_from_journal()))
                return 1;
            const double w = seconds_since(t);
            // The objects it replaced, which a window deletes in slices after it.
            t = Clock::now();
            while (zuvor.drop_replaced_objects(SIZE_MAX)) {
            }
            const double g = seconds_since(t);
            std::printf("  undo %d: %.3f s (processor %.3f s), redo %.3f s, every object again %.3f s (the objects "
                        "it replaced deleted after it %.3f s)\n",
                        r + 1, u, uc, d, w, g);
            if (r == 0 || u < bestUndo)
                bestUndo = u;
            if (r == 0 || d < bestRedo)
                bestRedo = d;
            if (r == 0 || w < bestWhole)
                bestWhole = w;
        }
        std::printf("undo of one small commit: best %.3f s, redo %.3f s, every object again %.3f s\n", bestUndo,
                    bestRedo, bestWhole);
        BENCH_OK(zuvor.close());
    }
    return 0;
}
