// The people list over 10,000 people: its first fill and the refill after
// each keystroke of a search; and the person view of a person with 500
// prayers and 2,000 open events, refreshed. Prints the median, least and
// most over several runs.
//   bench_peopleviews [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchStatus.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/ZQDPersonListQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZQTarvel;

namespace {

// Large enough for the cost of a row to show. With ten first names taken in turn, each is shared
// by 1,000 people, while the surname carries the index and makes every full name different.
constexpr int People = 10000;
constexpr int Prayers = 500;
// Per prayer, so the person view has 500 * 4 = 2,000 events to show.
constexpr int EventsPerPrayer = 4;
// The loop in main picks a name with i % 10, so this list and that divisor must change together.
const char* const FirstNames[] = {"Anna", "Bob", "Carl", "Dora", "Ezra", "Fay", "Gus", "Hana", "Ivan", "Joan"};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A count of zero, a negative one or text that is no number becomes 1, so each figure has at
    // least one sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    TestHome home;
    if (!home.is_valid() || !test_install_settings_store("bench_peopleviews"))
        return 1;
    ZQZuvor zuvor(ZQZuvor::TypeName);
    if (zuvor.create_file(home.path("bench.zqd").toStdString(), true) != ZQErrC_ok)
        return 1;
    ZQDPerson* first = nullptr;
    for (int i = 0; i < People; ++i) {
        ZQDPerson* p = nullptr;
        const std::string name = std::string(FirstNames[i % 10]) + " Surname" + std::to_string(i);
        if (zuvor.person_mgr().add_person(p, name) != ZQErrC_ok)
            return 1;
        // Person 0 is kept because all the prayers below are given to this one person.
        if (!first)
            first = p;
    }
    ZQDPrayerType* type = nullptr;
    if (zuvor.prayer_mgr().new_prayer_type(type) != ZQErrC_ok)
        return 1;
    type->set_name("General");
    zuvor.prayer_mgr().prayer_data().set_default_type(type->id());
    for (int i = 0; i < Prayers; ++i) {
        ZQDPrayer* prayer = nullptr;
        if (zuvor.prayer_mgr().new_prayer(prayer, type->id()) != ZQErrC_ok)
            return 1;
        prayer->set_summary("Prayer " + std::to_string(i));
        prayer->set_person(first->id());
        for (int j = 0; j < EventsPerPrayer; ++j) {
            ZQDEvent* e = nullptr;
            if (zuvor.event_mgr().create_event(prayer, e) != ZQErrC_ok)
                return 1;
            e->set_summary("Event " + std::to_string(i) + "." + std::to_string(j));
            // The running number of the event, wrapped to 0 to 364: prayer 91 with j = 1 gives 365
            // and so day 0 again. The 2,000 events go round five times and 175 days further, so a
            // day holds five or six of them.
            const int day = (i * EventsPerPrayer + j) % 365;
            e->set_time_slot(ZQDateSlot(ZQDate(2026, day, 9, 0, 0, 0, 0, 0), ZQDate(2026, day, 10, 0, 0, 0, 0, 0), true));
        }
    }
    if (zuvor.write_session("Bench") != ZQErrC_ok)
        return 1;

    BenchStats fill, keystroke;
    for (int run = 0; run < runs; ++run) {
        // A new list each run, so that no fill starts from the rows of the run before.
        ZQDPersonListQt list(&zuvor, false, -1, std::string(), std::string(), std::string(), nullptr);
        list.resize(254, 400);
        list.show();
        bench_timed(fill, [&] { BENCH_OK(list.do_update_display()); });
        ZQLineEditQt* search = list.findChild<ZQLineEditQt*>();
        QString typed;
        // The text grows as a user types it: "a", "an", "an ", "an s", "an su". Each run thus adds
        // five keystroke samples but one fill.
        for (const char c : std::string("an su")) {
            typed += QLatin1Char(c);
            bench_timed(keystroke, [&] { search->setText(typed); });
            // Outside the timing: work that setText leaves to later events is done here, before
            // the next key, and is not counted.
            app.processEvents();
        }
    }
    ZQDEntryViewQt viewer;
    viewer.resize(313, 447);
    viewer.show();
    ZQIdList one;
    one.append(ZQId(first->id()));
    // The entry is set once before the loop, so the samples hold the refresh of a view already set
    // up, unlike the list above.
    if (viewer.set_entries(&zuvor, one, 0, false) != ZQErrC_ok)
        return 1;
    BenchStats refresh;
    for (int run = 0; run < runs; ++run) {
        bench_timed(refresh, [&] { BENCH_OK(viewer.do_update_display()); });
        app.processEvents();
    }
    std::printf("zuvor of %d people; a person with %d prayers and %d open events\n", People, Prayers,
                Prayers * EventsPerPrayer);
    fill.print("people list filled");
    keystroke.print("search keystroke refilled");
    refresh.print("person view refreshed");
    return 0;
}
