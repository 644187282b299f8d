#pragma once
// The benchmarks' large data file, written by the planner through its store:
// projects of 50 entries, their tasks with durations, a fifth with due dates,
// some depending on an earlier task, each entry with a details text.
#include "bench/BenchOpenTasks.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace ZQTarvel {

// A details text of about the length asked, several lines of words.
inline std::string bench_details_text(int i, std::size_t length)
{
    static const char* const words[] = {"call", "the", "supplier", "about", "invoice", "review", "draft",
                                        "send", "notes", "to", "team", "before", "meeting", "check", "figures"};
    std::string text = "Entry " + std::to_string(i) + ":";
    int w = i;
    while (text.size() < length) {
        text += (text.size() % 70 < 8) && text.size() > 70 ? "\n" : " ";
        text += words[static_cast<std::size_t>(w++) % (sizeof words / sizeof *words)];
    }
    text.resize(length);
    return text;
}

// Flat: every entry a top-level task, no projects. SetUp: the file's user
// has been through the welcome, so that a window opens it without asking.
enum class BenchFile { Flat = 1, SetUp = 2 };
ZQ_FLAGS(BenchFile)

// Writes the file at path with count entries, each with a details text of
// textLength bytes; false, said on stderr, when a step fails.
inline bool bench_write_planner_file(const std::string& path, int count, std::size_t textLength,
                                     ZQFlags<BenchFile> how = ZQFlags<BenchFile>())
{
    Zuvor zuvor;
    zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
    if (error_is_failure(zuvor.create_file(path, true))) {
        std::fprintf(stderr, "creating %s failed\n", path.c_str());
        return false;
    }
    const int spec = zuvor.default_spec_id();
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> hundred(0, 99);
    std::vector<ZuvorEntry*> tasks;
    ZuvorEntry* project = nullptr;
    for (int i = 0; i < count; ++i) {
        const bool isProject = !how.has(BenchFile::Flat) && i % 50 == 0;
        ZuvorEntry* e = zuvor.create_entry(isProject ? nullptr : project, "", spec);
        if (!e) {
            std::fprintf(stderr, "adding entry %d failed\n", i);
            return false;
        }
        e->set_summary((isProject ? "Project " : "Task ") + std::to_string(isProject ? i / 50 : i));
        if (textLength > 0)
            e->set_text(bench_details_text(i, textLength));
        if (isProject) {
            project = e;
            continue;
        }
        bench_shape_task(*e, i, hundred(random), tasks);
    }
    if (how.has(BenchFile::SetUp))
        zuvor.get_settings().set_is_set_up(true);
    if (error_is_failure(zuvor.write_session("Add entries")) ||
        error_is_failure(zuvor.save(ZQSave::Stamp | ZQSave::Verify)) || error_is_failure(zuvor.close())) {
        std::fprintf(stderr, "saving %s failed\n", path.c_str());
        return false;
    }
    return true;
}

// Opens the bench file into the zuvor as the windows' benches take it: fixed
// user values, no auto-save; false, said on stderr, when the open fails.
inline bool bench_open_planner_file(Zuvor& zuvor, const std::string& path)
{
    zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
    if (error_is_failure(zuvor.open(path, ZQOpen::CleanLeftovers, std::string()))) {
        std::fprintf(stderr, "opening %s failed\n", path.c_str());
        return false;
    }
    zuvor.set_auto_save(false);
    return true;
}

// A bench file of count entries with 200-byte details written at the path,
// then opened into the zuvor.
inline bool bench_planner_file_opened(const std::string& path, Zuvor& zuvor, int count)
{
    return bench_write_planner_file(path, count, 200) && bench_open_planner_file(zuvor, path);
}

} // namespace ZQTarvel
