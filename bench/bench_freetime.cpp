// Free time of 10 resources over a two-year planning window (2026 and 2027): each resource
// has the default calendar set-up of its own, a few holidays and a week of
// leave; half of them work a short Friday through a linked day type. Run it
// with TZ set: without it every daylight-saving question looks the zone file up again.
#include "bench/BenchStatus.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    // The steady clock can't be set back, so a change of the system time during a pass doesn't
    // distort the result.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Whole local days from day `first` of the year 2026 + `year` (the day number carries).
void add_exception(ResourceCalendar& calendar, int year, int first, int days, int dayType)
{
    ResourceCalEntry* e = new ResourceCalEntry;
    // Days count from 0 and the last day is included, hence the minus one: first 180 with 7 days
    // runs from day 180 at 0:00:00 to day 186 at 23:59:59. A single day starts and ends on the
    // same number.
    e->set_date(ZQDateSlot(ZQDate(2026 + year, 0, first, 0, 0, 0, 0, ZONE_LOCAL),
                           ZQDate(2026 + year, 0, first + days - 1, 23, 59, 59, 0, ZONE_LOCAL), false));
    e->set_day_type(dayType);
    BENCH_OK(calendar.add_entry(e));
}

} // namespace

int main()
{
    ZQDatabase db;
    TimeType* work = new TimeType;
    // The day type entries below refer to the time types by these ids, 1 for work and 2 for admin,
    // so the numbers must stay in step.
    work->set_id(1, date_now(), true);
    work->set_name("Work");
    BENCH_OK(db.enter_object(work));
    TimeType* admin = new TimeType;
    admin->set_id(2, date_now(), true);
    admin->set_name("Admin");
    BENCH_OK(db.enter_object(admin));

    ResourceCalendar zuvorCalendar;
    BENCH_OK(zuvorCalendar.create_defaults(CalendarDefaults::ZuvorCalendar, work));
    // The standard day gets an admin hour after work.
    BENCH_OK(zuvorCalendar.find_day_type_by_name("Standard Work Day")
                 ->add_entry(new DayTypeEntry(61200, 64800, 2, "Admin")));

    // Month and day both count from 0, so the window runs from 1 January 2026 to the last second
    // of 31 December 2027: 365 + 365 = 730 days.
    const ZQDate from(2026, 0, 0, 0, 0, 0, 0, ZONE_LOCAL);
    const ZQDate to(2027, 11, 30, 23, 59, 59, 0, ZONE_LOCAL);
    std::vector<std::unique_ptr<Resource>> resources;
    for (int i = 0; i < 10; ++i) {
        auto r = std::make_unique<Resource>();
        r->set_id(100 + i, date_now(), true);
        ResourceCalendar& own = r->edit_calendar();
        BENCH_OK(own.create_defaults(ZQFlags<CalendarDefaults>(), work));
        // Looked up in the resource's own calendar, and only after create_defaults has filled it.
        const int holiday = own.find_day_type_by_name("Public Holiday")->id();
        const int leave = own.find_day_type_by_name("On Leave")->id();
        for (int year = 0; year < 2; ++year) {
            for (int day : {0, 100, 140, 240, 358, 359})
                add_exception(own, year, day, 1, holiday);
            // The leave moves on a week per resource: days 180 to 186 for the first, 243 to 249
            // for the last. For i = 8 it covers days 236 to 242 and so overlaps the holiday on day
            // 240.
            add_exception(own, year, 180 + 7 * i, 7, leave);
        }
        if (i % 2) {
            DayType* shortFriday = new DayType;
            shortFriday->set_name("Short Friday");
            // 9:00 to 13:00 of time type 1.
            BENCH_OK(shortFriday->add_entry(new DayTypeEntry(32400, 46800, 1, "Morning")));
            BENCH_OK(own.add_day_type(shortFriday));
            DayType* week = new DayType;
            week->set_name("Linked Week");
            BENCH_OK(own.add_day_type(week));
            week->link_to_week(true, own);
            // Weekday 5 is Friday, counted from Sunday as 0. The id is read after the day type has
            // joined the calendar.
            week->set_link(5, shortFriday->id());
            for (int weekday = 0; weekday < 7; ++weekday)
                own.set_standard_day(weekday, week->id());
        }
        resources.push_back(std::move(r));
    }

    const int rounds = 20;
    // In seconds, far above any real pass, so the first round replaces it.
    double best = 1e9;
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& r : resources)
            if (r->compute_free_time(from, to, &zuvorCalendar, &db) != 0)
                return 1;
        const double elapsed = seconds_since(t0);
        best = std::min(best, elapsed);
        total += elapsed;
    }

    // Counted after the timed rounds, over every set of all ten resources.
    int slotCount = 0;
    for (auto& r : resources)
        for (int s = 0; s < r->get_date_set_group().count(); ++s)
            slotCount += r->get_date_set_group().set_at(s)->count();
    // The divisor is resources times days, 7,300, and must follow a change of either: a best of
    // 0.0073 s prints as 7.30 ms and 1.0 us. The day count is the first resource's.
    std::printf("10 resources over 730 days: best %.2f ms, mean %.2f ms per pass (%.1f us per resource-day), "
                "%d slots, %d days recorded per resource\n",
                best * 1e3, total / rounds * 1e3, best * 1e6 / (10 * 730), slotCount,
                resources.front()->work_days().day_count());
    return 0;
}
