// The steps of an update with nothing to plan, one by one, over the zuvor of
// open tasks: the priority order, each of the six entry passes over the whole
// forest and the display numbering; prints the median of each step.
#include "bench/BenchStatus.h"
#include "bench/BenchOpenTasks.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    TestHome home;
    Zuvor zuvor;
    // The first update plans; later ones only pass their checks.
    if (!bench_prepare_open_tasks(zuvor, home, count, "bench_passes"))
        return 1;
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(zuvor);
    if (!roots)
        return 1;

    // Steps: the priority order, passes 0 to 5, the display numbering, the whole.
    std::vector<std::vector<double>> took(9);
    for (int round = 0; round < rounds; ++round) {
        const auto whole = Clock::now();
        auto t = Clock::now();
        (void)zuvor.assign_priority_order();
        took[0].push_back(ms_since(t));
        zuvor.clear_resource_dates();
        const int generation = zuvor_recalc_generation();
        std::vector<int> all(static_cast<std::size_t>(roots->count()));
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        for (int pass = 0; pass <= 5; ++pass) {
            t = Clock::now();
            // Pass 2 is one pass over the forest; the others walk each root.
            if (pass == 2)
                (void)EntryDuePass::run_roots(zuvor, all);
            for (int i = 0; pass != 2 && i < roots->count(); ++i)
                if (ZuvorEntry* root = roots->get(i))
                    (void)root->recalculate(pass, zuvor, generation);
            took[static_cast<std::size_t>(pass) + 1].push_back(ms_since(t));
        }
        t = Clock::now();
        (void)zuvor.number_display_order();
        took[7].push_back(ms_since(t));
        took[8].push_back(ms_since(whole));
        // The next round takes the next generation, as the update would.
        (void)zuvor.refresh(0);
    }
    std::printf("%d entries, medians of %d rounds (ms):\n", count, rounds);
    std::printf("  priority order %.2f\n", median(took[0]));
    for (int pass = 0; pass <= 5; ++pass)
        std::printf("  pass %d %.2f\n", pass, median(took[static_cast<std::size_t>(pass) + 1]));
    std::printf("  display numbering %.2f\n", median(took[7]));
    std::printf("  all steps %.2f\n", median(took[8]));
    BENCH_OK(zuvor.close());
    return 0;
}
