// Refilling the tree widget with 20,000 rows: 2,000 top-level rows with 9
// children each, 9 columns, 200 selected, 200 expanded and 200 ticked ids.
// Prints the first fill, the refills (update_size included) and update_size
// on its own, in wall-clock milliseconds, and the refills' processor time.
// With BENCH_PARTS set, each fill's three steps are printed too.
//   bench_treerefill [refills] [marked ids, 200 unless told]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Tops * (Children + 1) gives the 20,000 rows, as each top-level row counts beside its children.
constexpr int Tops = 2000;
constexpr int Children = 9;
constexpr int Columns = 9;

struct Row
{
    ZQId id;
    std::string texts[Columns];
};

// Each top-level row comes directly before its children, an order fill depends on. Ids leave 100
// numbers per top-level row: t = 12, c = 3 gives ZQId(1203, 3, 0), so Children must stay below 100
// to keep them distinct. That row's text for k = 1 is (84 + 9 + 1) % 97, "col 1 / 94".
std::vector<Row> make_rows()
{
    std::vector<Row> rows;
    rows.reserve(Tops * (Children + 1));
    for (int t = 0; t < Tops; ++t) {
        for (int c = 0; c <= Children; ++c) {
            Row r;
            r.id = ZQId(t * 100 + c, c, 0);
            r.texts[0] = (c == 0 ? "Project " : "Task ") + std::to_string(t) + "." + std::to_string(c);
            for (int k = 1; k < Columns; ++k)
                r.texts[k] = "col " + std::to_string(k) + " / " + std::to_string((t * 7 + c * 3 + k) % 97);
            rows.push_back(r);
        }
    }
    return rows;
}

// Times its three steps separately, while main times the whole call; with BENCH_PARTS set, the
// printing falls inside main's figure too.
void fill(ZQTreeWidgetQt& tree, const std::vector<Row>& rows)
{
    auto s0 = BenchClock::now();
    tree.begin_refill();
    const double begin = bench_ms_since(s0);
    s0 = BenchClock::now();
    QTreeWidgetItem* top = nullptr;
    for (const Row& r : rows) {
        const std::string* t = r.texts;
        // A sequence of 0 marks a top-level row, which becomes the parent of the rows after it
        // until the next one. The first row must therefore be top-level, or top would still be
        // null.
        if (r.id.m_seq == 0)
            top = tree.add_item(r.id, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
        else
            tree.add_child_item(top, r.id, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    }
    const double added = bench_ms_since(s0);
    s0 = BenchClock::now();
    BENCH_OK(tree.end_refill());
    const double end = bench_ms_since(s0);
    if (std::getenv("BENCH_PARTS"))
        std::printf("  begin_refill %.1f, rows %.1f, end_refill %.1f ms\n", begin, added, end);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int refills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::vector<Row> rows = make_rows();

    ZQTreeWidgetQt tree;
    tree.setColumnCount(Columns);
    QStringList heads;
    for (int k = 0; k < Columns; ++k)
        heads << QString("Column %1").arg(k);
    tree.setHeaderLabels(heads);
    // Only the first column carries Fill besides Resize.
    for (int k = 0; k < Columns; ++k)
        tree.m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(k == 0, ZQColumn::Fill), 20, 400);
    // Zero or less marks nothing, which measures the refill without any marks.
    const int marked = argc > 2 ? std::atoi(argv[2]) : 200;
    // For i = 12 this selects child 4 of top-level row 120 (id 12004), expands row 123 and ticks
    // row 125. The three marks fall on different top-level rows. At i = 199 the highest is row
    // 1995; from i = 200 on, the ids name rows beyond Tops and match nothing.
    for (int i = 0; i < marked; ++i) {
        tree.m_selected.add(ZQId((i * 10) * 100 + (i % Children) + 1, (i % Children) + 1, 0));
        tree.m_expanded.add(ZQId((i * 10 + 3) * 100, 0, 0));
        tree.m_ticked.add(ZQId((i * 10 + 5) * 100, 0, 0));
    }
    // Shown before the first fill, so the window's own start-up stays out of that figure.
    tree.resize(1000, 700);
    tree.show();
    app.processEvents();

    auto start = BenchClock::now();
    fill(tree, rows);
    const double first = bench_ms_since(start);
    app.processEvents();

    std::vector<double> refill;
    std::vector<double> refillCpu;
    std::vector<double> sizing;
    std::vector<double> sizingCpu;
    // Each round times a refill, lets its events run, then times update_size on the same filled
    // tree, so the two medians come from like conditions.
    for (int i = 0; i < refills; ++i) {
        start = BenchClock::now();
        double cpu = bench_cpu_ms();
        fill(tree, rows);
        refillCpu.push_back(bench_cpu_ms() - cpu);
        refill.push_back(bench_ms_since(start));
        app.processEvents();
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(tree.update_size());
        sizingCpu.push_back(bench_cpu_ms() - cpu);
        sizing.push_back(bench_ms_since(start));
        app.processEvents();
    }
    // With the default marks, 20000 rows, 2000 top-level and 200 of each mark show that the marks
    // outlived the refills.
    std::printf("rows %d, top-level %d, selected %d, expanded %d, ticked %d\n", tree.all_items().size(),
                tree.topLevelItemCount(), tree.selectedItems().size(), tree.m_expanded.size(), tree.m_ticked.size());
    std::printf("first fill       %8.1f ms\n", first);
    // refills is at least 1, so the vectors hold a value for min_element and max_element to point
    // at.
    std::printf("refill           %8.1f ms median, %8.1f min, %8.1f max (%d runs)\n", bench_median(refill),
                *std::min_element(refill.begin(), refill.end()), *std::max_element(refill.begin(), refill.end()),
                refills);
    std::printf("update_size only %8.1f ms median, %8.1f min, %8.1f max\n", bench_median(sizing),
                *std::min_element(sizing.begin(), sizing.end()), *std::max_element(sizing.begin(), sizing.end()));
    std::printf("processor time: refill %.1f ms median, %.1f min; update_size %.1f ms median\n", bench_median(refillCpu),
                *std::min_element(refillCpu.begin(), refillCpu.end()), bench_median(sizingCpu));
    return 0;
}
