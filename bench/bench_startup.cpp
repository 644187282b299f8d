// From the program's start to its main window usable, on a first run with a
// data file named on the command line: each run starts a process of its own
// (this program again, which runs the planner's entry function in a home of
// its own) and polls the window until the tree is painted with the file's
// rows and a click on a row is answered (the row selected, the tree painted
// again). Printed per run and as the worst and the median of the runs: the
// times from the start, the longest the event loop was held in the two
// seconds after the click, the time of its first poll (the start holds it
// until then) and its longest hold from there to the click. The files are
// written first by the planner through its store (20,000 entries with
// 660-byte details): "projects" of 50 entries each, or "flat" top-level
// tasks.
//   bench_startup [runs] [count] [projects|flat|both] [folder for the files]
// Run it with QT_QPA_PLATFORM=offscreen (or under Xvfb).
#include "bench/BenchPlannerFile.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/application/ZQHeapSettings.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "LibGui/qt/ZQQtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace ZQTarvel;

namespace {

std::int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What a run measured, in seconds from the process's start.
struct Run {
    double loaded = 0;      // the first poll that found the file loaded and the window started
    double painted = 0;     // the tree painted with its rows
    double answered = 0;    // the click handled: its row selected
    double repainted = 0;   // the tree painted again after the click
    double longestHold = 0; // the longest gap between polls in the two seconds after it
    double holdBefore = 0;  // the longest gap between polls from the first poll to the click
    double holdBeforeAt = 0; // when that gap ended
    double firstPoll = 0;    // the event loop's first poll: what came before held it throughout
    int rows = 0;
};

// The child's side: the program in this process, polled from inside its loop.
class Poller : public QObject
{
public:
    Poller(AppZuvor* app, std::int64_t start, const std::string& out) : m_app(app), m_start(start), m_out(out)
    {
        connect(&m_timer, &QTimer::timeout, this, &Poller::tick);
        m_timer.start(1);
        // On the application: a paint is seen even while the loop is held
        // and no poll has found the window yet.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!m_tree && m_app->main_window())
            m_tree = m_app->main_window()->treeView;
        if (m_tree && watched == m_tree->viewport()) {
            if (m_run.painted == 0 && m_tree->topLevelItemCount() > 0) {
                m_run.painted = now();
                m_run.rows = m_tree->topLevelItemCount();
            } else if (m_run.answered > 0 && m_run.repainted == 0) {
                m_run.repainted = now();
            }
        }
        return false;
    }

private:
    double now() const { return static_cast<double>(monotonic_ns() - m_start) / 1e9; }

    void tick()
    {
        const double t = now();
        if (m_run.repainted > 0) {
            m_run.longestHold = std::max(m_run.longestHold, t - m_lastTick);
            if (t - m_run.repainted > 2.0)
                finish();
        } else if (m_lastTick > 0 && m_run.answered == 0 && t - m_lastTick > m_run.holdBefore) {
            m_run.holdBefore = t - m_lastTick;
            m_run.holdBeforeAt = t;
        }
        if (m_lastTick == 0)
            m_run.firstPoll = t;
        m_lastTick = t;
        ZuvorMainQt* window = m_app->main_window();
        if (!window)
            return;
        if (!m_tree)
            m_tree = window->treeView;
        if (m_run.loaded == 0 && window->zuvor().is_loaded() && window->started())
            m_run.loaded = t;
        if (m_run.painted == 0 || m_run.answered > 0)
            return;
        QTreeWidgetItem* row = m_tree->topLevelItem(0);
        const QRect place = row ? m_tree->visualItemRect(row) : QRect();
        if (place.isEmpty())
            return;
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        if (m_tree->currentItem() == row && row->isSelected())
            m_run.answered = now();
    }

    void finish()
    {
        m_timer.stop();
        std::ofstream out(m_out);
        out << m_run.loaded << " " << m_run.painted << " " << m_run.answered << " " << m_run.repainted << " "
            << m_run.longestHold << " " << m_run.rows << " " << m_run.holdBefore << " " << m_run.holdBeforeAt << " "
            << m_run.firstPoll << "\n";
        out.close();
        // The figures are out; what a quit would save or check is no part of the start.
        std::fflush(stdout);
        _exit(out ? 0 : 1);
    }

    AppZuvor* m_app;
    std::int64_t m_start;
    std::string m_out;
    QTimer m_timer;
    QTreeWidget* m_tree = nullptr;
    Run m_run;
    double m_lastTick = 0;
};

[[nodiscard]] int run_child(char** argv)
{
    zq_apply_heap_settings(argv);
    const std::string file = argv[2];
    const std::int64_t start = std::atoll(argv[3]);
    const std::string out = argv[4];
    TestArgs args({"vedariruzozod", QString::fromStdString(file)});
    int argc = args.argc();
    return ZQQtApp::run_program(argc, args.argv(), [start, out](int& count, char** arguments, ZQQtApp& qtApp) {
        AppZuvor* app = new AppZuvor(count, arguments, qtApp);
        new Poller(app, start, out);
        return std::unique_ptr<ZQApplicationQt>(app);
    });
}

bool copy_file(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && out;
}

// One start in a new home; false when the child did not report.
bool start_once(const char* self, const std::string& file, Run& run)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    const std::string copy = (home.path() + "/files/plan.zqd").toStdString();
    const std::string result = (home.path() + "/result.txt").toStdString();
    QDir().mkpath(home.path() + "/files");
    if (!copy_file(file, copy))
        return false;
    const std::int64_t start = monotonic_ns();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const std::string base = home.path().toStdString();
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        const std::string started = std::to_string(start);
        execl("/proc/self/exe", self, "--child", copy.c_str(), started.c_str(), result.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::ifstream in(result);
    in >> run.loaded >> run.painted >> run.answered >> run.repainted >> run.longestHold >> run.rows >> run.holdBefore >>
        run.holdBeforeAt >> run.firstPoll;
    return static_cast<bool>(in) && run.answered > 0;
}

// The file of the shape, written once and kept in the folder.
std::string shape_file(const std::string& folder, const std::string& shape, int count)
{
    const std::string path = folder + "/bench_startup_" + shape + "_" + std::to_string(count) + ".zqd";
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return path;
    const ZQFlags<BenchFile> how = BenchFile::SetUp | zq_flag_if(shape == "flat", BenchFile::Flat);
    if (!bench_write_planner_file(path, count, 660, how))
        return std::string();
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child")
        return run_child(argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::string which = argc > 3 ? argv[3] : "both";
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 4 ? argv[4] : std::string(tmp ? tmp : "/tmp");
    std::vector<std::string> shapes;
    if (which == "both" || which == "projects")
        shapes.push_back("projects");
    if (which == "both" || which == "flat")
        shapes.push_back("flat");
    TestHome writerHome;
    if (!test_install_settings_store("bench_startup"))
        return 1;
    for (const std::string& shape : shapes) {
        const std::string file = shape_file(folder, shape, count);
        if (file.empty()) {
            std::fprintf(stderr, "writing the %s file failed\n", shape.c_str());
            return 1;
        }
        struct stat st;
        stat(file.c_str(), &st);
        std::printf("%s: %s, %.2f MB\n", shape.c_str(), file.c_str(), static_cast<double>(st.st_size) / 1e6);
        std::vector<double> loaded, painted, answered, repainted, holds, holdsBefore, firstPolls;
        for (int r = 0; r < runs; ++r) {
            Run run;
            if (!start_once(argv[0], file, run)) {
                std::fprintf(stderr, "run %d of %s failed\n", r + 1, shape.c_str());
                return 1;
            }
            std::printf("  run %d: loaded %.3f s, tree painted %.3f s (%d rows), click answered %.3f s, "
                        "painted again %.3f s; longest hold after it %.3f s; first poll %.3f s, the longest hold "
                        "after it before the click %.3f s (ending at %.3f s)\n",
                        r + 1, run.loaded, run.painted, run.rows, run.answered, run.repainted, run.longestHold,
                        run.firstPoll, run.holdBefore, run.holdBeforeAt);
            std::fflush(stdout);
            loaded.push_back(run.loaded);
            painted.push_back(run.painted);
            answered.push_back(run.answered);
            repainted.push_back(run.repainted);
            holds.push_back(run.longestHold);
            holdsBefore.push_back(run.holdBefore);
            firstPolls.push_back(run.firstPoll);
        }
        std::printf("%s, worst / median of %d: loaded %.3f / %.3f s, painted %.3f / %.3f s, click answered "
                    "%.3f / %.3f s, painted again %.3f / %.3f s, longest hold after %.3f / %.3f s; first poll "
                    "%.3f / %.3f s, the longest hold after it before the click %.3f / %.3f s\n",
                    shape.c_str(), runs, worst(loaded), median(loaded), worst(painted), median(painted),
                    worst(answered), median(answered), worst(repainted), median(repainted), worst(holds), median(holds),
                    worst(firstPolls), median(firstPolls), worst(holdsBefore), median(holdsBefore));
    }
    return 0;
}
