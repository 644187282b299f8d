// Ticking on a tree widget of 20,000 rows in multi-select mode: the
// select-all button ticking and unticking every row, and a Shift press
// ticking the range from the first row to the last. Each figure is the
// action plus the repaint that follows it, in wall-clock milliseconds.
//   bench_treeselect [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
// With BENCH_WARM set, a plain press on the last row comes first and is timed
// on its own: the view's first press that far down costs the most.
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Rows = 20000;

void print(const char* what, const std::vector<double>& ms, const std::vector<double>& cpu)
{
    std::printf("%-22s %7.1f ms median, %7.1f max; processor %7.1f ms median\n", what, bench_median(ms),
                *std::max_element(ms.begin(), ms.end()), bench_median(cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    ZQTreeWidgetQt tree;
    tree.setColumnCount(4);
    tree.setHeaderLabels(QStringList() << "" << "Task" << "Due" << "Hours");
    tree.m_colSpec.add_column(ZQFlags<ZQColumn>(), 28, 28);
    for (int k = 1; k < 4; ++k)
        tree.m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(k == 1, ZQColumn::Fill), 20, 400);
    tree.set_mode(1, 0);
    tree.begin_refill();
    for (int i = 0; i < Rows; ++i)
        tree.add_item(ZQId(i + 1, 0, 0), "", "Task " + std::to_string(i), "Mon 14 Dec", std::to_string(i % 40));
    BENCH_OK(tree.end_refill());
    tree.resize(900, 700);
    tree.show();
    app.processEvents();

    if (std::getenv("BENCH_WARM")) {
        // A first press far down the list lays out the rows above it once.
        tree.scrollToBottom();
        app.processEvents();
        const auto start = BenchClock::now();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualRect(tree.model()->index(Rows - 1, 1)).center());
        app.processEvents();
        std::printf("first plain press on the last row %.1f ms\n", bench_ms_since(start));
    }
    std::vector<double> all, none, range, allCpu, noneCpu, rangeCpu;
    for (int r = 0; r < runs; ++r) {
        auto start = BenchClock::now();
        double cpu = bench_cpu_ms();
        tree.selectall_pressed();
        app.processEvents();
        allCpu.push_back(bench_cpu_ms() - cpu);
        all.push_back(bench_ms_since(start));
        if (tree.m_ticked.size() != Rows)
            std::printf("select-all ticked %d rows\n", tree.m_ticked.size());

        start = BenchClock::now();
        cpu = bench_cpu_ms();
        tree.selectall_pressed();
        app.processEvents();
        noneCpu.push_back(bench_cpu_ms() - cpu);
        none.push_back(bench_ms_since(start));

        // A tick press on the first row, then Shift on the last.
        tree.item_clicked(tree.topLevelItem(0), 0);
        QTreeWidgetItem* last = tree.topLevelItem(Rows - 1);
        tree.scrollToItem(last);
        app.processEvents();
        const QPoint at = tree.visualRect(tree.model()->index(Rows - 1, 0)).center();
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
        app.processEvents();
        rangeCpu.push_back(bench_cpu_ms() - cpu);
        range.push_back(bench_ms_since(start));
        if (tree.m_ticked.size() != Rows)
            std::printf("Shift range ticked %d rows\n", tree.m_ticked.size());
        // Back to no ticks for the next run.
        tree.set_mode(1, 0);
        tree.m_ticked.clear();
        tree.update_tick_icons();
        tree.scrollToTop();
        app.processEvents();
    }
    std::printf("rows %d, %d runs\n", Rows, runs);
    print("select-all (tick all)", all, allCpu);
    print("select-all (untick)", none, noneCpu);
    print("Shift range", range, rangeCpu);
    std::printf("Shift range runs:");
    for (double v : range)
        std::printf(" %.1f", v);
    std::printf("\n");
    return 0;
}
