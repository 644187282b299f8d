// The update's entry passes over what changed against full passes: two
// zuvors built alike get the same edits, one updating over the changed
// subtrees, the other over the whole tree; every calculated value of every
// entry must agree after each step.
#include "tests/AppVEDariruZozod/zuvor/PlanCompare.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBChildChoice.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Projects = 10;
// With dependencies across projects, enough projects that a few of them are
// a small part of the tree.
const int ProjectsAcross = 20;

ZQDate day(int offset, int hour)
{
    return ZQDate(2026, 5, 7 + offset, hour, 0, 0, 0, 0);
}

// Ten projects of two groups of three tasks, an appointment in every third;
// dependencies inside project 0, from project 1 into project 2 and between
// 3 and 4, a tag from project 5 to 6; due dates and start-afters here and
// there, one task complete. Across projects there are twenty, and a third of
// the tasks of every later project also wait for a task of an earlier one,
// so that the dependencies link every project. Built the same way twice,
// the ids agree.
bool build(RecalcTestZuvor& z, bool across = false)
{
    if (!z.load())
        return false;
    std::unique_ptr<ZQDBObject> object(new Resource);
    static_cast<Resource*>(object.get())->set_user_name("Second");
    if (error_is_failure(z.zuvor.add_object(object, &z.zuvor, ZuvorResourceTag, "", -1, "Add")))
        return false;
    const int projects = across ? ProjectsAcross : Projects;
    std::vector<std::vector<ZuvorEntry*>> tasks(static_cast<std::size_t>(projects));
    for (int p = 0; p < projects; ++p) {
        ZuvorEntry* project = z.task("Project " + std::to_string(p), 0);
        if (!project)
            return false;
        for (int g = 0; g < 2; ++g) {
            ZuvorEntry* group = z.task("Group " + std::to_string(p) + "." + std::to_string(g), 0, project);
            if (!group)
                return false;
            for (int t = 0; t < 3; ++t) {
                ZuvorEntry* e = z.task("Task " + std::to_string(p) + "." + std::to_string(g * 3 + t), 1 + t, group);
                if (!e)
                    return false;
                if ((p + t) % 3 == 0)
                    e->get_due().set_due(day(3 + p, 17));
                if ((p + g + t) % 4 == 1)
                    e->get_due().set_start_after(day(p % 3, 9));
                tasks[static_cast<std::size_t>(p)].push_back(e);
            }
        }
        if (p % 3 == 0) {
            ZuvorEntry* a = add_test_entry(z.zuvor, project, "Meeting " + std::to_string(p), ZQKindEvent);
            if (!a)
                return false;
            a->set_time_slot(ZQDateSlot(day(1 + p % 4, 10), day(1 + p % 4, 11), true));
        }
    }
    tasks[0][1]->get_depend().add_dependency(tasks[0][0]->id());
    tasks[0][4]->get_depend().add_dependency(tasks[0][1]->id());
    tasks[2][0]->get_depend().add_dependency(tasks[1][5]->id());
    tasks[3][2]->get_depend().add_dependency(tasks[4][3]->id());
    tasks[4][0]->get_depend().add_dependency(tasks[3][4]->id());
    if (error_is_failure(tasks[5][2]->add_tag(z.zuvor, tasks[6][1]->id())))
        return false;
    tasks[7][3]->duration_pair().orig.set_percent(100.0);
    if (across)
        for (int p = 1; p < projects; ++p)
            for (int t = 0; t < 6; ++t)
                if ((p * 7 + t) % 3 == 0) {
                    const auto& earlier = tasks[static_cast<std::size_t>((p * 3 + t) % p)];
                    tasks[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)]->get_depend().add_dependency(
                        earlier[static_cast<std::size_t>((t + 2) % 6)]->id());
                }
    // The dependency lists and plans, then an update of each kind to settle.
    return !error_is_failure(z.zuvor.recalculate_now()) && !error_is_failure(z.zuvor.refresh_entries(true));
}

// Every entry's state as its dump tells it, less the bookkeeping that
// differs between the two ways by design (which entries got the full work
// of this run, and the stamps). A deleted entry holds what the passes left
// when it left the tree, part of a run in slices: no pass, view, file or
// notification reads it again, and an undo puts an entry read from the
// files in its place.
std::string state(const Zuvor& zuvor)
{
    std::string out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!e)
            continue;
        if (e->state() == 'D') {
            out += std::to_string(e->id()) + ": deleted\n";
            continue;
        }
        std::ostringstream dump;
        e->dump(dump, 0);
        std::istringstream lines(dump.str());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("needRecalculate") != std::string::npos ||
                line.find("lastRecalculate") != std::string::npos || line.find("lastPush") != std::string::npos ||
                line.find("m_lastUpdate") != std::string::npos || line.find("m_updateCounter") != std::string::npos)
                continue;
            out += std::to_string(e->id()) + ": " + line + "\n";
        }
    }
    return out;
}

// The first line where the two states part, for the failure message.
QString first_difference(const std::string& a, const std::string& b)
{
    std::istringstream la(a), lb(b);
    std::string x, y, context;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(la, x));
        const bool gb = static_cast<bool>(std::getline(lb, y));
        if (!ga && !gb)
            return QString();
        if (!ga || !gb || x != y)
            return QString::fromStdString(context + "partial: " + (ga ? x : "(end)") + "\nfull:    " + (gb ? y : "(end)"));
        context = (context.size() > 600 ? context.substr(context.size() - 600) : context) + x + "\n";
    }
}

ZuvorEntry* nth_entry(Zuvor& zuvor, unsigned pick)
{
    std::vector<ZuvorEntry*> live;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
            if (e->state() != 'D')
                live.push_back(e);
    return live.empty() ? nullptr : live[pick % live.size()];
}

// An edit inside a transaction, as the screens make them.
bool edit(Zuvor& zuvor, ZuvorEntry& e, const std::function<void(ZuvorEntry&)>& change)
{
    if (error_is_failure(zuvor.begin_edit(e.id(), false, -1)))
        return false;
    change(e);
    return !error_is_failure(zuvor.finish_edit(e.id(), "Edit"));
}

// The edit kinds; a and b pick the entries (and values) the edit works on.
enum Kind {
    DueDate,
    StartAfter,
    Duration,
    Completion,
    ResourceChoice,
    Dependency,
    Tag,
    Summary,
    AppointmentSlot,
    Priority,
    Move,
    Delete,
    Add,
    Plan,
    Reminders,
    KindCount
};

bool apply(Zuvor& zuvor, int kind, unsigned a, unsigned b)
{
    ZuvorEntry* e = nth_entry(zuvor, a);
    ZuvorEntry* other = nth_entry(zuvor, b);
    if (!e || !other)
        return false;
    switch (kind) {
    case DueDate:
        return edit(zuvor, *e, [b](ZuvorEntry& x) {
            x.get_due().set_due(b % 4 == 0 ? ZQDate(ZQDate::EndOfTime) : day(1 + static_cast<int>(b % 12), 16));
        });
    case StartAfter:
        return edit(zuvor, *e, [b](ZuvorEntry& x) {
            x.get_due().set_start_after(b % 3 == 0 ? ZQDate(ZQDate::EndOfTime) : day(static_cast<int>(b % 5), 8));
        });
    case Duration:
        return edit(zuvor, *e,
                    [b](ZuvorEntry& x) { x.duration_pair().orig.set_duration(ZQDuration(1800 * (1 + b % 9))); });
    case Completion:
        return !error_is_failure(e->set_progress(e->is_complete() ? 0.0 : 100.0, false));
    case ResourceChoice: {
        const int resource = zuvor.get_resource(static_cast<int>(b % 2))->id();
        return edit(zuvor, *e, [resource, b](ZuvorEntry& x) {
            x.get_properties().set_resource_id(b % 3 == 0 ? -2 : resource);
        });
    }
    case Dependency: {
        const int id = other->id();
        return edit(zuvor, *e, [id](ZuvorEntry& x) {
            if (x.id() == id)
                return;
            const std::vector<int>& now = x.get_depend().get_full_depend();
            if (std::find(now.begin(), now.end(), id) != now.end())
                x.get_depend().remove_dependency(id);
            else
                x.get_depend().add_dependency(id);
        });
    }
    case Tag: {
        if (e == other)
            return true;
        const std::vector<int>& tags = e->tags();
        if (std::find(tags.begin(), tags.end(), other->id()) != tags.end())
            return !error_is_failure(e->remove_tag(zuvor, other->id()));
        return !error_is_failure(e->add_tag(zuvor, other->id()));
    }
    case Summary:
        return edit(zuvor, *e, [b](ZuvorEntry& x) { x.set_summary("Renamed " + std::to_string(b)); });
    case AppointmentSlot:
        return edit(zuvor, *e, [b](ZuvorEntry& x) {
            const int d = 1 + static_cast<int>(b % 6);
            x.set_time_slot(ZQDateSlot(day(d, 13), day(d, 14 + static_cast<int>(b % 3)), true));
        });
    case Priority:
        return edit(zuvor, *e, [b](ZuvorEntry& x) { x.priority_pair().orig = static_cast<double>(b % 7) * 10.0; });
    case Move:
        if (e == other || zuvor.is_descendant(other->id(), e->id()))
            return true;
        return !error_is_failure(zuvor.reparent_object(e, other, ""));
    case Delete:
        return zuvor.root_entry_count() < 3 || !error_is_failure(zuvor.delete_object(e->id(), "Delete"));
    case Add: {
        ZuvorEntry* added = add_test_entry(zuvor, other, "Added " + std::to_string(a), ZQKindTask);
        return added && edit(zuvor, *added, [b](ZuvorEntry& x) {
                   x.duration_pair().orig.set_duration(ZQDuration(3600 * (1 + b % 3)));
               });
    }
    case Plan:
        return !error_is_failure(zuvor.recalculate_now());
    case Reminders: {
        // The user's settings change in the parameter store, with no stamp.
        ZuvorSettings::UserValues values = zuvor.get_settings().user_values();
        values.futureWarnings = !values.futureWarnings;
        values.reminderTime = 5 + static_cast<int>(b % 3000);
        zuvor.get_settings().use_fixed_user_values(values);
        return true;
    }
    default:
        return false;
    }
}

// The clipboard's cut as the window's makes it.
class CuttingBoard : public ZQDBClipboard
{
public:
    using ZQDBClipboard::ZQDBClipboard;
    void cut(const ZQIdList& ids)
    {
        m_id = ids;
        m_wereCopied = false;
    }
};

// What the window does besides the edits: undo and redo, Compact of a
// finished entry, a cut of a few entries pasted under a top-level one, the
// links between a few entries; an edit of any kind, committed.
enum Step { Committed, Undo, Redo, Compact, CutPaste, Links, StepCount };

// The steps go back as far as the tree as built, never past it (an empty
// tree leaves nothing to pick).
const char* const BuiltLabel = "Built";
bool can_step(const Zuvor& zuvor, int step)
{
    return step == Undo ? zuvor.can_undo() && zuvor.undo_label() != BuiltLabel : zuvor.can_redo();
}

int window_step(Zuvor& zuvor, int step, unsigned a, unsigned b)
{
    ZuvorActionMgr actions(zuvor);
    ZuvorActionParam param;
    switch (step) {
    case Committed: {
        const int kind = static_cast<int>(a % Plan);
        if (!apply(zuvor, kind, a / 7, b))
            return ZQErrC_Error;
        return zuvor.write_session("Edit " + std::to_string(kind));
    }
    case Undo:
    case Redo:
        if (!can_step(zuvor, step))
            return ZQErrC_ok;
        return zuvor.step_history_keeping_plans(step == Undo);
    case Compact: {
        ZuvorEntry* e = nth_entry(zuvor, a);
        std::vector<ZuvorEntry*> subtree{e};
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (int c = 0; c < subtree[i]->child_count(); ++c)
                subtree.push_back(subtree[i]->get_child(c));
        for (ZuvorEntry* x : subtree)
            x->get_due().set_progress(100.0);
        ZQ_CHECK(zuvor.write_session("Finish"));
        param.m_selectedId.add_id(e->id());
        return actions.execute(ZuvorActionName::Compact, &param, std::string());
    }
    case CutPaste: {
        ZuvorEntry* target =
            zuvor.get_root_entry(static_cast<int>(b % static_cast<unsigned>(zuvor.root_entry_count())));
        ZQIdList cut;
        for (unsigned k = 0; k < 3; ++k) {
            const ZuvorEntry* e = nth_entry(zuvor, a + 11 * k);
            if (e->parent_entry() && !zuvor.is_descendant(target->id(), e->id()) && e != target &&
                !cut.contains(e->id()))
                cut.add_id(e->id());
        }
        if (cut.size() == 0)
            return ZQErrC_ok;
        CuttingBoard board(&zuvor);
        board.cut(cut);
        ZQPtrArray<ZQDBObject> pasted;
        const std::vector<ZQDBChildChoice> choices = board.paste_choices(target);
        if (choices.empty())
            return ZQErrC_ok;
        return board.paste(target, pasted, choices.front().m_memberTag);
    }
    case Links:
        for (unsigned k = 0; k < 3; ++k) {
            const int id = nth_entry(zuvor, a + 17 * k)->id();
            if (!param.m_selectedId.contains(id))
                param.m_selectedId.add_id(id);
        }
        return actions.execute(ZuvorActionName::Link, &param, std::string());
    default:
        return ZQErrC_Error;
    }
}

// What a history step puts back, as its update after it takes it.
enum PutBack { DurationPut, DependencyPut, TagPut, EditedBefore, MovePut, DeletePut };

ZuvorEntry* entry_named(Zuvor& zuvor, const std::string& summary)
{
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
            if (e->summary() == summary)
                return e;
    return nullptr;
}

// Dependencies on groups as well: in every odd project a task waits for a
// group of the project before it, and in every fourth a group waits for a
// task two projects back, so that pushes go through a group's children.
bool depend_on_groups(RecalcTestZuvor& z)
{
    const int projects = z.zuvor.root_entry_count();
    for (int p = 1; p < projects; ++p) {
        const std::string at = std::to_string(p);
        const std::string before = std::to_string(p - 1);
        if (p % 2 == 1) {
            ZuvorEntry* task = entry_named(z.zuvor, "Task " + at + ".0");
            const ZuvorEntry* group = entry_named(z.zuvor, "Group " + before + ".1");
            if (!task || !group)
                return false;
            task->get_depend().add_dependency(group->id());
        }
        if (p % 4 == 2) {
            ZuvorEntry* group = entry_named(z.zuvor, "Group " + at + ".1");
            const ZuvorEntry* task = entry_named(z.zuvor, "Task " + std::to_string(p - 2) + ".3");
            if (!task || !group)
                return false;
            group->get_depend().add_dependency(task->id());
        }
    }
    return !error_is_failure(z.zuvor.recalculate_now()) && !error_is_failure(z.zuvor.refresh_entries(true));
}

// Both zuvors update: one over what changed, the other over everything.
// The passes of an update and the display numbers after them, as the
// zuvor's update brings them up to date, against the whole tree's.
bool update(RecalcTestZuvor& partial, RecalcTestZuvor& full)
{
    return !error_is_failure(partial.zuvor.refresh_entries(false)) &&
           !error_is_failure(partial.zuvor.number_display_order_after_passes()) &&
           !error_is_failure(full.zuvor.refresh_entries(true)) &&
           !error_is_failure(full.zuvor.number_display_order());
}

// Both built alike, the tree as built committed (the history steps go
// back no further) and updated once.
bool built_twins(RecalcTestZuvor& one, RecalcTestZuvor& two, bool across = false)
{
    if (!build(one, across) || !build(two, across))
        return false;
    for (RecalcTestZuvor* z : {&one, &two})
        if (error_is_failure(z->zuvor.write_session(BuiltLabel)))
            return false;
    return update(one, two);
}

ZuvorEntryPasses& passes(RecalcTestZuvor& z)
{
    return z.manager().entry_passes();
}

// Which entries get a run's full work hangs on its generation, and the
// counter is the program's: both zuvors' runs move it, a sliced run once
// for each start. The next run takes one alike (modulo ten) to the one
// that decided the last run of the other.
void take_generation_of(RecalcTestZuvor& z)
{
    const auto digit = [](int g) { return (g % 10 + 10) % 10; };
    while (digit(zuvor_recalc_generation()) != digit(passes(z).last_generation()))
        (void)zuvor_next_recalc_generation();
}

// Both numbered after the first's run in slices, the second's run at once
// over the whole tree, over the same data; false where a step failed.
bool run_twin_at_once(RecalcTestZuvor& one, RecalcTestZuvor& two)
{
    if (error_is_failure(one.zuvor.number_display_order_after_passes()))
        return false;
    take_generation_of(one);
    return !error_is_failure(two.zuvor.refresh_entries(true)) && !error_is_failure(two.zuvor.number_display_order());
}

} // namespace

class TestEntryPasses : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_entrypasses")); }
    void init() { m_clock.emplace(recalc_test_start()); }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    // Each kind of edit reaches the values the passes derive, and an update
    // over what changed derives them as one over the whole tree does. An
    // edit of one entry's own values leaves most of the tree out; a change
    // of the tree's shape, a new plan and one no pass reads are told apart.
    void every_edit_kind_is_tracked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        // Whether the values change, and whether the update may stay partial.
        QTest::addColumn<bool>("changes");
        QTest::addColumn<bool>("partial");
        // Entry picks are positions in the object list (the entries only).
        QTest::newRow("due date") << int(DueDate) << 5 << 2 << true << true;
        QTest::newRow("start-after") << int(StartAfter) << 12 << 1 << true << true;
        QTest::newRow("duration") << int(Duration) << 4 << 5 << true << true;
        QTest::newRow("completion") << int(Completion) << 3 << 0 << true << true;
        QTest::newRow("resource") << int(ResourceChoice) << 11 << 1 << true << true;
        QTest::newRow("tag") << int(Tag) << 30 << 50 << true << true;
        QTest::newRow("appointment slot") << int(AppointmentSlot) << 9 << 2 << true << true;
        QTest::newRow("priority") << int(Priority) << 20 << 5 << true << true;
        QTest::newRow("summary") << int(Summary) << 6 << 1 << true << true;
        // The lists the passes follow come from the dependency pass; an edit
        // of the entered ones reaches them with the next recalculation.
        QTest::newRow("dependency") << int(Dependency) << 7 << 21 << true << true;
        QTest::newRow("move") << int(Move) << 3 << 40 << true << false;
        QTest::newRow("delete") << int(Delete) << 2 << 0 << true << false;
        QTest::newRow("add") << int(Add) << 0 << 13 << true << false;
        QTest::newRow("user settings") << int(Reminders) << 0 << 2000 << true << false;
    }
    void every_edit_kind_is_tracked()
    {
        QFETCH(int, kind);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, changes);
        QFETCH(bool, partial);
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(update(one, two));
        const std::string before = state(two.zuvor);
        QCOMPARE(QString::fromStdString(state(one.zuvor)), QString::fromStdString(before));

        QVERIFY(apply(one.zuvor, kind, static_cast<unsigned>(a), static_cast<unsigned>(b)));
        QVERIFY(apply(two.zuvor, kind, static_cast<unsigned>(a), static_cast<unsigned>(b)));
        QVERIFY(update(one, two));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
        QCOMPARE(want != before, changes);
        QCOMPARE(!passes(one).last_was_full(), partial);
        if (partial) {
            QVERIFY(!passes(one).last_roots().empty() || !changes);
            QVERIFY(static_cast<int>(passes(one).last_roots().size()) < one.zuvor.root_entry_count());
        }
    }

    // Pass 2 pushes along a dependency with the remaining work of the run
    // before, so a full update after a change of duration moves the waiting
    // task once more with no edit in between: the partial update after it
    // must take the two projects again.
    void a_changed_remaining_reaches_the_next_update()
    {
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(update(one, two));
        const std::string waiting = "Task 4.0";
        const ZQDate startBefore = entry_named(two.zuvor, waiting)->start_pair().calc;
        for (RecalcTestZuvor* z : {&one, &two})
            QVERIFY(edit(z->zuvor, *entry_named(z->zuvor, "Task 3.4"),
                         [](ZuvorEntry& x) { x.duration_pair().orig.set_duration(ZQDuration(4 * 3600 + 1800)); }));
        QVERIFY(update(one, two));
        QVERIFY(!passes(one).last_was_full());
        const ZQDate startAfterEdit = entry_named(two.zuvor, waiting)->start_pair().calc;
        QVERIFY(update(one, two));
        QVERIFY(!passes(one).last_was_full());
        // Projects 3 and 4 again, though nothing was edited.
        QCOMPARE(passes(one).last_roots(), (std::vector<int>{3, 4}));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
        // The full update moved it only on the second run; a third changes nothing.
        QCOMPARE(startAfterEdit, startBefore);
        QVERIFY(entry_named(two.zuvor, waiting)->start_pair().calc > startAfterEdit);
        QVERIFY(update(one, two));
        QVERIFY(passes(one).last_roots().empty() || passes(one).last_was_full());
        QCOMPARE(QString::fromStdString(state(one.zuvor)), QString::fromStdString(state(two.zuvor)));
    }

    // A task moved out of a finished group leaves the group its other
    // children's sum with the next update, whichever entries that run gives
    // the full work; a partial run later, in a run that gives the group the
    // full work, agrees with a run at once.
    void a_move_leaves_its_old_parent_due()
    {
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        for (RecalcTestZuvor* z : {&one, &two})
            for (const char* name : {"Task 8.0", "Task 8.1", "Task 8.2"})
                QCOMPARE(entry_named(z->zuvor, name)->set_progress(100.0, false), ZQErrC_ok);
        QVERIFY(update(one, two));
        const ZuvorEntry* group = entry_named(two.zuvor, "Group 8.0");
        QVERIFY(group->is_complete());
        QCOMPARE(group->duration_pair().orig.duration(), ZQDuration(6 * 3600));
        for (RecalcTestZuvor* z : {&one, &two})
            QCOMPARE(
                z->zuvor.reparent_object(entry_named(z->zuvor, "Task 8.2"), entry_named(z->zuvor, "Group 9.0"), ""),
                ZQErrC_ok);
        // A run whose generation gives neither the group nor the tasks left
        // in it the full work.
        const auto digit = [](int id) { return (id % 10 + 10) % 10; };
        std::set<int> digits;
        for (const char* name : {"Group 8.0", "Task 8.0", "Task 8.1"})
            digits.insert(digit(entry_named(two.zuvor, name)->id()));
        while (digits.count(digit(zuvor_recalc_generation())))
            (void)zuvor_next_recalc_generation();
        QVERIFY(update(one, two));
        for (RecalcTestZuvor* z : {&one, &two})
            QCOMPARE(entry_named(z->zuvor, "Group 8.0")->duration_pair().orig.duration(), ZQDuration(3 * 3600));
        // An edit in another project, in a run that gives the group the full work.
        for (RecalcTestZuvor* z : {&one, &two})
            QVERIFY(
                edit(z->zuvor, *entry_named(z->zuvor, "Task 2.1"), [](ZuvorEntry& x) { x.set_summary("Renamed"); }));
        while (digit(zuvor_recalc_generation()) != digit(group->id()))
            (void)zuvor_next_recalc_generation();
        QVERIFY(update(one, two));
        QVERIFY(!passes(one).last_was_full());
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
    }

    // An update in slices runs part of the tree at once only while that part
    // is small beside a slice: edits in three projects that nothing links
    // reach a fifth of the tree, which an update at once runs as a part and
    // an update in slices runs whole. Both derive what a full run does.
    void a_part_run_in_slices_stays_small_data()
    {
        QTest::addColumn<bool>("sliced");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("slices");
        QTest::newRow("at once") << false << false << 1;
        QTest::newRow("in slices") << true << true << 2;
    }
    void a_part_run_in_slices_stays_small()
    {
        QFETCH(bool, sliced);
        QFETCH(bool, full);
        QFETCH(int, slices);
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(update(one, two));
        passes(one).set_slice(1000000, 1);
        for (RecalcTestZuvor* z : {&one, &two})
            for (const char* name : {"Task 7.0", "Task 8.1", "Task 9.2"})
                QVERIFY(edit(z->zuvor, *entry_named(z->zuvor, name),
                             [](ZuvorEntry& x) { x.duration_pair().orig.set_duration(ZQDuration(4 * 3600 + 1800)); }));
        int ran = 0;
        do {
            QVERIFY(!error_is_failure(passes(one).run_update(one.zuvor, zq_flag_if(sliced, UpdateRun::Sliced))));
            ++ran;
        } while (passes(one).whole_under_way() && ran < 2000);
        QVERIFY(!error_is_failure(one.zuvor.number_display_order_after_passes()));
        QVERIFY(!error_is_failure(two.zuvor.refresh_entries(true)));
        QVERIFY(!error_is_failure(two.zuvor.number_display_order()));
        QCOMPARE(passes(one).last_was_full(), full);
        QVERIFY2(ran >= slices, qPrintable(QString::number(ran)));
        if (!full)
            QCOMPARE(passes(one).last_roots(), (std::vector<int>{7, 8, 9}));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
    }

    // Plans taken over from a copy planned elsewhere change no stamps: what
    // they changed is handed to the passes, which need not take the whole
    // tree for it, and derive what full passes do.
    void taken_results_count_as_changed()
    {
        RecalcTestZuvor one, two, planned;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(build(planned));
        QVERIFY(update(one, two));
        QVERIFY(!error_is_failure(planned.zuvor.recalculate_now()));
        const auto take = [&](RecalcTestZuvor& z) {
            const std::int64_t stamp = zq_change_counter(false);
            passes(z).forget();
            std::vector<ZuvorEntry*> changed;
            bool relinked = false;
            for (int i = 0; i < z.zuvor.root_entry_count(); ++i)
                if (error_is_failure(z.zuvor.get_root_entry(i)->take_results(
                        planned.zuvor, stamp, planned.zuvor.get_root_entry(i), &changed, &relinked)))
                    return -1;
            if (relinked)
                return -1;
            passes(z).resume(changed);
            return static_cast<int>(changed.size());
        };
        // The first taking marks every entry that had no prediction taken yet.
        QVERIFY(take(one) > 0);
        QVERIFY(take(two) > 0);
        QVERIFY(update(one, two));
        QCOMPARE(QString::fromStdString(state(one.zuvor)), QString::fromStdString(state(two.zuvor)));
        // Taking the same again changes nothing; then the copy has no
        // prediction for two tasks of one project.
        QCOMPARE(take(one), 0);
        QCOMPARE(take(two), 0);
        for (unsigned pick : {40u, 42u})
            nth_entry(planned.zuvor, pick)->get_plan().clear_prediction();
        const std::string before = state(two.zuvor);
        QCOMPARE(take(one), 2);
        QCOMPARE(take(two), 2);
        QVERIFY(update(one, two));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY(want != before);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
        QVERIFY(!passes(one).last_was_full());
        QVERIFY(static_cast<int>(passes(one).last_roots().size()) < one.zuvor.root_entry_count());
    }

    // Seeded runs of random edits of every kind, the clock moving on now and
    // then: after every update both zuvors agree.
    void random_edits_agree_with_full_passes_data()
    {
        QTest::addColumn<unsigned>("seed");
        // Dependencies linking every project, and a longer sequence.
        QTest::addColumn<bool>("across");
        QTest::addColumn<int>("steps");
        // Dependencies on groups too (see depend_on_groups).
        QTest::addColumn<bool>("onGroups");
        QTest::newRow("seed 1") << 1u << false << 80 << false;
        QTest::newRow("seed 2") << 2u << false << 80 << false;
        QTest::newRow("seed 3") << 3u << false << 80 << false;
        QTest::newRow("seed 4") << 4u << false << 80 << false;
        QTest::newRow("across, seed 1") << 1u << true << 120 << false;
        QTest::newRow("across, seed 7") << 7u << true << 120 << false;
        // Tasks waiting for groups and groups for tasks, across projects:
        // a task that one push brings its end by two entries takes it from
        // the same one in both.
        QTest::newRow("on groups, across, seed 35") << 35u << true << 120 << true;
        QTest::newRow("on groups, across, seed 39") << 39u << true << 120 << true;
        // A task that one push brings its end by two entries, one of them in
        // another subtree that a partial run's push reached: the record keeps
        // that hand-over within the rest, and a later partial run takes the
        // task's end from the same entry as a run at once.
        QTest::newRow("an end tie by way of the rest, seed 183") << 183u << false << 80 << false;
    }
    void random_edits_agree_with_full_passes()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, across);
        QFETCH(int, steps);
        QFETCH(bool, onGroups);
        RecalcTestZuvor one, two;
        QVERIFY(build(one, across));
        QVERIFY(build(two, across));
        if (onGroups) {
            QVERIFY(depend_on_groups(one));
            QVERIFY(depend_on_groups(two));
        }
        QVERIFY(update(one, two));
        std::mt19937 random(seed);
        int partialRuns = 0;
        // Partial runs over at most half the projects, and those that had to
        // take more projects than the edits reached at first.
        int narrowRuns = 0;
        int restartedRuns = 0;
        int numberedInPart = 0;
        for (int step = 0; step < steps; ++step) {
            const int kind = static_cast<int>(random() % KindCount);
            const unsigned a = random();
            const unsigned b = random();
            // Planning is the rare step; the structure changes a little less often than values.
            if (kind == Plan && random() % 3 != 0)
                continue;
            QVERIFY2(apply(one.zuvor, kind, a, b), qPrintable(QString("step %1 kind %2").arg(step).arg(kind)));
            QVERIFY(apply(two.zuvor, kind, a, b));
            // Now and then the clock moves on, past the wait for a full run too.
            if (random() % 8 == 0) {
                const unsigned r = random();
                m_clock->advance_seconds(r % 2 == 0 ? 0 : ZuvorEntryPasses::FullEvery);
            }
            QVERIFY(update(one, two));
            numberedInPart += passes(one).last_numbered_in_part() ? 1 : 0;
            if (!passes(one).last_was_full()) {
                ++partialRuns;
                if (2 * passes(one).last_roots().size() <= static_cast<std::size_t>(one.zuvor.root_entry_count()))
                    ++narrowRuns;
                if (passes(one).last_restarts() > 0)
                    ++restartedRuns;
            }
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want,
                     qPrintable(QString("step %1 kind %2, full %3, started over %4 times, %5 projects\n")
                                    .arg(step)
                                    .arg(kind)
                                    .arg(passes(one).last_was_full())
                                    .arg(passes(one).last_restarts())
                                    .arg(passes(one).last_roots().size()) +
                                first_difference(got, want)));
        }
        // Most updates stayed partial: the comparison is of the partial way.
        QVERIFY2(partialRuns >= 10, qPrintable(QString::number(partialRuns)));
        // So did the display numbering, which the comparison holds too.
        QVERIFY2(2 * numberedInPart >= partialRuns, qPrintable(QString::number(numberedInPart)));
        qDebug("%d partial runs, %d over at most half the projects, %d started over", partialRuns, narrowRuns,
               restartedRuns);
        if (across) {
            // Though the dependencies link every project, most partial runs
            // stay narrow, and some found more to take while running.
            QVERIFY2(2 * narrowRuns >= partialRuns, qPrintable(QString::number(narrowRuns)));
            QVERIFY2(restartedRuns >= 2, qPrintable(QString::number(restartedRuns)));
        }
    }

    // An entry an undo or redo put in the place of another is changed for
    // the update after that step alone: each step's update runs over the
    // subtree of the entry it put back, not over those of the steps before.
    void an_entry_put_back_counts_once()
    {
        RecalcTestZuvor one, two;
        QVERIFY(built_twins(one, two));
        // Tasks of projects 8 and 9, which nothing links to others.
        for (const char* task : {"Task 8.1", "Task 9.2"})
            for (RecalcTestZuvor* z : {&one, &two}) {
                ZuvorEntry* e = entry_named(z->zuvor, task);
                QVERIFY(e);
                e->set_summary(std::string("Renamed ") + task);
                e->get_due().set_duration(ZQDuration(0, 5400, 0));
                QCOMPARE(z->zuvor.write_session(task), ZQErrC_ok);
                QVERIFY(update(one, two));
            }
        // Back over both, then forward again: the project of each step's entry.
        const std::pair<bool, int> steps[] = {{true, 9}, {true, 8}, {false, 8}, {false, 9}};
        for (const auto& step : steps) {
            for (RecalcTestZuvor* z : {&one, &two})
                QCOMPARE(z->zuvor.step_history_keeping_plans(step.first), ZQErrC_ok);
            QVERIFY(update(one, two));
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want, qPrintable(first_difference(got, want)));
            QVERIFY(!passes(one).last_was_full());
            QCOMPARE(passes(one).last_roots(), std::vector<int>{step.second});
        }
    }

    // A partial run's pass 2 works out what links to the run's entries, with
    // what the rest's entries there push of their own: along a chain out of
    // the run and back into it, from the tasks of a group depended on, and
    // to an entry that an undo read again without its lists (those come
    // with the next recalculation), which the rest's entries still list.
    // Projects 8 and 9 link to nothing else; the dated entry's start-after
    // or due date is what the taking entry takes.
    void a_partial_pass_takes_what_links_to_the_run_data()
    {
        // Each link as "waiting > waited for".
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("dated");
        QTest::addColumn<QString>("taking");
        QTest::addColumn<bool>("byDue");
        // An undo of a rename of Task 8.0, or an edit of its duration.
        QTest::addColumn<bool>("undo");
        QTest::newRow("a chain out of the run and back")
            << QStringList{"Task 9.1 > Task 8.0", "Task 8.2 > Task 9.1"} << "Task 9.1"
            << "Task 8.2" << false << false;
        QTest::newRow("a dependency on a group") << QStringList{"Task 8.0 > Group 9.1"} << "Task 9.4"
                                                 << "Task 8.0" << false << false;
        QTest::newRow("lists an undo took away") << QStringList{"Task 9.1 > Task 8.0"} << "Task 9.1"
                                                 << "Task 8.0" << true << true;
    }
    void a_partial_pass_takes_what_links_to_the_run()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, dated);
        QFETCH(QString, taking);
        QFETCH(bool, byDue);
        QFETCH(bool, undo);
        RecalcTestZuvor one, two;
        for (RecalcTestZuvor* z : {&one, &two}) {
            QVERIFY(build(*z));
            for (const QString& link : links) {
                const QStringList ends = link.split(" > ");
                ZuvorEntry* waiting = entry_named(z->zuvor, ends[0].toStdString());
                ZuvorEntry* waited = entry_named(z->zuvor, ends[1].toStdString());
                QVERIFY(waiting && waited);
                waiting->get_depend().add_dependency(waited->id());
            }
            ZuvorEntry* e = entry_named(z->zuvor, dated.toStdString());
            e->get_due().set_start_after(day(6, 9));
            e->get_due().set_due(day(8, 17));
            QCOMPARE(z->zuvor.recalculate_now(), ZQErrC_ok);
            QCOMPARE(z->zuvor.write_session(BuiltLabel), ZQErrC_ok);
        }
        QVERIFY(update(one, two));
        for (RecalcTestZuvor* z : {&one, &two}) {
            ZuvorEntry* e = entry_named(z->zuvor, "Task 8.0");
            if (undo) {
                // What the update changed goes under a commit of its own.
                QCOMPARE(z->zuvor.write_session("Plans"), ZQErrC_ok);
                e->set_summary("Renamed");
                QCOMPARE(z->zuvor.write_session("Rename"), ZQErrC_ok);
            } else {
                QVERIFY(
                    edit(z->zuvor, *e, [](ZuvorEntry& x) { x.duration_pair().orig.set_duration(ZQDuration(7200)); }));
            }
        }
        QVERIFY(update(one, two));
        if (undo) {
            // The window's undo keeps the lists of what it reads again; a
            // plain one reads the entry without them.
            for (RecalcTestZuvor* z : {&one, &two}) {
                QCOMPARE(z->zuvor.step_history_keeping_plans(true), ZQErrC_ok);
                entry_named(z->zuvor, "Task 8.0")->get_depend().reset_calculated();
            }
            QVERIFY(update(one, two));
        }
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
        QVERIFY(!passes(one).last_was_full());
        const ZuvorEntry* taker = entry_named(two.zuvor, taking.toStdString());
        QCOMPARE((byDue ? taker->due_pair() : taker->start_pair()).id,
                 entry_named(two.zuvor, dated.toStdString())->id());
    }

    // An undo or redo that puts the entries it reads again in the places of
    // the old ones tells the passes which it put there: the update after it
    // takes those, the entries stamped since the last run and those that
    // tag them, without a walk of every object, unless the step moved an
    // entry or brought one back (then the tree's shape is looked at). Each
    // edit is committed, undone and redone, an update after each step.
    void history_steps_take_what_they_put_back_data()
    {
        QTest::addColumn<int>("kind");
        // Whether the updates after the steps stay partial, or run over
        // the whole tree as after a change of its shape.
        QTest::addColumn<bool>("partial");
        QTest::newRow("a duration") << int(DurationPut) << true;
        QTest::newRow("a dependency link") << int(DependencyPut) << true;
        QTest::newRow("a tag") << int(TagPut) << true;
        // An edit committed after the last update, before the one undone.
        QTest::newRow("an edit before the one undone") << int(EditedBefore) << true;
        QTest::newRow("a move") << int(MovePut) << false;
        QTest::newRow("a delete") << int(DeletePut) << false;
    }
    void history_steps_take_what_they_put_back()
    {
        QFETCH(int, kind);
        QFETCH(bool, partial);
        RecalcTestZuvor one, two;
        QVERIFY(built_twins(one, two));
        const auto longer = [](ZuvorEntry& x) { x.duration_pair().orig.set_duration(ZQDuration(0, 9000, 0)); };
        for (RecalcTestZuvor* z : {&one, &two}) {
            Zuvor& zuvor = z->zuvor;
            ZuvorEntry* task = entry_named(zuvor, "Task 8.1");
            ZuvorEntry* other = entry_named(zuvor, "Task 9.4");
            QVERIFY(task && other);
            switch (kind) {
            case DurationPut:
                QVERIFY(edit(zuvor, *task, longer));
                break;
            case DependencyPut:
                task->get_depend().add_dependency(other->id());
                QCOMPARE(zuvor.write_session("Link"), ZQErrC_ok);
                break;
            case TagPut:
                QCOMPARE(other->add_tag(zuvor, task->id()), ZQErrC_ok);
                QCOMPARE(zuvor.write_session("Tag"), ZQErrC_ok);
                break;
            case EditedBefore:
                QVERIFY(edit(zuvor, *other, longer));
                QVERIFY(edit(zuvor, *task, longer));
                break;
            case MovePut:
                QCOMPARE(zuvor.reparent_object(task, entry_named(zuvor, "Group 9.1"), ""), ZQErrC_ok);
                QCOMPARE(zuvor.write_session("Move"), ZQErrC_ok);
                break;
            default:
                QCOMPARE(zuvor.delete_object(task->id(), "Delete"), ZQErrC_ok);
                break;
            }
        }
        // The edit before the undone one has no update of its own.
        if (kind != EditedBefore)
            QVERIFY(update(one, two));
        for (const bool back : {true, false, true, false}) {
            for (RecalcTestZuvor* z : {&one, &two})
                QCOMPARE(z->zuvor.step_history_keeping_plans(back), ZQErrC_ok);
            QVERIFY(update(one, two));
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want, qPrintable(QString(back ? "undo\n" : "redo\n") + first_difference(got, want)));
            QCOMPARE(passes(one).last_was_full(), !partial);
        }
    }

    // Undo and redo put objects read from the files in the places of the
    // old ones and stamp the zuvor; Compact, a paste of cut entries and
    // links change the tree's shape stamp or many entries: after seeded
    // runs of these among committed edits of every kind, both zuvors
    // agree, and the history steps that left the tree's shape alone ran
    // partial passes.
    void window_steps_agree_with_full_passes_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("across");
        // Runs over the whole tree in slices of one top-level entry, an
        // undo or redo now and then landing between two; at most so many
        // land in one run.
        QTest::addColumn<bool>("sliced");
        QTest::addColumn<int>("inARow");
        QTest::newRow("seed 3") << 3u << false << false << 0;
        QTest::newRow("seed 8") << 8u << false << false << 0;
        QTest::newRow("across, seed 4") << 4u << true << false << 0;
        QTest::newRow("sliced, seed 5") << 5u << false << true << 1;
        // More history steps in one run than it gives way to other changes
        // before going at once: it starts over in slices each time.
        QTest::newRow("sliced, undo and redo in a row, seed 6")
            << 6u << false << true << ZuvorEntryPasses::MaxAbandoned + 3;
        QTest::newRow("sliced, undo and redo in a row, across, seed 7")
            << 7u << true << true << ZuvorEntryPasses::MaxAbandoned + 3;
        // A paste at the fourth step whose moves once left the shape's
        // stamp where the last run saw it.
        QTest::newRow("seed 28") << 28u << false << false << 0;
        // A redo that puts an object in the place of a top-level entry,
        // which comes without the number the last numbering gave it: the
        // numbering after the partial run starts that subtree where the one
        // before left it, not where the object's number says.
        QTest::newRow("sliced, a top put back by a redo, seed 279") << 279u << false << true << 1;
    }
    void window_steps_agree_with_full_passes()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, across);
        QFETCH(bool, sliced);
        QFETCH(int, inARow);
        RecalcTestZuvor one, two;
        QVERIFY(built_twins(one, two, across));
        std::mt19937 random(seed);
        // History steps and the other window steps whose update stayed partial.
        int partialHistory = 0;
        int history = 0;
        int partialOther = 0;
        int givenWay = 0;
        // History steps landing in a run, and those after which the run
        // went on in slices.
        int landed = 0;
        int slicedAfter = 0;
        int mostInRun = 0;
        if (sliced)
            passes(one).set_slice(1000000, 1);
        const auto sliced_update = [&] {
            bool late = false;
            int inRun = 0;
            bool stepped = false;
            for (int slices = 0; slices < 2000; ++slices) {
                if (error_is_failure(passes(one).run_update(one.zuvor, UpdateRun::Sliced)))
                    return false;
                if (stepped) {
                    ++landed;
                    slicedAfter += passes(one).whole_under_way() ? 1 : 0;
                    stepped = false;
                }
                if (!passes(one).whole_under_way())
                    break;
                if (inARow == 1 && !late && random() % 3 == 0) {
                    // One history step that lands in a run; a step that
                    // cannot go (the tree as built, nothing to redo) does
                    // not count, or a run could be undone and redone forever.
                    const int kind = random() % 2 == 0 ? Undo : Redo;
                    late = can_step(one.zuvor, kind);
                    const unsigned x = random();
                    const unsigned y = random();
                    for (RecalcTestZuvor* z : {&one, &two})
                        if (error_is_failure(window_step(z->zuvor, kind, x, y)))
                            return false;
                    givenWay += late ? 1 : 0;
                } else if (inARow > 1 && inRun < inARow && random() % 2 == 0 &&
                           (can_step(one.zuvor, Undo) || can_step(one.zuvor, Redo))) {
                    // Back and forth, so many times in one run.
                    const int kind =
                        !can_step(one.zuvor, Redo) || (can_step(one.zuvor, Undo) && random() % 2 == 0) ? Undo : Redo;
                    const unsigned x = random();
                    const unsigned y = random();
                    for (RecalcTestZuvor* z : {&one, &two})
                        if (error_is_failure(window_step(z->zuvor, kind, x, y)))
                            return false;
                    mostInRun = std::max(mostInRun, ++inRun);
                    ++givenWay;
                    stepped = true;
                }
            }
            return !passes(one).whole_under_way() && !error_is_failure(one.zuvor.number_display_order_after_passes()) &&
                   !error_is_failure(two.zuvor.refresh_entries(true)) &&
                   !error_is_failure(two.zuvor.number_display_order());
        };
        for (int step = 0; step < 70; ++step) {
            const unsigned pick = random() % 10;
            const unsigned a = random();
            const unsigned b = random();
            const int kind = pick < 4   ? Committed
                             : pick < 6 ? Undo
                             : pick < 8 ? Redo
                             : pick < 9 ? (b % 2 == 0 ? Compact : CutPaste)
                                        : Links;
            const bool stepped = (kind == Undo || kind == Redo) && can_step(one.zuvor, kind);
            const QString label = QString("step %1 kind %2").arg(step).arg(kind);
            for (RecalcTestZuvor* z : {&one, &two})
                QVERIFY2(!error_is_failure(window_step(z->zuvor, kind, a, b)), qPrintable(label));
            QVERIFY(sliced ? sliced_update() : update(one, two));
            if (stepped) {
                ++history;
                partialHistory += passes(one).last_was_full() ? 0 : 1;
            } else if (kind != Committed) {
                partialOther += passes(one).last_was_full() ? 0 : 1;
            }
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want, qPrintable(label +
                                             QString(", full %1, %2 projects\n")
                                                 .arg(passes(one).last_was_full())
                                                 .arg(passes(one).last_roots().size()) +
                                             first_difference(got, want)));
        }
        qDebug("%d of %d undos and redos and %d other window steps ran partial passes", partialHistory, history,
               partialOther);
        if (sliced) {
            QVERIFY2(givenWay >= 3, qPrintable(QString::number(givenWay)));
            if (inARow > 1) {
                qDebug("%d history steps landed in runs, at most %d in one", landed, mostInRun);
                QCOMPARE(slicedAfter, landed);
                QVERIFY2(mostInRun > ZuvorEntryPasses::MaxAbandoned && landed > ZuvorEntryPasses::MaxAbandoned * 5,
                         qPrintable(QString("%1 in one run, %2 in all").arg(mostInRun).arg(landed)));
            }
            return;
        }
        QVERIFY2(partialHistory >= 3 && history >= 8, qPrintable(QString("%1 of %2").arg(partialHistory).arg(history)));
        QVERIFY2(partialOther >= 5, qPrintable(QString::number(partialOther)));
    }

    // Runs over the whole tree in slices of one top-level entry, against
    // runs at once, after seeded random edits: an edit now and then lands
    // between two slices, which puts back what the entries held and starts
    // the run again, or which the run goes on past. Whenever a run is
    // through, both zuvors agree.
    void sliced_runs_agree_with_runs_at_once_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("across");
        // The slices of a run between which edits may land (none past the
        // last with -1). A run's start takes four slices a project: the
        // tree's shape, what the entries hold, the rank offsets from the
        // last project on, the pushing entries; its passes follow.
        QTest::addColumn<int>("lateFrom");
        QTest::addColumn<int>("lateTo");
        // How many runs at least went on past an edit of values.
        QTest::addColumn<int>("carried");
        // The nodes of a part of pass 2, which follows pass 1 with a part
        // for each project's leaves and then one for the nodes (at the
        // default), and one for each way.
        QTest::addColumn<int>("nodes");
        // Whether a run carried past an edit is edited again once through
        // its passes, before the partial run after it (which goes with the
        // next update).
        QTest::addColumn<bool>("atHandOver");
        // Whether each update runs in a step that has spent its share: a
        // partial run then waits for later updates, and edits land before it.
        QTest::addColumn<bool>("spent");
        const int d = ZuvorEntryPasses::SliceNodes;
        QTest::newRow("seed 1") << 1u << false << 0 << -1 << 10 << d << false << false;
        QTest::newRow("seed 5") << 5u << false << 0 << -1 << 10 << d << false << false;
        QTest::newRow("across, seed 2") << 2u << true << 0 << -1 << 10 << d << false << false;
        QTest::newRow("across, seed 9") << 9u << true << 0 << -1 << 10 << d << false << false;
        // A partial run with no edit between slices: a walk outside the run
        // pushes into it, the run pushes out and that push comes back in
        // before the run's entry goes on, as in a run at once.
        QTest::newRow("pushes back in mid-walk, across, seed 244") << 244u << true << 0 << -1 << 10 << d << false << false;
        // While the start keeps what the entries hold, and while it works
        // out the rank offsets and notes the pushing entries.
        QTest::newRow("in the start's keeping, seed 3")
            << 3u << false << Projects << 2 * Projects << 5 << d << false << false;
        QTest::newRow("in the start's offsets, seed 4")
            << 4u << false << 2 * Projects << 4 * Projects << 5 << d << false << false;
        QTest::newRow("in the start's offsets, across, seed 6")
            << 6u << true << 2 * ProjectsAcross << 4 * ProjectsAcross << 5 << d << false << false;
        // In the first passes, past the start, into pass 3: each run so
        // carried ends in slices, and the partial run after it follows.
        QTest::newRow("past the start, seed 10")
            << 10u << false << 4 * Projects + 1 << 8 * Projects + 3 << 10 << d << false << false;
        QTest::newRow("past the start, across, seed 8")
            << 8u << true << 4 * ProjectsAcross + 1 << 8 * ProjectsAcross + 3 << 10 << d << false << false;
        // Late in the passes, and around the end of the first pass: the
        // partial run after a carried one takes what the edits reached.
        QTest::newRow("late, seed 7") << 7u << false << 4 * Projects + 1 << 8 * Projects + 3 << 10 << d << false
                                      << false;
        for (unsigned seed = 11; seed <= 18; ++seed)
            QTest::newRow(qPrintable(QString("end of the first pass, seed %1").arg(seed)))
                << seed << false << 5 * Projects - 1 << 5 * Projects + 4 << 5 << d << false << false;
        // In pass 2: between the projects' leaves, between its parts of a
        // few nodes and its ways.
        QTest::newRow("in pass 2's leaves, seed 19")
            << 19u << false << 6 * Projects << 7 * Projects + 1 << 5 << d << false << false;
        QTest::newRow("in pass 2's nodes, seed 20")
            << 20u << false << 7 * Projects << 7 * Projects + 16 << 5 << 2 << false << false;
        QTest::newRow("in pass 2's nodes, seed 21")
            << 21u << false << 7 * Projects << 7 * Projects + 16 << 5 << 1 << false << false;
        QTest::newRow("in pass 2's nodes, across, seed 22")
            << 22u << true << 7 * ProjectsAcross << 7 * ProjectsAcross + 40 << 5 << 3 << false << false;
        // At the hand-over of a run carried past an edit.
        for (unsigned seed = 23; seed <= 26; ++seed)
            QTest::newRow(qPrintable(QString("at the hand-over, seed %1").arg(seed)))
                << seed << false << 4 * Projects + 1 << -1 << 10 << d << true << false;
        QTest::newRow("at the hand-over, across, seed 24")
            << 24u << true << 4 * ProjectsAcross + 1 << -1 << 10 << d << true << false;
        // In passes 4 and 5: successors in other subtrees read what an
        // entry showed before an edit that came after.
        QTest::newRow("in passes 4 and 5, across, seed 53")
            << 53u << true << 8 * ProjectsAcross + 5 << 10 * ProjectsAcross + 8 << 20 << d << false << false;
        // From pass 5 on to the run's end: past the ends of pass 4, between
        // the parts of the record at the end and before the update that
        // ends the run.
        QTest::newRow("in the record at the end, seed 61")
            << 61u << false << 10 * Projects << -1 << 5 << d << false << false;
        QTest::newRow("in the record at the end, across, seed 62")
            << 62u << true << 10 * ProjectsAcross << -1 << 20 << d << false << false;
        // Through the start's last walk into pass 0: runs that start again
        // give the full work to other entries than those they gave way after.
        QTest::newRow("into pass 0, across, seed 51")
            << 51u << true << 3 * ProjectsAcross + 10 << 5 * ProjectsAcross - 5 << 20 << d << false << false;
        // Deletions late in the passes.
        QTest::newRow("deleted late, seed 19")
            << 19u << false << 8 * Projects + 3 << 10 * Projects + 8 << 20 << d << false << false;
        // In pass 2: an edit between slices (a new entry pushed while open,
        // then completed) keeps the source ids of the values it set as the
        // entries held them before the run.
        QTest::newRow("source ids past an edit, seed 48")
            << 48u << false << 7 * Projects + 2 << 8 * Projects + 3 << 1 << d << false << false;
        // Late in the passes: an edit of a group's duration after the run
        // worked out its share done from its children keeps the share it
        // had before the run.
        QTest::newRow("a group's share kept past a duration edit, seed 100")
            << 100u << false << 5 * Projects + 5 << 12 * Projects + 5 << 20 << d << false << false;
        // At the hand-over: a group's completion toggled where the run
        // already worked out its share anew (the edit is a rename then).
        QTest::newRow("a group completed at the hand-over, seed 259")
            << 259u << false << 4 * Projects + 1 << -1 << 5 << d << true << false;
        // At the hand-over: a start date that makes an entry unstartable,
        // read by a dependant in another subtree that was complete when the
        // lists were made (its prerequisite does not list it).
        QTest::newRow("an unlisted dependant past the hand-over, across, seed 208")
            << 208u << true << 4 * ProjectsAcross + 1 << -1 << 5 << d << true << false;
        // Partial runs put off by spent steps, edits landing before them.
        QTest::newRow("partial runs in spent steps, seed 31") << 31u << false << 0 << -1 << 0 << d << false << true;
        QTest::newRow("partial runs in spent steps, across, seed 32")
            << 32u << true << 0 << -1 << 0 << d << false << true;
        // At the hand-over: two entries bring a task the same end in one
        // push, one of them by way of a subtree outside the partial run
        // after it: the task takes it from the same one in both.
        QTest::newRow("an end tie past the hand-over, across, seed 292")
            << 292u << true << 4 * ProjectsAcross + 1 << -1 << 10 << d << true << false;
    }
    void sliced_runs_agree_with_runs_at_once()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, across);
        QFETCH(int, lateFrom);
        QFETCH(int, lateTo);
        QFETCH(int, carried);
        QFETCH(int, nodes);
        QFETCH(bool, atHandOver);
        QFETCH(bool, spent);
        RecalcTestZuvor one, two;
        QVERIFY(build(one, across));
        QVERIFY(build(two, across));
        QVERIFY(update(one, two));
        // Updates after which a partial run waited, and edits that landed then.
        int owed = 0;
        int editedOwed = 0;
        // Slices end by their count of parts alone.
        passes(one).set_slice(1000000, 1, nodes);
        std::mt19937 random(seed);
        int slicedRuns = 0;
        int givenWay = 0;
        int handOvers = 0;
        for (int step = 0; step < 60; ++step) {
            const int kind = static_cast<int>(random() % KindCount);
            const unsigned a = random();
            const unsigned b = random();
            if (kind == Plan && random() % 3 != 0)
                continue;
            QVERIFY2(apply(one.zuvor, kind, a, b), qPrintable(QString("step %1 kind %2").arg(step).arg(kind)));
            QVERIFY(apply(two.zuvor, kind, a, b));
            // Every other step waits for a full run: the clock moves on past it.
            if (random() % 2 == 0)
                m_clock->advance_seconds(ZuvorEntryPasses::FullEvery);
            int slices = 0;
            int edited = 0;
            int lateKind = -1;
            do {
                {
                    std::optional<StepBudgetClock> clock;
                    std::optional<ZQStepBudget> step;
                    if (spent) {
                        clock.emplace(2.0 * ZQStepBudget::ShareMs);
                        step.emplace();
                    }
                    QVERIFY(!error_is_failure(passes(one).run_update(one.zuvor, UpdateRun::Sliced)));
                }
                owed += passes(one).partial_owed() ? 1 : 0;
                ++slices;
                // Now and then the user changes something meanwhile (once,
                // when the hand-over has the second).
                const bool handing = atHandOver && passes(one).hands_over();
                if (passes(one).whole_under_way() && edited < 2 &&
                    (handing || (edited < (atHandOver ? 1 : 2) && slices >= lateFrom &&
                                 (lateTo < 0 || slices < lateTo) && random() % 4 == 0))) {
                    // At the hand-over an edit of values, which the run goes on past.
                    int late = static_cast<int>(random() % KindCount);
                    if (handing && (late == Move || late == Delete || late == Add))
                        late = Summary;
                    const unsigned x = random();
                    const unsigned y = random();
                    // Completion toggles what the entry shows: a share the
                    // run already worked out anew (a group's, from its
                    // children) is not yet the other zuvor's, and the toggle
                    // would be another edit in each.
                    const ZuvorEntry* seen = nth_entry(one.zuvor, x);
                    const ZuvorEntry* shown = nth_entry(two.zuvor, x);
                    if (late == Completion && seen && shown && seen->is_complete() != shown->is_complete())
                        late = Summary;
                    if (late != Plan) {
                        QVERIFY(apply(one.zuvor, late, x, y));
                        QVERIFY(apply(two.zuvor, late, x, y));
                        ++edited;
                        lateKind = late;
                        ++givenWay;
                        handOvers += handing ? 1 : 0;
                        editedOwed += passes(one).partial_owed() ? 1 : 0;
                    }
                }
            } while (passes(one).whole_under_way() && slices < 2000);
            QVERIFY(!passes(one).whole_under_way());
            if (slices > 1)
                ++slicedRuns;
            QVERIFY(run_twin_at_once(one, two));
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want, qPrintable(QString("step %1 kind %2, %3 slices, kind %4 between\n")
                                                 .arg(step)
                                                 .arg(kind)
                                                 .arg(slices)
                                                 .arg(lateKind) +
                                             first_difference(got, want)));
        }
        QVERIFY2(slicedRuns >= 10, qPrintable(QString::number(slicedRuns)));
        QVERIFY2(givenWay >= 3, qPrintable(QString::number(givenWay)));
        // Runs an edit of values landed in went on past it.
        QVERIFY2(passes(one).carried_runs() >= carried, qPrintable(QString::number(passes(one).carried_runs())));
        if (atHandOver)
            QVERIFY2(handOvers >= 3, qPrintable(QString::number(handOvers)));
        if (spent) {
            qDebug("%d updates after which a partial run waited, %d edits then", owed, editedOwed);
            QVERIFY2(owed >= 20 && editedOwed >= 3,
                     qPrintable(QString("%1 waited, %2 edits").arg(owed).arg(editedOwed)));
        }
    }

    // A run in slices works out a group's share done from its reopened
    // children; between two slices after that an edit sets the group's
    // share to what the run left, and the run goes on past the edit. The
    // run after it starts the group from the edit's share, as a run at once
    // over the edited data does, not from the share before the run.
    void a_share_set_between_slices_is_the_edits()
    {
        const std::string group = "Group 3.1";
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(update(one, two));
        passes(one).set_slice(1000000, 1, ZuvorEntryPasses::SliceNodes);
        const auto children = [&group](RecalcTestZuvor& z, double percent) {
            ZuvorEntry* g = entry_named(z.zuvor, group);
            for (int c = 0; g && c < g->child_count(); ++c)
                if (error_is_failure(g->get_child(c)->set_progress(percent, false)))
                    return false;
            return g != nullptr && g->child_count() > 0;
        };
        // Runs over the whole tree: one in slices, with the edit between
        // two once the group's share is 0; the other at once.
        const auto runs = [&](bool editing) {
            m_clock->advance_seconds(ZuvorEntryPasses::FullEvery);
            ZuvorEntry* g = entry_named(one.zuvor, group);
            bool edited = false;
            int slices = 0;
            do {
                if (error_is_failure(passes(one).run_update(one.zuvor, UpdateRun::Sliced)))
                    return false;
                ++slices;
                if (editing && !edited && passes(one).whole_under_way() && g->duration_pair().orig.percent() == 0.0) {
                    if (error_is_failure(g->set_progress(0.0, false)) ||
                        error_is_failure(entry_named(two.zuvor, group)->set_progress(0.0, false)))
                        return false;
                    edited = true;
                }
            } while (passes(one).whole_under_way() && slices < 2000);
            return edited == editing && slices > 1 && !passes(one).whole_under_way() && run_twin_at_once(one, two);
        };
        const auto agree = [&] {
            const std::string got = state(one.zuvor);
            const std::string want = state(two.zuvor);
            QVERIFY2(got == want, qPrintable(first_difference(got, want)));
        };
        QVERIFY(children(one, 100.0) && children(two, 100.0));
        QVERIFY(runs(false));
        QCOMPARE(entry_named(one.zuvor, group)->duration_pair().orig.percent(), 100.0);
        agree();
        QVERIFY(children(one, 0.0) && children(two, 0.0));
        const int carried = passes(one).carried_runs();
        QVERIFY(runs(true));
        QCOMPARE(passes(one).carried_runs(), carried + 1);
        agree();
    }

    // Successors in other subtrees read what an entry shows as pass 4
    // reaches them: an edit amid pass 4 leaves the entry's state unknown to
    // them (read before it or after), and only its own and its parents'
    // (a parent's reads its children's). The partial run after the run
    // takes the edited entry's subtree, not the subtrees that read other
    // entries of it, and the values are those of a run at once.
    void an_edit_amid_pass_4_leaves_other_read_states_known()
    {
        // Task 3.2 waits for Task 4.3; nothing waits for Task 4.4.
        const std::string edited = "Task 4.4";
        RecalcTestZuvor one, two;
        QVERIFY(build(one));
        QVERIFY(build(two));
        QVERIFY(update(one, two));
        passes(one).set_slice(1000000, 1, ZuvorEntryPasses::SliceNodes);
        m_clock->advance_seconds(ZuvorEntryPasses::FullEvery);
        const int carried = passes(one).carried_runs();
        bool done = false;
        int slices = 0;
        do {
            QVERIFY(!error_is_failure(passes(one).run_update(one.zuvor, UpdateRun::Sliced)));
            ++slices;
            if (!done && passes(one).whole_at() == std::make_pair(4, std::size_t(4))) {
                QVERIFY(!error_is_failure(entry_named(one.zuvor, edited)->set_progress(50.0, false)));
                QVERIFY(!error_is_failure(entry_named(two.zuvor, edited)->set_progress(50.0, false)));
                done = true;
            }
        } while (passes(one).whole_under_way() && slices < 2000);
        QVERIFY(done);
        QVERIFY(!passes(one).whole_under_way());
        QCOMPARE(passes(one).carried_runs(), carried + 1);
        QVERIFY(!passes(one).last_was_full());
        QCOMPARE(passes(one).last_roots(), std::vector<int>(1, 4));
        QVERIFY(run_twin_at_once(one, two));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
    }

    // Pass 2 of a run in slices goes in parts of the nodes its lists reach:
    // the fewer nodes a part, the more slices, with the values of a run at
    // once. A run that starts in an update step that has spent its share
    // (taking a result in whole may spend it) takes its first slice with
    // the next update.
    // The look at the entries after a slice, slowed down by a busy machine,
    // never leaves a slice too little time for its entries: a run then took
    // one top-level entry a step.
    void slices_keep_time_for_their_entries_data()
    {
        QTest::addColumn<double>("pause");
        QTest::addColumn<double>("entries");
        QTest::newRow("no look yet") << 0.0 << 20.0;
        QTest::newRow("a usual look") << 6.0 << 14.0;
        QTest::newRow("half the slice") << 10.0 << 10.0;
        QTest::newRow("about the slice") << 19.5 << 10.0;
        QTest::newRow("longer than the slice") << 45.0 << 10.0;
    }
    void slices_keep_time_for_their_entries()
    {
        QFETCH(double, pause);
        QFETCH(double, entries);
        QCOMPARE(ZuvorEntryPasses::slice_entries_ms(20.0, pause), entries);
    }
    void sliced_runs_take_their_parts_data()
    {
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("spent");
        QTest::newRow("parts") << false << false;
        QTest::newRow("parts, across") << true << false;
        QTest::newRow("in a spent step") << false << true;
    }
    void sliced_runs_take_their_parts()
    {
        QFETCH(bool, across);
        QFETCH(bool, spent);
        RecalcTestZuvor one, two;
        QVERIFY(build(one, across));
        QVERIFY(build(two, across));
        QVERIFY(update(one, two));
        // The updates that take a run over the whole tree through, the first
        // in a step of its own (one whose budget clock says it has spent
        // twice its share) when asked.
        const auto updates = [&](int nodes, bool inSpentStep) {
            passes(one).set_slice(1000000, 1, nodes);
            int count = 0;
            do {
                std::optional<StepBudgetClock> clock;
                std::optional<ZQStepBudget> step;
                if (inSpentStep && count == 0) {
                    clock.emplace(2.0 * ZQStepBudget::ShareMs);
                    step.emplace();
                }
                if (error_is_failure(passes(one).run_update(one.zuvor, zq_flag_if(count == 0, UpdateRun::Whole) |
                                                                           UpdateRun::Sliced)))
                    return -1;
                ++count;
            } while (passes(one).whole_under_way() && count < 2000);
            return passes(one).whole_under_way() ? -1 : count;
        };
        const int plain = updates(ZuvorEntryPasses::SliceNodes, false);
        QVERIFY(plain > 0);
        const int measured = spent ? updates(ZuvorEntryPasses::SliceNodes, true) : updates(1, false);
        QVERIFY(measured > 0);
        if (spent)
            QCOMPARE(measured, plain + 1);
        else
            QVERIFY2(measured > plain + 4, qPrintable(QString("%1 against %2").arg(measured).arg(plain)));
        QVERIFY(!error_is_failure(one.zuvor.number_display_order_after_passes()));
        QVERIFY(!error_is_failure(two.zuvor.refresh_entries(true)));
        QVERIFY(!error_is_failure(two.zuvor.number_display_order()));
        const std::string got = state(one.zuvor);
        const std::string want = state(two.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
    }

    // The window's undo or redo of a rename reads the entry again; the
    // background's next results give it the links it had. Taking those in
    // keeps the entry passes on their partial runs (a change of links would
    // send them over the whole tree), with the values of a whole run.
    void results_after_a_step_keep_the_partial_runs_data()
    {
        // The steps after the rename: back (true) or forward.
        QTest::addColumn<QList<bool>>("steps");
        QTest::newRow("undo") << QList<bool>{true};
        QTest::newRow("undo, redo") << QList<bool>{true, false};
    }
    void results_after_a_step_keep_the_partial_runs()
    {
        QFETCH(QList<bool>, steps);
        RecalcTestZuvor z;
        QVERIFY(build(z));
        ZuvorEntry* waiting = entry_named(z.zuvor, "Task 9.1");
        ZuvorEntry* renamed = entry_named(z.zuvor, "Task 8.0");
        QVERIFY(waiting && renamed);
        waiting->get_depend().add_dependency(renamed->id());
        QCOMPARE(z.zuvor.recalculate_now(), ZQErrC_ok);
        QCOMPARE(z.zuvor.write_session(BuiltLabel), ZQErrC_ok);
        QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
        QCOMPARE(z.zuvor.start_background(0), 0);
        // A background run taken in, and whether the entry passes went over
        // the whole tree for it.
        const auto background = [&z](bool& whole) {
            whole = true;
            z.zuvor.mark_for_recalculation(Recalc::Immediate);
            QCOMPARE(z.zuvor.refresh(0), 0);
            QTRY_VERIFY_WITH_TIMEOUT(z.manager().has_result(), 30000);
            const int runs = passes(z).run_count();
            int updates = 0;
            do {
                QCOMPARE(z.manager().adopt_result(z.zuvor), 0);
                QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
                ++updates;
            } while (z.manager().is_adopting() && updates < 40);
            QVERIFY(!z.manager().is_adopting());
            QVERIFY(passes(z).run_count() > runs);
            whole = passes(z).last_was_full();
        };
        bool whole = true;
        background(whole);
        // What the updates changed goes under a commit of its own.
        QCOMPARE(z.zuvor.write_session("Plans"), ZQErrC_ok);
        entry_named(z.zuvor, "Task 8.0")->set_summary("Renamed");
        QCOMPARE(z.zuvor.write_session("Rename"), ZQErrC_ok);
        QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
        background(whole);
        for (bool back : steps) {
            QCOMPARE(z.zuvor.step_history_keeping_plans(back), ZQErrC_ok);
            QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
        }
        background(whole);
        QVERIFY(!whole);
        QVERIFY(!error_is_failure(z.zuvor.number_display_order_after_passes()));
        const std::string got = state(z.zuvor);
        // A whole run over what the entries hold now changes nothing.
        QVERIFY(!error_is_failure(z.zuvor.refresh_entries(true)));
        QVERIFY(!error_is_failure(z.zuvor.number_display_order()));
        const std::string want = state(z.zuvor);
        QVERIFY2(got == want, qPrintable(first_difference(got, want)));
    }

    // The background way after seeded random edits: the plans a hand-over
    // brings back, once adopted over several updates, are those of a copy
    // planned from the zuvor's text written at the moment of the hand-over.
    void background_plans_are_those_of_the_hand_over_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 5") << 5u;
    }
    void background_plans_are_those_of_the_hand_over()
    {
        QFETCH(unsigned, seed);
        RecalcTestZuvor z;
        QVERIFY(build(z));
        QCOMPARE(z.zuvor.start_background(0), 0);
        // A few top-level entries to an update.
        z.manager().set_adopt_slice(10);
        std::mt19937 random(seed);
        int cycles = 0;
        int sliced = 0;
        for (int step = 0; step < 36; ++step) {
            const int kind = static_cast<int>(random() % KindCount);
            const unsigned a = random();
            const unsigned b = random();
            QVERIFY2(apply(z.zuvor, kind, a, b), qPrintable(QString("step %1 kind %2").arg(step).arg(kind)));
            QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
            if (step % 3 != 2)
                continue;
            z.zuvor.mark_for_recalculation(Recalc::Immediate);
            QCOMPARE(z.zuvor.refresh(0), 0);
            std::string reference;
            QCOMPARE(z.zuvor.write_complete(reference), 0);
            QTRY_VERIFY_WITH_TIMEOUT(z.manager().has_result(), 30000);
            const int before = z.manager().recalc_count();
            // Taken in slices, with the entry passes and now and then a
            // renaming between two (which changes no derived value of any
            // other entry); renamed entries keep their plans.
            std::set<int> edited;
            int updates = 0;
            do {
                QCOMPARE(z.manager().adopt_result(z.zuvor), 0);
                QVERIFY(!error_is_failure(z.zuvor.refresh_entries(false)));
                if (z.manager().is_adopting() && random() % 2 == 0) {
                    const unsigned pick = random();
                    QVERIFY(apply(z.zuvor, Summary, pick, random()));
                    edited.insert(nth_entry(z.zuvor, pick)->id());
                }
                ++updates;
            } while (z.manager().is_adopting() && updates < 40);
            QVERIFY(!z.manager().is_adopting());
            QCOMPARE(z.manager().recalc_count(), before + 1);
            if (updates > 1)
                ++sliced;
            const std::unique_ptr<Zuvor> plain = plan_copy_of_text(reference, z.zuvor.get_settings().user_values());
            QVERIFY(plain);
            int compared = 0;
            const std::string difference = plan_difference(z.zuvor, *plain, edited, &compared);
            QVERIFY2(difference.empty(), qPrintable(QString("step %1\n").arg(step) + QString::fromStdString(difference)));
            QVERIFY(compared > 50);
            ++cycles;
        }
        QCOMPARE(cycles, 12);
        QVERIFY2(sliced >= 6, qPrintable(QString::number(sliced)));
    }
};

QTEST_GUILESS_MAIN(TestEntryPasses)
#include "tst_entrypasses.moc"
