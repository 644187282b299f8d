// The planner's entry tree over 20,000 entries: 1,899 projects of 9 tasks,
// one project of 1,000 tasks and 9 loose tasks, recalculated, with two
// people, due dates, durations and some finished work. Prints, in
// wall-clock milliseconds (and the main thread's processor time):
//   the first fill and the refills with every row open (19,991 rows shown),
//   the refills of the top level alone (1,909 rows), and those after one
//   title changed each time (the column fitting then measures again),
//   the user opening the project of 1,000 tasks: the expansion, the queued
//   refresh and the refill it runs.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_zuvortree [refills] [top | open: the top-level or the every-row-open
//   refills alone, for a profiler]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "LibDate/date/ZQDateSlot.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Projects = 1899;
constexpr int TasksEach = 9;
constexpr int BigTasks = 1000;
constexpr int Loose = 9;

ZuvorEntry* add_entry(Zuvor& zuvor, ZQDBObject* parent, const std::string& title, char kind, int person, int i)
{
    ZuvorEntry* e = bench_add_object<ZuvorEntry>(zuvor, parent, ZuvorEntryTag);
    if (!e)
        return nullptr;
    e->set_summary(title);
    BENCH_OK(e->set_entry_type(kind));
    if (kind == ZQKindTask) {
        e->set_person(person);
        e->duration_pair().orig.set_duration(ZQDuration(3600 * (1 + i % 8)));
        e->get_due().set_due(ZQDate(2026, 6, i % 28, 17, 0, 0, 0, 0));
        if (i % 4 == 0)
            e->duration_pair().orig.set_percent(100.0);
    }
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int refills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const bool topOnly = argc > 2 && std::string(argv[2]) == "top";
    const bool openOnly = argc > 2 && std::string(argv[2]) == "open";

    ZuvorQtData data(0);
    Zuvor zuvor;
    Resource* ann = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    Resource* bob = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    if (!ann || !bob)
        return 1;
    ann->set_user_name("Ann");
    bob->set_user_name("Bob");
    data.set_user(ann->id());

    std::vector<int> parents;
    int n = 0;
    for (int p = 0; p < Projects; ++p) {
        ZuvorEntry* project = add_entry(zuvor, &zuvor, "Project " + std::to_string(p), ZQKindObject, -1, n++);
        if (!project)
            return 1;
        parents.push_back(project->id());
        for (int t = 0; t < TasksEach; ++t) {
            const int owner = (n % 3 ? ann : bob)->id();
            if (!add_entry(zuvor, project, "Task " + std::to_string(p) + "." + std::to_string(t), ZQKindTask, owner,
                           n++))
                return 1;
        }
    }
    ZuvorEntry* big = add_entry(zuvor, &zuvor, "The big project", ZQKindObject, -1, n++);
    if (!big)
        return 1;
    parents.push_back(big->id());
    for (int t = 0; t < BigTasks; ++t) {
        const int owner = (n % 3 ? ann : bob)->id();
        if (!add_entry(zuvor, big, "Big task " + std::to_string(t), ZQKindTask, owner, n++))
            return 1;
    }
    for (int t = 0; t < Loose; ++t)
        if (!add_entry(zuvor, &zuvor, "Loose task " + std::to_string(t), ZQKindTask, ann->id(), n++))
            return 1;
    if (error_is_failure(EntryDepend::run_pass(zuvor)) || error_is_failure(zuvor_entry_recalculate_all(zuvor)))
        return 1;

    ZuvorTreeQt tree;
    for (int kind = 0; kind <= 8; ++kind) {
        tree.add_column(kind, kind == 0);
        tree.m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(kind == 0, ZQColumn::Fill), 20, 400);
    }
    tree.setup_columns();
    tree.resize(1000, 700);
    tree.show();
    app.processEvents();

    auto fill = [&] {
        if (error_is_failure(tree.fill(zuvor, data))) {
            std::fprintf(stderr, "fill failed\n");
            std::exit(1);
        }
    };
    auto count_rows = [&] {
        int rows = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++rows;
        return rows;
    };

    for (const int id : parents)
        tree.set_expanded(ZQId(id), true);
    if (topOnly)
        tree.m_expanded.clear();
    BenchStats first;
    bench_timed(first, fill);
    app.processEvents();
    const int allRows = count_rows();
    BenchStats open;
    for (int i = 0; i < refills; ++i) {
        bench_timed(open, fill);
        app.processEvents();
    }

    if (openOnly) {
        open.print("refill, every row open");
        return 0;
    }
    BenchStats openSizing;
    for (int i = 0; i < refills; ++i)
        bench_timed(openSizing, [&] { BENCH_OK(tree.update_size()); });

    tree.m_expanded.clear();
    BenchStats top;
    if (topOnly) {
        for (int i = 0; i < refills; ++i) {
            bench_timed(top, fill);
            app.processEvents();
        }
        top.print("refill, top level only");
        return 0;
    }
    for (int i = 0; i < refills; ++i) {
        bench_timed(top, fill);
        app.processEvents();
    }
    const int topRows = count_rows();
    // A refill after a change: the rows differ, so the fitting measures again.
    BenchStats changed;
    ZuvorEntry* retitled = zuvor.get_root_entry(0);
    const std::string title = retitled->summary();
    for (int i = 0; i < refills; ++i) {
        retitled->set_summary(i % 2 ? title : title + " (changed)");
        bench_timed(changed, fill);
        app.processEvents();
    }
    retitled->set_summary(title);
    fill();
    // The column fitting measured afresh, as a refill of changed rows does.
    BenchStats sizing;
    for (int i = 0; i < refills; ++i)
        bench_timed(sizing, [&] { BENCH_OK(tree.update_size()); });

    // The user opens the big project: the tree's own expansion, the queued
    // refresh, and the refill that adds the children.
    QObject::connect(&tree, &ZuvorTreeQt::refreshDisplay, fill);
    BenchStats expand;
    int expandedRows = 0;
    for (int i = 0; i < refills; ++i) {
        tree.m_expanded.clear();
        fill();
        app.processEvents();
        QTreeWidgetItem* row = tree.find_item(ZQId(big->id()));
        bench_timed(expand, [&] {
            row->setExpanded(true);
            app.processEvents();
        });
        expandedRows = count_rows();
    }

    // What the engine's texts, pictures and colours cost without any row.
    BenchStats texts;
    for (int i = 0; i < refills; ++i) {
        bench_timed(texts, [&] {
            std::size_t length = 0;
            std::vector<ZuvorEntry*> all;
            for (int r = 0; r < zuvor.root_entry_count(); ++r) {
                ZuvorEntry* e = zuvor.get_root_entry(r);
                all.push_back(e);
                for (int c = 0; c < e->child_count(); ++c)
                    all.push_back(e->get_child(c));
            }
            for (ZuvorEntry* e : all) {
                for (int kind = 0; kind <= 8; ++kind)
                    length += ZuvorDisplay::entry_column_text(kind, *e).size();
                length += ZuvorDisplay::baseline_state_image(*e).size();
                length += static_cast<std::size_t>(ZuvorQtData::entry_colour(*e, false, ZQDateSlot()).red());
                length +=
                    static_cast<std::size_t>(data.entry_icon(*e, EntryIcon::Calculated, ann->id()).cacheKey() & 1);
            }
            if (length == 0)
                std::printf("no texts\n");
        });
    }

    std::printf("entries %d; rows shown: all open %d, top level %d, big project open %d\n", n, allRows, topRows,
                expandedRows);
    first.print("first fill, every row open");
    open.print("refill, every row open");
    openSizing.print("  column fitting, measured afresh");
    top.print("refill, top level only");
    sizing.print("  column fitting, measured afresh");
    changed.print("refill, top level, a title changed");
    expand.print("opening a row of 1,000 children");
    texts.print("engine texts of 20,000, no rows");
    return 0;
}
