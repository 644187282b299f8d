// A large file with thousands of overdue tasks, as a user keeps one: first
// the notification list alone (20,000 posted in one cycle, then the same
// again, then a cycle where a tenth changed, then one where a quarter of
// the posters, scattered, post anew and the others hand theirs over), then
// the main window on the file with its update steps for two minutes of its
// timers on the fixture clock: the frequent timer each second runs a step
// when the recalculation asks for one, the periodic one each minute. Every step posts the
// notifications of every entry; the longest and the median are printed,
// with the presentation of the list apart. Then the quit: once after the two
// minutes, once on a fresh open while the first recalculation runs, each
// until the window is gone and (the last) until the program's end.
//   QT_QPA_PLATFORM=offscreen bench_overdue [entries] [runs] [list|steps|quit]
#include "bench/BenchOpenTasks.h"
#include "bench/BenchMainWindow.h"
#include "bench/BenchPlannerFile.h"
#include "bench/BenchTiming.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Projects of 50 entries; of their tasks (1 to 16 hours) three in five were
// due on one of the last 30 days, one in five is due within 200 days.
bool write_overdue_file(const std::string& path, int count, int& overdue)
{
    Zuvor zuvor;
    zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
    if (error_is_failure(zuvor.create_file(path, true)))
        return false;
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> hundred(0, 99);
    ZuvorEntry* project = nullptr;
    overdue = 0;
    for (int i = 0; i < count; ++i) {
        const bool isProject = i % 50 == 0;
        ZuvorEntry* e = bench_add_task(zuvor, isProject ? static_cast<ZQDBObject*>(&zuvor) : project,
                                       (isProject ? "Project " : "Task ") + std::to_string(i), ZQKindTask);
        if (!e)
            return false;
        if (isProject) {
            project = e;
            continue;
        }
        e->duration_pair().orig.set_duration(ZQDuration(3600 * (1 + i % 16)));
        const int roll = hundred(random);
        if (roll < 60) {
            e->get_due().set_due(date_now() - ZQDuration(1 + i % 30, 0, 0));
            ++overdue;
        } else if (roll < 80) {
            e->get_due().set_due(date_now() + ZQDuration(7 + i % 200, 0, 0));
        }
    }
    return !error_is_failure(zuvor.write_session("Add entries")) && !error_is_failure(zuvor.save(ZQSave::Stamp | ZQSave::Verify)) &&
           !error_is_failure(zuvor.close());
}

void bench_list(int count, int runs)
{
    std::vector<ZQNotifyItem> items;
    std::mt19937 random(17);
    for (int i = 0; i < count; ++i)
        items.emplace_back("OVERDUE: Task " + std::to_string(i), ZQId(i + 1, -1, -1), 200,
                           static_cast<double>(random() % 400));
    BenchStats first, again, changed, runsChanged;
    std::mt19937 scatter(29);
    for (int r = 0; r < runs; ++r) {
        ZQNotifyList list;
        const auto cycle = [&](BenchStats& stats, int from) {
            bench_timed(stats, [&] {
                list.begin_update();
                for (int i = 0; i < count; ++i)
                    list.post(items[static_cast<std::size_t>((i + from) % count)]);
                list.update_notifications();
                while (const auto n = list.take_new()) {
                }
                while (const auto n = list.take_removed()) {
                }
                (void)list.notifications().count();
            });
        };
        cycle(first, 0);
        cycle(again, 0);
        // A tenth of them gone, as many new: the window of posted items moves.
        std::rotate(items.begin(), items.begin() + count / 10, items.end());
        for (int i = 0; i < count / 10; ++i)
            items[static_cast<std::size_t>(count - 1 - i)] =
                ZQNotifyItem("OVERDUE: Task " + std::to_string(count * (r + 2) + i), ZQId(count * (r + 2) + i, -1, -1),
                             200, static_cast<double>(random() % 400));
        cycle(changed, 0);
        // As the window posts: one poster a notification, a quarter of them
        // (scattered) with a new one, the runs of the others between them
        // handed over as they were posted.
        list.begin_update();
        const ZQNotifyList::Mark posted = list.mark();
        for (const ZQNotifyItem& item : items)
            list.post(item);
        (void)list.notifications().count();
        std::vector<char> renewed(static_cast<std::size_t>(count));
        for (char& c : renewed)
            c = scatter() % 4 == 0;
        bench_timed(runsChanged, [&] {
            list.begin_update();
            std::size_t from = 0;
            for (std::size_t i = 0; i <= renewed.size(); ++i) {
                if (i < renewed.size() && !renewed[i])
                    continue;
                ZQNotifyList::Mark run = posted;
                run.position += from;
                if (i > from && !list.repost(run, i - from))
                    std::fprintf(stderr, "a run was refused\n");
                if (i < renewed.size())
                    list.post(ZQNotifyItem(items[i].message() + ", again", items[i].object_id(), 200,
                                           items[i].priority() + 1.0));
                from = i + 1;
            }
            list.update_notifications();
            while (const auto n = list.take_new()) {
            }
            while (const auto n = list.take_removed()) {
            }
            (void)list.notifications().count();
        });
    }
    const std::string label = std::to_string(count) + " notifications, ";
    first.print((label + "first cycle").c_str());
    again.print((label + "the same again").c_str());
    changed.print((label + "a tenth changed").c_str());
    runsChanged.print((label + "a quarter new among runs").c_str());
}

// The main window on the file as the program opens it, the recalculation started.
bool open_window(QApplication& qt, Zuvor& zuvor, const std::string& path, std::unique_ptr<ZuvorMainQt>& window)
{
    if (!bench_open_planner_file(zuvor, path))
        return false;
    window = std::make_unique<ZuvorMainQt>(&zuvor, 0);
    return bench_main_window_started(qt, zuvor, *window);
}

// When the last quit began; the program's last object prints how long the
// rest of its end took, until main returns.
std::optional<BenchClock::time_point> g_quitBegun;

struct QuitEnd {
    ~QuitEnd()
    {
        if (g_quitBegun)
            std::printf("the program's end %.2f ms after the quit began\n", bench_ms_since(*g_quitBegun));
    }
};

// A change to save, then the window's close (save, stop the recalculation,
// close the file) and the window's end.
void quit(Zuvor& zuvor, std::unique_ptr<ZuvorMainQt>& window, const char* when)
{
    zuvor.set_auto_save(true);
    if (ZuvorEntry* e = zuvor.get_root_entry(0)) {
        e->set_summary("Project 0, renamed");
        (void)zuvor.write_session("Rename");
    }
    const auto begun = BenchClock::now();
    g_quitBegun = begun;
    const double cpu = bench_cpu_ms();
    window->close();
    const double closed = bench_ms_since(begun);
    const bool loaded = zuvor.is_loaded();
    window.reset();
    std::printf("quit %s: the window's close %.2f ms (file %s), the window gone after %.2f ms, "
                "processor %.2f ms\n",
                when, closed, loaded ? "still open" : "closed", bench_ms_since(begun), bench_cpu_ms() - cpu);
}

// The tasks the views show with a start and an end.
int planned_tasks(const Zuvor& zuvor)
{
    int planned = 0;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const auto* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (e && e->child_count() == 0 && e->time_pair().calc.start().is_valid() &&
            e->time_pair().calc.end().is_valid())
            ++planned;
    }
    return planned;
}

bool quit_while_planning(Zuvor& zuvor, std::unique_ptr<ZuvorMainQt>& window)
{
    if (error_is_failure(window->update_now()))
        return false;
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    const auto begun = BenchClock::now();
    while (!manager.is_recalculating() && bench_ms_since(begun) < 10000.0)
        QThread::msleep(10);
    std::printf("recalculating: %s\n", manager.is_recalculating() ? "yes" : "no");
    quit(zuvor, window, "while the first plans are made");
    return true;
}

// A notification cycle as the update step makes it: the checker's findings
// first, then every entry's notifications. The step's next cycle compares
// its posts with these, so they must be the step's own.
void notify_cycle(Zuvor& zuvor, ZuvorMainQt& window)
{
    ZQNotifyList& list = window.get_notify_list();
    list.begin_update();
    const ZQDBChecker& checker = zuvor.checker();
    const int items = std::min(checker.item_count(), ZQDBManagerQt::MaxCheckerNotifications);
    for (int i = 0; i < items; ++i)
        if (const ZQDBCheckItem* item = checker.item_at(i))
            (void)list.post(ZQNotifyItem(item->short_message(), ZQId(item->id(), -1, -1), ZQDBManagerQt::ErrorScheme,
                                         ZQDBManagerQt::ErrorPriority, ZQDate::END_OF_TIME)); // Posts cannot fail.
    (void)window.add_notifications(list); // The step reports its own failures; timed here only.
    (void)list.notifications().count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string part = argc > 3 ? argv[3] : "";
    // Made first, so it goes last: after the file, the window system and the home.
    QuitEnd quitEnd;
    QApplication qt(argc, argv);
    TestHome home;
    new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    if (!test_install_settings_store("bench_overdue"))
        return 1;
    if (part.empty() || part == "list")
        bench_list(count, runs);
    if (part == "list")
        return 0;

    // The fixture clock stands at the moment the bench starts; the timers' two minutes are its own.
    ZQTestClock clock(static_cast<std::int64_t>(std::time(nullptr)));
    const std::string path = home.path("overdue.zqd").toStdString();
    int overdue = 0;
    if (!write_overdue_file(path, count, overdue)) {
        std::fprintf(stderr, "writing %s failed\n", path.c_str());
        return 1;
    }
    Zuvor zuvor;
    std::unique_ptr<ZuvorMainQt> window;
    if (!open_window(qt, zuvor, path, window))
        return 1;
    if (part == "quit")
        return quit_while_planning(zuvor, window) ? 0 : 1;
    std::vector<double> steps, stepsCpu;
    BenchStats presented, posting;
    int posted = 0;
    // When each count of planned tasks was first seen, in seconds from the open.
    const auto opened = BenchClock::now();
    std::vector<std::pair<double, int>> plannedAt;
    const auto step = [&]() {
        const auto start = BenchClock::now();
        const double cpu = bench_cpu_ms();
        if (error_is_failure(window->update_now()))
            return false;
        steps.push_back(bench_ms_since(start));
        stepsCpu.push_back(bench_cpu_ms() - cpu);
        const int planned = planned_tasks(zuvor);
        if (plannedAt.empty() || plannedAt.back().second != planned)
            plannedAt.emplace_back(bench_ms_since(opened) / 1000.0, planned);
        posted = std::max(posted, window->get_notify_list().notifications().count());
        bench_timed(presented, [&] { window->get_notify_list().update_notifications(); });
        // The step's notification work alone, posting what the step posts.
        bench_timed(posting, [&] { notify_cycle(zuvor, *window); });
        return true;
    };
    if (!step())
        return 1;
    std::printf("%d entries, %d overdue tasks; first step %.2f ms\n", count, overdue, steps.front());
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    const auto begun = BenchClock::now();
    for (int second = 1; second <= 120; ++second) {
        // Wall time for the recalculation's thread between the timers.
        QThread::msleep(100);
        clock.advance_seconds(1);
        qt.processEvents();
        if (zuvor.take_update() || second % 60 == 0)
            if (!step()) {
                zuvor.stop_background();
                return 1;
            }
    }
    const bool settled = !manager.is_recalculating() && !manager.has_result() && !manager.is_adopting();
    std::printf("update steps over two minutes: %d, longest %.2f ms, median %.2f ms; %d notifications current; "
                "recalculation %s after %.1f s\n",
                static_cast<int>(steps.size()), *std::max_element(steps.begin(), steps.end()), bench_median(steps),
                posted, settled ? "idle" : "still busy", bench_ms_since(begun) / 1000.0);
    // Each entry's alert asks the checker for its findings: their count tells the load. The
    // checker's first pass over a large file goes in slices, so it is counted after the steps.
    std::printf("consistency findings: %d\n", zuvor.checker().item_count());
    // The processor time of the main thread tells the code apart from the others on a busy machine.
    for (const std::vector<double>* times : {&steps, &stepsCpu}) {
        std::printf("each step (ms%s):", times == &steps ? "" : ", processor");
        for (double s : *times)
            std::printf(" %.0f", s);
        std::printf("; longest %.1f, median %.1f, over 50 ms: %d\n", *std::max_element(times->begin(), times->end()),
                    bench_median(*times),
                    static_cast<int>(std::count_if(times->begin(), times->end(), [](double s) { return s > 50.0; })));
    }
    for (const auto& p : plannedAt)
        std::printf("after %6.1f s: %d tasks planned in the views\n", p.first, p.second);
    posting.print("the notification cycle of a step");
    // The same cycle again and again on the settled file: its least time
    // tells the code apart from a busy machine.
    BenchStats settledCycles;
    for (int i = 0; i < 30; ++i)
        bench_timed(settledCycles, [&] { notify_cycle(zuvor, *window); });
    settledCycles.print("30 notification cycles, settled");
    presented.print("presenting the notification list");

    quit(zuvor, window, "after two minutes");
    return 0;
}
