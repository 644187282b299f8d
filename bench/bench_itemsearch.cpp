// The entry picker over a 20,000-entry zuvor: ten projects of 1,999 tasks,
// recalculated. Prints, in wall-clock milliseconds (and the main thread's
// processor time): the picker opening with the tree collapsed (build, set-up
// and the first fill, until its own event loop runs), and the expand button
// on one project (its 2,000 entries marked open and the tree refilled).
// Then, with each project waiting for the one before, the entry editor's add
// button on either side of its dependency tab until the picker runs: the
// refused entries worked out over the whole chain (18,000 leaves) first.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_itemsearch [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQId.h"
#include "AppVEDariruZozod/qt/ItemSearchQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Projects = 10;
constexpr int TasksEach = 1999;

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
    }
    return e;
}

int rows_of(QTreeWidget* tree)
{
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rows;
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    BenchScreenStart bench_start("bench_itemsearch");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();

    ZuvorQtData data(0);
    Zuvor zuvor;
    // A data file: the editor edits inside the database's transactions.
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    Resource* ann = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    if (!ann)
        return 1;
    ann->set_user_name("Ann");
    data.set_user(ann->id());
    std::vector<int> projects;
    std::vector<int> firstTasks;
    int n = 0;
    for (int p = 0; p < Projects; ++p) {
        ZuvorEntry* project = add_entry(zuvor, &zuvor, "Project " + std::to_string(p), ZQKindObject, -1, n++);
        if (!project)
            return 1;
        projects.push_back(project->id());
        for (int t = 0; t < TasksEach; ++t) {
            ZuvorEntry* task = add_entry(zuvor, project, "Task " + std::to_string(p) + "." + std::to_string(t),
                                         ZQKindTask, ann->id(), n++);
            if (!task)
                return 1;
            if (t == 0)
                firstTasks.push_back(task->id());
        }
    }
    if (error_is_failure(EntryDepend::run_pass(zuvor)) || error_is_failure(zuvor_entry_recalculate_all(zuvor))
        || error_is_failure(zuvor.write_session("Setup")))
        return 1;
    ZuvorDisplay display(&zuvor);

    BenchStats open, expand;
    int collapsedRows = 0, expandedRows = 0;
    for (int r = 0; r < runs; ++r) {
        BenchClock::time_point start;
        double cpu = 0;
        // Runs once the picker's own loop does: it is open.
        QTimer::singleShot(0, [&] {
            open.cpu.push_back(bench_cpu_ms() - cpu);
            open.wall.push_back(bench_ms_since(start));
            ItemSearchQt* picker = qobject_cast<ItemSearchQt*>(QApplication::activeModalWidget());
            if (!picker) {
                std::fprintf(stderr, "the picker did not open\n");
                std::exit(1);
            }
            collapsedRows = rows_of(picker->item_list());
            picker->item_list()->m_selected.clear();
            picker->item_list()->m_selected.add_id(projects[static_cast<size_t>(r % Projects)]);
            bench_timed(expand, [&] { picker->expand_pressed(); });
            expandedRows = rows_of(picker->item_list());
            picker->cancel_pressed();
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        if (error_is_failure(ItemSearchQt::open_dialog(&zuvor, &data, &display, {}, ZQSlotQt(), nullptr)))
            return 1;
        app.processEvents();
    }
    std::printf("%d entries; %d rows collapsed, %d with one project expanded\n", n, collapsedRows, expandedRows);
    open.print("open, tree collapsed");
    expand.print("expand a branch of 2,000");

    // Only the lists: the refusals are worked out from them, not from a pass.
    for (size_t p = 1; p < projects.size(); ++p)
        zuvor.find_entry(projects[p])->get_depend().add_dependency(projects[p - 1]);
    // Blocks side on the last project's task: it waits for the nine before;
    // depends side on the first project's: the nine after wait for it.
    BenchStats fromEditor[2];
    size_t refused[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const bool blocks = side == 0;
        const int id = blocks ? firstTasks.back() : firstTasks.front();
        for (int r = 0; r < runs; ++r) {
            bool measured = false;
            QTimer::singleShot(0, [&] {
                ZuvorEntryQt* editor = ZuvorEntryQt::find_editor(id);
                if (!editor)
                    return;
                ZQTreeWidgetQt* list = editor->findChild<ZQTreeWidgetQt*>("specificDependList");
                list->m_selected.clear();
                if (blocks)
                    list->m_selected.add_id(-2);
                BenchClock::time_point start = BenchClock::now();
                const double cpu = bench_cpu_ms();
                QTimer::singleShot(0, [&, start, cpu] {
                    fromEditor[side].cpu.push_back(bench_cpu_ms() - cpu);
                    fromEditor[side].wall.push_back(bench_ms_since(start));
                    if (ItemSearchQt* picker = qobject_cast<ItemSearchQt*>(QApplication::activeModalWidget())) {
                        refused[side] = picker->excluded().size();
                        measured = true;
                        picker->cancel_pressed();
                    }
                });
                editor->findChild<QPushButton*>("addDependSpecButton")->click();
                editor->confirm_cancel(ZuvorEntryQt::YesOption, ZQId());
            });
            BENCH_OK(ZuvorEntryQt::edit_entry(&zuvor, &data, &display, id, -1, false, ZQSlotQt(), nullptr));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!measured) {
                std::fprintf(stderr, "the editor's picker did not open\n");
                return 1;
            }
        }
    }
    std::printf("editor's picker: %zu refused on the blocks side, %zu on the depends side\n", refused[0], refused[1]);
    fromEditor[0].print("editor's add, blocks side");
    fromEditor[1].print("editor's add, depends side");
    BENCH_OK(zuvor.close());
    return 0;
}
