// The database window's update step on a large planner file, in mode 0
// (nothing new) and mode 1 (one entry changed), split into the planner's
// own update pass and the step's own work (checker, notifications, the
// definition checks, the redraw); automatic saving is off, so no save is
// counted. Then the cost of the input filter per event with five windows.
//   QT_QPA_PLATFORM=offscreen bench_dbmanager [entries] [runs]
#include "bench/BenchPlannerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {

// Times its own update pass.
class TimedZuvor : public Zuvor
{
public:
    double updateMs = 0.0;
    int lastMode = -1;
    int update(int mode) override
    {
        const auto start = BenchClock::now();
        const int status = Zuvor::update(mode);
        updateMs += bench_ms_since(start);
        lastMode = mode;
        return status;
    }
};

struct StepFigures {
    std::vector<double> total;
    std::vector<double> own;
};

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    QApplication qt(argc, argv);
    TestHome home;
    new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    if (!test_install_settings_store("bench_dbmanager"))
        return 1;
    const std::string path = home.path("bench.zqd").toStdString();
    if (!bench_write_planner_file(path, count, 200))
        return 1;

    TimedZuvor zuvor;
    if (!bench_open_planner_file(zuvor, path))
        return 1;
    ZQDBManagerQt window(&zuvor);
    // The offscreen platform's activation changes would ask for full passes.
    QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, &window, nullptr);
    window.set_intervals(60000, 300000, 15000);
    window.resize(800, 600);
    window.show();
    // The first step is the full pass; it starts the quiet timer.
    const auto first = BenchClock::now();
    if (error_is_failure(window.update_step()))
        return 1;
    std::printf("entries %d, first (full) step %.1f ms\n", count, bench_ms_since(first));

    std::vector<ZuvorEntry*> entries;
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        if (ZuvorEntry* e = zuvor.get_root_entry(i))
            entries.push_back(e);
    StepFigures figures[2];
    for (int mode : {0, 1}) {
        for (int r = 0; r < runs; ++r) {
            // Mode 1 runs while the user works (a change stops the quiet
            // timer; idle, the next step would be the full pass).
            if (mode == 1 && !entries.empty()) {
                entries[static_cast<size_t>(r) % entries.size()]->mark_modified(ZQ_HERE, true);
                QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
                QApplication::sendEvent(&window, &key);
            }
            zuvor.updateMs = 0.0;
            const auto start = BenchClock::now();
            if (error_is_failure(window.update_step()))
                return 1;
            const double total = bench_ms_since(start);
            if (zuvor.lastMode != mode) {
                std::fprintf(stderr, "the step ran mode %d, not %d\n", zuvor.lastMode, mode);
                return 1;
            }
            figures[mode].total.push_back(total);
            figures[mode].own.push_back(total - zuvor.updateMs);
        }
        std::printf("mode %d: step median %.2f ms, its own work median %.2f ms (max %.2f), %d runs\n", mode,
                    bench_median(figures[mode].total), bench_median(figures[mode].own),
                    *std::max_element(figures[mode].own.begin(), figures[mode].own.end()), runs);
    }

    // Input through the application's filters: none, then five windows.
    QLineEdit field;
    field.show();
    const int events = 200000;
    auto per_event_us = [&] {
        const auto start = BenchClock::now();
        for (int i = 0; i < events; ++i) {
            QKeyEvent press(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(&field, &press);
        }
        return bench_ms_since(start) * 1000.0 / events;
    };
    qApp->removeEventFilter(&window);
    const double bare = per_event_us();
    qApp->installEventFilter(&window);
    std::vector<std::unique_ptr<ZQDBManagerQt>> windows;
    for (int i = 0; i < 4; ++i)
        windows.emplace_back(new ZQDBManagerQt(&zuvor));
    const double five = per_event_us();
    std::printf("key event: %.3f us without database windows, %.3f us with five (filter %.3f us per event)\n",
                bare, five, five - bare);
    return 0;
}
