// Range queries over a calendar of 100,000 entries spread over two years:
// the sort after filling (added in time order and shuffled), a month query
// with day sub-queries, the refresh over an unchanged calendar and sort_result.
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace ZQTarvel;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Entry i has the same id, times and group whichever way the calendar is filled; only the order of
// the add_entry calls differs. A count of 0 leaves the calendar empty and never reaches the
// division by count.
void fill(ZQCalendar& calendar, int count, bool shuffled)
{
    // Month and day count from 0, so this is 1 January 2024.
    const ZQDate first(2024, 0, 0, 0, 0, 0, 0, 0);
    const int span = 2 * 365 * 86400;
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // The fixed seed gives the same shuffle on each run of one build, so timings stay comparable.
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    calendar.clear();
    for (int i : order) {
        // The product needs 64 bits: 99,999 * 63,072,000 is far beyond an int, while the quotient
        // stays below span. With 100,000 entries the starts lie about 630 s apart.
        const ZQDate start = first + ZQDuration(static_cast<int>(static_cast<long long>(i) * span / count));
        // Lengths run from 30 minutes to 4 hours (i % 8 == 7 gives 14,400 s), so neighbouring
        // entries overlap.
        const ZQDate end = start + ZQDuration(1800 + (i % 8) * 1800);
        calendar.add_entry(new ZQCalendarEntry(ZQId(i, -1, -1), 'A', i % 5 * 10, "", "entry", "",
                                               ZQDateSlot(start, end, false)));
    }
}

void run(int count, bool shuffled)
{
    ZQCalendar calendar;
    auto t0 = std::chrono::steady_clock::now();
    // The fill time includes shuffling the order and constructing the entries.
    fill(calendar, count, shuffled);
    const double filled = seconds_since(t0);

    t0 = std::chrono::steady_clock::now();
    calendar.sort();
    const double sorted = seconds_since(t0);

    ZQCalendarQuery month(&calendar);
    // From 1 June to 1 July 2024.
    month.set_range(ZQDateSlot(ZQDate(2024, 5, 0, 0, 0, 0, 0, 0), ZQDate(2024, 6, 0, 0, 0, 0, 0, 0), false), true);
    t0 = std::chrono::steady_clock::now();
    // The bench times these steps; their results are checked by the tests.
    (void)month.refresh();
    const double scanned = seconds_since(t0);

    const int repeats = 100000;
    t0 = std::chrono::steady_clock::now();
    // One unchanged refresh is too short to time alone, so the loop's total is averaged.
    for (int i = 0; i < repeats; ++i)
        (void)month.refresh();
    const double unchanged = seconds_since(t0) / repeats;

    t0 = std::chrono::steady_clock::now();
    month.sort_result();
    const double ordered = seconds_since(t0);

    std::printf("%6d entries %-9s: fill %.3f s, sort %.3f s, month scan %.3f ms (%d entries, %d days), "
                "unchanged refresh %.1f ns, sort_result %.3f ms\n",
                count, shuffled ? "shuffled" : "in order", filled, sorted, scanned * 1e3, month.result_count(),
                month.sub_query_count(), unchanged * 1e9, ordered * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    run(count, false);
    run(count, true);
    return 0;
}
