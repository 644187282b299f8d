// The dependency pass over a tree of projects and tasks in which a share of
// the entries depend on others (by id, some by name, a few complete); prints
// the time of a pass, the entries per second and the size of the full lists.
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "bench/BenchEntryTree.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int percent = argc > 2 ? std::atoi(argv[2]) : 30;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const int perProject = 50;

    BenchDb db;
    std::vector<ZuvorEntry*> entries;
    const bool built = bench_build_tree(db, count, perProject, entries, [](ZuvorEntry& task, int i) {
        if (i % 17 == 0)
            task.duration_pair().orig.set_percent(100.0);
    });
    if (!built)
        return 1;

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(entries.size()) - 1);
    std::uniform_int_distribution<int> hundred(0, 99);
    int withDepends = 0;
    for (ZuvorEntry* e : entries) {
        if (hundred(random) >= percent)
            continue;
        ++withDepends;
        ZuvorEntry* target = entries[static_cast<std::size_t>(pick(random))];
        // One in ten by name: the names are unique, so the search runs to its end.
        if (hundred(random) < 10)
            e->get_depend().add_dependency_title(target->summary());
        else
            e->get_depend().add_dependency(target->id());
    }

    const double best = bench_best_of(runs, [&] { return !error_is_failure(EntryDepend::run_pass(db)); });
    if (best < 0) {
        std::fprintf(stderr, "pass failed\n");
        return 1;
    }
    std::size_t fullTotal = 0;
    std::size_t fullMax = 0;
    for (ZuvorEntry* e : entries) {
        const std::size_t n = e->get_depend().get_full_depend().size();
        fullTotal += n;
        if (n > fullMax)
            fullMax = n;
    }
    std::printf("dependency pass over %d entries, %d with a dependency: best of %d runs %.4f s, %.0f entries/s\n",
                count, withDepends, runs, best, best > 0 ? count / best : 0.0);
    std::printf("full lists: %zu ids in all, longest %zu; circular findings %d\n", fullTotal, fullMax,
                db.checker().item_count());
    return 0;
}
