#include "tests/AppVEDariruZozod/main/MainRunTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"

#include <QtTest/QtTest>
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
    // No Qt application here: each run of the program makes its own.
    TestStoredViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedviews.moc"
