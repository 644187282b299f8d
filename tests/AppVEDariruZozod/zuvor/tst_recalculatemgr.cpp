#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/HeldWorker.h"
#include "tests/AppVEDariruZozod/zuvor/PlanCompare.h"
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "tests/AppVEDariruZozod/zuvor/RecalcTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBCompleteText.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <map>
#include <optional>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// An entry whose "recalculate" trigger notes each run in its variable Log.
ZuvorEntry* logging_entry(Zuvor& zuvor)
{
    ZuvorEntry* e = zuvor.create_entry(nullptr, "", -1);
    ZQ_EXPECT_OK(e->add_variable(new ZQVariable("Log", "", true)));
    ZQ_EXPECT_OK(e->add_script(new ZQDBScript("on_recalculate", "ZQSet('Log', ZQGet('Log') + 'ran;');")));
    return e;
}

std::string dumped(const RecalculateMgr& manager)
{
    std::ostringstream out;
    manager.dump(out, 0);
    return out.str();
}

// The worker has deleted the copies handed back to it and cleared its busy
// mark. Both are read together: the copies go before the mark clears.
bool worker_goes_idle(RecalcTestZuvor& f)
{
    return QTest::qWaitFor([&f] { return !f.manager().has_spent_copy() && !f.manager().is_recalculating(); },
                           30000);
}

// Every resource's free time and work days as its dump tells them.
std::string free_time_dump(const Zuvor& zuvor)
{
    std::ostringstream out;
    for (int i = 0; i < zuvor.resource_count(); ++i)
        if (const Resource* resource = zuvor.get_resource(i))
            resource->dump(out, 0);
    return out.str();
}

// Enough open tasks that a background run lasts long enough to be seen busy.
void add_tasks(RecalcTestZuvor& f, int count)
{
    for (int i = 0; i < count; ++i)
        f.task("Task " + std::to_string(i), 1 + i % 8);
}

// Projects of open tasks of 1 to hours hours (a project every perProject
// entries), every dueEvery-th with a due date within dueDays days, a third
// waiting for an earlier task, often of another project; the tasks made
// (empty when one could not be).
std::vector<ZuvorEntry*> add_projects(RecalcTestZuvor& f, int count, int perProject, int hours, int dueEvery,
                                      int dueDays)
{
    std::vector<ZuvorEntry*> tasks;
    ZuvorEntry* project = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % perProject == 0) {
            project = f.task("Project " + std::to_string(i / perProject), 0);
            if (!project)
                return {};
            continue;
        }
        ZuvorEntry* e = f.task("Task " + std::to_string(i), 1 + i % hours, project);
        if (!e)
            return {};
        if (i % dueEvery == 0)
            e->get_due().set_due(date_now() + ZQDuration(dueEvery + 2 + i % dueDays, 0, 0));
        if (i % 3 == 0 && !tasks.empty())
            e->get_depend().add_dependency(tasks[static_cast<std::size_t>(i * 7) % tasks.size()]->id());
        tasks.push_back(e);
    }
    return tasks;
}

// What the updates of a zuvor did until its plans were in place, each
// update in an update step of its own or in none.
struct Stepped {
    int gaveWay = 0;
    // The update that handed the text over, and whether the free time it
    // asked for was left to the next one.
    int handOver = -1;
    bool freeTimeLeft = false;
    // Updates after which part of a result was still to be taken.
    int adoptingAfter = 0;
    bool settled = false;
};

Stepped update_until_settled(RecalcTestZuvor& f, bool inSteps)
{
    Stepped out;
    for (int update = 0; update < 300; ++update) {
        const bool before = f.manager().start_counter() >= 0;
        bool left = false;
        {
            std::optional<ZQStepBudget> step;
            if (inSteps)
                step.emplace();
            if (error_is_failure(f.zuvor.refresh(0)))
                return out;
            left = step && step->work_left();
        }
        out.gaveWay += left ? 1 : 0;
        out.adoptingAfter += f.manager().is_adopting() ? 1 : 0;
        if (!before && f.manager().start_counter() >= 0) {
            out.handOver = update;
            out.freeTimeLeft = f.manager().needs_availability();
        }
        if (f.manager().recalc_count() > 0 && f.manager().is_settled(f.zuvor) && !left &&
            !f.manager().needs_availability()) {
            out.settled = true;
            return out;
        }
        // The worker's turn between two updates.
        (void)QTest::qWaitFor([&f] { return !f.manager().has_pending_text() && !f.manager().is_recalculating(); },
                              30000);
        (void)f.zuvor.take_update();
    }
    return out;
}

// The live entries' ids, in list order.
std::vector<int> live_ids(const Zuvor& zuvor)
{
    std::vector<int> ids;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i)))
            if (e->state() != 'D')
                ids.push_back(e->id());
    return ids;
}

// The first line where two texts part, for the failure message.
std::string first_difference(const std::string& got, const std::string& want)
{
    if (got == want)
        return std::string();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    const std::size_t from = got.rfind('\n', at > 0 ? at - 1 : 0);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    return "at byte " + std::to_string(at) + "\ngot:  " + got.substr(start, 160) + "\nwant: " + want.substr(start, 160);
}

// The changes a session makes, each committed as the screens commit them:
// values in an edit, fields set and committed, dependencies, moves, adds,
// deletes, merges, renumbers, undo and redo, planning here and in the
// background (the plans taken back), the zuvor's settings, a spec, and a
// spec applied to an entry.
enum Change {
    EditValues,
    SetFields,
    DependOn,
    MoveUnder,
    AddEntry,
    DeleteEntry,
    MergeEntries,
    RenumberEntry,
    Undo,
    Redo,
    PlanHere,
    PlanInBackground,
    UpdateEntries,
    Settings,
    SpecValue,
    ApplySpec,
    ChangeCount
};

[[nodiscard]] int make_change(RecalcTestZuvor& f, int change, int a, int b, int n)
{
    Zuvor& z = f.zuvor;
    ZuvorEntry* first = z.find_entry(a);
    ZuvorEntry* second = z.find_entry(b);
    const std::string name = "Change " + std::to_string(n);
    switch (change) {
    case EditValues:
        ZQ_CHECK(z.begin_edit(a, false, -1));
        first->set_summary("Edited " + std::to_string(n));
        first->get_due().set_due(date_now() + ZQDuration(2 + n % 20, 0, 0));
        first->duration_pair().orig.set_duration(ZQDuration(1800 * (1 + n % 9)));
        return z.finish_edit(a, name);
    case SetFields:
        first->set_text("Text " + std::to_string(n));
        first->get_properties().set_report(n % 2 == 0);
        return z.write_session(name);
    case DependOn:
        if (a == b || z.is_descendant(b, a) || z.is_descendant(a, b))
            return ZQErrC_ok;
        second->get_depend().add_dependency(a);
        return z.write_session(name);
    case MoveUnder:
        if (a == b || z.is_descendant(b, a))
            return ZQErrC_ok;
        ZQ_CHECK(z.reparent_object(first, n % 3 == 0 ? static_cast<ZQDBObject*>(&z) : second, ZuvorEntryTag));
        return z.write_session(name);
    case AddEntry:
        return f.task("Added " + std::to_string(n), 1 + n % 5, n % 3 == 0 ? nullptr : first) ? z.write_session(name)
                                                                                          : ZQErrC_Error;
    case DeleteEntry:
        return z.delete_object(a, name);
    case MergeEntries:
        if (a == b || z.is_descendant(b, a) || z.is_descendant(a, b))
            return ZQErrC_ok;
        ZQ_CHECK(z.merge_objects(a, b));
        return z.write_session(name);
    case RenumberEntry:
        ZQ_CHECK(z.renumber_object(first, 90000 + n));
        return z.write_session(name);
    case Undo:
        return z.can_undo() ? z.undo() : ZQErrC_ok;
    case Redo:
        return z.can_redo() ? z.redo() : ZQErrC_ok;
    case PlanHere:
        return z.recalculate_now();
    case PlanInBackground: {
        // The hand-over, the run on the database thread, the plans taken back in slices.
        z.mark_for_recalculation(Recalc::Immediate);
        ZQ_CHECK(z.refresh(0));
        for (int wait = 0; wait < 3000 && !f.manager().has_result(); ++wait)
            QThread::msleep(10);
        if (!f.manager().has_result())
            return ZQErrC_Error;
        do
            ZQ_CHECK(z.refresh(0));
        while (f.manager().is_adopting() || f.manager().has_result());
        return ZQErrC_ok;
    }
    case UpdateEntries:
        return z.refresh_entries(n % 2 == 0);
    case Settings:
        z.get_settings().set_work_hours(6 + n % 4);
        z.get_settings().set_lookahead(n % 2 == 0 ? "6 Weeks" : "");
        return z.write_session(name);
    case SpecValue:
        ZQ_CHECK(z.define_spec("Spec_" + std::to_string(n), "$<Size> = init(\"1\");\n", true));
        ZQ_CHECK(z.resolve_specs(false));
        ZQ_CHECK(first->set_variable("Code", "C-" + std::to_string(n)));
        return z.write_session(name);
    case ApplySpec: {
        // A spec applied to an entry: its id and its values are in the
        // entry's record.
        const std::string spec = "Applied_" + std::to_string(n);
        ZQ_CHECK(z.define_spec(spec, "inherits Default;\n$<Code> = init(\"K-" + std::to_string(n) + "\");\n", true));
        ZQ_CHECK(z.resolve_specs(false));
        const ZQObjectSpec* made = z.find_spec_by_name(spec);
        if (!made)
            return ZQErrC_Error;
        ZQ_CHECK(z.apply_spec(first, made->id(), false));
        return z.write_session(name);
    }
    default:
        return ZQErrC_Error;
    }
}

int unrelated_code = error_register_code("ZQErrC_TestFinding", "A finding of another checker.");

} // namespace

class TestRecalculateMgr : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_recalculatemgr")); }
    void init() { m_clock.emplace(recalc_test_start()); }
    // The real clock again, and no report left for the next test.
    void cleanup()
    {
        m_clock.reset();
        ZQError::instance()->clear();
    }

    void copy_runs_no_stored_scripts_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("log");
        QTest::newRow("the real zuvor") << false << "ran;";
        QTest::newRow("a recalculation copy") << true << "";
    }
    void copy_runs_no_stored_scripts()
    {
        QFETCH(bool, copy);
        QFETCH(QString, log);
        Zuvor zuvor;
        zuvor.get_recalculate_mgr().set_recalc_copy(copy);
        ZuvorEntry* e = logging_entry(zuvor);
        QCOMPARE(zuvor.is_recalc_copy(), copy);
        QCOMPARE(zuvor.run_trigger_scripts("recalculate"), 0);
        QCOMPARE(QString::fromStdString(e->variable_text("Log", ZQFlags<ZQVarText>())), log);
    }

    void the_trigger_runs_with_each_recalculation_here()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* e = logging_entry(f.zuvor);
        QCOMPARE(ZQScriptTrust::trust(f.zuvor), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QCOMPARE(QString::fromStdString(e->variable_text("Log", ZQFlags<ZQVarText>())), QString("ran;"));
    }

    void initialise_attaches_the_checkers()
    {
        RecalcTestZuvor f(120, 900);
        RecalculateMgr& m = f.manager();
        // Detached checkers never fire, whatever is marked.
        m.mark(RecalcWant::Availability | RecalcWant::Calendar | RecalcWant::Display | RecalcWant::Foreground |
               RecalcWant::Immediate);
        QVERIFY(!m.needs_availability() && !m.needs_calendar() && !m.needs_display() && !m.needs_time_slots());
        QCOMPARE(m.recalc_state(), 0);
        QCOMPARE(m.initialise(f.zuvor), 0);
        // Freshly attached, each fires at its first check.
        QVERIFY(m.needs_availability() && m.needs_calendar() && m.needs_display() && m.needs_time_slots());
        QCOMPARE(m.recalc_state(), 1);
        const QString dump = QString::fromStdString(dumped(m));
        QVERIFY2(dump.contains(QRegularExpression("needsAvail.*timeout\\D*600.*needsTimeslots.*actionType\\D*1"
                                                  ".*timeout\\D*120.*needsCalendar.*timeout\\D*900",
                                                  QRegularExpression::DotMatchesEverythingOption)),
                 qPrintable(dump));
        // The views' test fires once per forcing.
        QVERIFY(f.zuvor.recalc_done());
        QVERIFY(!f.zuvor.recalc_done());
        m.mark(RecalcWant::Display);
        QVERIFY(f.zuvor.recalc_done());
    }

    void marks_add_up_and_never_clear()
    {
        RecalcTestZuvor f;
        RecalculateMgr& m = f.manager();
        QCOMPARE(m.initialise(f.zuvor), 0);
        QVERIFY(f.zuvor.recalc_done());
        QCOMPARE(m.recalc_state(), 1);
        QVERIFY(!f.zuvor.recalc_done());
        f.zuvor.mark_for_recalculation(Recalc::Immediate);
        f.zuvor.mark_for_recalculation(Recalc::Foreground);
        QVERIFY(m.is_immediate() && m.is_foreground());
        m.mark(RecalcWant::Display);
        m.mark(ZQFlags<RecalcWant>());
        QVERIFY(m.is_immediate() && m.is_foreground());
        QVERIFY(m.needs_display());
        m.reset();
        QVERIFY(!m.is_immediate() && !m.is_foreground() && !m.needs_display());
        QCOMPARE(m.recalc_count(), 0);
    }

    void first_update_after_loading_recalculates()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        QVERIFY(!f.manager().is_initialising());
        QCOMPARE(f.manager().recalc_count(), 0);
        f.task("Write", 4);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(f.zuvor.recalc_done());
        // Nothing changed since: the next update does not plan again.
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(!f.zuvor.recalc_done());

        // While the zuvor initialises nothing starts, not even at once; the
        // end of the initialisation lets the request through.
        f.manager().set_initialising(true);
        f.zuvor.mark_for_recalculation(Recalc::Availability | Recalc::Plans | Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        f.manager().set_initialising(false);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 2);
    }

    // From the state after the first recalculation: is another one due?
    // Every change is planned by the next update; without one, only both
    // time-outs together plan again.
    void when_a_recalculation_is_due_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("initialising");
        QTest::addColumn<int>("runs");
        QTest::newRow("nothing") << "" << false << false << 0 << false << 0;
        // What a setter asks for through the entry's plan reset.
        QTest::newRow("a plan request") << "" << true << false << 0 << false << 1;
        QTest::newRow("new entry") << "entry" << false << false << 0 << false << 1;
        // A link asks for nothing itself: the moved structure is its request.
        QTest::newRow("a link") << "link" << false << false << 0 << false << 1;
        QTest::newRow("immediate") << "" << false << true << 0 << false << 1;
        QTest::newRow("activity time-out and a request") << "" << true << false << 301 << false << 1;
        QTest::newRow("activity time-out alone") << "" << false << false << 301 << false << 0;
        QTest::newRow("idle time-out alone") << "" << false << false << 1801 << false << 1;
        QTest::newRow("initialising, immediate") << "entry" << true << true << 1801 << true << 0;
    }
    void when_a_recalculation_is_due()
    {
        QFETCH(QString, change);
        QFETCH(bool, request);
        QFETCH(bool, immediate);
        QFETCH(int, seconds);
        QFETCH(bool, initialising);
        QFETCH(int, runs);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* write = f.task("Write", 4);
        ZuvorEntry* read = f.task("Read", 2);
        QVERIFY(write && read);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);

        m_clock->advance_seconds(seconds);
        if (change == "entry")
            f.zuvor.create_entry(nullptr, "", -1);
        else if (change == "link")
            read->get_depend().add_dependency(write->id());
        f.zuvor.mark_for_recalculation(zq_flag_if(request, Recalc::Plans) | zq_flag_if(immediate, Recalc::Immediate));
        if (initialising)
            f.manager().set_initialising(true);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1 + runs);
        QVERIFY(!f.manager().is_immediate() || initialising);
    }
    // An empty look-ahead text plans the default year, so a new file gets plans.
    void the_lookahead_window_decides_data()
    {
        QTest::addColumn<QString>("lookahead");
        QTest::addColumn<int>("runs");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("three months") << "3 months" << 1;
        QTest::newRow("unreadable") << "soon" << 0;
    }
    void the_lookahead_window_decides()
    {
        QFETCH(QString, lookahead);
        QFETCH(int, runs);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.zuvor.get_settings().set_lookahead(lookahead.toStdString());
        f.task("Write", 4);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), runs);
    }

    // The database thread: the text is written and the thread woken, the
    // worker parks its copy, the next update adopts it.
    void a_background_run_is_adopted()
    {
        RecalcTestZuvor f(1, 1800);
        QVERIFY(f.load());
        f.task("Write", 4);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 0);
        QVERIFY(f.zuvor.recalc_done());
        // A run that outlasts the activity time-out is still good.
        m_clock->advance_seconds(60);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QVERIFY(f.zuvor.take_update());
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(f.zuvor.recalc_done());
        QVERIFY(!f.manager().has_result());
    }

    // The text for the worker, written by several threads, is byte for byte
    // what one writer writes, and writing it changes nothing: no stamp, and
    // the same text again into the kept storage. Too few objects for a
    // second writer (a new file) write it alone.
    void the_text_for_the_worker_is_the_text_of_one_writer_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("a new file") << "new";
        // About 1,200 recalculated entries with children and a recently deleted one.
        QTest::newRow("recalculated tasks") << "tasks";
        // Projects of open tasks of 1 to 16 hours, a fifth with a due date,
        // a third waiting for a task of another project, planned.
        QTest::newRow("planned projects") << "projects";
    }
    void the_text_for_the_worker_is_the_text_of_one_writer()
    {
        QFETCH(QString, fixture);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        if (fixture == "tasks") {
            add_tasks(f, 1200);
            ZuvorEntry* parent = f.task("Parent", 2);
            QVERIFY(parent);
            for (int i = 0; i < 5; ++i)
                QVERIFY(f.task("Child " + std::to_string(i), 1 + i, parent));
            QCOMPARE(f.zuvor.refresh(0), 0);
            QCOMPARE(f.manager().recalc_count(), 1);
            ZuvorEntry* gone = f.zuvor.get_root_entry(7);
            QVERIFY(gone);
            QCOMPARE(f.zuvor.delete_object(gone->id(), "Delete"), 0);
        } else if (fixture == "projects") {
            const std::vector<ZuvorEntry*> tasks = add_projects(f, 1100, 50, 16, 5, 200);
            QCOMPARE(tasks.size(), static_cast<std::size_t>(1078));
            QCOMPARE(f.zuvor.refresh(0), 0);
            QCOMPARE(f.manager().recalc_count(), 1);
            int planned = 0;
            for (const ZuvorEntry* e : tasks)
                planned += e->get_plan().get_predicted().count() > 0 ? 1 : 0;
            // One resource for all: a task waiting for one left without time gets none either.
            QVERIFY2(planned > 30, qPrintable(QString::number(planned)));
        }

        std::ostringstream one;
        QCOMPARE(f.zuvor.write_file(one, 0, false, std::string()), 0);
        const std::int64_t counter = zq_change_counter(false);
        QVERIFY(ZQDatabase::complete_writers() >= 1 && ZQDatabase::complete_writers() <= 4);
        // Uneven runs (three writers) and the machine's own count included.
        for (int writers : {1, 2, 3, 4, 0}) {
            std::string text;
            QCOMPARE(f.zuvor.write_complete(text, writers), 0);
            QCOMPARE(text.size(), one.str().size());
            QVERIFY2(text == one.str(), qPrintable(QString("%1 writers").arg(writers)));
            QCOMPARE(f.zuvor.write_complete(text, writers), 0);
            QVERIFY2(text == one.str(), qPrintable(QString("%1 writers, again").arg(writers)));
        }
        QCOMPARE(zq_change_counter(false), counter);
        std::ostringstream after;
        QCOMPARE(f.zuvor.write_file(after, 0, false, std::string()), 0);
        QVERIFY(after.str() == one.str());
    }

    // The hand-over's text in blocks, most of them kept from the last one:
    // after every change of a seeded run, joined, it is byte for byte the
    // complete text one writer gives.
    void the_worker_text_follows_every_change_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
    }
    void the_worker_text_follows_every_change()
    {
        QFETCH(unsigned, seed);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        QCOMPARE(add_projects(f, 640, 40, 12, 4, 60).size(), static_cast<std::size_t>(624));
        QCOMPARE(f.zuvor.write_session("Tasks"), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.zuvor.start_background(0), 0);
        std::mt19937 random(seed);
        ZQDBCompleteText blocks;
        std::string text;
        std::vector<int> done(ChangeCount, 0);
        // The kinds come in rounds, each round in a seeded order.
        std::vector<int> round(ChangeCount);
        std::iota(round.begin(), round.end(), 0);
        for (int n = 0; n < 5 * ChangeCount; ++n) {
            const std::vector<int> ids = live_ids(f.zuvor);
            QVERIFY(ids.size() > 10);
            if (n % ChangeCount == 0)
                std::shuffle(round.begin(), round.end(), random);
            const int change = round[static_cast<std::size_t>(n % ChangeCount)];
            const int a = ids[random() % ids.size()];
            const int b = ids[random() % ids.size()];
            const QString label = QString("step %1 change %2").arg(n).arg(change);
            QVERIFY2(!error_is_failure(make_change(f, change, a, b, n)), qPrintable(label));
            ++done[static_cast<std::size_t>(change)];
            // Now and then an update between, as the database manager runs
            // them, the periodic one with the derived values of every object.
            if (random() % 2 == 0)
                QCOMPARE(f.zuvor.refresh(random() % 4 == 0 ? 2 : 0), 0);
            const int writers = 1 + static_cast<int>(random() % 3);
            QCOMPARE(f.zuvor.write_complete_blocks(blocks, writers), 0);
            QCOMPARE(blocks.join(text), 0);
            std::ostringstream one;
            QCOMPARE(f.zuvor.write_file(one, 0, false, std::string()), 0);
            const std::string difference = first_difference(text, one.str());
            QVERIFY2(difference.empty(), qPrintable(label + "\n" + QString::fromStdString(difference)));
        }
        // Every kind of change came, planning in the background too.
        for (int change = 0; change < ChangeCount; ++change)
            QVERIFY2(done[static_cast<std::size_t>(change)] > 0, qPrintable(QString("change %1").arg(change)));
    }

    // Only the blocks of what changed are written again: the edited entry,
    // and its project, whose stored duration the entry passes roll up
    // without a stamp; every other entry's block is the one of the last text.
    void only_what_changed_is_written_again()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* project = f.task("Project", 0);
        QVERIFY(project);
        std::vector<ZuvorEntry*> tasks;
        for (int i = 0; i < 300; ++i)
            tasks.push_back(f.task("Task " + std::to_string(i), 1 + i % 5, i % 2 == 0 ? project : nullptr));
        QVERIFY(tasks.back());
        QCOMPARE(f.zuvor.write_session("Tasks"), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        // The entries' blocks by the id each names.
        const auto entry_blocks = [](const ZQDBCompleteText& text) {
            std::map<int, const std::string*> blocks;
            const std::string idLine = "\n!d+I!";
            for (const std::shared_ptr<const std::string>& block : text.blocks) {
                const std::size_t at = block->find(idLine);
                if (block->compare(0, 15, "@O:\n{ZuvorEntry") == 0 && at != std::string::npos)
                    blocks[std::atoi(block->c_str() + at + idLine.size())] = block.get();
            }
            return blocks;
        };
        ZQDBCompleteText first;
        QCOMPARE(f.zuvor.write_complete_blocks(first), 0);
        const std::map<int, const std::string*> before = entry_blocks(first);
        QCOMPARE(before.size(), tasks.size() + 1);
        ZuvorEntry* edited = tasks[10];
        QCOMPARE(f.zuvor.begin_edit(edited->id(), false, -1), 0);
        edited->duration_pair().orig.set_duration(ZQDuration(7 * 3600));
        QCOMPARE(f.zuvor.finish_edit(edited->id(), "Edit"), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        ZQDBCompleteText second;
        QCOMPARE(f.zuvor.write_complete_blocks(second), 0);
        const std::map<int, const std::string*> after = entry_blocks(second);
        QCOMPARE(after.size(), before.size());
        std::set<int> written;
        for (const auto& block : after)
            if (before.at(block.first) != block.second)
                written.insert(block.first);
        QCOMPARE(written, (std::set<int>{project->id(), edited->id()}));
        std::string joined;
        QCOMPARE(second.join(joined), 0);
        std::ostringstream one;
        QCOMPARE(f.zuvor.write_file(one, 0, false, std::string()), 0);
        QVERIFY(joined == one.str());
    }

    // The adopted copy goes to the worker to be deleted (the update that
    // adopts it does not wait for that) and does not linger; without a
    // running thread it goes at once.
    void the_worker_deletes_the_adopted_copy()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Write", 4);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.manager().is_recalculating(), 30000);
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(worker_goes_idle(f));

        // A result taken after the thread stopped is deleted where it is adopted.
        f.zuvor.mark_for_recalculation(Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QCOMPARE(f.zuvor.stop_background(), 0);
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QCOMPARE(f.manager().recalc_count(), 2);
        QVERIFY(!f.manager().has_spent_copy());
    }

    // Entries added while the copy was computed: its plans no longer fit.
    void a_result_of_another_structure_is_discarded()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        f.task("Write", 4);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        f.task("Read", 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.manager().is_recalculating(), 30000);
        QVERIFY(f.manager().adopt_result(f.zuvor) == 0);
        QCOMPARE(f.manager().recalc_count(), 0);
        // The next update plans again at once, without waiting for the idle time-out.
        QVERIFY(f.manager().needs_time_slots());
        QVERIFY(f.manager().needs_calendar());
        // The discarded copy wakes the worker to delete it; an update during
        // that turn is put off to the window's next update, which no window
        // here runs.
        QVERIFY(worker_goes_idle(f));
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.manager().has_pending_text() || f.manager().is_recalculating() || f.manager().has_result());
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
    }

    // While the worker runs a change starts no second run; the calendar gate
    // stays open for it, and an immediate request replaces the waiting text.
    void one_background_run_at_a_time()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        add_tasks(f, 1500);
        // The run stays in progress until the changes below are made.
        HeldWorker& held = HeldWorker::instance();
        held.hold();
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(held.entered(), 30000);
        QVERIFY(f.manager().is_recalculating());
        QVERIFY(!f.manager().has_pending_text());

        f.task("Late", 2);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.manager().has_pending_text());
        QVERIFY(f.manager().needs_time_slots());
        QVERIFY(f.manager().needs_calendar());

        f.zuvor.mark_for_recalculation(Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.manager().has_pending_text());
        f.zuvor.mark_for_recalculation(Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.manager().has_pending_text());
        held.release();

        // Only the latest text is computed and handed back.
        QTRY_VERIFY_WITH_TIMEOUT(!f.manager().is_recalculating() && !f.manager().has_pending_text(), 60000);
        QVERIFY(f.manager().has_result());
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
    }

    void a_stop_request_ends_the_worker()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        add_tasks(f, 1500);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().is_recalculating(), 30000);
        QCOMPARE(f.zuvor.stop_background(), 0);
        QVERIFY(!f.zuvor.isRunning());
        QVERIFY(!f.manager().is_recalculating());
        QVERIFY(!f.manager().has_result());
    }

    // A copy for the worker stops reading its text once the thread is asked
    // to stop: the quit does not wait for thousands of entries to be read.
    void a_stop_request_cuts_the_copy_read_short_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("read whole") << false;
        QTest::newRow("stopped") << true;
    }
    void a_stop_request_cuts_the_copy_read_short()
    {
        QFETCH(bool, stop);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        add_tasks(f, 1200);
        std::ostringstream text;
        QCOMPARE(f.zuvor.write_file(text, 0, false, std::string()), 0);
        if (stop)
            f.zuvor.request_stop();
        Zuvor copy;
        copy.get_recalculate_mgr().set_worker_copy(&f.zuvor);
        std::istringstream in(text.str());
        QCOMPARE(copy.read_file(in, ZQFlags<ZQReadFrom>()), stop ? ZQErrC_okCancel : ZQErrC_ok);
        QCOMPARE(copy.root_entry_count() == f.zuvor.root_entry_count(), !stop);
        QVERIFY(copy.root_entry_count() < f.zuvor.root_entry_count() || !stop);
    }

    // Entries edited after the text was written keep their own plans.
    void adopting_keeps_the_plans_of_entries_changed_since()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* kept = f.task("Kept", 4);
        ZuvorEntry* edited = f.task("Edited", 3);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(f.manager().start_counter() >= 0);
        edited->set_summary("Edited meanwhile");
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QCOMPARE(kept->get_plan().get_predicted().count(), 0);
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(kept->get_plan().get_predicted().count() > 0);
        QCOMPARE(edited->get_plan().get_predicted().count(), 0);
        // The next run plans the edited entry too.
        f.zuvor.mark_for_recalculation(Recalc::Foreground | Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(edited->get_plan().get_predicted().count() > 0);
    }

    // A result larger than an update takes is taken over several updates,
    // each top-level entry with its whole subtree at once; what happens in
    // between decides whether the rest is still taken.
    void a_large_result_is_taken_in_slices_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << "nothing";
        // An entry not taken yet, edited, keeps its own (empty) plan.
        QTest::newRow("an edit") << "edit";
        // The tree changed: the rest does not fit, and the next update plans again.
        QTest::newRow("an entry added") << "add";
        // Plans made here are newer than the rest of the result.
        QTest::newRow("planned here") << "here";
    }
    void a_large_result_is_taken_in_slices()
    {
        QFETCH(QString, between);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        for (int p = 0; p < 12; ++p) {
            ZuvorEntry* project = f.task("Project " + std::to_string(p), 0);
            QVERIFY(project);
            for (int t = 0; t < 10; ++t)
                QVERIFY(f.task("Task " + std::to_string(p) + "." + std::to_string(t), 1 + t % 3, project));
        }
        // Three projects of eleven entries to a slice.
        f.manager().set_adopt_slice(30);
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.manager().is_recalculating(), 30000);
        (void)f.zuvor.recalc_done();
        const auto planned_roots = [&f] {
            int planned = 0;
            for (int r = 0; r < f.zuvor.root_entry_count(); ++r) {
                const ZuvorEntry* project = f.zuvor.get_root_entry(r);
                if (project->child_count() == 0)
                    continue;
                int with = 0;
                for (int c = 0; c < project->child_count(); ++c)
                    if (project->get_child(c)->get_plan().get_predicted().count() > 0)
                        ++with;
                if (with == project->child_count())
                    ++planned;
                else if (with > 0)
                    return -1; // part of a subtree taken
            }
            return planned;
        };
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QVERIFY(f.manager().is_adopting());
        QCOMPARE(f.manager().recalc_count(), 0);
        QVERIFY(f.zuvor.take_update());
        QCOMPARE(planned_roots(), 3);
        QVERIFY(!f.zuvor.recalc_done());

        ZuvorEntry* edited = f.zuvor.get_root_entry(10)->get_child(4);
        if (between == "edit")
            edited->set_summary("Edited while taking");
        else if (between == "add")
            QVERIFY(f.task("Late", 2));
        else if (between == "here")
            f.zuvor.mark_for_recalculation(Recalc::Foreground | Recalc::Immediate);
        QCOMPARE(f.zuvor.refresh(0), 0);
        if (between == "add") {
            QVERIFY(!f.manager().is_adopting());
            QCOMPARE(f.manager().recalc_count(), 0);
            QCOMPARE(planned_roots(), 3);
            QVERIFY(f.manager().needs_time_slots() || f.manager().has_pending_text() || f.manager().is_recalculating());
            return;
        }
        if (between == "here") {
            QVERIFY(!f.manager().is_adopting());
            QCOMPARE(f.manager().recalc_count(), 1);
            QCOMPARE(planned_roots(), 12);
            return;
        }
        QVERIFY(f.manager().is_adopting());
        for (int update = 0; update < 5 && f.manager().is_adopting(); ++update)
            QCOMPARE(f.zuvor.refresh(0), 0);
        QVERIFY(!f.manager().is_adopting());
        QCOMPARE(f.manager().recalc_count(), 1);
        QVERIFY(f.zuvor.recalc_done());
        if (between == "edit") {
            QCOMPARE(edited->get_plan().get_predicted().count(), 0);
            QCOMPARE(planned_roots(), -1);
            edited->set_summary("Task 10.4");
        }
        int predicted = 0;
        for (int r = 0; r < f.zuvor.root_entry_count(); ++r)
            for (int c = 0; c < f.zuvor.get_root_entry(r)->child_count(); ++c)
                if (f.zuvor.get_root_entry(r)->get_child(c)->get_plan().get_predicted().count() > 0)
                    ++predicted;
        QCOMPARE(predicted, between == "edit" ? 119 : 120);
    }

    // Updates in steps that have spent their share write ahead, hand the
    // text over and refresh the free time later, each after at most a few
    // updates; the plans then are those of updates in no step.
    void spent_steps_hand_over_later_with_the_same_plans()
    {
        RecalcTestZuvor plain;
        QVERIFY(plain.load());
        add_tasks(plain, 30);
        QCOMPARE(plain.zuvor.start_background(0), 0);
        const Stepped unbudgeted = update_until_settled(plain, false);
        QVERIFY(unbudgeted.settled);
        QCOMPARE(unbudgeted.gaveWay, 0);
        QCOMPARE(unbudgeted.handOver, 0);
        QVERIFY(!unbudgeted.freeTimeLeft);

        RecalcTestZuvor budgeted;
        QVERIFY(budgeted.load());
        add_tasks(budgeted, 30);
        QCOMPARE(budgeted.zuvor.start_background(0), 0);
        Stepped spent;
        {
            StepBudgetClock clock(2.0 * ZQStepBudget::ShareMs);
            spent = update_until_settled(budgeted, true);
        }
        QVERIFY(spent.settled);
        // Writing ahead and handing over waited their most.
        QCOMPARE(spent.handOver, ZQStepBudget::MaxWaits);
        QVERIFY(spent.freeTimeLeft);
        QVERIFY(spent.gaveWay >= spent.handOver + 1);
        int compared = 0;
        const std::string difference = plan_difference(budgeted.zuvor, plain.zuvor, {}, &compared);
        QVERIFY2(difference.empty(), difference.c_str());
        QCOMPARE(compared, 30);
    }

    // Updates in steps whose parts of the hand-over end by the budget's
    // clock, after seeded edits, give the plans of updates in no step (which
    // write the text and take the result each in one update). At a
    // millisecond a reading the blocks are written ahead over several
    // updates (more of them than a step writes in its time) and the text is
    // handed over in the update after the last of them; at a twentieth the
    // writing fits one update, and the result is taken in slices that end
    // by their time.
    void steps_by_the_clock_hand_over_the_same_plans_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("msPerReading");
        QTest::newRow("written ahead in parts, seed 4") << 4u << 1.0;
        QTest::newRow("written ahead in parts, seed 9") << 9u << 1.0;
        QTest::newRow("taken in timed slices, seed 4") << 4u << 0.05;
    }
    void steps_by_the_clock_hand_over_the_same_plans()
    {
        QFETCH(unsigned, seed);
        QFETCH(double, msPerReading);
        const auto made = [seed](RecalcTestZuvor& f) {
            if (!f.load())
                return false;
            add_tasks(f, 1500);
            std::mt19937 random(seed);
            for (int n = 0; n < 40; ++n) {
                ZuvorEntry* e = f.zuvor.get_root_entry(static_cast<int>(random() % 1500));
                if (!e || error_is_failure(f.zuvor.begin_edit(e->id(), false, -1)))
                    return false;
                e->set_summary("Edited " + std::to_string(n));
                e->duration_pair().orig.set_duration(ZQDuration(1800 * (1 + random() % 9)));
                if (random() % 3 == 0)
                    e->get_due().set_due(date_now() + ZQDuration(2 + random() % 20, 0, 0));
                if (error_is_failure(f.zuvor.finish_edit(e->id(), "Edit " + std::to_string(n))))
                    return false;
            }
            return !error_is_failure(f.zuvor.start_background(0));
        };
        RecalcTestZuvor plain;
        QVERIFY(made(plain));
        const Stepped atOnce = update_until_settled(plain, false);
        QVERIFY(atOnce.settled);
        QCOMPARE(atOnce.handOver, 0);
        QCOMPARE(atOnce.adoptingAfter, 0);

        RecalcTestZuvor stepped;
        QVERIFY(made(stepped));
        Stepped inSteps;
        {
            StepBudgetClock clock(msPerReading);
            inSteps = update_until_settled(stepped, true);
        }
        QVERIFY(inSteps.settled);
        if (msPerReading >= 1.0) {
            // At least two updates wrote ahead; the hand-over came after them.
            QVERIFY2(inSteps.handOver >= 2, qPrintable(QString::number(inSteps.handOver)));
        } else {
            QVERIFY2(inSteps.adoptingAfter >= 2, qPrintable(QString::number(inSteps.adoptingAfter)));
        }
        int compared = 0;
        const std::string difference = plan_difference(stepped.zuvor, plain.zuvor, {}, &compared);
        QVERIFY2(difference.empty(), difference.c_str());
        QCOMPARE(compared, 1500);
    }

    // Adopting replaces the circular-dependency findings, and only those.
    void adopting_replaces_the_dependency_findings()
    {
        RecalcTestZuvor f;
        QVERIFY(f.load());
        ZuvorEntry* a = f.task("A", 2);
        ZuvorEntry* b = f.task("B", 2);
        a->get_depend().add_dependency(b->id());
        b->get_depend().add_dependency(a->id());
        ZuvorEntry* c = f.task("C", 2);
        f.zuvor.checker().add_item(*c, unrelated_code, "Other", "Another checker's finding.");
        f.zuvor.checker().add_item(*c, ZQErrC_CircularDependancy, "Circular Dependancy", "An old finding.");
        QCOMPARE(f.zuvor.start_background(0), 0);
        QCOMPARE(f.zuvor.refresh(0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager().has_result(), 30000);
        QCOMPARE(f.manager().adopt_result(f.zuvor), 0);
        QCOMPARE(f.manager().recalc_count(), 1);
        std::vector<int> circular;
        int others = 0;
        for (int i = 0; i < f.zuvor.checker().item_count(); ++i) {
            const ZQDBCheckItem* item = f.zuvor.checker().item_at(i);
            if (item->error_code() == ZQErrC_CircularDependancy)
                circular.push_back(item->id());
            else if (item->error_code() == unrelated_code && item->id() == c->id())
                ++others;
        }
        QCOMPARE(others, 1);
        QVERIFY(!circular.empty());
        for (int id : circular)
            QVERIFY(id == a->id() || id == b->id());
    }
    // Seeded edits of appointments, locked sessions and the calendar, each
    // followed by an update in a step, spent or not: the free time each
    // update leaves is that of the data as it left them, computed anew. The
    // first update gives the top-level entries, which name none, the only
    // resource and the first time type, and its entry passes settle what
    // the appointments hold.
    void each_update_leaves_its_free_time_current_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("spent");
        QTest::newRow("seed 1, spent steps") << 1u << true;
        QTest::newRow("seed 2, spent steps") << 2u << true;
        QTest::newRow("seed 3, steps with time left") << 3u << false;
    }
    void each_update_leaves_its_free_time_current()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, spent);
        RecalcTestZuvor f;
        QVERIFY(f.load());
        QCOMPARE(f.zuvor.resource_count(), 1);
        const int resource = f.zuvor.get_resource(0)->id();
        std::mt19937 random(seed);
        // A slot of one to three hours on one of the next ten days.
        const auto some_slot = [&random] {
            const ZQDate start = recalc_test_start() + ZQDuration(int(random() % 10), int(random() % 10), 0);
            return ZQDateSlot(start, start + ZQDuration(3600 * int(1 + random() % 3)), false);
        };
        std::vector<ZuvorEntry*> tasks;
        std::vector<ZuvorEntry*> appointments;
        const auto add_appointment = [&] {
            ZuvorEntry* e = f.task("Appointment " + std::to_string(appointments.size()), 1);
            if (e && e->set_entry_type(ZQKindEvent) == 0) {
                e->get_time().set_time_slot(some_slot());
                appointments.push_back(e);
            }
        };
        for (int i = 0; i < 4; ++i) {
            tasks.push_back(f.task("Task " + std::to_string(i), 2));
            QVERIFY(tasks.back());
            tasks.back()->get_plan().edit_planned().insert(some_slot(), resource);
            add_appointment();
        }
        QCOMPARE(int(appointments.size()), 4);
        // No result comes back meanwhile: each update's free time is its own.
        HeldWorker& held = HeldWorker::instance();
        held.hold();
        struct Release {
            HeldWorker& held;
            ~Release() { held.release(); }
        } release{held};
        QCOMPARE(f.zuvor.start_background(0), 0);
        for (int round = 0; round < 12; ++round) {
            if (round > 0) {
                switch (random() % 4) {
                case 0:
                    appointments[random() % appointments.size()]->get_time().set_time_slot(some_slot());
                    break;
                case 1:
                    tasks[random() % tasks.size()]->get_plan().edit_planned().insert(some_slot(), resource);
                    break;
                case 2:
                    add_appointment();
                    break;
                default:
                    f.zuvor.edit_calendar().set_standard_day(int(1 + random() % 5), -1);
                    break;
                }
                f.zuvor.mark_for_recalculation(Recalc::Availability | Recalc::Plans);
            }
            {
                std::optional<StepBudgetClock> clock;
                std::optional<ZQStepBudget> step;
                if (spent) {
                    clock.emplace(2.0 * ZQStepBudget::ShareMs);
                    step.emplace();
                }
                QCOMPARE(f.zuvor.refresh(0), 0);
            }
            const std::string kept = free_time_dump(f.zuvor);
            ZQDateSlot window;
            f.zuvor.get_settings().get_lookahead_slot(window, false);
            QCOMPARE(f.zuvor.compute_free_time(window.start(), window.end()), 0);
            QVERIFY2(kept == free_time_dump(f.zuvor), qPrintable(QString("round %1").arg(round)));
        }
        QCOMPARE(tasks[0]->get_properties().get_resource_id(), resource);
    }
};

QTEST_GUILESS_MAIN(TestRecalculateMgr)
#include "tst_recalculatemgr.moc"
