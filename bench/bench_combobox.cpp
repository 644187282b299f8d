// Filling the combo box with 5,000 entries, with the selected id near the end,
// in wall-clock milliseconds.
//   bench_combobox [runs]   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include "bench/BenchTiming.h"
#include "LibObject/container/ZQIdString.h"
#include "LibGui/qt/ZQComboBoxQt.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

// Fills one visible combo box again and again with the same names and reports the median and
// longest fill; from the second run on, a fill meets a box that was filled before.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // At least one run, as the maximum below is read from the figures.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    constexpr int Entries = 5000;
    ZQIdString names;
    for (int i = 0; i < Entries; ++i)
        names.add(ZQId(i + 1, 0, 0), "Resource " + std::to_string(i));
    ZQComboBoxQt box;
    box.show();
    app.processEvents();
    std::vector<double> ms, cpu;
    for (int r = 0; r < runs; ++r) {
        const auto start = BenchClock::now();
        const double c = bench_cpu_ms();
        // Id 4990 belongs to "Resource 4989", since ids start at 1 and names at 0.
        box.fill(names, ZQId(Entries - 10, 0, 0));
        // Inside the timed part, so events the fill leaves pending are counted too.
        app.processEvents();
        cpu.push_back(bench_cpu_ms() - c);
        ms.push_back(bench_ms_since(start));
    }
    std::printf("fill of %d entries: %.1f ms median, %.1f max; processor %.1f ms median (current %d)\n", Entries,
                bench_median(ms), *std::max_element(ms.begin(), ms.end()), bench_median(cpu), box.currentIndex());
    return 0;
}
