// The main window started on a large planner file: a click on a row of the
// entry tree, which the window mirrors into every view and both details
// panels, and the redraw of each tab, in wall-clock milliseconds. The tree
// tab's redraw refills the tree and is shown apart.
//   QT_QPA_PLATFORM=offscreen bench_mainselect [entries] [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchPlannerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QApplication>
#include <QTabWidget>
#include <QThread>
#include <QtTest/QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace ZQTarvel;

namespace {

void print(const QString& what, const std::vector<double>& ms, const std::vector<double>& cpu)
{
    std::printf("%-34s %8.2f ms median, %8.2f max; processor %8.2f ms median\n", what.toUtf8().constData(),
            bench_median(ms), *std::max_element(ms.begin(), ms.end()), bench_median(cpu));
}

// Lets the events that the step queued run, up to the last of them.
void settle(QApplication& qt)
{
    for (int i = 0; i < 3; ++i)
        qt.processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    QApplication qt(argc, argv);
    BenchScreenStart bench_start("bench_mainselect");
    Zuvor zuvor;
    if (!bench_start.ok() || !bench_planner_file_opened(bench_start.home().path("bench.zqd").toStdString(), zuvor, count))
        return 1;
    zuvor.get_settings().set_is_set_up(true);

    ZuvorMainQt window(&zuvor, 0);
    window.set_test_mode(true);
    window.resize(1431, 743);
    if (window.start_gui() != ZQErrC_ok) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    qt.processEvents();
    // As the program starts it (the test mode leaves it out): the
    // recalculation runs on the database thread.
    if (error_is_failure(zuvor.start_background(0)))
        return 1;
    // So does the program's window: its updates slice the entry passes' whole runs and the
    // periodic refresh of the derived values, in the update step's share.
    zuvor.get_recalculate_mgr().entry_passes().set_sliced_updates(true);
    zuvor.set_value_slice(ZQDatabase::ValueSliceObjects);
    window.set_step_share(ZQStepBudget::ShareMs);
    // The first update hands the file to the recalculation; the views show
    // what the file holds until its plans are in.
    auto start = BenchClock::now();
    if (error_is_failure(window.update_now()))
        return 1;
    std::printf("entries %d; first update %.0f ms\n", count, bench_ms_since(start));
    // The steps while the first plans are made and taken in, every 200 ms.
    {
        RecalculateMgr& manager = zuvor.get_recalculate_mgr();
        std::vector<double> steps, stepsCpu;
        const auto begun = BenchClock::now();
        do {
            QThread::msleep(200);
            settle(qt);
            start = BenchClock::now();
            const double cpu = bench_cpu_ms();
            if (error_is_failure(window.update_now()))
                return 1;
            steps.push_back(bench_ms_since(start));
            stepsCpu.push_back(bench_cpu_ms() - cpu);
        } while (!manager.is_settled(zuvor) && bench_ms_since(begun) < 120000.0);
        // The processor time of the main thread tells the code apart from a busy machine.
        std::printf("first plans taken in after %.1f s; %d steps, longest %.2f ms (processor %.2f ms, %d over 50 ms)\n",
                    bench_ms_since(begun) / 1000.0, static_cast<int>(steps.size()),
                    *std::max_element(steps.begin(), steps.end()),
                    *std::max_element(stepsCpu.begin(), stepsCpu.end()),
                    static_cast<int>(std::count_if(stepsCpu.begin(), stepsCpu.end(), [](double s) { return s > 50.0; })));
    }

    // The tree tab shows the projects, the third one opened.
    window.mainTab->setCurrentWidget(window.treeTab);
    auto* tree = window.treeView;
    const ZuvorEntry* opened = zuvor.get_root_entry(2);
    tree->set_system_expanded(ZQId(opened->id()), true);
    if (error_is_failure(window.do_update_display()))
        return 1;
    settle(qt);

    // Clicks on rows in sight, in turn: projects and the opened project's tasks.
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < tree->topLevelItemCount() && rows.size() < 24; ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (!tree->visualItemRect(item).isValid())
            break;
        rows.push_back(item);
        for (int c = 0; c < item->childCount() && c < 8; ++c)
            rows.push_back(item->child(c));
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                       [&](QTreeWidgetItem* r) {
                           return !tree->viewport()->rect().contains(tree->visualItemRect(r).center());
                       }),
            rows.end());
    if (rows.size() < 2) {
        std::fprintf(stderr, "no rows to click\n");
        return 1;
    }
    std::vector<double> ms, cpu;
    int mirrored = 0;
    for (int r = 0; r < runs; ++r) {
        QTreeWidgetItem* row = rows[static_cast<std::size_t>(r) % rows.size()];
        const QPoint at = tree->visualItemRect(row).center();
        const double c0 = bench_cpu_ms();
        start = BenchClock::now();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle(qt);
        ms.push_back(bench_ms_since(start));
        cpu.push_back(bench_cpu_ms() - c0);
        if (window.selection().size() == 1 && window.entryDisplay->entry_id() == window.selection().first_id())
            ++mirrored;
    }
    print("tree click, mirrored", ms, cpu);
    std::printf("clicks that reached the details panel: %d of %d\n", mirrored, runs);
    if (const ZuvorEntry* shown = zuvor.find_entry(window.selection().first_id()))
        std::printf("selected for the redraws: %s, %d children\n", shown->summary().c_str(), shown->child_count());

    // The redraw of each tab, the selection held.
    for (int i = 0; i < window.mainTab->count(); ++i) {
        QWidget* tab = window.mainTab->widget(i);
        window.mainTab->setCurrentWidget(tab);
        settle(qt);
        if (error_is_failure(window.do_update_display()))
            return 1;
        ms.clear();
        cpu.clear();
        for (int r = 0; r < std::max(5, runs / 3); ++r) {
            const double c0 = bench_cpu_ms();
            start = BenchClock::now();
            if (error_is_failure(window.do_update_display()))
                return 1;
            ms.push_back(bench_ms_since(start));
            cpu.push_back(bench_cpu_ms() - c0);
            settle(qt);
        }
        QString name = tab->objectName();
        if (tab == window.treeTab)
            name += " (refills the tree)";
        print("refresh_view " + name, ms, cpu);
    }
    // The focus tab's own part: the recommendation looks for the user's next entry.
    window.mainTab->setCurrentWidget(window.focusTab);
    settle(qt);
    ms.clear();
    cpu.clear();
    for (int r = 0; r < std::max(5, runs / 3); ++r) {
        const double c0 = bench_cpu_ms();
        start = BenchClock::now();
        if (error_is_failure(window.show_focus_recommendation()))
            return 1;
        ms.push_back(bench_ms_since(start));
        cpu.push_back(bench_cpu_ms() - c0);
    }
    print("focus recommendation alone", ms, cpu);
    // The parts every tab's redraw shares.
    const std::pair<const char*, std::function<int()>> parts[]
            = {{"part: calendar views", [&] { return window.calendar_mgr().do_update_display(); }},
                    {"part: summary page",
                            [&] {
                                return window.summaryPage->update_page(zuvor, window.display(), window.qt_data(),
                                        window.calendar_mgr().get_calendar());
                            }},
                    {"part: action state",
                            [&] {
                                window.update_actions();
                                return 0;
                            }},
                    {"part: details panel", [&] { return window.entryDisplay->do_update_display(); }},
                    {"part: notes bar", [&] { return window.notesBar->do_update_display(); }},
                    {"part: active session", [&] { return window.display_active_session(); }}};
    for (const auto& part : parts) {
        ms.clear();
        cpu.clear();
        for (int r = 0; r < std::max(5, runs / 3); ++r) {
            const double c0 = bench_cpu_ms();
            start = BenchClock::now();
            if (error_is_failure(part.second()))
                return 1;
            ms.push_back(bench_ms_since(start));
            cpu.push_back(bench_cpu_ms() - c0);
        }
        print(part.first, ms, cpu);
    }
    window.hide();
    zuvor.stop_background();
    return 0;
}
