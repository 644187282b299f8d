// Taking requests of 1-8 hours from a year of working days (Mon-Fri, two
// slots a day), forward and backward; prints time per take by set size.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace ZQTarvel;

namespace {

// Builds a calendar of working hours and times requests that move time out of it into a second
// set. Three calendar lengths are each run forward and backward, from a new calendar every time.
// The year starts on a Monday, so days 5 and 6 of each week are the weekend; 91 days give 65
// working days and 130 slots of 3 or 4 hours.
ZQDateSet working_year(int days)
{
    ZQDateSet set;
    const ZQDate monday(2024, 0, 1, 0, 0, 0, 0, 0); // 1 Jan 2024 is a Monday
    for (int day = 0; day < days; ++day) {
        if (day % 7 >= 5)
            continue;
        ZQDate d = monday;
        d.add(day, 0, 0);
        ZQDate a = d, b = d, c = d, e = d;
        a.add(0, 9 * 3600, 0);
        b.add(0, 12 * 3600, 0);
        c.add(0, 13 * 3600, 0);
        e.add(0, 17 * 3600, 0);
        set.insert(ZQDateSlot(a, b, true), 1);
        set.insert(ZQDateSlot(c, e, true), 1);
    }
    return set;
}

void run(int days, int requests, bool backward)
{
    ZQDateSet source = working_year(days);
    const int entries = source.count();
    ZQDateSet taken;
    auto t0 = std::chrono::steady_clock::now();
    long hours = 0;
    for (int i = 0; i < requests; ++i) {
        // Requests cycle through 1 to 8 hours. A day holds 7, so an 8-hour request needs more than
        // one day.
        const int h = 1 + i % 8;
        hours += source.take(taken, ZQDuration(h * 3600), ZQDate::UNSET, ZQDate::UNSET, backward).total_seconds() /
                 3600;
        // An emptied calendar is built anew within the timed loop, so the time per take includes
        // it.
        if (source.count() == 0)
            source = working_year(days);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-8s %4d days (%4d entries): %d takes in %.3f s, %.2f us/take, %ld hours moved\n",
                backward ? "backward" : "forward", days, entries, requests, s, s * 1e6 / requests, hours);
}

} // namespace

int main(int argc, char** argv)
{
    const int requests = argc > 1 ? std::atoi(argv[1]) : 10000;
    for (int days : {91, 182, 365}) {
        run(days, requests, false);
        run(days, requests, true);
    }
    return 0;
}
