// The calorie history and a deep recipe in the food editor.
// Prints, in wall-clock milliseconds (and the main thread's processor time):
//   history opening: a food with 5,000 records and 15 targets, from the
//   opener's call until the dialog is up with its table, medals and graph;
//   history redraw: a click's refresh (table, medals and graph) on a target row,
//   painted;
//   recipe reread: the food editor rereading a recipe three levels deep with
//   ten components at each level (its table and component columns).
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calhistory [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchModalStep.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int HistoryTargets = 15;
constexpr int HistoryRecords = 5000;
constexpr int RecipeWidth = 10;

// A recipe of ten components, each a recipe of the level below; level 0 is a plain food.
ZQDInput* recipe_of_depth(ZQCalMgr& mgr, int level, const std::vector<int>& targets, int& made)
{
    ZQDInput* in = nullptr;
    if (error_is_failure(mgr.add_input(in, true)))
        return nullptr;
    in->set_name("Level " + std::to_string(level) + " #" + std::to_string(made++));
    in->set_serving_size(100, false);
    in->set_serving_units("g");
    if (level == 0) {
        for (int id : targets)
            in->set_target_amount(id, double(made % 13), mgr, false);
        return in;
    }
    for (int i = 0; i < RecipeWidth; ++i) {
        ZQDInput* part = recipe_of_depth(mgr, level - 1, targets, made);
        if (!part)
            return nullptr;
        in->add_ingredient(*part);
        in->link_at(in->link_count() - 1)->set_amount(50);
    }
    BENCH_OK(in->recalculate_totals(mgr, 0));
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_calhistory");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("cal.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQCalMgr& mgr = zuvor.cal_mgr();
    std::vector<int> targetIds;
    for (int i = 0; i < mgr.target_count(); ++i) {
        ZQDCalTarget* t = mgr.target_at(i);
        t->set_food(false);
        t->set_exercise(false);
    }
    for (int i = 0; int(targetIds.size()) < HistoryTargets && i < 200; ++i) {
        ZQDCalTarget* t = mgr.target_by_kind(i);
        if (!t && error_is_failure(mgr.add_target(t)))
            return 1;
        t->set_value_kind(i);
        t->set_food(true);
        t->set_units(100);
        // Every other target ranks, so that the medals are worked out too.
        t->set_ranking(i % 2 ? 2 : 0);
        targetIds.push_back(t->id());
    }
    mgr.update_input_targets();
    ZQDInput* food = nullptr;
    if (error_is_failure(mgr.add_input(food, true)))
        return 1;
    food->set_name("Porridge");
    for (int id : targetIds)
        food->set_target_amount(id, 12, mgr, false);
    const ZQDate now = date_now();
    for (int i = 0; i < HistoryRecords; ++i) {
        std::unique_ptr<ZQDBObject> o(new ZQDRecord());
        ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
        if (error_is_failure(zuvor.add_object(o, &zuvor, "x", "", -1, "")))
            return 1;
        r->set_time_slot(ZQDateSlot(now - ZQDuration(0, (HistoryRecords - i) * 3600, 0)));
        r->set_input_id(food->id());
        r->set_quantity(1 + (i * 7) % 5 * 0.5);
        r->set_meal_id(1);
    }
    int made = 0;
    ZQDInput* deep = recipe_of_depth(mgr, 3, targetIds, made);
    if (!deep || zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    BenchStats opening, redraw;
    for (int run = 0; run < runs; ++run) {
        BenchClock::time_point start;
        double cpu = 0;
        bench_when_up<ZQDInputHistory>([&](ZQDInputHistory* d) {
            opening.wall.push_back(bench_ms_since(start));
            opening.cpu.push_back(bench_cpu_ms() - cpu);
            for (int k = 0; k < 5; ++k)
                bench_timed(redraw, [&] {
                    BENCH_OK(d->table_selected());
                    // The view paints what changed, as it does between two clicks.
                    QCoreApplication::processEvents();
                });
            d->close_pressed();
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(ZQDInputHistory::open_dialog(&zuvor, food->id(), ZQSlotQt(), nullptr));
    }
    opening.print("history opening, 5,000 records");
    redraw.print("history redraw of a target row");

    BenchStats reread;
    for (int run = 0; run < runs; ++run) {
        bench_when_up<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
            for (int k = 0; k < 5; ++k)
                bench_timed(reread, [&] { d->reread(); });
            d->cancel_pressed();
        });
        BENCH_OK(ZQDInputEditQt::open_dialog(&zuvor, deep->id(), ZQInputEdit::Food, ZQSlotQt(), nullptr));
    }
    reread.print("recipe reread, 3 levels of 10");
    return 0;
}
