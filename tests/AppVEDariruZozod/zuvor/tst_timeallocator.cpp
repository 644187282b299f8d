/*
 * Plans small sets of entries under a fixed clock and checks each stage of the TimeAllocator.
 * build turns entries into requests, in order and linked by their dependencies; allocate passes
 * dates along those links and gives out time; write_back puts the slots into the entries' plans.
 * Tests with dependencies add them first and then call EntryDepend::run_pass, before build. The
 * clock is shared by the whole class and is set back before each test, since the plan start and
 * the window follow from it.
 */
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeAllocator.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Compared with total_seconds(), so 6 * H below stands for six hours in seconds.
const int H = PlanHour;

// Keeps the allocator's own order, which final_request_order relies on. An entry with several
// occurrences appears once for each of its requests.
std::vector<int> request_entries(const TimeAllocator& a)
{
    std::vector<int> out;
    for (int i = 0; i < a.requests().count(); ++i)
        out.push_back(a.requests()[i]->entry_id());
    return out;
}

// An entry's id alone is not enough to name a request, as a repeating entry has one per
// occurrence; index 0 is the first. The result is null when there is no such request, and the
// pointer belongs to the allocator, so it must not be used after that is gone.
TimeRequest* request_of(const TimeAllocator& a, const ZuvorEntry* e, int index = 0)
{
    for (int i = 0; i < a.requests().count(); ++i)
        if (a.requests()[i]->entry_id() == e->id() && a.requests()[i]->index() == index)
            return a.requests()[i];
    return nullptr;
}

} // namespace

class TestTimeAllocator : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase()
    {
        // Tuesday 2 June 2026, 10:00:45 UTC.
        m_clock.emplace(june(2, 10, 0, 45));
    }
    void cleanupTestCase() { m_clock.reset(); }
    // QtTest calls this before every test function and every data row, so the time that plan_start
    // sets does not carry over into the next one.
    void init() { m_clock->set(june(2, 10, 0, 45)); }

    // The rows fit rounding to the nearest minute and adding one more: 10:00:45 rounds to 10:01
    // and gives 10:02, 10:00:29 rounds to 10:00 and gives 10:01, and 23:59:30 rounds to midnight
    // and gives 00:01 on the next day.
    void plan_start_data()
    {
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("45 seconds past") << june(2, 10, 0, 45) << "02 10:02";
        QTest::newRow("on the minute") << june(2, 10, 0, 0) << "02 10:01";
        QTest::newRow("29 seconds past") << june(2, 10, 0, 29) << "02 10:01";
        QTest::newRow("over midnight") << june(2, 23, 59, 30) << "03 00:01";
    }
    void plan_start()
    {
        QFETCH(ZQDate, now);
        QFETCH(QString, expected);
        QCOMPARE(date_text(TimeAllocator::plan_start_for(now)), expected);
        // The same time now comes from the clock: build takes no date, so the clock must be set
        // before it for both ways to give the same plan start.
        m_clock->set(now);
        PlanZuvor p;
        TimeAllocator a;
        QCOMPARE(a.build(p.zuvor), 0);
        QCOMPARE(date_text(a.plan_start()), expected);
        // The default window reaches a year back and a year ahead.
        QCOMPARE(QString::fromStdString(a.window().start().utc_text()).left(4), QString("2025"));
        QCOMPARE(QString::fromStdString(a.window().end().utc_text()).left(4), QString("2027"));
    }

    void requests_for_open_leaves()
    {
        PlanZuvor p;
        ZuvorEntry* project = p.entry("Project");
        // Project is expected to have no request of its own, because its child Open stands for the
        // work. Done and Finished, at 100 percent, and the journal entry drop out as well.
        ZuvorEntry* open = p.task("Open", 2, ZQDate(), ZQDate(), 0, project);
        ZuvorEntry* done = p.task("Done", 2, ZQDate(), ZQDate(), 0, project);
        done->duration_pair().orig.set_percent(100.0);
        ZuvorEntry* single = p.task("Single", 2, ZQDate(), ZQDate());
        ZuvorEntry* meeting = p.appointment("Meeting", june(3, 10), june(3, 11));
        ZuvorEntry* journal = p.entry("Journal", ZQKindJournal);
        ZuvorEntry* finished = p.task("Finished", 2, ZQDate(), ZQDate());
        finished->duration_pair().orig.set_percent(100.0);
        TimeAllocator a;
        QCOMPARE(a.build(p.zuvor), 0);
        // Both lists are sorted because this test asks only which entries have requests; their
        // order is the matter of final_request_order.
        std::vector<int> got = request_entries(a);
        std::sort(got.begin(), got.end());
        std::vector<int> expected = {open->id(), single->id(), meeting->id()};
        std::sort(expected.begin(), expected.end());
        QVERIFY(got == expected);
        Q_UNUSED(journal);
        // Sets take tasks only: the meeting belongs to none.
        QCOMPARE(a.sets().count(), 1);
        QVERIFY(request_of(a, meeting)->get_set() == nullptr);
        QVERIFY(request_of(a, open)->get_set() == a.sets()[0]);
        // A task without dates spans the window.
        QCOMPARE(request_of(a, single)->start_after().utc_text(), a.window().start().utc_text());
        QCOMPARE(request_of(a, single)->due().utc_text(), a.window().end().utc_text());
        QCOMPARE(date_text(request_of(a, meeting)->start_after()), QString("03 10:00"));
    }

    void final_request_order()
    {
        PlanZuvor p;
        // Y is due on the 3rd and comes first. The other three are due on the 5th: Z leads with
        // priority 20, and X and W tie at 10, so X, made earlier, precedes W.
        ZuvorEntry* x = p.task("X", 1, june(1, 9), june(5, 17), 10);
        ZuvorEntry* y = p.task("Y", 1, june(1, 9), june(3, 17), 10);
        ZuvorEntry* z = p.task("Z", 1, june(1, 9), june(5, 17), 20);
        ZuvorEntry* w = p.task("W", 1, june(1, 9), june(5, 17), 10);
        TimeAllocator a;
        QCOMPARE(a.build(p.zuvor), 0);
        // By due date; equal dates the more important first, then in the order made.
        const std::vector<int> expected = {y->id(), z->id(), x->id(), w->id()};
        QVERIFY(request_entries(a) == expected);
    }

    // A weekly task (Wednesdays at 17:00; its first occurrence its own
    // window, 1 to 3 June) and three tasks that depend on it.
    void links_to_repeating_entries()
    {
        PlanZuvor p;
        ZuvorEntry* weekly = p.weekly_task("Weekly");
        // The weekly task falls due on 3 and 10 June at 17:00. Between is due on the 12th, so the
        // 10th is the nearest before it. Early is due on the 2nd, before either, but the first
        // occurrence has started by then. Before is due on the 1st at 08:00, when no occurrence
        // has started.
        ZuvorEntry* between = p.task("Between", 1, june(1, 9), june(12, 17));
        ZuvorEntry* early = p.task("Early", 1, june(1, 8), june(2, 17));
        ZuvorEntry* before = p.task("Before", 1, june(1, 7), june(1, 8));
        for (ZuvorEntry* e : {between, early, before})
            e->get_depend().add_dependency(weekly->id());
        // Runs after all dependencies are added and before build, which makes the links between
        // requests.
        QCOMPARE(EntryDepend::run_pass(p.zuvor), 0);
        TimeAllocator a;
        QCOMPARE(a.build(p.zuvor), 0);
        TimeRequest* first = request_of(a, weekly, 0);
        TimeRequest* second = request_of(a, weekly, 1);
        QVERIFY(first && second);
        QCOMPARE(date_text(second->due()), QString("10 17:00"));
        QVERIFY(second->is_repeating());
        // The nearest occurrence before in due order.
        QVERIFY(request_of(a, between)->depend() == std::vector<int>{second->id()});
        // None before: the first later one that starts before the due date.
        QVERIFY(request_of(a, early)->depend() == std::vector<int>{first->id()});
        // None starts before 1 June 08:00.
        QVERIFY(request_of(a, before)->depend().empty());
        // The links run both ways, and they hold request ids, not entry ids, because a dependency
        // on a repeating entry has to name one occurrence.
        QVERIFY(first->rdepend() == std::vector<int>{request_of(a, early)->id()});
        QVERIFY(second->rdepend() == std::vector<int>{request_of(a, between)->id()});
        // Later occurrences ask for the full duration.
        QCOMPARE(second->duration().total_seconds(), H);
    }

    void propagation_data()
    {
        QTest::addColumn<QString>("aStart");
        QTest::addColumn<QString>("aDue");
        QTest::addColumn<QString>("bStart");
        QTest::addColumn<QString>("bDue");
        QTest::addColumn<QString>("aDueAfter");
        QTest::addColumn<QString>("bStartAfter");
        QTest::addColumn<bool>("aDueFromB");
        QTest::addColumn<bool>("bStartFromA");
        // b depends on a; neither belongs to a set (no resource), so the
        // dates pass on unchanged by working time. Now is 2 June 10:00:45.
        QTest::newRow("due lowered, start raised")
            << "04 09" << "20 17" << "02 12" << "10 17" << "10 17:00" << "04 09:00" << true << true;
        // a is due on the 8th, before b's 10th, so its own date stands and no source is recorded
        // for it.
        QTest::newRow("due already earlier") << "04 09" << "08 17" << "02 12" << "10 17" << "08 17:00"
                                             << "04 09:00" << false << true;
        QTest::newRow("start already later") << "04 09" << "20 17" << "06 09" << "10 17" << "10 17:00"
                                             << "06 09:00" << true << false;
        // a could start on 1 June, which is past, so b receives the current time. That is the
        // exact 10:00:45 of the clock, not the plan start of 10:02.
        QTest::newRow("predecessor in the past passes now") << "01 09" << "20 17" << "01 12" << "10 17"
                                                            << "10 17:00" << "02 10:00:45" << true << true;
    }
    void propagation()
    {
        QFETCH(QString, aStart);
        QFETCH(QString, aDue);
        QFETCH(QString, bStart);
        QFETCH(QString, bDue);
        QFETCH(QString, aDueAfter);
        QFETCH(QString, bStartAfter);
        QFETCH(bool, aDueFromB);
        QFETCH(bool, bStartFromA);
        // Reads "04 09" as day 4, hour 9: two characters for the day, a space, then the hour.
        const auto at = [](const QString& t) { return june(t.left(2).toInt(), t.mid(3).toInt()); };
        PlanZuvor p;
        ZuvorEntry* a = p.task("A", 4, at(aStart), at(aDue));
        ZuvorEntry* b = p.task("B", 4, at(bStart), at(bDue));
        // Takes the person away from both tasks, which keeps them out of any set; with a set the
        // dates would shift by working time, as in propagation_by_working_time.
        a->person_pair().calc = -1;
        b->person_pair().calc = -1;
        b->get_depend().add_dependency(a->id());
        QCOMPARE(EntryDepend::run_pass(p.zuvor), 0);
        TimeAllocator allocator;
        QCOMPARE(allocator.build(p.zuvor), 0);
        QCOMPARE(allocator.allocate(p.zuvor, PlanStopCheck()), 0);
        TimeRequest* ra = request_of(allocator, a);
        TimeRequest* rb = request_of(allocator, b);
        QVERIFY(ra && rb);
        QVERIFY(rb->depend() == std::vector<int>{ra->id()});
        QVERIFY(ra->rdepend() == std::vector<int>{rb->id()});
        QCOMPARE(date_text(ra->due()), aDueAfter);
        QCOMPARE(date_text(rb->start_after()), bStartAfter);
        // The sources name the entry whose date was taken over, by entry id; -1 means that the
        // request kept its own date.
        QCOMPARE(ra->due_source(), aDueFromB ? b->id() : -1);
        QCOMPARE(rb->start_source(), bStartFromA ? a->id() : -1);
        // Without a set: the latest start is the due date, and no time.
        QVERIFY(ra->must_start() == ra->due());
        QCOMPARE(ra->allocated().count(), 0);
    }

    void propagation_by_working_time()
    {
        PlanZuvor p;
        // Friday 5 June is due for b; a must end by b's latest start.
        ZuvorEntry* a = p.task("A", 4, june(1, 9), june(20, 17));
        ZuvorEntry* b = p.task("B", 4, june(1, 9), june(5, 17));
        b->get_depend().add_dependency(a->id());
        QCOMPARE(EntryDepend::run_pass(p.zuvor), 0);
        TimeAllocator allocator;
        QCOMPARE(allocator.build(p.zuvor), 0);
        // The check says stop from its first call, yet the dates below are expected in full:
        // passing them along the links does not depend on it, only the giving out of time does.
        QCOMPARE(allocator.allocate(p.zuvor, [] { return true; }), 0);
        TimeRequest* ra = request_of(allocator, a);
        TimeRequest* rb = request_of(allocator, b);
        // Counted back through working hours: b is due on Friday at 17:00 and needs 4 hours, so it
        // must start by 13:00. That becomes a's due date, and 4 hours before it is 09:00.
        QCOMPARE(date_text(rb->must_start()), QString("05 13:00"));
        QCOMPARE(date_text(ra->due()), QString("05 13:00"));
        QCOMPARE(date_text(ra->must_start()), QString("05 09:00"));
        // a can start now, but the working time begins at the plan start
        // (10:02 on Tuesday): it is done 4 working hours after that.
        QCOMPARE(date_text(rb->start_after()), QString("02 14:02"));
        // The stop came before any allocation.
        QCOMPARE(ra->allocated().count(), 0);
        QCOMPARE(rb->allocated().count(), 0);
    }

    // The same zuvor gives the same plans, built twice or planned twice.
    void same_zuvor_same_plans()
    {
        // Both zuvors get the same entries in the same order, as ties between requests are settled
        // by the order in which they were made.
        const auto make = [](PlanZuvor& p) {
            ZuvorEntry* a = p.task("A", 6, june(2, 9), june(5, 17), 10);
            ZuvorEntry* b = p.task("B", 5, june(2, 9), june(4, 17), 10);
            ZuvorEntry* c = p.task("C", 9, june(3, 9), june(8, 17), 20);
            p.task("D", 3, ZQDate(), ZQDate(), 5);
            p.appointment("Meeting", june(3, 10), june(3, 12));
            c->get_depend().add_dependency(a->id());
            b->get_depend().add_dependency(a->id());
            QCOMPARE(EntryDepend::run_pass(p.zuvor), 0);
        };
        const auto plan = [](PlanZuvor& p) -> QString {
            TimeAllocator a;
            // write_back must come last, since the text below is read from the entries' predicted
            // slots and not from the allocator. A step that fails skips the later ones.
            if (a.build(p.zuvor) != 0 || a.allocate(p.zuvor, PlanStopCheck()) != 0 || a.write_back(p.zuvor) != 0)
                return "failed";
            QString out;
            for (int i = 0; i < p.zuvor.root_entries().count(); ++i) {
                const ZuvorEntry* e = p.zuvor.root_entries().get(i);
                out += qs(e->summary()) + ": " + slots_text(e->get_plan().get_predicted()) + "\n";
            }
            return out;
        };
        PlanZuvor first;
        make(first);
        PlanZuvor second;
        make(second);
        // Two failed runs would also compare equal; the search for "A: " further down rules that
        // out.
        const QString plans = plan(first);
        QCOMPARE(plan(second), plans);
        // The first zuvor already holds written-back slots at this point, so this shows that an
        // earlier plan does not influence the next one.
        QCOMPARE(plan(first), plans);
        // Every task got its hours, none during the meeting.
        QVERIFY(plans.contains("A: "));
        QVERIFY(!plans.contains("03 10:00-12:00"));
        // Entry 0 is A, the first one made, which asked for 6 hours.
        QVERIFY(first.zuvor.root_entries().get(0)->get_plan().get_predicted().total_duration().total_seconds() ==
                6 * H);
    }

    void without_time_types()
    {
        // With no time types there are no sets, but the task still gets its request. allocate then
        // succeeds and leaves that request without time.
        PlanZuvor p(false);
        ZuvorEntry* t = p.task("T", 2, june(3, 9), june(5, 17));
        TimeAllocator a;
        QCOMPARE(a.build(p.zuvor), 0);
        QCOMPARE(a.sets().count(), 0);
        QCOMPARE(a.requests().count(), 1);
        QCOMPARE(a.allocate(p.zuvor, PlanStopCheck()), 0);
        QCOMPARE(request_of(a, t)->allocated().count(), 0);
    }
};

// The guiless main sets up a QCoreApplication, so the test needs no display; it runs the private
// slots in the order they are declared.
QTEST_GUILESS_MAIN(TestTimeAllocator)
#include "tst_timeallocator.moc"
