// Typing into the completer box over 5,000 choices: each letter refills its
// list at once. Prints the time from the key press to the refilled list for
// each letter of a few words, in wall-clock and processor milliseconds.
//   bench_completerbox [repeats]
#include "bench/BenchTiming.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQCompleterBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Types a short text into a completer box and times each key by itself. sendEvent returns only
// after the field has handled the event, so the caller can read the clock and the row count right
// after this call. Each repeat opens a new box over the shared completer, so a given letter always
// follows the same text, and its figures are gathered by position.
void type_key(QWidget* field, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &release);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* words[] = {"Alpha", "Budget", "Garden", "Meeting", "Report", "Travel", "Kitchen", "Invoice"};
    std::vector<std::string> choices;
    // The number makes each choice unique: 10 gives "Garden Budget 10", from words 2 and 1.
    for (int i = 0; i < 5000; ++i)
        choices.push_back(std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i));
    ZQCompleterQt completer;
    completer.set_choices(choices);

    // Found inside a choice rather than at its start, as in "Report Budget 12".
    const QString typed = "get 12";
    std::vector<std::vector<double>> wall(static_cast<size_t>(typed.size()));
    std::vector<std::vector<double>> cpu(static_cast<size_t>(typed.size()));
    std::vector<int> rows(static_cast<size_t>(typed.size()));
    for (int r = 0; r < repeats; ++r) {
        ZQCompleterBoxQt box("", "", completer, "", nullptr);
        box.show();
        // Handles the events of showing the box before the first key is timed.
        app.processEvents();
        QWidget* field = box.text_field();
        for (int k = 0; k < typed.size(); ++k) {
            const auto start = BenchClock::now();
            const double c = bench_cpu_ms();
            type_key(field, typed.at(k));
            cpu[static_cast<size_t>(k)].push_back(bench_cpu_ms() - c);
            wall[static_cast<size_t>(k)].push_back(bench_ms_since(start));
            rows[static_cast<size_t>(k)] = box.list()->topLevelItemCount();
            // Outside the timed part: events left by this letter are handled here and don't count
            // towards the next one.
            app.processEvents();
        }
    }
    std::printf("5000 choices, %d runs; median (min) per key\n", repeats);
    for (int k = 0; k < typed.size(); ++k) {
        std::vector<double>& w = wall[static_cast<size_t>(k)];
        std::vector<double>& c = cpu[static_cast<size_t>(k)];
        std::sort(w.begin(), w.end());
        std::sort(c.begin(), c.end());
        // Both vectors are sorted by now, so index 0 is the least figure and the middle index the
        // median; at least one repeat guarantees that they exist.
        std::printf("text \"%s\": %5d rows, %7.1f ms (%6.1f) wall, %7.1f ms (%6.1f) processor\n",
                    typed.left(k + 1).toUtf8().constData(), rows[static_cast<size_t>(k)], w[w.size() / 2], w[0],
                    c[c.size() / 2], c[0]);
    }
    return 0;
}
