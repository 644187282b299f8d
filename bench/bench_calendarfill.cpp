// The calendar refill of the main window on the benches' large planner file
// after a full recalculation: ZuvorDisplay::fill_calendar into an emptied
// calendar with 100 entries selected (a fifth of the entries dated journal
// items, the rest with nothing to show), and the window's update_calendar after
// an edit of 100 entries (the change check, the refill and the new count).
// Prints the medians and a fingerprint of the filled calendar, which a
// change that keeps the calendar as it was keeps too.
//   QT_QPA_PLATFORM=offscreen bench_calendarfill [entries] [runs] [text length]
#include "bench/BenchPlannerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ZQTarvel;

namespace {

struct Fingerprint
{
    std::uint64_t hash = 1469598103934665603ULL;
    void add(const std::string& s)
    {
        for (unsigned char c : s)
            hash = (hash ^ c) * 1099511628211ULL;
        hash = (hash ^ 0xffu) * 1099511628211ULL;
    }
    void add(long long v) { add(std::to_string(v)); }
};

std::uint64_t fingerprint(const ZQCalendar& calendar)
{
    Fingerprint f;
    for (int i = 0; i < calendar.count(); ++i) {
        const ZQCalendarEntry& e = *calendar.entry(i);
        f.add(e.id().to_text());
        f.add(e.data_type());
        f.add(e.grouping());
        f.add(e.image());
        f.add(e.summary());
        f.add(e.details());
        f.add(e.time().key());
        f.add(e.group());
        f.add(e.view_type());
        f.add(e.priority());
        f.add(e.highlighted() ? 1 : 0);
    }
    for (int i = 0; i < calendar.reporter_count(); ++i) {
        f.add(typeid(*calendar.reporter(i)).name());
        f.add(calendar.reporter(i)->title());
        f.add(calendar.reporter(i)->image());
    }
    f.add(calendar.is_sorted() ? 1 : 0);
    return f.hash;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    const int textLength = argc > 3 ? std::atoi(argv[3]) : 660;
    QApplication qt(argc, argv);
    TestHome home;
    new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    if (!test_install_settings_store("bench_calendarfill"))
        return 1;
    std::vector<std::string> images;
    for (int i = 1; i <= ZuvorDisplay::ImageCount; ++i)
        images.push_back("image" + std::to_string(i));
    if (error_is_failure(ZuvorDisplay::set_entry_images(images)))
        return 1;
    const std::string path = home.path("calendarfill.zqd").toStdString();
    if (!bench_write_planner_file(path, count, static_cast<std::size_t>(std::max(0, textLength))))
        return 1;
    Zuvor zuvor;
    if (!bench_open_planner_file(zuvor, path) || error_is_failure(zuvor.recalculate_now()))
        return 1;

    // Every 199th entry, as the main actions' bench selects.
    ZQIdList selected;
    std::vector<ZuvorEntry*> entries;
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        ZuvorEntry* project = zuvor.get_root_entry(i);
        entries.push_back(project);
        for (int c = 0; c < project->child_count(); ++c)
            entries.push_back(project->get_child(c));
    }
    for (std::size_t i = 1; i < entries.size() && selected.size() < 100; i += 199)
        selected.add_id(entries[i]->id());
    // Every fifth entry a dated journal item, so that the refill builds
    // items as well: the others have no date to show.
    const ZQDate first(2026, 5, 1, 9, 0, 0, 0, 0);
    for (std::size_t i = 0; i < entries.size(); i += 5) {
        entries[i]->set_calc_entry_type(ZQKindJournal);
        const ZQDate start = first + ZQDuration(static_cast<int>(i % 400), 3600 * static_cast<int>(i % 9), 0);
        entries[i]->get_time().set_time_slot(ZQDateSlot(start, start + ZQDuration(1800), false));
    }

    ZuvorMainQt window(&zuvor, 0);
    window.set_test_mode(true);
    window.set_selection(selected, ZQDate());
    const int user = window.qt_data().user();
    ZuvorDisplay display(&zuvor);
    ZQCalendar calendar;
    // As the window fills it, for its user.
    BenchStats fill;
    for (int r = 0; r < runs; ++r) {
        calendar.clear();
        bench_timed(fill, [&] {
            if (error_is_failure(display.fill_calendar(calendar, selected, user)))
                std::exit(1);
        });
    }
    fill.print("fill_calendar");
    std::printf("calendar entries %d, fingerprint %016llx\n", calendar.count(),
                static_cast<unsigned long long>(fingerprint(calendar)));

    if (error_is_failure(window.update_calendar()))
        return 1;
    std::printf("window calendar entries %d, fingerprint %016llx\n", window.calendar_mgr().get_calendar().count(),
                static_cast<unsigned long long>(fingerprint(window.calendar_mgr().get_calendar())));
    // A summary edit of 100 entries before each refill, undone by the next round.
    BenchStats update, unchanged;
    for (int r = 0; r < runs; ++r) {
        for (std::size_t i = 0; i < entries.size() && i < 100 * 197; i += 197) {
            ZuvorEntry* e = entries[i];
            const std::string& s = e->summary();
            e->set_summary(r % 2 == 0 ? s + "*" : s.substr(0, s.size() - 1));
        }
        bench_timed(update, [&] {
            if (error_is_failure(window.update_calendar()))
                std::exit(1);
        });
        bench_timed(unchanged, [&] {
            if (error_is_failure(window.update_calendar()))
                std::exit(1);
        });
    }
    update.print("update_calendar after 100 edits");
    unchanged.print("update_calendar, nothing changed");
    return 0;
}
