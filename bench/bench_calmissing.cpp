// The calorie window's missing values and food import. Prints, in
// wall-clock milliseconds (and the main thread's processor time):
//   missing values question: fix_missing on 10,000 foods of which 500 miss
//   an amount, until the question shows;
//   missing values first editor: the answer "No" until the food editor on
//   the first food missing an amount shows;
//   CSV import: 10,000 foods imported through the window's answer slot in
//   steps, committed and redrawn: the whole import, and the longest time the
//   GUI thread held on to its events meanwhile (the last redraw included).
// Run offscreen (QT_QPA_PLATFORM=offscreen), a Release build for the figures.
//   bench_calmissing [runs]
#include "bench/BenchScreenStart.h"
#include "bench/BenchCalZuvor.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/cal/ZQCalMainQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest/QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Foods = 10000;
const int Missing = 500;

// Notes when a dialog of the class first shows, then closes it from the event loop.
template <class Dialog>
class ShownCloser : public QObject
{
public:
    BenchClock::time_point shown;
    bool seen = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Dialog* d = qobject_cast<Dialog*>(watched);
        if (d && event->type() == QEvent::Show && !seen) {
            shown = BenchClock::now();
            seen = true;
            QTimer::singleShot(0, d, [d] { close_it(d); });
        }
        return false;
    }
    static void close_it(ZQMessageBoxQt* box) { box->close(); }
    static void close_it(ZQDInputEditQt* editor) { editor->cancel_pressed(); }
};

std::unique_ptr<ZQZuvor> make_zuvor(TestHome& home, std::vector<int>& targets)
{
    std::unique_ptr<ZQZuvor> z(new ZQZuvor(ZQZuvor::TypeName));
    if (error_is_failure(z->create_file(home.path("calmissing.zqd").toStdString(), false)))
        return nullptr;
    ZQCalMgr& mgr = z->cal_mgr();
    mgr.cal_data().set_set_up(true);
    for (ZQDCalTarget* t : bench_cal_targets(mgr))
        targets.push_back(t->id());
    if (targets.empty())
        return nullptr;
    for (int i = 0; i < Foods; ++i) {
        ZQDInput* in = nullptr;
        if (error_is_failure(mgr.add_input(in, true)))
            return nullptr;
        in->set_name("Food " + std::to_string(i));
        in->set_category("Category " + std::to_string(i % 20));
    }
    if (error_is_failure(mgr.update_input_targets()) || error_is_failure(mgr.tidy_input_amounts()))
        return nullptr;
    // Every twentieth food misses its fat.
    const int fat = mgr.target_id_by_kind(1);
    const ZQDBContainer<ZQDInput>& all = mgr.cal_data().inputs();
    int made = 0;
    for (int i = 0; i < all.count() && made < Missing; ++i)
        if (ZQDInput* in = all.get(i))
            if (in->name().rfind("Food ", 0) == 0 && std::stoi(in->name().substr(5)) % (Foods / Missing) == 0) {
                in->set_target_amount(fat, -1, mgr, false);
                ++made;
            }
    if (made != Missing || error_is_failure(z->write_session("Bench")))
        return nullptr;
    return z;
}

bool write_foods(const QString& path, int count, int round)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("Cat,Name,Serve,Size,Units,Total Fat,Protein\n");
    for (int i = 0; i < count; ++i)
        f.write(QString("Group %1,Imported food %2 %3,each,1,g,%4,%5\n")
                    .arg(i % 30)
                    .arg(round)
                    .arg(i)
                    .arg(i % 9)
                    .arg(i % 7)
                    .toUtf8());
    return f.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    BenchScreenStart bench_start("bench_calmissing", ".zqd");
    if (!bench_start.ok())
        return 1;
    TestHome& home = bench_start.home();
    std::vector<int> targets;
    std::unique_ptr<ZQZuvor> z = make_zuvor(home, targets);
    if (!z)
        return 1;
    std::vector<int> inputs, records;
    z->cal_mgr().inputs_missing_values(inputs, records);
    std::printf("foods %d, targets %d, foods missing an amount %d\n", Foods, int(targets.size()), int(inputs.size()));
    ZQCalMainQt window(z.get());
    window.set_intervals(0, 300000, 15);
    window.resize(1200, 800);
    if (error_is_failure(window.show_window()) || !QTest::qWaitForWindowExposed(&window))
        return 1;
    z->set_auto_save(false);

    BenchStats question, editor;
    for (int run = 0; run < runs; ++run) {
        ShownCloser<ZQMessageBoxQt> box;
        app.installEventFilter(&box);
        const auto start = BenchClock::now();
        const double cpu = bench_cpu_ms();
        window.fix_missing();
        app.removeEventFilter(&box);
        if (!box.seen)
            return 1;
        question.cpu.push_back(bench_cpu_ms() - cpu);
        question.wall.push_back(std::chrono::duration<double, std::milli>(box.shown - start).count());

        ShownCloser<ZQDInputEditQt> edit;
        app.installEventFilter(&edit);
        const auto start2 = BenchClock::now();
        const double cpu2 = bench_cpu_ms();
        window.complete_fix_missing(ZQCalMainQt::NoSpec);
        app.removeEventFilter(&edit);
        if (!edit.seen)
            return 1;
        editor.cpu.push_back(bench_cpu_ms() - cpu2);
        editor.wall.push_back(std::chrono::duration<double, std::milli>(edit.shown - start2).count());
        QCoreApplication::processEvents();
    }
    question.print("missing values question (to shown)");
    editor.print("missing values first editor (to shown)");

    // The import runs in steps from the event loop: its whole length, and the
    // longest time the GUI thread went without serving its events.
    std::vector<double> total, longest;
    const int importRuns = std::min(runs, 5);
    for (int run = 0; run < importRuns; ++run) {
        const QString csv = home.path(QString("import%1.csv").arg(run));
        if (!write_foods(csv, Foods, run))
            return 1;
        const int before = z->cal_mgr().cal_data().inputs().count();
        double gap = 0;
        auto last = BenchClock::now();
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            gap = std::max(gap, bench_ms_since(last));
            last = BenchClock::now();
        });
        beat.start(0);
        const auto start = BenchClock::now();
        last = start;
        window.confirm_import_food(csv.toStdString());
        gap = std::max(gap, bench_ms_since(last));
        last = BenchClock::now();
        while (window.importing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        total.push_back(bench_ms_since(start));
        beat.stop();
        longest.push_back(gap);
        if (z->cal_mgr().cal_data().inputs().count() != before + Foods)
            return 1;
    }
    std::printf("%-40s %7.2f ms median, %7.2f max (%d runs)\n", "CSV import of 10,000 foods, whole",
                bench_median(total), *std::max_element(total.begin(), total.end()), int(total.size()));
    std::printf("%-40s %7.2f ms median, %7.2f max (%d runs)\n", "CSV import, longest GUI thread hold",
                bench_median(longest), *std::max_element(longest.begin(), longest.end()), int(longest.size()));
    return 0;
}
