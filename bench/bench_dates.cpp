// Breaking down and formatting dates: prints dates per second for each.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace ZQTarvel;

// Times two loops over the same sequence of dates, first breaking each down into its details, then
// formatting it as text, and divides the counts by the seconds taken.
int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 10000000L;
    const ZQDate base(1990, 0, 1, 0, 0, 0, 0, 0);
    using clock = std::chrono::steady_clock;

    long checksum = 0;
    auto t0 = clock::now();
    for (long i = 0; i < n; ++i) {
        ZQDate d = base;
        // Days run through 0 to 39999, about 109 years from the base, while the second moves by 37
        // a step and wraps at a day: step 3000 gives 111000 % 86400 = 24600.
        d.add(i % 40000, (i * 37) % 86400, 0);
        ZQDateDetails det(d, 0);
        checksum += det.m_dayWeek + det.m_dayMonth;
    }
    double breakdown = std::chrono::duration<double>(clock::now() - t0).count();

    // Formatting gets a tenth of the dates.
    const long m = n / 10;
    size_t bytes = 0;
    t0 = clock::now();
    for (long i = 0; i < m; ++i) {
        ZQDate d = base;
        d.add(i % 40000, (i * 37) % 86400, 0);
        bytes += d.format("%a %d-%b-%Y %H:%M:%S").size();
    }
    double formatting = std::chrono::duration<double>(clock::now() - t0).count();

    std::printf("break down: %ld dates in %.3f s, %.0f dates/s (checksum %ld)\n", n, breakdown, n / breakdown,
                checksum);
    std::printf("format:     %ld dates in %.3f s, %.0f dates/s (%zu bytes)\n", m, formatting, m / formatting,
                bytes);
    return 0;
}
