// The food and exercise editor and picker of the calorie screens.
// Prints, in wall-clock milliseconds (and the main thread's processor time):
//   editor opening: a recipe of 30 components in a zuvor of 10,000 foods and
//   40 targets, from the opener's call until the dialog has filled itself;
//   editor keystroke: one value typed into a target cell (read, reread, totals);
//   picker first fill: 10,000 foods in 20 categories, ranked over 20,000 records;
//   picker keystroke: one letter in the search field, which refills and rescores;
//   picker fallback keystroke: a letter that finds none of the user's foods and
//   lists a food database of 2,500 foods.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calscreens [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchModalStep.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Foods = 10000;
constexpr int Categories = 20;
constexpr int Targets = 40;
constexpr int Records = 20000;
constexpr int Components = 30;
constexpr int DatabaseFoods = 2500;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_calscreens");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("cal.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQCalMgr& mgr = zuvor.cal_mgr();
    // 40 food targets of the nutrient kinds, Energy first.
    std::vector<int> targetIds;
    for (int i = 0; mgr.target_count() < Targets && i < 200; ++i) {
        ZQDCalTarget* t = nullptr;
        if (error_is_failure(mgr.add_target(t)))
            return 1;
        t->set_value_kind(i == 0 ? 0 : i);
        t->set_food(true);
        t->set_exercise(false);
        t->set_units(100);
    }
    for (int i = 0; i < mgr.target_count(); ++i)
        targetIds.push_back(mgr.target_at(i)->id());
    mgr.update_input_targets();
    std::vector<ZQDInput*> foods;
    for (int i = 0; i < Foods; ++i) {
        ZQDInput* in = nullptr;
        if (error_is_failure(mgr.add_input(in, true)))
            return 1;
        in->set_name("Food " + std::to_string(i));
        in->set_category("Category " + std::to_string(i % Categories));
        for (size_t k = 0; k < targetIds.size(); k += 3)
            in->set_target_amount(targetIds[k], double(i % 97), mgr, false);
        foods.push_back(in);
    }
    ZQDInput* recipe = nullptr;
    if (error_is_failure(mgr.add_input(recipe, true)))
        return 1;
    recipe->set_name("Big recipe");
    for (int i = 0; i < Components; ++i)
        recipe->add_ingredient(*foods[size_t(i * 7)]);
    const ZQDate now = date_now();
    for (int i = 0; i < Records; ++i) {
        std::unique_ptr<ZQDBObject> o(new ZQDRecord());
        ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
        if (error_is_failure(zuvor.add_object(o, &zuvor, "x", "", -1, "")))
            return 1;
        r->set_time_slot(ZQDateSlot(now - ZQDuration(0, (i % 3000) * 3600, 0)));
        r->set_input_id(foods[size_t((i * 13) % Foods)]->id());
        r->set_quantity(1);
        r->set_meal_id(1);
    }
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;
    // The food database from a CSV file of 2,500 foods.
    QByteArray csv = "Cat,Name,Serve,Size,Units,Total Fat\n";
    for (int i = 0; i < DatabaseFoods; ++i)
        csv += "Imported,Zebra food " + QByteArray::number(i) + ",each,1,g,3\n";
    const QString csvPath = home.path("foods.csv");
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        return 1;
    file.close();
    ZQNuttab* nuttab = ZQNuttab::instance();
    if (error_is_failure(nuttab->start_load(zuvor, csvPath.toStdString())))
        return 1;
    while (nuttab->load_status() == ZQErrC_okNotFinished)
        QTest::qWait(10);

    BenchStats opening, keystroke;
    for (int run = 0; run < runs; ++run) {
        BenchClock::time_point start;
        double cpu = 0;
        bench_when_up<ZQDInputEditQt>([&](ZQDInputEditQt* d) {
            opening.wall.push_back(bench_ms_since(start));
            opening.cpu.push_back(bench_cpu_ms() - cpu);
            ZQTableWidgetQt* table = d->findChild<ZQTableWidgetQt*>("table");
            QLineEdit* cell = qobject_cast<QLineEdit*>(table->cellWidget(2, 0));
            for (int k = 0; cell && k < 5; ++k)
                bench_timed(keystroke, [&] { cell->setText(QString::number(run * 10 + k)); });
            d->cancel_pressed();
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(ZQDInputEditQt::open_dialog(&zuvor, recipe->id(), ZQInputEdit::Food, ZQSlotQt(), nullptr));
    }
    opening.print("editor opening, 30 components");
    keystroke.print("editor keystroke in a value cell");

    BenchStats first, typed, fallback;
    for (int run = 0; run < runs; ++run) {
        BenchClock::time_point start;
        double cpu = 0;
        bench_when_up<ZQDInputSelectQt>([&](ZQDInputSelectQt* d) {
            first.wall.push_back(bench_ms_since(start));
            first.cpu.push_back(bench_cpu_ms() - cpu);
            QLineEdit* search = d->findChild<QLineEdit*>("searchField");
            bench_timed(typed, [&] { search->setText("Food 1"); });
            bench_timed(typed, [&] { search->setText("Food 12"); });
            bench_timed(fallback, [&] { search->setText("Zebra"); });
            d->cancel_pressed();
        });
        start = BenchClock::now();
        cpu = bench_cpu_ms();
        BENCH_OK(ZQDInputSelectQt::open_dialog(&zuvor, ZQInputPick::Food, std::string(), std::string(), nullptr,
                                               ZQSlotQt(), nullptr));
    }
    first.print("picker first fill, 10,000 foods");
    typed.print("picker keystroke, 20,000 records");
    fallback.print("picker keystroke into the food database");
    return 0;
}
