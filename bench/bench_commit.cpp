// Commits of one small change to the zuvor of open tasks: an entry's title
// changed and written to the session file, first as a named action commits
// it (mark the entry, write the session), then through the edit cycle
// (begin_edit, change, finish_edit). Prints the median and the longest of
// each; the cost should not grow with the number of entries.
#include "bench/BenchStatus.h"
#include "bench/BenchOpenTasks.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibCore/log/ZQErrCodes.h"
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

double us_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void print(const char* what, std::vector<double> took)
{
    std::sort(took.begin(), took.end());
    std::printf("  %s: median %.1f us, 90th %.1f us, longest %.1f us (%zu commits)\n", what, took[took.size() / 2],
                took[took.size() * 9 / 10], took.back(), took.size());
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int commits = argc > 2 ? std::atoi(argv[2]) : 1000;
    TestHome home;
    Zuvor zuvor;
    if (!bench_prepare_open_tasks(zuvor, home, count, "bench_commit"))
        return 1;
    // The tasks to change, spread over the file.
    std::vector<int> ids;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
            ids.push_back(e->id());
    if (ids.empty() || error_is_failure(zuvor.write_session("Setup")))
        return 1;
    std::printf("%d entries:\n", count);

    std::vector<double> took;
    for (int i = 0; i < commits; ++i) {
        ZuvorEntry* e = zuvor.find_entry(ids[static_cast<std::size_t>(i * 7919) % ids.size()]);
        const auto t = Clock::now();
        e->set_summary("Changed " + std::to_string(i));
        e->mark_modified(ZQ_HERE, true);
        if (error_is_failure(zuvor.write_session("Edit Entry")))
            return 1;
        took.push_back(us_since(t));
    }
    print("a change written to the session", took);

    took.clear();
    for (int i = 0; i < commits; ++i) {
        const int id = ids[static_cast<std::size_t>(i * 104729) % ids.size()];
        const auto t = Clock::now();
        if (error_is_failure(zuvor.begin_edit(id, false, -1)))
            return 1;
        ZuvorEntry* e = zuvor.find_entry(id);
        e->set_summary("Edited " + std::to_string(i));
        e->mark_modified(ZQ_HERE, true);
        if (error_is_failure(zuvor.finish_edit(id, "Edit Entry")))
            return 1;
        took.push_back(us_since(t));
    }
    print("an edit cycle to its commit", took);
    BENCH_OK(zuvor.close());
    return 0;
}
