// The entry editor in a zuvor of 20,000 entries (1,000 projects of 19 tasks
// each, every entry under the default spec, as the planner makes them).
// Prints, in wall-clock milliseconds (and the main thread's processor time):
//   opening: from the opener's call until the editor is shown and its loop
//   runs (the edit started, the form built, every tab set up and drawn once);
//   a change of tab, which refreshes every tab.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_entryeditor [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Entries = 20000;
constexpr int PerProject = 20;
constexpr int TabChangesPerRun = 16;

ZuvorEntry* add_entry(Zuvor& zuvor, ZuvorEntry* parent, const std::string& title, char kind, int specId)
{
    ZuvorEntry* e = zuvor.create_entry(parent, "", specId);
    if (!e || error_is_failure(e->set_entry_type(kind)))
        return nullptr;
    e->set_calc_entry_type(kind);
    e->set_summary(title);
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_entryeditor");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQDEntryEditDetailsQt::set_screen_width(1600);
    ZuvorQtData data(0);
    Zuvor zuvor;
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    const int spec = zuvor.spec_id_for_name(ZQDatabase::DefaultSpecName);
    ZuvorEntry* project = nullptr;
    std::vector<int> tasks;
    for (int i = 0; i < Entries; ++i) {
        if (i % PerProject == 0) {
            project = add_entry(zuvor, nullptr, "Project " + std::to_string(i / PerProject), ZQKindObject, spec);
            if (!project)
                return 1;
            continue;
        }
        ZuvorEntry* task = add_entry(zuvor, project, "Task " + std::to_string(i), ZQKindTask, spec);
        if (!task)
            return 1;
        task->set_text("Notes of task " + std::to_string(i));
        tasks.push_back(task->id());
    }
    if (zuvor.write_session("Setup") != ZQErrC_ok)
        return 1;
    std::printf("%d entries\n", Entries);

    BenchStats opening, tabs;
    for (int run = 0; run < runs; ++run) {
        const int id = tasks[(tasks.size() / 2 + static_cast<std::size_t>(run) * 37) % tasks.size()];
        const auto start = BenchClock::now();
        const double startCpu = bench_cpu_ms();
        bool measured = false;
        QTimer::singleShot(0, [&] {
            opening.wall.push_back(bench_ms_since(start));
            opening.cpu.push_back(bench_cpu_ms() - startCpu);
            measured = true;
            ZuvorEntryQt* editor = ZuvorEntryQt::find_editor(id);
            if (!editor)
                return;
            QTabWidget* tabWidget = editor->findChild<QTabWidget*>("tabWidget");
            for (int i = 0; i < TabChangesPerRun; ++i)
                bench_timed(tabs, [&] { tabWidget->setCurrentIndex((tabWidget->currentIndex() + 1) % tabWidget->count()); });
            editor->confirm_cancel(ZuvorEntryQt::YesOption, ZQId());
        });
        const int result = ZuvorEntryQt::edit_entry(&zuvor, &data, nullptr, id, -1, false, ZQSlotQt(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!measured || result != ZQErrC_okCancel) {
            std::fprintf(stderr, "run %d: the editor did not open and close (%d)\n", run, result);
            return 1;
        }
    }
    opening.print("open the editor (20,000 entries)");
    tabs.print("change of tab (refreshes every tab)");
    BENCH_OK(zuvor.close());
    return 0;
}
