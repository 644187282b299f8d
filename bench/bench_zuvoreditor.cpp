// The zuvor's entry editor opened on an event of a zuvor of 20,000 events:
// the opener, the start of the edit, the pages built and the editor shown,
// timed from the call to the first turn of the editor's own event loop.
// Prints the median, least and most over several runs.
//   bench_zuvoreditor [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Events = 20000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_zuvoreditor"))
        return 1;
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQDEvent* middle = nullptr;
    for (int i = 0; i < Events; ++i) {
        ZQDEvent* event = nullptr;
        if (zuvor.event_mgr().create_event(&zuvor, event) != ZQErrC_ok)
            return 1;
        event->set_summary("Event " + std::to_string(i));
        const ZQDate start = ZQDate(2026, i % 365, 9, 0, 0, 0, 0, 0);
        event->set_time_slot(ZQDateSlot(start, ZQDate(2026, i % 365, 10, 0, 0, 0, 0, 0), true));
        if (i == Events / 2)
            middle = event;
    }
    if (zuvor.write_session("Bench") != ZQErrC_ok || !middle)
        return 1;

    BenchStats open;
    for (int run = 0; run < runs; ++run) {
        const auto start = BenchClock::now();
        const double cpu = bench_cpu_ms();
        // Once the editor's loop turns it is built and shown: time it, then cancel.
        QTimer::singleShot(0, [&] {
            open.cpu.push_back(bench_cpu_ms() - cpu);
            open.wall.push_back(bench_ms_since(start));
            if (auto* editor = qobject_cast<ZQDEntryEditQt*>(QApplication::activeModalWidget()))
                editor->cancel_pressed();
        });
        if (error_is_failure(ZQDEntryEditQt::open_event(&zuvor, middle->id(), -1, false, ZQSlotQt(), nullptr)))
            return 1;
    }
    std::printf("zuvor of %d events\n", Events);
    open.print("entry editor opened on an event");
    return 0;
}
