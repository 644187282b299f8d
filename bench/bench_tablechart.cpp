// Drawing a table chart of 10 rows by 365 columns (a year of daily values,
// the first row with a target range) into a 900 by 500 view, redrawn from
// scratch each run. Prints the wall-clock median, minimum and maximum and the
// processor time, in milliseconds, and apart from them the view's painting.
// Run offscreen: QT_QPA_PLATFORM=offscreen.
//   bench_tablechart [runs]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQGraphQt.h"

#include <QApplication>
#include <QGraphicsView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Rows = 10;
constexpr int Days = 365;

ZQTable make_table()
{
    ZQTable table;
    table.resize(Days, Rows);
    BENCH_OK(table.set_row_handler(new ZQDataHandlerRange(1800, 2400), 0));
    for (int d = 0; d < Days; ++d)
        table.set_column_header(ZQTableEntry("Day " + std::to_string(d + 1)), d);
    for (int r = 0; r < Rows; ++r) {
        table.set_row_header(ZQTableEntry("Series " + std::to_string(r)), r);
        for (int d = 0; d < Days; ++d)
            table.set_cell(ZQTableEntry(std::to_string(1500 + (d * 37 + r * 101) % 1200)), d, r);
    }
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const ZQTable table = make_table();
    ZQIdList rows;
    for (int r = 0; r < Rows; ++r)
        rows.append(ZQId(r, -1, -1));
    QGraphicsView view;
    view.resize(900, 500);
    view.show();
    app.processEvents();
    ZQGraphQt graph;
    graph.set_view(&view);

    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> paint;
    for (int i = 0; i < runs; ++i) {
        const auto start = BenchClock::now();
        const double c0 = bench_cpu_ms();
        if (error_is_failure(graph.draw_table_chart(table, rows, false, 0, 0)))
            std::printf("draw failed\n");
        cpu.push_back(bench_cpu_ms() - c0);
        wall.push_back(bench_ms_since(start));
        app.processEvents();
        // The view drawing the new scene, apart from the chart's making.
        const auto painted = BenchClock::now();
        view.viewport()->repaint();
        paint.push_back(bench_ms_since(painted));
    }
    std::printf("items %d\n", graph.items().size());
    std::printf("table chart %d x %d: %8.1f ms median, %8.1f min, %8.1f max; processor %.1f ms median (%d runs)\n",
                Rows, Days, bench_median(wall), *std::min_element(wall.begin(), wall.end()),
                *std::max_element(wall.begin(), wall.end()), bench_median(cpu), runs);
    std::printf("its painting by the view: %8.1f ms median\n", bench_median(paint));
    return 0;
}
