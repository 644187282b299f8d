// Typing 500 characters into the details box of an appointment with 50
// variables of its own: every keystroke stores the text and redraws the
// page. Prints the keystrokes' median and longest times, wall-clock and
// the main thread's processor time, over several runs.
//   bench_detailspage [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

// Builds a new zuvor file with one event carrying extra variables, then types into a freshly made
// details page in each run. Each key is a sample of its own; the samples of all runs are pooled
// for the overall figures, while each run adds just its slowest key to a second list. The event
// lives through all the runs, so its text is emptied before each one.
constexpr int Variables = 50;
constexpr int Keystrokes = 500;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_detailspage"))
        return 1;
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQDEvent* event = nullptr;
    if (zuvor.event_mgr().create_event(&zuvor, event) != ZQErrC_ok)
        return 1;
    event->set_summary("Planning meeting");
    event->set_time_slot(ZQDateSlot(ZQDate(2026, 2, 9, 10, 0, 0, 0, 0), ZQDate(2026, 2, 9, 11, 0, 0, 0, 0), true));
    for (int i = 0; i < Variables; ++i)
        if (event->set_variable("Field" + std::to_string(i), "Value " + std::to_string(i)) != ZQErrC_ok)
            return 1;

    BenchStats all;
    std::vector<double> longest;
    for (int run = 0; run < runs; ++run) {
        // Text left from the run before would also be counted by the length check after the
        // typing.
        event->set_text(std::string());
        ZQDEntryEditDetailsQt page(&zuvor, event, false, std::string(), nullptr);
        page.resize(766, 681);
        if (page.reload() != ZQErrC_ok)
            return 1;
        page.show();
        if (!QTest::qWaitForWindowActive(&page))
            return 1;
        ZQTextEditQt* box = page.findChild<ZQTextEditQt*>("entryDetails");
        box->setFocus();
        // Works off the events left from showing and focusing the page, so that the first key is
        // not charged for them.
        app.processEvents();
        BenchStats keys;
        for (int i = 0; i < Keystrokes; ++i) {
            // Every 60th key is Return, the others run through a to z: i = 27 types b, i = 59 and
            // i = 119 break the line, 8 breaks in 500 keys.
            const char c = i % 60 == 59 ? '\n' : static_cast<char>('a' + i % 26);
            bench_timed(keys, [&] {
                if (c == '\n')
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    QTest::keyClick(box, c);
                // Repaints posted by the key are handled inside the timed call; outside it they
                // would be missing from the sample.
                app.processEvents();
            });
        }
        // A line break counts as one character, so the stored length should equal the number of
        // keys. A difference is printed but does not end the run.
        if (event->text().size() != static_cast<std::size_t>(Keystrokes))
            std::printf("stored %zu characters of %d\n", event->text().size(), Keystrokes);
        all.wall.insert(all.wall.end(), keys.wall.begin(), keys.wall.end());
        all.cpu.insert(all.cpu.end(), keys.cpu.begin(), keys.cpu.end());
        longest.push_back(*std::max_element(keys.wall.begin(), keys.wall.end()));
    }
    all.print("keystroke in the details box");
    std::printf("%-40s %7.2f ms (median of the runs' longest)\n", "longest keystroke", bench_median(longest));
    BENCH_OK(zuvor.close());
    return 0;
}
