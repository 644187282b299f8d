#pragma once
// Clocks for the hand-run benchmarks of the screens: wall-clock and the main
// thread's processor time (steadier on a busy machine), in milliseconds.
#include <algorithm>
#include <chrono>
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
