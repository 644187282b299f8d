// The entry viewer walking next through 1,000 events of a zuvor of 20,000
// events: each move hands the pair's other view its event, rebuilds its
// buttons and renders its page. Timed from the press to the return of the
// slot; the slide that follows runs on the event loop and is left out.
// Prints the median, least and most of the moves.
//   bench_entryviewer   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QApplication>

#include <cstdio>
#include <string>

using namespace ZQTarvel;

namespace {

constexpr int Events = 20000;
constexpr int Walked = 1000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_entryviewer"))
        return 1;
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQIdList walk;
    for (int i = 0; i < Events; ++i) {
        ZQDEvent* event = nullptr;
        if (zuvor.event_mgr().create_event(&zuvor, event) != ZQErrC_ok)
            return 1;
        event->set_summary("Event " + std::to_string(i));
        event->set_text("Details of event " + std::to_string(i) + ", over a couple of lines.\nThe second line.");
        const ZQDate start = ZQDate(2026, i % 365, 9, 0, 0, 0, 0, 0);
        event->set_time_slot(ZQDateSlot(start, ZQDate(2026, i % 365, 10, 0, 0, 0, 0, 0), true));
        if (i % (Events / Walked) == 0)
            walk.append(ZQId(event->id()));
    }
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    ZQDEntryViewQt viewer;
    viewer.resize(420, 328);
    viewer.show();
    BenchStats first;
    bench_timed(first, [&] { BENCH_OK(viewer.set_entries(&zuvor, walk, 0, false)); });
    BenchStats next;
    for (int i = 1; i < walk.size(); ++i) {
        bench_timed(next, [&] { viewer.next_pressed(); });
        // The slides run between the presses, as they do between a user's.
        app.processEvents();
    }
    std::printf("zuvor of %d events, %d walked\n", Events, walk.size());
    first.print("viewer started on the first event");
    next.print("next");
    return 0;
}
