// A full entry recalculation (all six passes, the dependency pass before
// them) over a tree of projects and tasks with baselines, commands, tags,
// repeats, recorded sessions and dependencies; prints the time of a run and the entries per second, first
// with every entry needing the full work, then with only the usual share.
#include "bench/BenchStatus.h"
#include "bench/BenchEntryTree.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

// Builds an entry tree, gives the tasks a mix of features by index, adds dependencies and tags at
// random, and times the dependency pass together with the recalculation. The best of several runs
// is taken twice: first with all entries marked before each run, then with no marking, which
// relies on the first round having come before it.
int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int perProject = 50;

    BenchDb db;
    std::vector<ZuvorEntry*> entries;
    // Called with each task and its index. The tests overlap on purpose of the numbers: task 15 is
    // both complete and has a baseline, and task 0 gets everything.
    const bool built = bench_build_tree(db, count, perProject, entries, [](ZuvorEntry& task, int i) {
        if (i % 3 == 0)
            task.duration_pair().orig.set_percent(100.0);
        if (i % 5 == 0) {
            // The factor runs from 1 to 7; task 10 gets 3600 * 4 = 14400.
            task.get_baseline().set_duration(ZQDuration(3600 * (1 + i % 7)));
            task.get_baseline().set_auto_baseline(EntryBaseline::AutoFollowHours);
        }
        if (i % 11 == 0)
            task.get_command().set_commands("Open,https://example.org/" + std::to_string(i) + ";@AUTOEND;Done");
        // Repeating tasks, some with an end, walk the repeat step; recorded
        // sessions feed the time totals.
        if (i % 13 == 0) {
            ZQDateRepeat& rule = task.get_repeat_rule();
            rule.set_type(ZQDateRepeat::Days);
            // Intervals are 1 to 3 days: task 13 repeats every 2 days without an end, task 26
            // every 3 days with one.
            rule.set_interval(1 + i % 3);
            // The remainder keeps the day number within 0 to 27, so it fits any month.
            task.get_due().set_due(ZQDate(2024, 2, i % 28, 17, 0, 0, 0, 0));
            if (i % 2 == 0)
                rule.set_end(ZQDate(2024, 5, 0, 0, 0, 0, 0, 0), false);
        }
        if (i % 4 == 0)
            task.get_spent().edit_sessions().insert(
                ZQDateSlot(ZQDate(2024, 1, i % 28, 9, 0, 0, 0, 0), ZQDate(2024, 1, i % 28, 11, 0, 0, 0, 0), true), 0);
    });
    if (!built)
        return 1;
    // The fixed seed gives the same draws each time the program starts, so times can be compared.
    std::mt19937 random(12345);
    // Needs at least one entry; an empty list would make the upper bound -1.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(entries.size()) - 1);
    std::uniform_int_distribution<int> hundred(0, 99);
    for (ZuvorEntry* e : entries) {
        // Rolls 0 to 19 add a dependency, 20 to 24 a tag, and 25 to 99 nothing: about 20 and 5
        // percent. The target is drawn from all entries, so an entry can draw itself.
        const int roll = hundred(random);
        if (roll < 20)
            e->get_depend().add_dependency(entries[static_cast<std::size_t>(pick(random))]->id());
        else if (roll < 25)
            BENCH_OK(e->add_tag(db, entries[static_cast<std::size_t>(pick(random))]->id()));
    }

    // The dependency pass comes first, and its failure skips the recalculation.
    auto full = [&] {
        if (error_is_failure(EntryDepend::run_pass(db)))
            return false;
        return !error_is_failure(zuvor_entry_recalculate_all(db));
    };
    const double all = bench_best_of(runs, [&] {
        // Marked again for each run, inside the clock, so this loop is part of the time.
        for (ZuvorEntry* e : entries)
            e->set_needs_recalculate(true);
        return full();
    });
    const double usual = bench_best_of(runs, full);
    // A negative time stands for a failed run.
    if (all < 0 || usual < 0) {
        std::fprintf(stderr, "recalculation failed\n");
        return 1;
    }
    std::printf("full recalculation of %d entries, every entry in full: best of %d runs %.4f s, %.0f entries/s\n",
                count, runs, all, all > 0 ? count / all : 0.0);
    std::printf("full recalculation of %d entries, the usual share in full: best of %d runs %.4f s, %.0f entries/s\n",
                count, runs, usual, usual > 0 ? count / usual : 0.0);
    return 0;
}
