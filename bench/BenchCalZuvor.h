#pragma once
// A calorie zuvor for the calorie benchmarks: 30 targets of every sort, and
// stored objects added straight under the zuvor.
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <memory>
#include <vector>

struct BenchCalTarget {
    int kind;
    bool food;
    bool exercise;
};

// Energy and its parts, time, distance, speed and count, nutrients and measured values.
const BenchCalTarget g_benchCalTargets[] = {
    {0, true, true},     {145, true, false},  {150, false, true},  {130, false, true},  {110, false, true},
    {120, false, true},  {140, true, true},   {1, true, false},    {2, true, false},    {3, true, false},
    {4, true, false},    {5, true, false},    {6, true, false},    {7, true, false},    {8, true, false},
    {9, true, false},    {10, true, false},   {11, true, false},   {14, true, false},   {15, true, false},
    {16, true, false},   {17, true, false},   {18, true, false},   {19, true, false},   {23, true, false},
    {100, false, false}, {101, false, false}, {102, false, false}, {170, false, false}, {180, false, false},
};
// The first measurement target's place in the table.
const int g_benchCalFirstMeasured = 25;

template <class T>
T* bench_cal_add(ZQTarvel::ZQZuvor& z, const char* tag)
{
    std::unique_ptr<ZQTarvel::ZQDBObject> o(new T());
    T* made = static_cast<T*>(o.get());
    if (ZQTarvel::error_is_failure(z.add_object(o, &z, tag, "", -1, "")))
        return nullptr;
    return made;
}

// The targets of the table, in its order; empty when one could not be added.
inline std::vector<ZQTarvel::ZQDCalTarget*> bench_cal_targets(ZQTarvel::ZQCalMgr& mgr)
{
    std::vector<ZQTarvel::ZQDCalTarget*> targets;
    for (const BenchCalTarget& t : g_benchCalTargets) {
        ZQTarvel::ZQDCalTarget* made = nullptr;
        if (ZQTarvel::error_is_failure(mgr.add_target(made)))
            return {};
        made->set_value_kind(t.kind);
        made->set_food(t.food);
        made->set_exercise(t.exercise);
        targets.push_back(made);
    }
    mgr.update_input_targets();
    return targets;
}
