// The query screens at 20,000 rows: refilling the query result table with
// 20,000 rows of 4 columns (100 of them selected), and a new search of the
// search bar over 20,000 objects of 20 variables each (a phrase, a variable
// value and a spec). Prints the first run apart, then the repeats' wall-clock
// median, minimum and maximum and their processor time.
// Run offscreen: QT_QPA_PLATFORM=offscreen.
//   bench_queryscreens [repeats]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestDbObjects.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/qt/ZQQueryResultQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Times two screens with the same helper: a result table refilled from a prepared result, and a
// search bar run over a separate database. The measure function runs a step once for the first
// figure and then repeatedly for wall-clock and processor times, and print reduces those to one
// block of text. The table part works on made-up row ids alone, while the search part needs its
// spec entered before the objects that refer to it.
constexpr int Rows = 20000;
constexpr int Columns = 4;
constexpr int Selected = 100;
constexpr int Objects = 20000;
constexpr int Variables = 20;

// Row r carries the id 1000 + r, and the selection made in main counts on that numbering.
void fill_result(ZQQueryResult& result)
{
    BENCH_OK(result.clear_contents());
    const char* const titles[Columns] = {"Title", "Status", "Due", "Owner"};
    for (int c = 0; c < Columns; ++c)
        result.set_column_header(ZQTableEntry(titles[c]), c);
    for (int r = 0; r < Rows; ++r) {
        result.set_cell(ZQTableEntry("Task " + std::to_string(r)), 0, r);
        // Rows 0, 3, 6 and so on are Done and the other two thirds Open.
        result.set_cell(ZQTableEntry(r % 3 ? "Open" : "Done"), 1, r);
        result.set_cell(ZQTableEntry("2026-" + std::to_string(r % 12 + 1) + "-15"), 2, r);
        result.set_cell(ZQTableEntry("Person " + std::to_string(r % 40)), 3, r);
        ZQQueryId* ids = new ZQQueryId;
        ids->add(ZQId(1000 + r, -1, -1));
        result.add_row_ids(ids);
    }
    result.renumber_rows();
}

void add_objects(ZQDatabase& db, int specId)
{
    for (int i = 0; i < Objects; ++i) {
        ZQDBObject* o = zq_test_enter_object(db, "e", {});
        // Ties the object to the spec that the $<Spec>=Task search asks for.
        o->set_spec_id(specId);
        // One object in a hundred is planned; one in three open.
        o->set_variable("Title", (i % 100 ? "Task " : "Plan ") + std::to_string(i));
        // Here multiples of 3 are Open, the reverse of the table above: 6,667 of the 20,000
        // objects.
        o->set_variable("Status", i % 3 ? "Done" : "Open");
        // Title and Status are the first two variables, so counting from 2 gives 20 in all. Object
        // 100 gets for Var2 (3100 + 14) % 997, so "value 123".
        for (int v = 2; v < Variables; ++v)
            o->set_variable("Var" + std::to_string(v), "value " + std::to_string((i * 31 + v * 7) % 997));
    }
}

// Times are in milliseconds; wall and cpu hold one entry for each repeat, in the same order, and
// first is in neither.
struct Runs {
    double first = 0;
    std::vector<double> wall;
    std::vector<double> cpu;
};

// The step runs repeats + 1 times. The processor reading starts after the wall clock and is taken
// before it at the end, so it lies inside the wall time. Events are processed after each step, off
// the clock.
Runs measure(QApplication& app, int repeats, const std::function<void()>& step)
{
    Runs runs;
    auto start = BenchClock::now();
    step();
    runs.first = bench_ms_since(start);
    app.processEvents();
    for (int i = 0; i < repeats; ++i) {
        start = BenchClock::now();
        const double cpu = bench_cpu_ms();
        step();
        runs.cpu.push_back(bench_cpu_ms() - cpu);
        runs.wall.push_back(bench_ms_since(start));
        app.processEvents();
    }
    return runs;
}

// Needs at least one repeat, since the smallest and largest are read straight from the vector;
// main raises the count to 1 for this.
void print(const std::string& what, const Runs& runs)
{
    std::printf("%s\n  first %8.1f ms\n  repeat %8.1f ms median, %8.1f min, %8.1f max; processor %.1f ms median\n",
                what.c_str(), runs.first, bench_median(runs.wall),
                *std::min_element(runs.wall.begin(), runs.wall.end()),
                *std::max_element(runs.wall.begin(), runs.wall.end()), bench_median(runs.cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    ZQQueryResultQt result;
    fill_result(result);
    ZQIdList chosen;
    // Picks every 200th row, starting at row 3: ids 1003, 1203 up to 20803, the last being row
    // 19,803, still inside the table.
    for (int i = 0; i < Selected; ++i)
        chosen.append(ZQId(1000 + i * (Rows / Selected) + 3, -1, -1));
    // Selected before the timing starts, so the refills are measured with a selection in place.
    result.select_ids(chosen);
    result.resize(1000, 700);
    result.show();
    app.processEvents();
    const Runs refills = measure(app, repeats, [&] {
        if (error_is_failure(result.refresh_table()))
            std::printf("refresh_table failed\n");
    });
    std::printf("rows %d, selected cells %d\n", result.table()->rowCount(), result.table()->selectedItems().size());
    print("ZQQueryResultQt::refresh_table, 20,000 rows", refills);

    ZQDatabase db;
    ZQObjectSpec* spec = zq_test_enter(db, new ZQObjectSpec("Task"), "OS");
    add_objects(db, spec->id());
    ZQSearchFieldQt bar;
    bar.show();
    for (const std::string phrase : {"plan", "$<Status>=Open", "$<Spec>=Task"}) {
        int found = 0;
        // The lambda holds a reference to found, which lives only for this turn of the loop.
        QObject::connect(&bar, &ZQSearchFieldQt::select_id, [&found](ZQId) { ++found; });
        // start_search makes every press a new search.
        const Runs searches = measure(app, repeats, [&] { bar.start_search(&db, "e", "Title", phrase); });
        ZQQueryResult last;
        bar.get_result(last);
        std::printf("found %d rows\n", last.row_count());
        print("ZQSearchFieldQt new search \"" + phrase + "\", 20,000 objects of 20 variables", searches);
        // Must come before found goes out of scope, or the next phrase's searches would write to a
        // dead variable. The null receiver drops whatever is connected to this signal of the bar.
        QObject::disconnect(&bar, &ZQSearchFieldQt::select_id, nullptr, nullptr);
    }
    return 0;
}
