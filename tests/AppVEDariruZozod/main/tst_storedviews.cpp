#include "tests/AppVEDariruZozod/main/MainRunTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"

#include "AppVEDariruZozod/qt/EntryDetailsQt.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <csignal>
#include <cstdio>
#include <optional>

using namespace ZQTarvel;
using namespace ZQTarvel::mainrun;

namespace {

// Monday 2025-03-10 08:00 UTC, before the working day.
const std::int64_t Monday = 1741593600;

// The window's tree after an edit, against a tree filled afresh from the
// data: at the first or second update step after the edit, and once the
// window is idle. What differs goes into problems under the edit's name.
class TreeWatch
{
public:
    explicit TreeWatch(ZuvorMainQt* window) : m_window(window)
    {
        QObject::connect(window, &ZuvorMainQt::push_state_changed, window, [this] {
            if (m_active)
                m_steps.push_back({m_window->update_step_count(),
                                   tree_rows(m_window->treeView) == fresh_rows(m_window)});
        });
    }
    void begin() { m_before = m_window->update_step_count(); m_steps.clear(); m_active = true; }
    void check(const QString& edit, QStringList& problems)
    {
        if (!QTest::qWaitFor([this] { return window_idle(m_window); }, 120000)) {
            problems << edit + ": the window did not become idle";
            return;
        }
        // The views follow at the next update: the edit's own step or the one after.
        bool prompt = m_steps.empty();
        for (const auto& s : m_steps)
            if (s.first <= m_before + 2 && s.second)
                prompt = true;
        m_active = false;
        if (!prompt)
            problems << edit + QString(": the tree was behind the data at the two steps after it (steps %1)")
                                   .arg(m_steps.size());
        const QStringList shown = tree_rows(m_window->treeView);
        const QStringList fresh = fresh_rows(m_window);
        if (shown != fresh)
            problems << edit + ": the tree shows\n  " + shown.join("\n  ") + "\nwhere the data shows\n  " +
                            fresh.join("\n  ");
    }

private:
    ZuvorMainQt* m_window;
    int m_before = 0;
    bool m_active = false;
    std::vector<std::pair<int, bool>> m_steps;
};

const char* const Role = "ZQ_STOREDVIEWS_ROLE";
// This program, which the restart test starts again for its sessions.
QString g_self;
const QStringList Planned{"Draft the plan", "Read the notes", "Send the plan"};

// What the window shows of the tasks: the tree's rows, and the details pane
// of each task clicked in the tree.
QStringList shown_report(ZuvorMainQt* w)
{
    QStringList out;
    for (const QString& row : tree_rows(w->treeView))
        out << "row " + row;
    for (const QString& title : Planned) {
        ZuvorEntry* e = find_entry(w->zuvor(), title);
        if (!e || !click_row(w, title) ||
            !QTest::qWaitFor([w, e] { return w->entryDisplay->entry_id() == e->id(); }, 10000)) {
            out << "details " + title + ": not shown";
            continue;
        }
        // The pane draws on the next update that finds the window idle.
        (void)QTest::qWaitFor([w] { return window_idle(w); }, 60000);
        out << "details " + title + ": " + shown_text(w->entryDisplay).replace('\n', " / ");
    }
    return out;
}

void print_report(const char* what, const QStringList& lines)
{
    for (const QString& line : lines)
        std::printf("%s %s\n", what, qPrintable(line));
    std::fflush(stdout);
}

// The first session of the restart test, in a process of its own: three
// tasks, one completed and one after another; the report once idle, then
// Save and Quit, or (killed) a line that says the test may kill it now.
int first_session(bool killed)
{
    return run_program([killed](AppZuvor* app) {
        answer_first_start();
        when([app] { return loaded_window(app) != nullptr && !QApplication::activeModalWidget(); },
             [app, killed] {
                 ZuvorMainQt* w = loaded_window(app);
                 if (!w)
                     return;
                 QStringList failed;
                 if (!add_in_editor(w->actionAddTask, Planned[0], "2:00", "+4 D 17:00") ||
                     !add_in_editor(w->actionAddTask, Planned[1], "1:00", "+2 D 17:00") ||
                     !add_in_editor(w->actionAddTask, Planned[2], "1:30", "+4 D 17:00"))
                     failed << "add";
                 if (!click_row(w, Planned[1]))
                     failed << "click";
                 (void)trigger_answered(w->actionComplete, "Yes");
                 if (!QTest::qWaitFor([w] { return find_entry(w->zuvor(), Planned[1])->is_complete(); }, 30000))
                     failed << "complete";
                 if (!click_row(w, Planned[0]))
                     failed << "click";
                 w->actionLink->trigger();
                 if (!click_row(w, Planned[2]) || !QTest::qWaitFor([w] { return w->link_source() == -1; }, 10000))
                     failed << "link";
                 if (!failed.isEmpty())
                     std::printf("failed to %s\n", qPrintable(failed.join(", ")));
                 (void)QTest::qWaitFor([w] { return window_idle(w); }, 120000);
                 print_report("shown", shown_report(w));
                 if (killed) {
                     std::printf("ready\n");
                     std::fflush(stdout);
                     (void)QTest::qWaitFor([] { return false; }, 600000);
                 }
                 w->actionSave->trigger();
                 (void)trigger_answered(w->actionQuit, "No");
             });
    });
}

// The next start, in a process of its own: the file opened again as it
// opens for a user; the report once idle, then after a whole recalculation.
int second_session()
{
    return run_program([](AppZuvor* app) {
        when([app] { return loaded_window(app) != nullptr; },
             [app] {
                 ZuvorMainQt* w = loaded_window(app);
                 if (!w)
                     return;
                 // A question at the start (a recovery, say) is said and taken with its first answer.
                 if (QWidget* box = QApplication::activeModalWidget())
                     std::printf("asked %s\n", qPrintable(box->windowTitle()));
                 (void)QTest::qWaitFor([w] { return window_idle(w); }, 120000);
                 print_report("shown", shown_report(w));
                 std::printf("unsaved %d\n", int(w->zuvor().has_unsaved_changes()));
                 std::fflush(stdout);
                 const int runs = w->zuvor().get_recalculate_mgr().entry_passes().run_count();
                 w->actionRecalculate->trigger();
                 (void)QTest::qWaitFor(
                     [w, runs] {
                         return w->zuvor().get_recalculate_mgr().entry_passes().run_count() > runs && window_idle(w);
                     },
                     120000);
                 print_report("whole", shown_report(w));
                 (void)trigger_answered(w->actionQuit, "No");
             });
    });
}

} // namespace

// The main window as a user edits in it, on the program's own start (its
// updates in slices, as they run for a user): after each edit the tree
// shows what the data holds.
class TestStoredViews : public QObject
{
    Q_OBJECT
    TestHome m_home;
    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        qputenv("TZ", "UTC");
        m_clock.emplace(Monday);
    }
    void cleanupTestCase() { m_clock.reset(); }

    // A first session ends with Quit or is killed; the next start, a
    // process of its own, shows what the first showed, and a whole
    // recalculation changes none of it.
    void a_new_start_shows_what_was_shown_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("after Save and Quit") << false;
        QTest::newRow("after SIGKILL") << true;
    }
    void a_new_start_shows_what_was_shown()
    {
        QFETCH(bool, killed);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const auto session = [&](const char* role, bool kill) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("XDG_CONFIG_HOME", home.path() + "/config");
            env.insert("XDG_DATA_HOME", home.path() + "/data");
            env.insert("XDG_CACHE_HOME", home.path() + "/cache");
            env.insert(Role, role);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::SeparateChannels);
            p.start(g_self, QStringList());
            QString out;
            // No event loop here: the process is read as it writes.
            QElapsedTimer waited;
            waited.start();
            while (p.state() != QProcess::NotRunning && waited.elapsed() < 280000) {
                (void)p.waitForReadyRead(100);
                out += QString::fromUtf8(p.readAllStandardOutput());
                if (kill && out.contains("ready\n")) {
                    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
                    (void)p.waitForFinished(60000);
                }
            }
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
            }
            out += QString::fromUtf8(p.readAllStandardOutput());
            return std::make_pair(kill ? (p.exitStatus() == QProcess::CrashExit ? 0 : -2) : p.exitCode(), out);
        };
        const auto lines = [](const QString& out, const QString& what) {
            QStringList kept;
            for (const QString& line : out.split('\n'))
                if (line.startsWith(what + " "))
                    kept << line.mid(what.size() + 1);
            return kept;
        };
        const auto first = session(killed ? "killed" : "first", killed);
        QVERIFY2(first.first == 0, qPrintable(first.second));
        QVERIFY2(!first.second.contains("failed"), qPrintable(first.second));
        const QStringList before = lines(first.second, "shown");
        // Three rows, the durations and a plan among them, and each task's details.
        QCOMPARE(before.filter("row ").size(), 3);
        QVERIFY2(before.filter("02:00:00").size() > 0 && before.filter("10-Mar-2025").size() > 0 &&
                     before.filter(QRegularExpression("^row Read the notes.*100\\.0%")).size() == 1 &&
                     before.filter(QRegularExpression("^details Draft the plan.*Send the plan")).size() == 1,
                 qPrintable(before.join("\n")));
        QCOMPARE(before.filter(": not shown").size(), 0);
        const auto second = session("second", false);
        QVERIFY2(second.first == 0, qPrintable(second.second));
        QCOMPARE(lines(second.second, "asked"), QStringList());
        QCOMPARE(lines(second.second, "shown"), before);
        QCOMPARE(lines(second.second, "whole"), before);
        // Nothing is left to save after a clean end and an idle start; after
        // a kill, the edits the journal brought back are (the file never had them).
        QCOMPARE(lines(second.second, "unsaved"), QStringList{killed ? "1" : "0"});
    }

    void edits_show_in_the_tree()
    {
        QStringList problems;
        bool ran = false;
        const int code = run_program([&](AppZuvor* app) {
            answer_first_start();
            when([app] { return loaded_window(app) != nullptr && !QApplication::activeModalWidget(); },
                 [&, app] {
                     ZuvorMainQt* w = loaded_window(app);
                     if (!w)
                         return;
                     TreeWatch watch(w);
                     const auto edit = [&](const QString& name, std::function<bool()> step) {
                         watch.begin();
                         if (!step())
                             problems << name + ": could not be done";
                         watch.check(name, problems);
                     };
                     edit("Add Task", [w] { return add_in_editor(w->actionAddTask, "Plan the move", "2:00", "+4 D 17:00"); });
                     edit("Create Child", [w] {
                         return click_row(w, "Plan the move") &&
                                add_in_editor(w->actionCreateChild, "Pack the books", "3:00", "");
                     });
                     edit("Create Child again", [w] {
                         return click_row(w, "Plan the move") &&
                                add_in_editor(w->actionCreateChild, "Book the van", "0:30", "");
                     });
                     edit("Add Task, a sibling", [w] { return add_in_editor(w->actionAddTask, "Clean the flat", "4:00", "+2 D 17:00"); });
                     edit("Add Task, another", [w] { return add_in_editor(w->actionAddTask, "Move out", "1:00", "+4 D 17:00"); });
                     edit("Delete", [w] {
                         return click_row(w, "Clean the flat") && trigger_answered(w->actionDelete, "Yes") &&
                                QTest::qWaitFor([w] { return !find_entry(w->zuvor(), "Clean the flat"); }, 10000);
                     });
                     edit("Link", [w] {
                         if (!click_row(w, "Pack the books"))
                             return false;
                         w->actionLink->trigger();
                         ZuvorEntry* after = find_entry(w->zuvor(), "Book the van");
                         return click_row(w, "Book the van") &&
                                QTest::qWaitFor([w] { return w->link_source() == -1; }, 10000) &&
                                after->get_depend().dependency_count() == 1;
                     });
                     edit("Cut and Paste", [w] {
                         if (!click_row(w, "Plan the move"))
                             return false;
                         (void)trigger_answered(w->actionCut, "Yes");
                         if (!click_row(w, "Move out"))
                             return false;
                         (void)trigger_answered(w->actionPaste, "Yes");
                         // The subtree moves with its children, wherever the paste puts it.
                         return QTest::qWaitFor([w] {
                             ZuvorEntry* moved = find_entry(w->zuvor(), "Plan the move");
                             ZuvorEntry* child = find_entry(w->zuvor(), "Pack the books");
                             return moved && child && child->parent_entry() == moved &&
                                    w->zuvor().undo_label().find("Paste") != std::string::npos;
                         }, 10000);
                     });
                     edit("Undo", [w] {
                         (void)trigger_answered(w->actionUndo, "Yes");
                         return true;
                     });
                     zq_save_screen(w, "storedviews_after_undo");
                     ran = true;
                     w->actionSave->trigger();
                     (void)trigger_answered(w->actionQuit, "No");
                 });
        });
        QCOMPARE(code, 0);
        QVERIFY(ran);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

int main(int argc, char** argv)
{
    // The restart test's sessions: this program started again by the test.
    g_self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const QByteArray role = qgetenv(Role);
    if (!role.isEmpty()) {
        qputenv("TZ", "UTC");
        ZQTestClock clock(Monday);
        return role == "second" ? second_session() : first_session(role == "killed");
    }
    // No Qt application here: each run of the program makes its own.
    TestStoredViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedviews.moc"
