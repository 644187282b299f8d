// The quick-note dialog opening in a zuvor of 20,000 entries (1,000
// bookmarked projects that take new entries, each with 19 tasks): building
// the form and its first redraw, which fills the new-entry list and runs
// the title search over every entry. Prints, in wall-clock milliseconds (and
// the main thread's processor time), the opening for a note that a few
// titles hold, for one that every task title holds, and for a long note,
// which is not searched.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_jotdialog [runs]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/ZuvorJotQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Entries = 20000;
constexpr int PerProject = 20;

int add_spec(Zuvor& zuvor, const std::string& name, const std::string& text)
{
    std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(name));
    spec->set_definition_text(text);
    ZQObjectSpec* added = spec.get();
    if (error_is_failure(zuvor.add_spec(spec)) || error_is_failure(zuvor.resolve_spec(added, nullptr)))
        return -1;
    return added->id();
}

ZuvorEntry* add_entry(Zuvor& zuvor, ZQDBObject* parent, const std::string& title, char kind)
{
    ZuvorEntry* e = bench_add_object<ZuvorEntry>(zuvor, parent, ZuvorEntryTag);
    if (!e)
        return nullptr;
    e->set_summary(title);
    BENCH_OK(e->set_entry_type(kind));
    e->set_calc_entry_type(kind);
    if (error_is_failure(e->set_variable("Title", title)))
        return nullptr;
    return e;
}

int note(Zuvor& zuvor, const std::string& text)
{
    ZQDBNote* n = bench_add_object<ZQDBNote>(zuvor, &zuvor, "NO");
    if (!n)
        return -1;
    n->set_text(text);
    return n->id();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir dir;
    ZuvorQtData data(0);
    Zuvor zuvor;
    if (!dir.isValid() || error_is_failure(zuvor.create_file((dir.path() + "/jot.zqd").toStdString(), true))) {
        std::fprintf(stderr, "no data file\n");
        return 1;
    }
    if (add_spec(zuvor, "TaskItem", "$<EntryType> = eval(\"Task\");\n") < 0) {
        std::fprintf(stderr, "no spec\n");
        return 1;
    }
    const int project = add_spec(zuvor, "Project", "$[e] = ${TaskItem}[];\n");
    ZuvorEntry* parent = nullptr;
    for (int i = 0; i < Entries; ++i) {
        ZuvorEntry* e = i % PerProject == 0
                            ? add_entry(zuvor, &zuvor, "Project " + std::to_string(i / PerProject), ZQKindObject)
                            : add_entry(zuvor, parent, "Task " + std::to_string(i), ZQKindTask);
        if (!e || project < 0) {
            std::fprintf(stderr, "adding entry %d failed\n", i);
            return 1;
        }
        if (i % PerProject == 0) {
            e->set_spec_id(project);
            e->set_bookmark(true);
            parent = e;
        }
    }
    ZuvorDisplay display(&zuvor);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"opening, a note in 11 titles", "task 1999"},
        {"opening, a note in 19,000 titles", "Task"},
        {"opening, a long note (no search)", "Ring the yard about the keel bolts"},
    };
    std::printf("%d entries, %zu places for new entries\n", Entries, zuvor.list_parent_candidates(-1, false).size());
    for (const auto& c : cases) {
        const int id = note(zuvor, c.text);
        BenchStats stats;
        for (int r = 0; r < runs; ++r) {
            int status = ZQErrC_ok;
            bench_timed(stats, [&] {
                ZuvorJotQt dialog(&zuvor, zuvor.find_note(id), &data, &display, nullptr, nullptr);
                status = dialog.do_update_display();
            });
            if (error_is_failure(status)) {
                std::fprintf(stderr, "the redraw failed\n");
                return 1;
            }
        }
        stats.print(c.what);
        BenchStats search;
        std::vector<ZuvorEntry*> found;
        for (int r = 0; r < runs; ++r)
            bench_timed(search, [&] { BENCH_OK(ZuvorJotQt::find_entries(zuvor, c.text, found)); });
        search.print("  of which the title search");
    }
    BENCH_OK(zuvor.close());
    return 0;
}
