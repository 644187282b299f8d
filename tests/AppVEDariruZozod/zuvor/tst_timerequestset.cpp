#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"
#include "AppVEDariruZozod/zuvor/TimeRequestSet.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

const int H = PlanHour;

// 1 June 2026, 07:00 UTC: today ends on 1 June at 23:59:59.
constexpr std::int64_t FixedSeconds = 1780297200;

// The requests of one test, owned by a list as the allocator owns them.
struct Requests {
    ZQPtrArray<TimeRequest> list;

    TimeRequest* add(const ZQDate& startAfter, const ZQDate& due, int hours, double priority)
    {
        TimeRequest* r = new TimeRequest(list.count());
        r->set_entry('T', 100 + list.count(), false, 0);
        r->set_start_after(startAfter, -1);
        r->set_due(due, -1);
        r->set_duration(ZQDuration(hours * H));
        r->set_priority(priority);
        r->set_resource(1, "Work");
        list.add(r);
        return r;
    }
};

// Stops at the n-th stop check (the n-th check comes before pass n + 1).
PlanStopCheck stop_at(int n, int& calls)
{
    calls = 0;
    return [n, &calls]() { return ++calls >= n; };
}

const ZQDateSlot June(june(1, 0), june(30, 0), false);
const ZQDate PlanStart = june(1, 8);

} // namespace

class TestTimeRequestSet : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase() { m_clock.emplace(FixedSeconds); }
    void cleanupTestCase() { m_clock.reset(); }

    void takes_the_tasks_of_its_pair()
    {
        Resource resource;
        resource.set_id(1, date_now(), true);
        ZQDateSetGroup& group = resource.get_date_set_group();
        for (int d = 1; d <= 2; ++d)
            QCOMPARE(group.add_slot(ZQDateSlot(june(d, 6), june(d, 10), false), 1, "Work", false), 0);
        Requests q;
        TimeRequest* task = q.add(june(1, 9), june(5, 17), 2, 1);
        TimeRequest* appointment = q.add(june(1, 9), june(1, 10), 1, 1);
        appointment->set_entry('A', 200, false, 0);
        TimeRequest* otherType = q.add(june(1, 9), june(5, 17), 2, 1);
        otherType->set_resource(1, "Work ");
        TimeRequest* otherResource = q.add(june(1, 9), june(5, 17), 2, 1);
        otherResource->set_resource(2, "Work");

        TimeRequestSet set(resource, "Work", q.list, PlanStart, June);
        QCOMPARE(set.resource(), 1);
        QCOMPARE(int(set.requests().size()), 1);
        QVERIFY(set.requests()[0] == task);
        QVERIFY(task->get_set() == &set);
        QVERIFY(appointment->get_set() == nullptr);
        QVERIFY(otherType->get_set() == nullptr);
        QVERIFY(otherResource->get_set() == nullptr);
        QCOMPARE(slots_text(set.past_time()), QString("01 06:00-10:00, 02 06:00-10:00"));
        // The current time starts at the plan start.
        QCOMPARE(slots_text(set.current_time()), QString("01 08:00-10:00, 02 06:00-10:00"));
        QCOMPARE(date_text(set.past_span().end()), QString("01 08:00"));
        QCOMPARE(date_text(set.future_span().start()), QString("01 08:00"));

        // A time type the resource has no set for: no time at all.
        TimeRequestSet none(resource, "Admin", q.list, PlanStart, June);
        QCOMPARE(none.past_time().count(), 0);
        QCOMPARE(none.current_time().count(), 0);
    }

    void without_free_time()
    {
        Requests q;
        TimeRequest* optionalWindow = q.add(june(1, 9), june(5, 17), 4, 1);
        optionalWindow->set_mandatory(false);
        TimeRequest* optionalDue = q.add(ZQDate(), june(5, 17), 4, 1);
        optionalDue->set_mandatory(false);
        TimeRequest* mandatory = q.add(june(1, 9), june(5, 17), 4, 1);
        TimeRequestSet set(1, nullptr, "Work", q.list, PlanStart, June);
        QCOMPARE(set.allocate(PlanStopCheck()), 0);
        QCOMPARE(optionalWindow->duration().total_seconds(), 0);
        QCOMPARE(optionalDue->duration().total_seconds(), 4 * H);
        QCOMPARE(mandatory->duration().total_seconds(), 4 * H);
        for (TimeRequest* r : {optionalWindow, optionalDue, mandatory}) {
            QCOMPARE(r->allocated().count(), 0);
            QVERIFY(r->planned_start().is_unset());
        }
    }

    // A late request stops taking time from further requests once it is no
    // longer late. Checked right after that pass: taking B2's place as well
    // would have made it late again.
    void late_request_stops_when_in_time()
    {
        Requests q;
        ZQDateSet free = working_days(1, 3);
        TimeRequest* b1 = q.add(june(1, 9), june(2, 13), 4, 10);
        TimeRequest* b2 = q.add(june(2, 9), june(2, 17), 4, 5);
        TimeRequest* a = q.add(june(2, 9), june(2, 13), 4, 1);
        TimeRequestSet set(1, &free, "Work", q.list, PlanStart, June);
        int calls = 0;
        // Before the late requests are resolved: a is late, pushed out by b1.
        QCOMPARE(set.allocate(stop_at(4, calls)), 0);
        QCOMPARE(slots_text(b1->allocated()), QString("02 09:00-13:00"));
        QCOMPARE(slots_text(b2->allocated()), QString("02 13:00-17:00"));
        QCOMPARE(slots_text(a->allocated()), QString("03 09:00-13:00"));
        QVERIFY(a->is_late());

        Requests q2;
        b1 = q2.add(june(1, 9), june(2, 13), 4, 10);
        b2 = q2.add(june(2, 9), june(2, 17), 4, 5);
        a = q2.add(june(2, 9), june(2, 13), 4, 1);
        TimeRequestSet again(1, &free, "Work", q2.list, PlanStart, June);
        QCOMPARE(again.allocate(stop_at(5, calls)), 0);
        QCOMPARE(calls, 5);
        QCOMPARE(slots_text(a->allocated()), QString("02 09:00-13:00"));
        QVERIFY(!a->is_late());
        QCOMPARE(slots_text(b1->allocated()), QString("01 13:00-17:00"));
        QCOMPARE(slots_text(b2->allocated()), QString("02 13:00-17:00"));
    }

    // Pass 1 cannot place a in full (b, placed first, holds the end of the
    // window), so a has no planned start; only the pull forward places it.
    void pull_forward_places_what_latest_starts_could_not()
    {
        ZQDateSet free = working_days(1, 2);
        for (int stopAt : {1, 5, 0}) {
            Requests q;
            TimeRequest* a = q.add(june(1, 9), june(2, 17), 10, 10);
            TimeRequest* b = q.add(june(1, 9), june(2, 17), 10, 1);
            TimeRequestSet set(1, &free, "Work", q.list, PlanStart, June);
            int calls = 0;
            QCOMPARE(set.allocate(stopAt ? stop_at(stopAt, calls) : PlanStopCheck()), 0);
            QVERIFY(a->planned_start().is_unset());
            if (stopAt == 1) {
                // Only the latest starts: nothing is allocated, b has its start.
                QCOMPARE(a->allocated().count(), 0);
                QCOMPARE(b->allocated().count(), 0);
                QCOMPARE(date_text(b->planned_start()), QString("01 15:00"));
                continue;
            }
            QCOMPARE(slots_text(b->allocated()), QString("01 15:00-17:00, 02 09:00-17:00"));
            QCOMPARE(date_text(b->planned_start()), QString("01 15:00"));
            if (stopAt == 5) {
                QCOMPARE(a->allocated().count(), 0);
                continue;
            }
            QCOMPARE(slots_text(a->allocated()), QString("01 09:00-15:00"));
            QCOMPARE(a->remaining().total_seconds(), 4 * H);
            QVERIFY(!a->is_allocated());
        }
    }

    // A request due before the plan start was placed in the past by pass 1.
    // The other requests' pass places it forward when the future holds
    // exactly its duration, and backward from its (past) due date, where
    // nothing is left, when it holds more.
    void exact_fit_goes_forward_data()
    {
        QTest::addColumn<int>("futureHours");
        QTest::addColumn<QString>("allocated");
        QTest::newRow("exactly the duration") << 4 << "01 09:00-13:00";
        QTest::newRow("more than the duration") << 5 << "";
    }
    void exact_fit_goes_forward()
    {
        QFETCH(int, futureHours);
        QFETCH(QString, allocated);
        ZQDateSet free = working_days(0, 0);
        free.insert(ZQDateSlot(june(1, 9), june(1, 9 + futureHours), false), 1);
        const ZQDateSlot window(june(0, 0), june(30, 0), false);
        Requests q;
        TimeRequest* r = q.add(june(0, 9), june(0, 17), 4, 1);
        TimeRequestSet set(1, &free, "Work", q.list, PlanStart, window);
        int calls = 0;
        QCOMPARE(set.allocate(stop_at(1, calls)), 0);
        // Pass 1 placed it in the past part of the window.
        QCOMPARE(date_text(r->planned_start()), QString("31 13:00"));
        Requests q2;
        r = q2.add(june(0, 9), june(0, 17), 4, 1);
        TimeRequestSet again(1, &free, "Work", q2.list, PlanStart, window);
        QCOMPARE(again.allocate(stop_at(4, calls)), 0);
        QCOMPARE(slots_text(r->allocated()), allocated);
        // Whatever the other requests' pass did, pulling forward places it.
        Requests q3;
        r = q3.add(june(0, 9), june(0, 17), 4, 1);
        TimeRequestSet full(1, &free, "Work", q3.list, PlanStart, window);
        QCOMPARE(full.allocate(PlanStopCheck()), 0);
        QCOMPARE(slots_text(r->allocated()), QString("01 09:00-13:00"));
    }

    // r2 starts after today, so pass 1 places it first and it takes half of
    // r1's time there: r1 is placed only when pulled forward, after r0 and
    // r2, and ends late. The three-week swap gives r1 r0's earlier time
    // (all of it: r1 takes from the pool first), but never when r1 is the
    // last of the list; a request of no duration, less important, is last
    // in its place and changes nothing else.
    void three_week_swap_data()
    {
        QTest::addColumn<bool>("withLast");
        QTest::addColumn<QString>("r0");
        QTest::addColumn<QString>("r1");
        QTest::newRow("late request last") << false << "01 09:00-13:00" << "03 09:00-13:00";
        QTest::newRow("late request not last") << true << "" << "01 09:00-13:00, 03 09:00-13:00";
    }
    void three_week_swap()
    {
        QFETCH(bool, withLast);
        QFETCH(QString, r0);
        QFETCH(QString, r1);
        ZQDateSet free = working_days(1, 3, 9, 13);
        for (int stopAt : {6, 0}) {
            Requests q;
            TimeRequest* first = q.add(june(1, 9), june(3, 13), 4, 2);
            TimeRequest* late = q.add(june(1, 9), june(2, 13), 8, 0);
            TimeRequest* squeezer = q.add(june(2, 9), june(2, 13), 4, 1);
            if (withLast)
                q.add(june(1, 9), june(3, 13), 0, -1);
            TimeRequestSet set(1, &free, "Work", q.list, PlanStart, June);
            int calls = 0;
            QCOMPARE(set.allocate(stopAt ? stop_at(stopAt, calls) : PlanStopCheck()), 0);
            QCOMPARE(slots_text(squeezer->allocated()), QString("02 09:00-13:00"));
            if (stopAt) {
                QCOMPARE(slots_text(first->allocated()), QString("01 09:00-13:00"));
                QCOMPARE(slots_text(late->allocated()), QString("03 09:00-13:00"));
                QVERIFY(late->is_late());
                QVERIFY(late->planned_start().is_unset());
                continue;
            }
            QCOMPARE(slots_text(first->allocated()), r0);
            QCOMPARE(slots_text(late->allocated()), r1);
            QVERIFY(late->is_late());
            if (withLast) {
                // Now allocated in full, and late by the hours after its due date.
                QCOMPARE(date_text(late->planned_start()), QString("01 09:00"));
                QCOMPARE(late->pre_time().total_seconds(), 4 * H);
                // r0 kept its flag with none of its time: the window's start.
                QCOMPARE(date_text(first->planned_start()), QString("01 00:00"));
            }
        }
    }

    // After the other passes a holds the later half and b the earlier; the
    // one-week swap gives a the earlier time only when b is less important.
    void one_week_swap_data()
    {
        QTest::addColumn<double>("bPriority");
        QTest::addColumn<QString>("aTime");
        QTest::addColumn<QString>("bTime");
        QTest::addColumn<QString>("aStart");
        QTest::addColumn<QString>("bStart");
        QTest::newRow("less important") << 1.0 << "01 09:00-13:00" << "02 09:00-13:00" << "01 09:00" << "02 09:00";
        QTest::newRow("equally important") << 10.0 << "02 09:00-13:00" << "01 09:00-13:00" << "02 09:00"
                                           << "01 09:00";
    }
    void one_week_swap()
    {
        QFETCH(double, bPriority);
        QFETCH(QString, aTime);
        QFETCH(QString, bTime);
        QFETCH(QString, aStart);
        QFETCH(QString, bStart);
        ZQDateSet free = working_days(1, 2, 9, 13);
        Requests q;
        TimeRequest* a = q.add(june(1, 9), june(2, 13), 4, 10);
        TimeRequest* b = q.add(june(1, 9), june(2, 13), 4, bPriority);
        TimeRequestSet set(1, &free, "Work", q.list, PlanStart, June);
        int calls = 0;
        // Up to the swaps: a late in its window, b early in its own.
        QCOMPARE(set.allocate(stop_at(7, calls)), 0);
        QCOMPARE(slots_text(a->allocated()), QString("02 09:00-13:00"));
        QCOMPARE(slots_text(b->allocated()), QString("01 09:00-13:00"));

        Requests q2;
        a = q2.add(june(1, 9), june(2, 13), 4, 10);
        b = q2.add(june(1, 9), june(2, 13), 4, bPriority);
        TimeRequestSet full(1, &free, "Work", q2.list, PlanStart, June);
        QCOMPARE(full.allocate(PlanStopCheck()), 0);
        QCOMPARE(slots_text(a->allocated()), aTime);
        QCOMPARE(slots_text(b->allocated()), bTime);
        QCOMPARE(date_text(a->planned_start()), aStart);
        QCOMPARE(date_text(b->planned_start()), bStart);
    }

    void dump_lists_the_requests()
    {
        ZQDateSet free = working_days(1, 1);
        Requests q;
        q.add(june(1, 9), june(2, 13), 4, 10);
        TimeRequestSet set(1, &free, "Work", q.list, PlanStart, June);
        std::ostringstream out;
        set.dump(out, 0);
        const std::string text = out.str();
        QVERIFY(text.rfind("TimeRequestSet", 0) == 0);
        for (const char* field : {"resource:", "timeType:", "pastTime", "currentTime", "requests[0]"})
            QVERIFY2(text.find(field) != std::string::npos, field);
    }
};

QTEST_GUILESS_MAIN(TestTimeRequestSet)
#include "tst_timerequestset.moc"
