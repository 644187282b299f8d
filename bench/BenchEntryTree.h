#pragma once
// The benchmarks' tree of entries: projects at the top level, each with its
// tasks, in a bare database; and the best time of several runs.
#include "bench/BenchStatus.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

class BenchDb : public ZQDatabase
{
public:
    BenchDb() : m_roots(ZuvorEntryTag) { BENCH_OK(add_container(&m_roots)); }

private:
    ZQDBContainer<ZuvorEntry> m_roots;
};

inline ZuvorEntry* bench_add_entry(BenchDb& db, ZQDBObject* parent, const std::string& title)
{
    std::unique_ptr<ZQDBObject> object(new ZuvorEntry);
    ZuvorEntry* entry = static_cast<ZuvorEntry*>(object.get());
    entry->set_summary(title);
    if (error_is_failure(db.add_object(object, parent, ZuvorEntryTag, "", -1, "", -1)))
        return nullptr;
    return entry;
}

// count entries, every perProject-th a project ("Project n") and the rest its
// tasks ("Task i"), each task given to shape with its number; entries receives
// them all in order. False (and said on stderr) when an entry cannot be added.
inline bool bench_build_tree(BenchDb& db, int count, int perProject, std::vector<ZuvorEntry*>& entries,
                             const std::function<void(ZuvorEntry& task, int i)>& shape)
{
    ZuvorEntry* project = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % perProject == 0) {
            project = bench_add_entry(db, &db, "Project " + std::to_string(i / perProject));
            entries.push_back(project);
            continue;
        }
        ZuvorEntry* task = bench_add_entry(db, project, "Task " + std::to_string(i));
        if (!task) {
            std::fprintf(stderr, "adding entry %d failed\n", i);
            return false;
        }
        shape(*task, i);
        entries.push_back(task);
    }
    return true;
}

// The shortest of runs timings in seconds; -1 when the work fails.
inline double bench_best_of(int runs, const std::function<bool()>& work)
{
    double best = 0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!work())
            return -1;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r == 0 || s < best)
            best = s;
    }
    return best;
}

} // namespace ZQTarvel
