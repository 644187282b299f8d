// The default and display orders of one level of many entries, as the
// entry tree's fill and the numbering ask them: the top level of a planner
// file of 20,000 top-level entries, sorted again and again, first as the
// file has them (titled objects, ordered by title), then made tasks (by
// priority, due date and the rest).
//   bench_entrysort [file] [sorts]
// The file is written first when it does not exist (flat, 200-byte details).
#include "bench/BenchPlannerFile.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace ZQTarvel;

namespace {

void print_kinds(const std::vector<ZuvorEntry*>& level)
{
    std::map<char, int> kinds;
    for (const ZuvorEntry* e : level)
        ++kinds[e->get_entry_type()];
    std::printf("%zu entries:", level.size());
    for (const auto& k : kinds)
        std::printf(" %d of kind %c", k.second, k.first ? k.first : '0');
    std::printf("\n");
}

void sort_level(const std::vector<ZuvorEntry*>& level, int sorts)
{
    for (int code : {0, 3}) {
        std::vector<double> ms;
        std::vector<ZuvorEntry*> first;
        for (int s = 0; s < sorts; ++s) {
            std::vector<ZuvorEntry*> list(level);
            const auto t0 = std::chrono::steady_clock::now();
            zuvor_entry_sort_list(list, code);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (s == 0)
                first = list;
            else if (list != first)
                std::printf("  order %d: sort %d differs\n", code, s);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  order %d: fastest %.2f ms, median %.2f ms, slowest %.2f ms of %d\n", code, ms.front(),
                    ms[ms.size() / 2], ms.back(), sorts);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "/tmp/bench_entrysort_20000.zqd";
    const int sorts = argc > 2 ? std::atoi(argv[2]) : 30;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && !bench_write_planner_file(path, 20000, 200, BenchFile::Flat | BenchFile::SetUp))
        return 1;
    Zuvor zuvor;
    if (!bench_open_planner_file(zuvor, path))
        return 1;
    std::vector<ZuvorEntry*> top;
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        top.push_back(zuvor.get_root_entry(i));
    print_kinds(top);
    sort_level(top, sorts);
    for (ZuvorEntry* e : top)
        e->set_calc_entry_type(ZQKindTask);
    print_kinds(top);
    sort_level(top, sorts);
    return 0;
}
