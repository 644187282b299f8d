// The database's own object schema applied, as every load's pass over the
// schemas begins: its children that do not follow their slot's schema are
// given it, which reads every top-level object. On a planner file of 20,000 top-level
// entries (or the file named), applied again and again.
//   bench_dbspec [file] [applies]
// The file is written first when it does not exist (flat, 200-byte details).
#include "bench/BenchPlannerFile.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "/tmp/bench_entrysort_20000.zqd";
    const int applies = argc > 2 ? std::atoi(argv[2]) : 40;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 &&
        !bench_write_planner_file(path, 20000, 200, BenchFile::Flat | BenchFile::SetUp))
        return 1;
    Zuvor zuvor;
    if (!bench_open_planner_file(zuvor, path))
        return 1;
    std::printf("%d top-level entries\n", zuvor.root_entry_count());
    std::vector<double> ms;
    for (int i = 0; i < applies; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (error_is_failure(zuvor.apply_spec(&zuvor, zuvor.spec_id(), false))) {
            std::fprintf(stderr, "applying the database's schema failed\n");
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("the database's schema applied: fastest %.2f ms, median %.2f ms, slowest %.2f ms of %d\n", ms.front(),
                ms[ms.size() / 2], ms.back(), applies);
    return 0;
}
