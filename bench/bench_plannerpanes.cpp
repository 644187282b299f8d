// The day tab and the entry details pane. Prints, in wall-clock milliseconds
// (and the main thread's processor time):
//   the day tab's fill of 2,000 calendar items (200 tasks of ten planned
//   sessions each, today; every summary needs escaping, so every cell is
//   rich text), with the zuvor queried again, and its refill from the kept
//   items (only the current-time row moves), and the column fitting alone;
//   the details pane's redraw of a task with 500 recorded sessions, as it
//   opens and with every link and detail shown.
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_plannerpanes [runs]
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "bench/BenchZuvor.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/DayViewQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

constexpr int Tasks = 200;
constexpr int SessionsEach = 10;
constexpr int DetailSessions = 500;

ZuvorEntry* add_task(Zuvor& zuvor, const std::string& title, int person)
{
    ZuvorEntry* e = bench_add_object<ZuvorEntry>(zuvor, &zuvor, ZuvorEntryTag);
    if (!e)
        return nullptr;
    e->set_summary(title);
    BENCH_OK(e->set_entry_type(ZQKindTask));
    e->set_calc_entry_type(ZQKindTask);
    e->set_person(person);
    e->person_pair().calc = person;
    e->duration_pair().orig.set_duration(ZQDuration(3600));
    return e;
}

void must(int status, const char* what)
{
    if (error_is_failure(status)) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    ZuvorQtData data(0);
    Zuvor zuvor;
    Resource* ann = bench_add_object<Resource>(zuvor, &zuvor, ZuvorResourceTag);
    if (!ann)
        return 1;
    ann->set_user_name("Ann");
    data.set_user(ann->id());

    ZQCalendarMgrQt mgr;
    mgr.reset_to_now();
    const ZQDate dayStart = mgr.get_range().start();
    // Ten sessions of 40 seconds per task, one after another through the day.
    std::vector<ZuvorEntry*> tasks;
    for (int t = 0; t < Tasks; ++t) {
        ZuvorEntry* e = add_task(zuvor, "Task " + std::to_string(t) + " & <co>", ann->id());
        if (!e)
            return 1;
        for (int s = 0; s < SessionsEach; ++s) {
            ZQDate start = dayStart;
            start.add(0, static_cast<std::int64_t>(t * SessionsEach + s) * 43, 0);
            ZQDate end = start;
            end.add(0, 40, 0);
            e->get_plan().edit_planned().insert(ZQDateSlot(start, end, false), ann->id());
        }
        tasks.push_back(e);
    }

    DayViewQt view;
    view.resize(800, 700);
    view.show();
    app.processEvents();
    auto fill = [&] { must(view.fill(&zuvor, &mgr, ZQIdList(), &data, ann->id()), "day fill"); };
    fill();
    app.processEvents();
    std::printf("day tab rows: %d\n", view.topLevelItemCount());
    BenchStats query, refill;
    for (int i = 0; i < runs; ++i) {
        tasks[static_cast<size_t>(i) % tasks.size()]->mark_modified(std::string(), true);
        bench_timed(query, fill);
        app.processEvents();
        bench_timed(refill, fill);
        app.processEvents();
    }
    BenchStats sizing;
    for (int i = 0; i < runs; ++i)
        bench_timed(sizing, [&] { must(view.update_size(), "sizing"); });
    sizing.print("day tab column fitting alone");
    query.print("day tab fill, zuvor queried");
    refill.print("day tab refill, kept items");

    ZuvorEntry* busy = add_task(zuvor, "Busy task", ann->id());
    if (!busy)
        return 1;
    for (int s = 0; s < DetailSessions; ++s) {
        ZQDate start = dayStart;
        start.add(-s, 9 * 3600, 0);
        ZQDate end = start;
        end.add(0, 3600, 0);
        busy->get_spent().edit_sessions().insert(ZQDateSlot(start, end, false), ann->id());
    }
    ZuvorDisplay display(&zuvor);
    EntryDetailsQt pane;
    pane.resize(520, 700);
    pane.show();
    pane.set_entry(&zuvor, &display, busy->id());
    auto measure_page = [&](const char* what) {
        must(pane.do_update_display(), "details page");
        app.processEvents();
        std::printf("%s: %d characters\n", what, pane.details_field()->toPlainText().size());
        BenchStats page;
        for (int i = 0; i < runs; ++i) {
            bench_timed(page, [&] { must(pane.do_update_display(), "details page"); });
            app.processEvents();
        }
        page.print(what);
    };
    measure_page("details pane, 500 sessions");
    // Every link and row of the page, as the page's switches give them.
    pane.anchor_clicked(QUrl("Show All Links"));
    pane.anchor_clicked(QUrl("Show Details"));
    measure_page("details pane, 500 sessions, all shown");
    return 0;
}
