// The prayer view of a prayer with 1,000 updates and 1,000 events (a fifth
// of them complete) and five shortcuts: the view refreshed as the viewer
// refreshes it; and the prayer list of 10,000 prayers with every column,
// filled. Prints the median, least and most over several runs.
//   bench_prayerview [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchStatus.h"
#include "bench/BenchPrayerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerListQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

// Fills one prayer file with a heavily loaded prayer and thousands of plain ones, saves it, and
// then times two displays over it. The entry viewer is given the heavy prayer once and then
// refreshed, with the two kept as separate figures; after that a tree list is filled over and over
// with all the prayers. Failed setup steps end the program with 1, and events are processed
// between the timed calls so that painting stays out of the figures.
constexpr int Updates = 1000;
constexpr int Events = 1000;
constexpr int Shortcuts = 5;
constexpr int ListPrayers = 10000;

ZQDateSlot bench_slot(int index)
{
    const ZQDate start(2026, index % 365, 9 + index % 8, 0, 0, 0, 0, 0);
    const ZQDate end(2026, index % 365, 10 + index % 8, 0, 0, 0, 0, 0);
    return ZQDateSlot(start, end, true);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Defaults to 20; zero, a negative number or text that is no number becomes 1, so each figure
    // has at least one sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchPrayerFile file;
    if (!file.start("bench_prayerview"))
        return 1;
    ZQZuvor& zuvor = file.zuvor;
    ZQPrayerMgr& prayers = file.prayers();
    ZQDPrayerType* type = file.type;
    for (int i = 0; i < Shortcuts; ++i) {
        ZQDPrayerShortcut* s = nullptr;
        if (prayers.new_shortcut(s) != ZQErrC_ok)
            return 1;
        s->set_name("Shortcut " + std::to_string(i));
        // Shortcuts hang on the prayer type by id, not on the prayer, so the prayer reaches them
        // through the type it is created with.
        type->add_shortcut(s->id());
    }
    // Filled in by new_prayer and used again for the viewer after thousands of further prayers
    // have been added.
    ZQDPrayer* prayer = nullptr;
    if (prayers.new_prayer(prayer, type->id()) != ZQErrC_ok)
        return 1;
    prayer->set_summary("A prayer with a long history");
    prayer->set_text("Details of the prayer.");
    for (int i = 0; i < Updates; ++i) {
        ZQDJournal* j = nullptr;
        if (zuvor.journal_mgr().create_journal(prayer, j) != ZQErrC_ok)
            return 1;
        j->set_summary("Update " + std::to_string(i));
        j->set_time_slot(bench_slot(i));
    }
    for (int i = 0; i < Events; ++i) {
        ZQDEvent* e = nullptr;
        if (zuvor.event_mgr().create_event(prayer, e) != ZQErrC_ok)
            return 1;
        e->set_summary("Event " + std::to_string(i));
        e->set_time_slot(bench_slot(i * 7));
        // Events 0, 5, 10 up to 995 are set to 100 percent, which makes 200 of the 1,000.
        if (i % 5 == 0)
            e->duration_pair().orig.set_percent(100.0);
    }
    // Starts at 1 because the prayer with the long history is already in the file: 9,999 more
    // bring the list to 10,000.
    for (int i = 1; i < ListPrayers; ++i) {
        ZQDPrayer* p = nullptr;
        if (prayers.new_prayer(p, type->id()) != ZQErrC_ok)
            return 1;
        p->set_summary("Prayer " + std::to_string(i));
        // Urgency runs from 0 to 39 and starts over, so prayer 85 gets 5 and the list has many
        // equal values as well as different ones.
        p->schedule_for_edit().set_urgency(i % 40);
        if (i % 7 == 0)
            p->request_review();
        // Independent of the review test above: prayer 77 is a multiple of both 7 and 11, so it
        // gets the review request and the repeat.
        if (i % 11 == 0)
            p->schedule_for_edit().repeat().set_type(2);
    }
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    ZQDEntryViewQt viewer;
    viewer.resize(453, 477);
    viewer.show();
    ZQIdList one;
    one.append(ZQId(prayer->id()));
    BenchStats shown, refresh;
    // The first showing is a single sample of its own, so the cost of handing the prayer over does
    // not blur the refresh figures.
    bench_timed(shown, [&] { BENCH_OK(viewer.set_entries(&zuvor, one, 0, false)); });
    app.processEvents();
    for (int run = 0; run < runs; ++run) {
        bench_timed(refresh, [&] {
            // A failure has to leave through exit, since a return would only end the lambda.
            if (viewer.do_update_display() != ZQErrC_ok)
                std::exit(1);
        });
        app.processEvents();
    }
    ZQTreeWidgetQt list;
    // Switched on before the first fill, so the list is already a sorting one when the rows
    // arrive.
    list.setSortingEnabled(true);
    list.resize(420, 480);
    list.show();
    BenchStats fill;
    for (int run = 0; run < runs; ++run) {
        // The same list is used in each run: the first fill meets an empty list, the later ones
        // meet the rows of the run before.
        bench_timed(fill, [&] {
            // The column flags are joined with |, so a column left out here would drop out of the
            // measured work.
            if (ZQDPrayerListQt::fill_prayer_list(&list, &zuvor, -1, -1,
                                                  ZQPrayerColumns::Tick | ZQPrayerColumns::PersonPrefix |
                                                      ZQPrayerColumns::Type | ZQPrayerColumns::Rev |
                                                      ZQPrayerColumns::Pray | ZQPrayerColumns::Score |
                                                      ZQPrayerColumns::Base) != ZQErrC_ok)
                std::exit(1);
        });
        app.processEvents();
    }
    std::printf("a prayer with %d updates, %d events and %d shortcuts; %d prayers in all\n", Updates, Events, Shortcuts,
                ListPrayers);
    shown.print("prayer handed over and shown");
    refresh.print("prayer view refreshed");
    fill.print("prayer list of every column filled");
    return 0;
}
