// The calendar manager's redraw of a day, a week and a month view over a
// calendar of 20,000 entries, 2,000 of them in the shown month: refresh_views
// after the owner refilled the calendar (every query re-scans) with every
// entry renamed or with the same data, a redraw of unchanged data, and
// next_day through the month. Run offscreen.
#include "bench/BenchTiming.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"

#include <QApplication>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Entries = 20000;
const int InMonth = 2000;

// December 2026 holds InMonth entries; the rest lie in the years before.
// Another round names every entry anew, so that every view draws a new page.
void fill(ZQCalendar& calendar, int round)
{
    const std::string tag = " #" + std::to_string(round);
    calendar.clear();
    const ZQDate december(2026, 11, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < InMonth; ++i) {
        const ZQDate start = december + ZQDuration(i / 65, 7 * 3600 + (i % 65) * 600, 0);
        calendar.add_entry(new ZQCalendarEntry(ZQId(i, 0, 0), 'p', i % 3, "", "Entry " + std::to_string(i) + tag,
                                               "Details of the entry", ZQDateSlot(start, start + ZQDuration(1800), false),
                                               "", 2));
    }
    const ZQDate earlier(2020, 0, 0, 0, 0, 0, 0, 0);
    for (int i = InMonth; i < Entries; ++i) {
        const ZQDate start = earlier + ZQDuration(i % 2000, (i % 40) * 1800, 0);
        calendar.add_entry(new ZQCalendarEntry(ZQId(i, 0, 0), 's', 0, "", "Old " + std::to_string(i), "",
                                               ZQDateSlot(start, start + ZQDuration(900), false), "", 2));
    }
}

void report(const char* what, const std::vector<double>& wall, const std::vector<double>& cpu, double target)
{
    double worst = 0;
    for (double w : wall)
        worst = std::max(worst, w);
    std::printf("%-34s median %7.1f ms (cpu %7.1f ms), worst %7.1f ms, target %5.0f ms\n", what,
                bench_median(wall), bench_median(cpu), worst, target);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ZQCalendarMgrQt manager;
    ZQDayViewQt day;
    ZQWeekViewQt week;
    ZQMonthViewQt month;
    day.resize(500, 700);
    week.resize(1100, 600);
    month.resize(1100, 900);
    for (QWidget* w : std::initializer_list<QWidget*>{&day, &week, &month}) {
        // The bench times these steps; their results are checked by the tests.
        (void)manager.add_view(w);
        w->show();
    }
    manager.set_date(ZQDate(2026, 11, 15, 12, 0, 0, 0, 0));
    const int rounds = 15;

    // Each round: the untimed preparation, then the timed step.
    auto measure = [](const char* what, int count, double target, const std::function<void(int)>& prepare,
                      const std::function<int()>& step) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < count; ++r) {
            prepare(r);
            const double c0 = bench_cpu_ms();
            const auto t0 = BenchClock::now();
            if (error_is_failure(step()))
                return false;
            wall.push_back(bench_ms_since(t0));
            cpu.push_back(bench_cpu_ms() - c0);
        }
        report(what, wall, cpu, target);
        return true;
    };
    auto redraw = [&manager] { return manager.refresh_views(); };
    ZQCalendar& calendar = manager.get_calendar();
    if (!measure("refresh_views, every entry renamed", rounds, 100, [&](int r) { fill(calendar, r); }, redraw) ||
        !measure("refresh_views, same data refilled", rounds, 100, [&](int) { fill(calendar, rounds - 1); },
                 redraw) ||
        !measure("refresh_views, data unchanged", rounds, 100, [](int) {}, redraw))
        return 1;
    manager.set_date(ZQDate(2026, 11, 0, 12, 0, 0, 0, 0));
    if (!measure("next_day", 30, 50, [](int) {}, [&manager] { return manager.next_day(); }))
        return 1;
    return 0;
}
