// The group view of a group of 500 members over 10,000 prayers, refreshed;
// the group prayer of that group with its 10,000 prayers for today, filled and
// refilled; and a praying session over those 10,000 prayers, the page of the
// next prayer opened (with its prayer counted at once, and without: the
// delay path), the slide excluded. Prints the median, least and most over
// several runs.
//   bench_prayersession [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchPrayerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/prayer/ZQDGroupPrayerQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerPrayQt.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include <QApplication>
#include <QHBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

// Fills one prayer file with a group, its members and their prayers, saves it, and then times
// three screens over that same data in a fixed order. The entry viewer is refreshed first and
// hidden; next the group page is opened in a window with a page stack and refilled; last, praying
// sessions are opened with that group page as their parent, so it has to exist by then. Setup
// steps return 1 on failure, and each timed call is followed by an event pass outside the clock.
constexpr int Prayers = 10000;
constexpr int People = 500;

// A window with a page stack, as the planner's.
class StackWindow : public ZQMainWindowQt
{
public:
    // Belongs to the window once setCentralWidget has taken it; main reads it to find the page on
    // top.
    ZQWidgetMgrQt* stack;
    StackWindow()
    {
        stack = new ZQWidgetMgrQt;
        QHBoxLayout* layout = new QHBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        ZQWidgetQt* main = new ZQWidgetQt(stack);
        layout->addWidget(main);
        setCentralWidget(stack);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 1, so the loops below run at least once.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchPrayerFile file;
    if (!file.start("bench_prayersession"))
        return 1;
    ZQZuvor& zuvor = file.zuvor;
    ZQPrayerMgr& prayers = file.prayers();
    ZQDPrayerType* type = file.type;
    prayers.prayer_data().set_delay(0);
    std::unique_ptr<ZQDBObject> g(new ZQDGroup());
    // Taken before add_object gets the unique_ptr by reference and may empty it; the group's id is
    // still needed long after that.
    ZQDGroup* group = static_cast<ZQDGroup*>(g.get());
    group->set_summary("Home Group");
    if (zuvor.add_object(g, &zuvor, "g", "g", -1, std::string()) != ZQErrC_ok)
        return 1;
    std::vector<int> people;
    for (int i = 0; i < People; ++i) {
        ZQDPerson* p = nullptr;
        if (zuvor.person_mgr().add_person(p, "Person " + std::to_string(i)) != ZQErrC_ok)
            return 1;
        p->add_group(group->id());
        people.push_back(p->id());
    }
    ZQIdList ids;
    // The group is active only while the prayers are made; the -1 after the loop ends that before
    // the file is written.
    prayer_set_active_group(group->id());
    for (int i = 0; i < Prayers; ++i) {
        ZQDPrayer* p = nullptr;
        if (prayers.new_prayer(p, type->id()) != ZQErrC_ok)
            return 1;
        p->set_summary("Prayer " + std::to_string(i));
        // The remainder deals the prayers out evenly: prayers 0, 500, 1000 and so on go to person
        // 0, which makes 20 for each of the 500.
        p->set_person(people[static_cast<size_t>(i % People)]);
        prayers.set_pray_today(ZQDPrayer::PrayToday, *p);
        ids.append(ZQId(p->id(), -1, -1));
    }
    prayer_set_active_group(-1);
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    ZQDEntryViewQt viewer;
    viewer.resize(360, 480);
    viewer.show();
    ZQIdList one;
    one.append(ZQId(group->id(), -1, -1));
    if (viewer.set_entries(&zuvor, one, 0, false) != ZQErrC_ok)
        return 1;
    app.processEvents();
    BenchStats viewed;
    for (int run = 0; run < runs; ++run) {
        bench_timed(viewed, [&] {
            // The lambda cannot return from main, so a failed refresh ends the program here.
            if (viewer.do_update_display() != ZQErrC_ok)
                std::exit(1);
        });
        // Queued painting runs here, outside the timed call, so it is not counted in this run and
        // does not pile up for the next.
        app.processEvents();
    }
    viewer.hide();

    StackWindow window;
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    BenchStats opened, refilled;
    // Opened only once, so this figure rests on a single sample; the refills below get one sample
    // a run.
    bench_timed(opened, [&] {
        if (ZQDGroupPrayerQt::open_dialog(&zuvor, group->id(), &window) != ZQErrC_ok)
            std::exit(1);
    });
    app.processEvents();
    // The cast gives null when the page on top is of another kind, and then there is nothing to
    // refill.
    ZQDGroupPrayerQt* groupPage = qobject_cast<ZQDGroupPrayerQt*>(window.stack->top_page());
    if (!groupPage)
        return 1;
    for (int run = 0; run < runs; ++run) {
        bench_timed(refilled, [&] {
            if (groupPage->do_update_display() != ZQErrC_ok)
                std::exit(1);
        });
        app.processEvents();
    }

    BenchStats counted, waiting;
    // The first pass sets a delay of 0 and collects into counted; the second sets 3600, so no page
    // comes free by itself during the bench, and collects into waiting.
    for (bool immediate : {true, false}) {
        prayers.prayer_data().set_delay(immediate ? 0 : 3600);
        if (ZQDPrayerPrayQt::open_dialog(&zuvor, ids, 0, immediate, -1, groupPage) != ZQErrC_ok)
            return 1;
        for (int run = 0; run < runs; ++run) {
            // Looked up again in each run, because pressing Next may have put another page on top
            // and the old pointer must not be reused.
            ZQDPrayerPrayQt* page = qobject_cast<ZQDPrayerPrayQt*>(window.stack->top_page());
            if (!page)
                return 1;
            // Next waits for the page's prayer to count; the delay path's
            // page is let go on by hand.
            if (!page->allowed())
                page->allow_timer_expired();
            // Any release of the page has happened above, so the clock covers the press of Next
            // alone.
            bench_timed(immediate ? counted : waiting, [&] { page->next_pressed(); });
            app.processEvents();
        }
    }
    std::printf("%d prayers for today in one group, %d people\n", Prayers, People);
    viewed.print("group view of every member refreshed");
    opened.print("group prayer opened and filled");
    refilled.print("group prayer refilled");
    counted.print("session: next page, counted at once");
    waiting.print("session: next page, delay path");
    return 0;
}
