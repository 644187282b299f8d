// Occurrences of weekly repeat rules over one year, as a planning run builds
// them: prints rules and occurrences per second.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ZQTarvel;

namespace {

// Sets up n weekly rules outside the timed part, varying each by its index, then times only the
// loop that builds every rule's slots and adds up how many are cached. All the rules share one
// owner and one window, and the window is set before the first build.
class Owner : public ZQRepeatConfig
{
public:
    int capabilities() const override { return 2; }
};

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const Owner owner;
    // Months and days count from zero: 0, 0 is 1 January and 11, 30 is 31 December.
    const ZQDate start(2025, 0, 0, 0, 0, 0, 0, 0);
    const ZQDate end(2025, 11, 30, 23, 59, 59, 0, 0);
    using clock = std::chrono::steady_clock;

    std::vector<ZQDateRepeat> rules(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ZQDateRepeat& r = rules[static_cast<size_t>(i)];
        // The bench times these steps; their results are checked by the tests.
        (void)r.set_config(&owner);
        r.set_type(ZQDateRepeat::Weeks);
        // The remainders mix the rules: i = 5 gives interval 3, days 5 and 1, the time 9:15 (28800
        // + 4500 s) and a work rule, while i = 4 gives interval 2, day 4, 9:00 and none.
        r.set_interval(1 + i % 3);
        if (i % 2)
            r.set_days({i % 7, (i + 3) % 7});
        else
            r.set_days({i % 7});
        r.set_times({ZQDuration(8 * 3600 + (i % 20) * 900)});
        if (i % 5 == 0)
            r.set_work_rule(1, -1);
    }

    ZQDateRepeat::set_window(ZQDateSlot(start, end, false), 10000);
    long spans = 0;
    auto t0 = clock::now();
    for (int i = 0; i < n; ++i) {
        ZQDateRepeat& r = rules[static_cast<size_t>(i)];
        (void)r.build_slots(true, ZQDateSlot(), &owner);
        spans += static_cast<long>(r.cached_slots().size());
    }
    const double seconds = std::chrono::duration<double>(clock::now() - t0).count();

    std::printf("weekly rules over one year: %d rules, %ld occurrences in %.3f s\n", n, spans, seconds);
    std::printf("  %.0f rules/s, %.0f occurrences/s\n", n / seconds, spans / seconds);
    return 0;
}
