#pragma once
// The benchmarks' zuvor of open tasks, saved in a data file of its own.
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ZQTarvel {

inline ZuvorEntry* bench_add_task(Zuvor& zuvor, ZQDBObject* parent, const std::string& title, char kind)
{
    std::unique_ptr<ZQDBObject> object(new ZuvorEntry);
    ZuvorEntry* e = static_cast<ZuvorEntry*>(object.get());
    if (error_is_failure(zq_read_object_text(std::string("{ZuvorEntry\n!et!") + kind + "\n}\n", *e, 15)))
        return nullptr;
    if (error_is_failure(zuvor.add_object(object, parent, ZuvorEntryTag, "", -1, "")))
        return nullptr;
    e->set_summary(title);
    return e;
}

// The i-th task: 1 to 16 hours, a due date when the roll (0-99) is under 20,
// an earlier task to wait for when it is 70 or more; then on the list.
inline void bench_shape_task(ZuvorEntry& e, int i, int roll, std::vector<ZuvorEntry*>& tasks)
{
    e.duration_pair().orig.set_duration(ZQDuration(3600 * (1 + i % 16)));
    if (roll < 20)
        e.get_due().set_due(date_now() + ZQDuration(7 + i % 200, 0, 0));
    if (roll >= 70 && !tasks.empty())
        e.get_depend().add_dependency(tasks[static_cast<std::size_t>(i) % tasks.size()]->id());
    tasks.push_back(&e);
}

// A data file of its own, as the program has one, in a temporary home.
// Projects of 50 entries: open tasks of 1 to 16 hours, a fifth with due
// dates, some depending on an earlier task (of any project, or without
// crossProject of their own project).
inline bool bench_build_open_tasks(Zuvor& zuvor, const TestHome& home, int count, bool crossProject = true)
{
    zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
    if (error_is_failure(zuvor.create_file(home.path("plan.zqd").toStdString(), true)))
        return false;
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> hundred(0, 99);
    std::vector<ZuvorEntry*> tasks;
    std::vector<ZuvorEntry*> projectTasks;
    ZuvorEntry* project = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0) {
            projectTasks.clear();
            project = bench_add_task(zuvor, &zuvor, "Project " + std::to_string(i / 50), ZQKindTask);
            if (!project)
                return false;
            continue;
        }
        ZuvorEntry* e = bench_add_task(zuvor, project, "Task " + std::to_string(i), ZQKindTask);
        if (!e)
            return false;
        bench_shape_task(*e, i, hundred(random), crossProject ? tasks : projectTasks);
    }
    return true;
}

// The named benchmark's settings store, the zuvor built and its first
// update done (the one that plans); false, said on stderr, when a step fails.
inline bool bench_prepare_open_tasks(Zuvor& zuvor, const TestHome& home, int count, const char* name,
                                     bool crossProject = true)
{
    if (!test_install_settings_store(name))
        return false;
    if (!bench_build_open_tasks(zuvor, home, count, crossProject)) {
        std::fprintf(stderr, "building the zuvor failed\n");
        return false;
    }
    return !error_is_failure(zuvor.refresh(0));
}

} // namespace ZQTarvel
