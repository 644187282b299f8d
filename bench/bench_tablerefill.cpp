// Refilling the table widget from a table of 20,000 rows by 10 columns with
// 100 selected ids (each selecting the 10 cells of its row), beside a plain
// QTableWidget refilled with prebuilt texts. Prints the first fill apart, the
// refills' wall-clock median, minimum and maximum and their processor time.
// Run offscreen: QT_QPA_PLATFORM=offscreen.
//   bench_tablerefill [refills]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Rows / Selected gives the stride between selected rows, here 20000 / 100 = 200. Selected must
// not exceed Rows, or the integer division yields 0 and every selected id names the same row.
constexpr int Rows = 20000;
constexpr int Columns = 10;
constexpr int Selected = 100;

// The table takes the column before the row in resize and set_cell. Header ids start at 100000 and
// 200000, so their first numbers can't meet a cell's, which runs from 0 to 19999. Row 1500, column
// 2 gets (10500 + 26) % 9973 = 553, so its text is "553.2".
ZQTable make_table()
{
    ZQTable table;
    table.resize(Columns, Rows);
    for (int c = 0; c < Columns; ++c)
        table.set_column_header(ZQTableEntry("Column " + std::to_string(c), ZQId(100000 + c, 0, 0)), c);
    for (int r = 0; r < Rows; ++r) {
        table.set_row_header(ZQTableEntry("Row " + std::to_string(r), ZQId(200000 + r, 0, 0)), r);
        for (int c = 0; c < Columns; ++c)
            table.set_cell(ZQTableEntry(std::to_string((r * 7 + c * 13) % 9973) + "." + std::to_string(c),
                                        ZQId(r, c, 0), ZQColour(100, 100 - c, 100)),
                           c, r);
    }
    return table;
}

struct Runs
{
    double first = 0;
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Events are processed outside the timed spans, so work the refill leaves posted isn't counted.
// The processor span is nested inside the wall-clock one.
Runs measure(QApplication& app, int refills, const std::function<void()>& refill)
{
    Runs runs;
    auto start = BenchClock::now();
    refill();
    runs.first = bench_ms_since(start);
    app.processEvents();
    for (int i = 0; i < refills; ++i) {
        start = BenchClock::now();
        const double cpu = bench_cpu_ms();
        refill();
        runs.cpu.push_back(bench_cpu_ms() - cpu);
        runs.wall.push_back(bench_ms_since(start));
        app.processEvents();
    }
    return runs;
}

// Needs at least one refill in runs: min_element of an empty vector returns its end, which can't
// be dereferenced.
void print(const char* what, const Runs& runs)
{
    std::printf("%s\n  first fill %8.1f ms\n  refill     %8.1f ms median, %8.1f min, %8.1f max; processor %.1f ms median\n",
                what, runs.first, bench_median(runs.wall), *std::min_element(runs.wall.begin(), runs.wall.end()),
                *std::max_element(runs.wall.begin(), runs.wall.end()), bench_median(runs.cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for text that isn't a number, and max raises that to 1, which keeps the vectors
    // behind print non-empty.
    const int refills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const ZQTable table = make_table();
    ZQIdList selection;
    // Picks rows 3, 203, 403 and so on up to 19803.
    for (int i = 0; i < Selected; ++i)
        selection.append(ZQId(i * (Rows / Selected) + 3, -1, -1));

    ZQTableWidgetQt widget;
    widget.resize(1000, 700);
    widget.show();
    app.processEvents();
    const Runs ours = measure(app, refills, [&]() {
        if (error_is_failure(widget.fill(table, selection, ZQCell::ReadOnly | ZQCell::Selectable)))
            std::printf("fill failed\n");
    });
    // With every id matched, this prints 200000 cells and 100 * 10 = 1000 selected.
    std::printf("cells %d, selected %d\n", widget.rowCount() * widget.columnCount(), widget.selectedItems().size());
    print("ZQTableWidgetQt::fill", ours);
    // Any value switches this on, even an empty one. It is a single pass over the widget already
    // filled above.
    if (std::getenv("BENCH_PARTS")) {
        // The refill's steps one by one, as fill makes them.
        auto s0 = BenchClock::now();
        widget.begin_refill();
        const double begin = bench_ms_since(s0);
        s0 = BenchClock::now();
        widget.setColumnCount(Columns);
        // A row of -1 addresses the column headers, and below a column of -1 the row headers.
        for (int c = 0; c < Columns; ++c)
            widget.add_entry(-1, c, table.column_header(c), ZQCell::ReadOnly | ZQCell::Selectable);
        widget.setRowCount(Rows);
        for (int r = 0; r < Rows; ++r)
            widget.add_entry(r, -1, table.row_header(r), ZQCell::ReadOnly | ZQCell::Selectable);
        const double heads = bench_ms_since(s0);
        s0 = BenchClock::now();
        // This pass bypasses fill, which was handed the selection, so the ids are assigned
        // directly, ahead of the cells.
        widget.m_selected = selection;
        // add_entry takes the row first, table.cell the column first.
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                widget.add_entry(r, c, table.cell(c, r), ZQCell::ReadOnly | ZQCell::Selectable);
        const double cells = bench_ms_since(s0);
        s0 = BenchClock::now();
        BENCH_OK(widget.end_refill());
        const double end = bench_ms_since(s0);
        s0 = BenchClock::now();
        BENCH_OK(widget.update_size());
        const double sizing = bench_ms_since(s0);
        std::printf("  begin_refill %.1f, headers %.1f, cells %.1f, end_refill %.1f (update_size alone %.1f) ms\n",
                    begin, heads, cells, end, sizing);
    }

    // The plain widget's texts are made once, outside the timing.
    std::vector<QString> texts;
    // Texts lie row by row: row 3, column 4 is at 3 * 10 + 4 = 34. The refill below must use the
    // same index.
    texts.reserve(static_cast<size_t>(Rows) * Columns);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            texts.push_back(QString::fromStdString(table.cell(c, r).text()));
    QTableWidget plain;
    plain.resize(1000, 700);
    plain.show();
    app.processEvents();
    const Runs base = measure(app, refills, [&]() {
        // clear deletes the previous items but keeps the dimensions, so each refill after the
        // first also pays for freeing 200,000 items. setItem hands each new item to the widget,
        // which owns it from then on.
        plain.clear();
        plain.setColumnCount(Columns);
        plain.setRowCount(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                plain.setItem(r, c, new QTableWidgetItem(texts[static_cast<size_t>(r) * Columns + c]));
    });
    print("plain QTableWidget", base);
    return 0;
}
