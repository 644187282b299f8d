// The program started on a 20,000-entry file of top-level tasks (the file
// named on its command line, a first run), each run a process of its own,
// its timers and steps as a user's: ten clicks on rows in sight while the
// first plans come in, each timed until the details pane shows the clicked
// task, and the time from the start until a task in sight shows its plan
// (a Start in the tree). Printed per run and as worst / median.
//   QT_QPA_PLATFORM=offscreen bench_startplans [runs] [count] [folder for the file]
#include "bench/BenchPlannerFile.h"
#include "tests/support/ZQTestHome.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "LibGui/qt/ZQQtApp.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace ZQTarvel;

namespace {

// The parent copies the data file into a new home for each run, forks, and executes this same
// program with --child. The child runs the planner with a Poller on a timer, which clicks rows,
// watches the details pane and the tree, and writes its figures to a result file that the parent
// reads once the child has ended. The start time is taken in the parent and passed along; the
// monotonic clock is common to both processes, so the child's times include the fork and the
// loading of the program.
std::int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

const int Clicks = 10;
// A click the pane has not answered after this long counts as this long.
const double GiveUpS = 60.0;

// The child's side: the program in this process, polled from inside its loop.
class Poller : public QObject
{
public:
    Poller(AppZuvor* app, std::int64_t start, const std::string& out) : m_app(app), m_start(start), m_out(out)
    {
        connect(&m_timer, &QTimer::timeout, this, &Poller::tick);
        m_timer.start(1);
    }

private:
    double now() const { return static_cast<double>(monotonic_ns() - m_start) / 1e9; }

    // Runs on the GUI thread, so a busy event loop delays the poll, and that delay is part of the
    // times measured. Each tick first waits for a usable window, then looks for a plan in sight,
    // then either checks the open click or sends the next one.
    void tick()
    {
        const double t = now();
        ZuvorMainQt* w = m_app->main_window();
        // Nothing is measured before the tree has rows. After 300 s the child reports whatever it
        // has, with 0 for a plan never seen.
        if (!w || !w->zuvor().is_loaded() || !w->started() || w->treeView->topLevelItemCount() == 0) {
            if (t > 300)
                finish();
            return;
        }
        ZuvorTreeQt* tree = w->treeView;
        // A task in sight with its plan: a Start in the tree.
        int startColumn = -1;
        for (int c = 0; c < tree->columnCount(); ++c)
            if (tree->headerItem()->text(c) == "Start")
                startColumn = c;
        if (m_planned == 0)
            for (int i = 0; i < tree->topLevelItemCount() && i < 30; ++i) {
                QTreeWidgetItem* row = tree->topLevelItem(i);
                // Rows are scanned from the top, so the first one whose centre lies outside the
                // viewport ends the search.
                if (!tree->viewport()->rect().contains(tree->visualItemRect(row).center()))
                    break;
                // Without a Start column, the task's plan as the data has it, once the tree is drawn again.
                const ZuvorEntry* e = startColumn < 0 ? w->zuvor().find_entry(ZQTreeWidgetQt::item_id(row).m_id) : nullptr;
                if (e && e->get_plan().get_predicted().count() > 0 &&
                    !w->zuvor().get_recalculate_mgr().entry_passes().whole_under_way()) {
                    m_planned = t;
                    break;
                }
                if (startColumn < 0)
                    continue;
                if (!row->text(startColumn).isEmpty()) {
                    m_planned = t;
                    break;
                }
            }
        // Only one click is open at a time. It counts as answered when the pane has the entry's id
        // and its text also contains the summary; the id alone could change before the text is
        // filled.
        if (m_clicked >= 0) {
            const ZuvorEntry* e = w->zuvor().find_entry(m_clicked);
            QTextBrowser* field = w->entryDisplay->findChild<QTextBrowser*>("detailsField");
            const bool shown = e && w->entryDisplay->entry_id() == m_clicked && field &&
                               field->toPlainText().contains(QString::fromStdString(e->summary()));
            if (shown || t - m_clickedAt > GiveUpS) {
                // An answer that never came is recorded as exactly 60 s. The next click waits
                // another 0.3 s: answered at 5.0 s, it is due at 5.3 s.
                m_answers.push_back(std::min(t - m_clickedAt, GiveUpS));
                m_clicked = -1;
                m_nextClick = t + 0.3;
            }
        } else if (static_cast<int>(m_answers.size()) < Clicks && t >= m_nextClick) {
            // Rows in sight, in turn from the third.
            const int at = 2 + static_cast<int>(m_answers.size()) % 8;
            // Ten clicks go to rows 2 to 9 and then 2 and 3 again, so two clicks in a row never
            // hit the same task and the pane cannot already show the one clicked. A missing row
            // gives an empty rectangle, and the next poll tries again.
            QTreeWidgetItem* row = tree->topLevelItem(at);
            const QRect place = row ? tree->visualItemRect(row) : QRect();
            if (!place.isEmpty()) {
                m_clicked = ZQTreeWidgetQt::item_id(row).m_id;
                // Set before the click is sent, because mouseClick delivers the events before it
                // returns; the time spent handling them belongs to the answer.
                m_clickedAt = t;
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
            }
        }
        if ((static_cast<int>(m_answers.size()) >= Clicks && m_planned > 0) || t > 300)
            finish();
    }

    // Writes the plan time first and the answers after it, the order in which start_once reads
    // them. _exit skips destructors and stream flushing, so the file is closed and stdout flushed
    // by hand. The exit code tells the parent whether the writing worked.
    void finish()
    {
        m_timer.stop();
        std::ofstream out(m_out);
        out << m_planned;
        for (double a : m_answers)
            out << " " << a;
        out << "\n";
        out.close();
        std::fflush(stdout);
        _exit(out ? 0 : 1);
    }

    AppZuvor* m_app;
    std::int64_t m_start;
    std::string m_out;
    QTimer m_timer;
    double m_planned = 0;
    // -1 while no click is waiting for its answer.
    int m_clicked = -1;
    double m_clickedAt = 0;
    double m_nextClick = 0;
    std::vector<double> m_answers;
};

// Takes the arguments in the order start_once passes them: data file, start time in nanoseconds,
// result file. The planner itself sees only the data file, as if a user had named it.
[[nodiscard]] int run_child(char** argv)
{
    const std::string file = argv[2];
    const std::int64_t start = std::atoll(argv[3]);
    const std::string out = argv[4];
    TestArgs args({"vedariruzozod", QString::fromStdString(file)});
    int argc = args.argc();
    return ZQQtApp::run_program(argc, args.argv(), [start, out](int& count, char** arguments, ZQQtApp& qtApp) {
        AppZuvor* app = new AppZuvor(count, arguments, qtApp);
        // Nothing deletes the Poller; it lives until its finish ends the process.
        new Poller(app, start, out);
        return std::unique_ptr<ZQApplicationQt>(app);
    });
}

// An empty source also gives false, since inserting a buffer without characters sets the stream's
// fail bit.
bool copy_file(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && out;
}

// The home is removed when this returns, so the result has to be read before then. A new home for
// each call makes every start a first run.
bool start_once(const std::string& file, double& planned, std::vector<double>& answers)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    const std::string copy = (home.path() + "/files/plan.zqd").toStdString();
    const std::string result = (home.path() + "/result.txt").toStdString();
    QDir().mkpath(home.path() + "/files");
    if (!copy_file(file, copy))
        return false;
    // Taken after the copy, so that preparing the files does not count as part of the start.
    const std::int64_t start = monotonic_ns();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const std::string base = home.path().toStdString();
        // Set after the fork, so the parent's own environment stays as it was.
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        const std::string started = std::to_string(start);
        // These make five arguments, which is what main tests for. execl returns only if it fails,
        // and 127 then makes the parent count the run as failed.
        execl("/proc/self/exe", "bench_startplans", "--child", copy.c_str(), started.c_str(), result.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::ifstream in(result);
    in >> planned;
    answers.clear();
    double a = 0;
    while (in >> a)
        answers.push_back(a);
    return true;
}

// Takes its argument by value because it sorts it. For an even count it gives the upper of the two
// middle values: 3 for 1, 2, 3, 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child")
        return run_child(argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 3 ? argv[3] : std::string(tmp ? tmp : "/tmp");
    TestHome writerHome;
    if (!test_install_settings_store("bench_startplans"))
        return 1;
    const std::string file = folder + "/bench_startplans_flat_" + std::to_string(count) + ".zqd";
    struct stat st;
    // A file left by an earlier call is used again. Its name holds only the entry count, so after
    // a change to what is written the old file must be deleted by hand.
    if (stat(file.c_str(), &st) != 0 && !bench_write_planner_file(file, count, 660, BenchFile::SetUp | BenchFile::Flat)) {
        std::fprintf(stderr, "writing the file failed\n");
        return 1;
    }
    std::vector<double> plannedAll, answersAll;
    for (int r = 0; r < runs; ++r) {
        double planned = 0;
        std::vector<double> answers;
        if (!start_once(file, planned, answers)) {
            std::fprintf(stderr, "run %d failed\n", r + 1);
            return 1;
        }
        std::printf("  run %d: a task in sight planned at %.2f s; details pane after each click (ms):", r + 1, planned);
        for (double a : answers)
            std::printf(" %.0f", a * 1000);
        std::printf("\n");
        std::fflush(stdout);
        plannedAll.push_back(planned);
        answersAll.insert(answersAll.end(), answers.begin(), answers.end());
    }
    // The maxima below need at least one value. Each run adds its plan time before its answers, so
    // if there are answers there are plan times too.
    if (answersAll.empty())
        return 1;
    std::printf("worst / median of %d runs: planned %.2f / %.2f s; details pane %.0f / %.0f ms (%d clicks, %d over "
                "200 ms)\n",
                runs, *std::max_element(plannedAll.begin(), plannedAll.end()), median(plannedAll),
                *std::max_element(answersAll.begin(), answersAll.end()) * 1000, median(answersAll) * 1000,
                static_cast<int>(answersAll.size()),
                static_cast<int>(std::count_if(answersAll.begin(), answersAll.end(), [](double a) { return a > 0.2; })));
    return 0;
}
