#pragma once
// Clocks for the hand-run benchmarks of the screens: wall-clock and the main
// thread's processor time (steadier on a busy machine), in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <time.h>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double bench_ms_since(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double bench_cpu_ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double bench_median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The runs of one measure, printed as median, least and most.
struct BenchStats
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void print(const char* what) const
    {
        std::printf("%-40s %7.2f ms median, %7.2f min, %7.2f max; processor %7.2f ms median (%d runs)\n", what,
                    bench_median(wall), *std::min_element(wall.begin(), wall.end()),
                    *std::max_element(wall.begin(), wall.end()), bench_median(cpu), static_cast<int>(wall.size()));
    }
};

template <class F>
void bench_timed(BenchStats& stats, F&& work)
{
    const auto start = BenchClock::now();
    const double cpu = bench_cpu_ms();
    work();
    stats.cpu.push_back(bench_cpu_ms() - cpu);
    stats.wall.push_back(bench_ms_since(start));
}
