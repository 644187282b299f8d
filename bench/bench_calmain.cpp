// The calorie window. Prints, in wall-clock milliseconds (and the main
// thread's processor time):
//   day tab redraw: the day of a zuvor with 20,000 records (55 a day over a
//   year) and 10,000 foods, redrawn; and the whole update step with it;
//   My Foods fill and food database fill: 10,000 foods each;
//   search keystroke: one letter more in the search field of each, refilled;
//   typed quantity: a quantity typed into the day table, committed and redrawn;
//   summary chart: two target rows over a year of days charted, and every
//   row; each with the view's painting;
//   state digest: a hash of every food's totals, ratings and recent use and of
//   the day table's texts after the typed quantities, to compare two builds.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calmain [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchStatus.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQCalMainQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Builds a year of calorie records, opens the calorie window on them and times single user
// actions, tab by tab. make_zuvor draws its data from a fixed seed and g_now holds the date clock
// still, so runs with the same argument work on the same data. main goes through the day tab, the
// two food tabs and the summary tab in turn, and processes events between timed steps to keep
// leftover work out of the next figure. The typed quantities change the records, so the digest and
// the later tabs see the data after them.
const int Days = 365;
// 365 days of 55 records make 20,075 records in all.
const int PerDay = 55;
const int Foods = 10000;
const ZQDate First(2025, 0, 0, 0, 0, 0, 0, 0);

// The time that bench_clock reports. main sets it once, so "now" stays on the same day however
// long the bench runs.
std::int64_t g_now = 0;
std::int64_t bench_clock()
{
    return g_now;
}

// Gives null as soon as one step fails, so a zuvor that comes back is filled completely.
std::unique_ptr<ZQZuvor> make_zuvor(TestHome& home)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path("calmain.zqd").toStdString(), false)))
        return nullptr;
    ZQCalMgr& mgr = z->cal_mgr();
    mgr.cal_data().set_set_up(true);
    const std::vector<ZQDCalTarget*> targets = bench_cal_targets(mgr);
    if (targets.empty())
        return nullptr;
    // Limits for the ratings: energy and a few nutrients.
    for (size_t k : {size_t(0), size_t(7), size_t(8), size_t(9)}) {
        // The limits grow with the index: target 0 gets 1,000 to 3,000, target 9 gets 10,000 to
        // 30,000.
        targets[k]->set_minimum(1000.0 * (k + 1));
        targets[k]->set_maximum(3000.0 * (k + 1));
    }
    // The fixed seed repeats the same sequence in each run, which the digest needs. One more or
    // one fewer draw anywhere below shifts all the values after it.
    std::mt19937 rng(11);
    std::vector<ZQDInput*> foods;
    for (int i = 0; i < Foods; ++i) {
        ZQDInput* in = nullptr;
        if (error_is_failure(mgr.add_input(in, true)))
            return nullptr;
        in->set_name("Food " + std::to_string(i));
        in->set_category("Category " + std::to_string(i % 20));
        // Five amounts per food: four shared targets and one that moves with the food, so food 3
        // also gets target 13. The index reaches 10 + 7 = 17, so bench_cal_targets has to supply
        // at least 18 targets.
        for (size_t k : {size_t(0), size_t(7), size_t(8), size_t(9), size_t(10 + i % 8)})
            in->set_target_amount(targets[k]->id(), double(rng() % 900), mgr, false);
        foods.push_back(in);
    }
    std::vector<ZQDMeal*> meals;
    for (int s = 0; s < 5; ++s) {
        ZQDMeal* m = nullptr;
        if (error_is_failure(mgr.add_meal(m)))
            return nullptr;
        m->set_name("Slot " + std::to_string(s));
        m->set_measurement_id(ZQDMeal::MealSlot);
        // Five slots three hours apart, at 6:00, 9:00, 12:00, 15:00 and 18:00.
        m->set_time(ZQDuration(6 * 3600 + s * 3 * 3600));
        meals.push_back(m);
    }
    for (int d = 0; d < Days; ++d)
        for (int k = 0; k < PerDay; ++k) {
            ZQDRecord* r = bench_cal_add<ZQDRecord>(*z, "x");
            if (!r)
                return nullptr;
            // The records go round the five slots, which gives each slot 11 of the day's 55.
            const ZQDMeal& meal = *meals[size_t(k) % meals.size()];
            ZQDate when = First;
            // Adding k seconds gives each record of a day its own time: record 7 falls in slot 2
            // and lands at 12:00:07.
            when.add(d, meal.time().total_seconds() + k, 0);
            r->set_time_slot(ZQDateSlot(when));
            r->set_input_id(foods[rng() % foods.size()]->id());
            r->set_quantity(1 + rng() % 3);
            r->set_meal_id(meal.id());
        }
    if (error_is_failure(z->write_session("Bench")))
        return nullptr;
    return z;
}

// A CSV of the food database with that many foods.
bool write_food_db(const QString& path, int count)
{
    // Row 12, for example, reads "Group 12,Database food 12,each,1,g,3", the fat being 12 % 9. No
    // field holds a comma, so none needs quoting.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("Cat,Name,Serve,Size,Units,Total Fat\n");
    for (int i = 0; i < count; ++i)
        f.write(QString("Group %1,Database food %2,each,1,g,%3\n").arg(i % 30).arg(i).arg(i % 9).toUtf8());
    // QFile buffers what it is given, so a write that fails at the end shows up in the result of
    // the flush.
    return f.flush();
}

// What the refresh and the redraw worked out, as one number.
std::uint64_t state_digest(const ZQCalMgr& mgr, const ZQTableWidgetQt& day)
{
    // Each byte is folded in by xor and multiply, so the order of the foods, targets and cells
    // counts as well as their values. The product wraps at 64 bits, which is well defined for an
    // unsigned type.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    const auto& inputs = mgr.cal_data().inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        const ZQDInput* in = inputs.get(i);
        if (!in)
            continue;
        const double recent = in->recent();
        const bool repeat = in->recent_repeat();
        // The raw bytes of the double go in, so a difference in the last bit, invisible in a
        // printed figure, still changes the digest.
        mix(&recent, sizeof recent);
        mix(&repeat, sizeof repeat);
        for (int k = 0; k < in->target_count(); ++k)
            if (const ZQDInputTarget* t = in->target_entry_at(k)) {
                const double total = t->total();
                const int rating = t->rating();
                mix(&total, sizeof total);
                mix(&rating, sizeof rating);
            }
    }
    // Cells without an item add nothing to the digest.
    for (int r = 0; r < day.rowCount(); ++r)
        for (int c = 0; c < day.columnCount(); ++c)
            if (const QTableWidgetItem* item = day.item(r, c)) {
                const QByteArray text = item->text().toUtf8();
                mix(text.constData(), size_t(text.size()));
            }
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max lifts that to one run, so the statistics
    // have at least one value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchScreenStart bench_start("bench_calmain", ".zqd");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    ZQDate now = First;
    // The last day with records, at 20:00. Its latest record is at 18:00:54, so no record lies in
    // the future.
    now.add(Days - 1, 20 * 3600, 0);
    // to_time_t counts seconds; the clock wants millionths of a second.
    g_now = now.to_time_t() * 1000000;
    // Set before the zuvor is made, so that filling it already runs on the bench's date.
    date_set_clock(bench_clock);

    std::unique_ptr<ZQZuvor> z = make_zuvor(home);
    if (!z || error_is_failure(z->cal_mgr().show_day(now)))
        return 1;
    const QString csv = home.path("fooddb.csv");
    if (!write_food_db(csv, Foods) || error_is_failure(ZQNuttab::instance()->start_load(*z, csv.toStdString())))
        return 1;
    // The load goes on after start_load returns. Waiting here keeps its work out of the timings,
    // and qWait serves the event loop meanwhile.
    while (ZQNuttab::instance()->load_status() == ZQErrC_okNotFinished)
        QTest::qWait(50);
    {
        // The enclosing block destroys the window before the clock is put back and before the
        // zuvor it points to goes.
        ZQCalMainQt window(z.get());
        window.set_intervals(0, 300000, 15);
        window.resize(1400, 900);
        if (error_is_failure(window.show_window()) || !QTest::qWaitForWindowExposed(&window))
            return 1;
        z->set_auto_save(false);
        QTabWidget* tabs = window.findChild<QTabWidget*>("tabWidget");
        // Switches the tab and gives the event loop 150 ms, so that work set off by the switch is
        // done before a timing starts.
        auto go = [&](int tab) {
            tabs->setCurrentIndex(tab);
            QTest::qWait(150);
            app.processEvents();
        };
        go(ZQCalMainQt::DayTab);
        ZQTableWidgetQt* day = window.findChild<ZQTableWidgetQt*>("dayTable");
        std::printf("records %d, foods %d, day rows %d\n", z->cal_mgr().cal_data().records().count(), Foods,
                    day->rowCount());
        BenchStats redraw, step;
        for (int run = 0; run < runs; ++run) {
            bench_timed(redraw, [&] { BENCH_OK(window.do_update_display()); });
            bench_timed(step, [&] { BENCH_OK(window.update_now()); });
            // Outside both timings, so that events queued by this run are not charged to the next
            // one.
            app.processEvents();
        }
        redraw.print("day tab redraw");
        step.print("update step with the day tab");

        BenchStats typed;
        // Looks for the first row whose first cell can be edited. With none, row stays -1 and the
        // typed quantity is neither timed nor printed.
        int row = -1;
        for (int r = 0; r < day->rowCount() && row < 0; ++r)
            if (day->item(r, 0) && day->item(r, 0)->flags() & Qt::ItemIsEditable)
                row = r;
        for (int run = 0; row >= 0 && run < runs; ++run) {
            // The quantity goes 2, 3, 4, 5, 6 and round again, because an item that is given the
            // text it already has reports no change. The item is fetched anew each time, since a
            // redraw may replace it.
            bench_timed(typed, [&] { day->item(row, 0)->setText(QString::number(2 + run % 5)); });
            app.processEvents();
        }
        if (row >= 0)
            typed.print("typed quantity, committed and redrawn");
        // The last quantity typed depends on the number of runs: 15 runs end on 2 + 14 % 5 = 6,
        // one run on 2. Digests compare only between runs with the same argument.
        std::printf("state digest %016llx\n", static_cast<unsigned long long>(state_digest(z->cal_mgr(), *day)));

        QLineEdit* search = window.search_field();
        for (int tab : {int(ZQCalMainQt::FoodTab), int(ZQCalMainQt::FoodDBTab)}) {
            go(tab);
            BenchStats fill, key;
            for (int run = 0; run < runs; ++run) {
                bench_timed(fill, [&] { BENCH_OK(window.do_update_display()); });
                app.processEvents();
            }
            for (int run = 0; run < runs; ++run) {
                // The first letters go in untimed and their events are served, so the timed step
                // is just the one letter from "Food 1" to "Food 12".
                search->setText("Food 1");
                app.processEvents();
                bench_timed(key, [&] { search->setText("Food 12"); });
                app.processEvents();
                // Emptying the field brings the next run back to the same starting point.
                search->setText(QString());
                app.processEvents();
            }
            fill.print(tab == ZQCalMainQt::FoodTab ? "My Foods fill, 10,000 foods" : "food database fill, 10,000");
            key.print(tab == ZQCalMainQt::FoodTab ? "My Foods search keystroke" : "food database search keystroke");
        }

        go(ZQCalMainQt::SummaryTab);
        ZQTableWidgetQt* summary = window.findChild<ZQTableWidgetQt*>("summaryTable");
        std::printf("summary %d rows x %d columns\n", summary->rowCount(), summary->columnCount());
        QWidget* chartView = window.findChild<QWidget*>("summaryView");
        // repaint draws at once, where update would only queue the painting and leave it outside
        // the timing. A scroll area draws its contents on the viewport, hence the cast.
        auto paint = [&] {
            if (QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(chartView))
                area->viewport()->repaint();
        };
        BenchStats chart, painted, every, everyPainted;
        for (int run = 0; run < runs; ++run) {
            // Row 0 is selected beforehand, untimed, so that the timed step goes from one selected
            // row to two.
            summary->clearSelection();
            summary->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
            app.processEvents();
            bench_timed(chart,
                        [&] { summary->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true); });
            app.processEvents();
            summary->clearSelection();
            summary->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
            app.processEvents();
            // The same step as above with the painting inside the timing, so the difference
            // between the two figures is the cost of drawing.
            bench_timed(painted, [&] {
                summary->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true);
                paint();
            });
            app.processEvents();
            summary->clearSelection();
            app.processEvents();
            // Starts from an empty selection whose events have been served, so the figure covers
            // the whole step from no row to all of them.
            bench_timed(every, [&] { summary->selectAll(); });
            app.processEvents();
            summary->clearSelection();
            app.processEvents();
            bench_timed(everyPainted, [&] {
                summary->selectAll();
                paint();
            });
            app.processEvents();
        }
        chart.print("summary chart of two rows");
        painted.print("  with the view painted");
        every.print("summary chart of every row");
        everyPainted.print("  with the view painted");
    }
    // Takes bench_clock out again once the window that ran on it is gone.
    date_set_clock(nullptr);
    return 0;
}
