/*
 * Exercises TimeRequest, which holds the hours an entry still needs and takes them out of a set of
 * free time. The tests build a request with task() or set_from_entry(), let fit() move hours from
 * a ZQDateSet into it, and check the allocated slots, the remaining time and the flags. Releasing,
 * swapping, planned starts and pre-time are tested on requests that fit() has already worked on,
 * so a change in how fit() picks hours can break those tests too. Dates are written as short texts
 * that date_of() turns into days of June, and one clock stays fixed for the whole run. The last
 * tests cover list orders and the text dump.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/TimeRequest.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <random>

using namespace ZQTarvel;

namespace {

// Seconds in one hour. Expected values are written as multiples of it because durations are
// compared through total_seconds(), so 6 * H reads as six hours.
const int H = PlanHour;

// 10 June 2026, 14:00 UTC.
constexpr std::int64_t FixedSeconds = 1781100000;

// A task request over [startAfter, due] wanting hours of work.
std::unique_ptr<TimeRequest> task(const ZQDate& startAfter, const ZQDate& due, int seconds, int id = 0)
{
    // The caller owns the request. Tests that put requests into a ZQPtrArray create them directly
    // instead, since there the array has a say in their deletion.
    std::unique_ptr<TimeRequest> r(new TimeRequest(id));
    r->set_start_after(startAfter, -1);
    r->set_due(due, -1);
    r->set_duration(ZQDuration(seconds));
    r->set_resource(1, "Work");
    return r;
}

ZQDate date_of(const QString& text)
{
    // Two kinds of missing date must stay apart: "unset" is a default-constructed ZQDate, while
    // "end" is the open date EndOfTime. fit() treats them differently as a lower bound: "end"
    // leaves that side open, while "unset" makes it take nothing.
    if (text == "unset")
        return ZQDate();
    // An open date. Passed to fit() for both bounds it means no limit on either side, which
    // several tests use to force a request onto hours outside its own window.
    if (text == "end")
        return ZQDate(ZQDate::EndOfTime);
    // "DD HH"
    return june(text.left(2).toInt(), text.mid(3).toInt());
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot named like a test plus _data fills
// the table for that test. The test body then runs once per row, and its QFETCH names and types
// must match the columns exactly. A failed QCOMPARE or QVERIFY returns from the function at once,
// so later checks for that row are skipped.
class TestTimeRequest : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase() once after the last. The
    // optional lets the clock object live just between those two calls, instead of for as long as
    // the test object exists.
    void initTestCase() { m_clock.emplace(FixedSeconds); }
    void cleanupTestCase() { m_clock.reset(); }

    // ---- filling from an entry -----------------------------------------

    void from_entry_duration_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("expected");
        // 8 hours of work, a quarter done.
        QTest::newRow("first occurrence asks for the remaining time") << 0 << 25.0 << 6 * H;
        // Progress belongs to the first occurrence alone: with index 1 the 25 percent done is
        // ignored and all 8 hours are requested.
        QTest::newRow("later occurrence asks for the full duration") << 1 << 25.0 << 8 * H;
        // At 100 percent the remaining time would be 0, and the request falls back to the full 8
        // hours rather than asking for nothing.
        QTest::newRow("nothing remaining asks for the full duration") << 0 << 100.0 << 8 * H;
    }
    void from_entry_duration()
    {
        QFETCH(int, index);
        QFETCH(double, percent);
        QFETCH(int, expected);
        EntryDb db;
        ZuvorEntry* e = db.add("Report");
        // The percentage is applied to this duration: 8 hours at 25 percent leave 6, which is what
        // the request with index 0 must ask for.
        e->duration_pair().orig.set_duration(ZQDuration(8 * H));
        e->duration_pair().orig.set_percent(percent);
        TimeRequest r(3);
        QCOMPARE(r.set_from_entry(&db, *e, index, ZQDateSlot(june(1, 9), june(5, 17), false), true), 0);
        QCOMPARE(r.duration().total_seconds(), expected);
        // Nothing has been allocated yet, so the remaining time has to equal the whole duration.
        QCOMPARE(r.remaining().total_seconds(), expected);
        QCOMPARE(r.id(), 3);
        QCOMPARE(r.index(), index);
        QCOMPARE(r.entry_id(), e->id());
        QCOMPARE(r.entry_type(), 'T');
        QCOMPARE(date_text(r.start_after()), QString("01 09:00"));
        QCOMPARE(date_text(r.due()), QString("05 17:00"));
    }

    void from_entry_fields()
    {
        EntryDb db;
        TimeType* admin = new TimeType;
        admin->set_id(7, date_now(), true);
        admin->set_name("Admin");
        // The type must be in the database before the loop, because the request is given just the
        // number 7 and finds the name "Admin" through the database.
        QCOMPARE(db.enter_object(admin), 0);
        ZuvorEntry* e = db.add("Call", nullptr, false, ZQKindEvent);
        e->person_pair().calc = 12;
        e->repeat().set_type(ZQDateRepeat::Days);

        // Covers the ways a type number becomes a name: 7 is looked up in the database, the two
        // constants have fixed names in angle brackets, and 99, which was never entered, gives an
        // empty name instead of an error.
        const std::vector<std::pair<int, std::string>> cases = {
            {7, "Admin"}, {TimeTypeBlocking, "<Blocking>"}, {TimeTypeFree, "<Free>"}, {99, ""}};
        for (const auto& c : cases) {
            e->time_type_pair().calc = c.first;
            // A fresh request per case, so a name left over from the previous number cannot hide a
            // failed lookup.
            TimeRequest r(0);
            QCOMPARE(r.set_from_entry(&db, *e, 0, ZQDateSlot(june(2, 10), june(2, 11), false), false), 0);
            QCOMPARE(r.time_type(), c.second);
            QCOMPARE(r.resource(), 12);
            QCOMPARE(r.entry_type(), 'A');
            QVERIFY(r.is_repeating());
            QVERIFY(!r.is_mandatory());
        }
    }

    void from_entry_planned_data()
    {
        QTest::addColumn<QString>("occurrenceStart");
        QTest::addColumn<QString>("occurrenceEnd");
        QTest::addColumn<int>("slotHours"); // a hand-planned slot on 10 June from 09:00
        QTest::addColumn<int>("expected");
        // Hand-planned time that meets the occurrence is deducted from the 8 hours: the slot runs
        // 09:00-11:00, so 6 hours are left.
        QTest::newRow("inside") << "08 09" << "12 17" << 2 << 6 * H;
        // The slot ends at 11:00, exactly when the occurrence starts. The two share no time, yet
        // the slot still counts, so the comparison includes both ends.
        QTest::newRow("touching the occurrence's start") << "10 11" << "12 17" << 2 << 6 * H;
        QTest::newRow("touching the occurrence's end") << "08 09" << "10 09" << 2 << 6 * H;
        // One hour of distance is enough to break the link: the slot ends at 11:00, the occurrence
        // starts at 12:00, and the full 8 hours stay.
        QTest::newRow("before the occurrence") << "10 12" << "12 17" << 2 << 8 * H;
        QTest::newRow("after the occurrence") << "08 09" << "10 08" << 2 << 8 * H;
        QTest::newRow("as long as the request") << "08 09" << "12 17" << 8 << 0;
        // Nine planned hours against eight wanted would give minus one; the request must stop at
        // zero.
        QTest::newRow("longer than the request") << "08 09" << "12 17" << 9 << 0;
        // With open dates at both ends there is no occurrence to compare with, and the planned
        // slot counts: 8 - 3 = 5 hours.
        QTest::newRow("open occurrence ends") << "end" << "end" << 3 << 5 * H;
    }
    void from_entry_planned()
    {
        QFETCH(QString, occurrenceStart);
        QFETCH(QString, occurrenceEnd);
        QFETCH(int, slotHours);
        QFETCH(int, expected);
        EntryDb db;
        ZuvorEntry* e = db.add("Report");
        e->duration_pair().orig.set_duration(ZQDuration(8 * H));
        // The hand-planned slot has to be in the plan before set_from_entry() runs, since the
        // deduction shows up in the duration as soon as that call returns.
        e->get_plan().edit_planned().insert(ZQDateSlot(june(10, 9), june(10, 9 + slotHours), false), 1);
        TimeRequest r(0);
        const ZQDateSlot occurrence(date_of(occurrenceStart), date_of(occurrenceEnd), false);
        QCOMPARE(r.set_from_entry(&db, *e, 0, occurrence, true), 0);
        QCOMPARE(r.duration().total_seconds(), expected);
        // A request left with nothing to do counts as allocated at once.
        r.update_allocated();
        QCOMPARE(r.is_allocated(), expected == 0);
    }

    // ---- fitting -------------------------------------------------------

    void fit_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("allocated");
        QTest::addColumn<bool>("late");
        // Free: 1 to 5 June, 09:00-17:00.
        QTest::newRow("backward from the due date") << "02 09" << "04 12" << 5
                                                     << "03 15:00-17:00, 04 09:00-12:00" << false;
        // The window holds 4 hours (09:00-13:00) and 6 are wanted. fit() then drops the backward
        // search and fills from the start date onward, which ends at 15:00, two hours past the due
        // date, so the request is late.
        QTest::newRow("too little before the due date goes forward from the start")
            << "03 09" << "03 13" << 6 << "03 09:00-15:00" << true;
        // Counting from 11:00 on the 3rd gives 6 hours up to 17:00; the missing 2 come from the
        // next working morning. The late start within the day is respected even though the due
        // date is not.
        QTest::newRow("window too small, the rest past the due date")
            << "03 11" << "03 13" << 8 << "03 11:00-17:00, 04 09:00-11:00" << true;
        // Without a due date there is nothing to work back from, so the earliest hours after the
        // start are taken: 2 hours on the 2nd and 2 on the 3rd.
        QTest::newRow("start only: forward") << "02 15" << "end" << 4 << "02 15:00-17:00, 03 09:00-11:00"
                                             << false;
        // Working back from 10:00 on the 3rd gives 1 hour that day, and the other 2 come from the
        // end of the 2nd.
        QTest::newRow("due only: backward") << "end" << "03 10" << 3 << "02 15:00-17:00, 03 09:00-10:00"
                                            << false;
        QTest::newRow("neither: from the first slot") << "end" << "end" << 10 << "01 09:00-17:00, 02 09:00-11:00"
                                                      << false;
        // An unset bound is not an open one. fit() still returns 0, but the request keeps its full
        // 3 hours remaining and its flag stays off.
        QTest::newRow("unset lower bound takes nothing") << "unset" << "03 10" << 3 << "" << false;
    }
    void fit()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, hours);
        QFETCH(QString, allocated);
        QFETCH(bool, late);
        ZQDateSet free = working_days(1, 5);
        // Measured before fit(), because fit() removes what it allocates from this same set.
        const ZQDuration before = free.total_duration();
        auto r = task(date_of(from), date_of(to), hours * H);
        // The search bounds equal the request's own dates here. They are separate inputs, though:
        // fit() looks for hours between its arguments, and other tests pass bounds that differ
        // from the start-after and due dates.
        QCOMPARE(r->fit(free, date_of(from), date_of(to)), 0);
        QCOMPARE(slots_text(r->allocated()), allocated);
        QCOMPARE(r->is_late(), late);
        // What the request got came out of the free time.
        QCOMPARE((free.total_duration() + r->allocated().total_duration()).total_seconds(),
                 before.total_seconds());
        QCOMPARE(r->is_allocated(), !allocated.isEmpty());
        QCOMPARE(r->remaining().total_seconds(), allocated.isEmpty() ? hours * H : 0);
    }

    void fit_when_free_time_runs_out()
    {
        ZQDateSet free = working_days(1, 1);
        auto r = task(june(1, 9), june(1, 17), 10 * H);
        // Running out of time is not an error: fit() returns 0 after taking all 8 hours of the 10
        // wanted, and callers must look at remaining() or is_allocated() to see the 2 missing
        // hours.
        QCOMPARE(r->fit(free, r->start_after(), r->due()), 0);
        QCOMPARE(r->remaining().total_seconds(), 2 * H);
        QVERIFY(!r->is_allocated());
        QCOMPARE(free.count(), 0);
    }

    void shortfall_data()
    {
        QTest::addColumn<int>("freeSeconds");
        QTest::addColumn<int>("freeMicro");
        QTest::addColumn<bool>("allocated");
        QTest::newRow("all the time") << H << 0 << true;
        // Less than one second missing still counts as fully allocated, which tolerates fractions
        // of a second in the dates. The limit is strict: a gap of exactly one second, as in the
        // next row, does not pass.
        QTest::newRow("half a second short") << H - 1 << 500000 << true;
        QTest::newRow("one second short") << H - 1 << 0 << false;
        QTest::newRow("two seconds short") << H - 2 << 0 << false;
    }
    void shortfall()
    {
        QFETCH(int, freeSeconds);
        QFETCH(int, freeMicro);
        QFETCH(bool, allocated);
        ZQDateSet free;
        free.insert(ZQDateSlot(june(1, 9), june(1, 9) + ZQDuration(0, freeSeconds, freeMicro), false), 1);
        auto r = task(june(1, 9), june(1, 17), H);
        QCOMPARE(r->fit(free, r->start_after(), r->due()), 0);
        QCOMPARE(r->is_allocated(), allocated);
    }

    void zero_duration()
    {
        ZQDateSet free = working_days(1, 1);
        auto r = task(june(1, 9), june(1, 17), 0);
        QVERIFY(!r->is_allocated());
        QCOMPARE(r->fit(free, r->start_after(), r->due()), 0);
        // Nothing was taken, so nothing was updated.
        QVERIFY(!r->is_allocated());
        QCOMPARE(free.total_duration().total_seconds(), 8 * H);
        // fit() leaves the flag alone when it takes nothing, so a request of zero length becomes
        // allocated only through this explicit call.
        r->update_allocated();
        QVERIFY(r->is_allocated());
        r->set_allocated(false);
        QVERIFY(!r->is_allocated());
    }

    // ---- releasing and the allocation flag ------------------------------

    void release_keeps_the_flag()
    {
        ZQDateSet free = working_days(1, 3);
        auto r = task(june(1, 9), june(3, 17), 12 * H);
        // The window offers 24 hours and 12 are wanted. Counting back from the due date uses all 8
        // hours of the 3rd and the last 4 of the 2nd.
        QCOMPARE(r->fit(free, r->start_after(), r->due()), 0);
        QCOMPARE(slots_text(r->allocated()), QString("02 13:00-17:00, 03 09:00-17:00"));
        QVERIFY(r->is_allocated());
        // The past ends at 2 June 15:00: the time before it is gone.
        QCOMPARE(r->release(free, ZQDateSlot(june(1, 0), june(2, 15), false)), 0);
        // The whole allocation is dropped, not just the part in the past. In the free set,
        // however, 13:00-15:00 on the 2nd does not come back, because it lies in the past slot.
        // Hours that were already free, such as those of the 1st, are not trimmed.
        QCOMPARE(r->allocated().count(), 0);
        QCOMPARE(r->remaining().total_seconds(), 12 * H);
        // The flag records that the request was once allocated in full and survives the release.
        // Code that needs to know whether time is held now has to look at allocated() or
        // remaining().
        QVERIFY(r->is_allocated());
        QCOMPARE(slots_text(free), QString("01 09:00-17:00, 02 09:00-13:00, 02 15:00-17:00, 03 09:00-17:00"));
        // A partial refit leaves the flag as it was.
        ZQDateSet little = working_days(5, 5, 9, 10);
        QCOMPARE(r->fit(little, june(5, 0), june(5, 23)), 0);
        QCOMPARE(r->remaining().total_seconds(), 11 * H);
        QVERIFY(r->is_allocated());
        // Clearing the flag also empties the allocation and restores the full 12 hours remaining.
        // The call receives no free set, so the hour taken on the 5th is not put back into one
        // here.
        r->set_allocated(false);
        QVERIFY(!r->is_allocated());
        QCOMPARE(r->allocated().count(), 0);
        QCOMPARE(r->remaining().total_seconds(), 12 * H);
    }

    // ---- swapping ------------------------------------------------------

    void swap_time()
    {
        // a (late) has the afternoon of the 3rd, b the morning of the 2nd.
        auto a = task(june(1, 9), june(2, 17), 4 * H, 1);
        auto b = task(june(1, 9), june(5, 17), 4 * H, 2);
        ZQDateSet freeA = working_days(3, 3, 13, 17);
        ZQDateSet freeB = working_days(2, 2, 9, 13);
        // The bounds passed here place the request on the 3rd although its own due date is the 2nd
        // at 17:00. That mismatch is what makes a late before the swap.
        QCOMPARE(a->fit(freeA, ZQDate(ZQDate::EndOfTime), june(3, 17)), 0);
        QCOMPARE(b->fit(freeB, ZQDate(ZQDate::EndOfTime), june(2, 13)), 0);
        const ZQDateSlot span(june(1, 0), june(30, 0), false);
        // Both allocations are pooled, 4 hours on the 2nd and 4 on the 3rd, and dealt out again.
        // The totals stay the same, so both requests must still be fully allocated afterwards.
        QCOMPARE(a->swap_time(*b, span), 0);
        // a takes the earliest pool time, b the latest.
        QCOMPARE(slots_text(a->allocated()), QString("02 09:00-13:00"));
        QCOMPARE(slots_text(b->allocated()), QString("03 13:00-17:00"));
        QVERIFY(!a->is_late());
        QVERIFY(a->is_allocated());
        QVERIFY(b->is_allocated());
    }

    void swap_time_refused_data()
    {
        QTest::addColumn<QString>("aTime");
        QTest::addColumn<QString>("bTime");
        QTest::addColumn<QString>("aStart");
        QTest::addColumn<QString>("bDue");
        // Times are "DD HH" of a four-hour block.
        QTest::newRow("other entirely after") << "02 09" << "03 09" << "01 09" << "05 17";
        // a may not start before the 4th at 09:00, but b is due on the 3rd at 17:00. No stretch of
        // time suits both, so an exchange is impossible.
        QTest::newRow("low bound not before high bound") << "03 09" << "02 09" << "04 09" << "03 17";
        // b holds 09:00-13:00 on the 2nd, and a may not start before 14:00 that day, so none of
        // b's time is of use to a.
        QTest::newRow("other outside the bounds") << "03 09" << "02 09" << "02 14" << "05 17";
    }
    void swap_time_refused()
    {
        QFETCH(QString, aTime);
        QFETCH(QString, bTime);
        QFETCH(QString, aStart);
        QFETCH(QString, bDue);
        auto a = task(date_of(aStart), june(2, 17), 4 * H, 1);
        auto b = task(june(1, 9), date_of(bDue), 4 * H, 2);
        ZQDateSet freeA, freeB;
        freeA.insert(ZQDateSlot(date_of(aTime), date_of(aTime) + ZQDuration(4 * H), false), 1);
        freeB.insert(ZQDateSlot(date_of(bTime), date_of(bTime) + ZQDuration(4 * H), false), 1);
        // Open bounds put the request on the one block it is offered, even where that block
        // conflicts with its start-after date, as in the second row.
        QCOMPARE(a->fit(freeA, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        QCOMPARE(b->fit(freeB, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        const QString aBefore = slots_text(a->allocated());
        const QString bBefore = slots_text(b->allocated());
        // A refused swap returns 0 just like a successful one. Only the comparison of the slots
        // before and after shows that nothing moved.
        QCOMPARE(a->swap_time(*b, ZQDateSlot(june(1, 0), june(30, 0), false)), 0);
        QCOMPARE(slots_text(a->allocated()), aBefore);
        QCOMPARE(slots_text(b->allocated()), bBefore);
    }

    // ---- predicates ----------------------------------------------------

    void can_start_earlier_data()
    {
        QTest::addColumn<QString>("startAfter");
        QTest::addColumn<QString>("time");   // first day of a set of 3 working days, or "none"
        QTest::addColumn<bool>("expected");
        // The request holds 3 June 09:00-13:00.
        QTest::newRow("free time after the start-after date") << "01 09" << "01" << true;
        // The request already sits at 09:00 on the 3rd, the earliest moment it is allowed, so free
        // time on the 1st and 2nd does not help.
        QTest::newRow("starts at its start-after date") << "03 09" << "01" << false;
        QTest::newRow("no free time in between") << "02 17" << "03" << false;
        QTest::newRow("no start-after, time before") << "unset" << "01" << true;
        // Without a start-after date, any time before the current start would do, but here the
        // first free hour is 13:00 on the 3rd, after the request's own block.
        QTest::newRow("no start-after, time only after") << "unset" << "03" << false;
        QTest::newRow("empty time") << "01 09" << "none" << false;
    }
    void can_start_earlier()
    {
        QFETCH(QString, startAfter);
        QFETCH(QString, time);
        QFETCH(bool, expected);
        auto r = task(date_of(startAfter), june(5, 17), 4 * H);
        // Offers exactly the 4 hours wanted, so fit() has a single possible result and the request
        // is sure to hold 3 June 09:00-13:00.
        ZQDateSet own = working_days(3, 3, 9, 13);
        QCOMPARE(r->fit(own, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        ZQDateSet t;
        if (time != "none")
            t = working_days(time.toInt(), time.toInt() + 2, 9, 17);
        // Keep only what lies outside the request's own hours.
        t.subtract(ZQDateSlot(june(3, 9), june(3, 13), false), -1);
        if (time == "03")
            t.subtract(ZQDateSlot(june(3, 0), june(3, 9), false), -1);
        QCOMPARE(r->can_start_earlier(t), expected);
    }

    void can_move_later_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("mustStart");
        QTest::addColumn<int>("timeFrom"); // first day of 2 working days
        QTest::addColumn<bool>("expected");
        // The request holds 2 June 09:00-13:00.
        QTest::newRow("time before the due date") << "05 17" << "unset" << 3 << true;
        // The free time begins on the 3rd at 09:00, but the request is due on the 2nd at 17:00, so
        // later time exists without being usable.
        QTest::newRow("no time before the due date") << "02 17" << "unset" << 3 << false;
        // The held block ends at 13:00, already past the due time of 12:00, so the free afternoon
        // of the 2nd cannot be used.
        QTest::newRow("due before the first slot ends") << "02 12" << "unset" << 2 << false;
        // The block starts exactly at the must-start date and may not be pushed beyond it. In the
        // next row the must-start lies two days later, which leaves room to move.
        QTest::newRow("already at its must-start") << "05 17" << "02 09" << 3 << false;
        QTest::newRow("before its must-start") << "05 17" << "04 09" << 3 << true;
        QTest::newRow("no due, time later") << "unset" << "unset" << 3 << true;
    }
    void can_move_later()
    {
        QFETCH(QString, due);
        QFETCH(QString, mustStart);
        QFETCH(int, timeFrom);
        QFETCH(bool, expected);
        auto r = task(june(1, 9), date_of(due), 4 * H);
        ZQDateSet own = working_days(2, 2, 9, 13);
        QCOMPARE(r->fit(own, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        r->set_must_start(date_of(mustStart));
        ZQDateSet t = working_days(timeFrom, timeFrom + 1, 9, 17);
        t.subtract(ZQDateSlot(june(2, 0), june(2, 13), false), -1);
        QCOMPARE(r->can_move_later(t), expected);
        // Nothing allocated: nothing to move.
        QCOMPARE(task(june(1, 9), june(5, 17), H)->can_move_later(t), false);
    }

    void drop_if_no_time_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("startAfter");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("dropped");
        // Time: 3 and 4 June, 09:00-17:00.
        QTest::newRow("mandatory is kept") << true << "01 09" << "02 17" << false;
        QTest::newRow("window without time") << false << "01 09" << "02 17" << true;
        QTest::newRow("window with time") << false << "01 09" << "03 10" << false;
        // The dates are the wrong way round, yet the request is kept: the span between them, from
        // the 1st at 09:00 to the 3rd at 10:00, contains one hour of time.
        QTest::newRow("reversed window with time") << false << "03 10" << "01 09" << false;
        // With only a due date, the test is whether it lies before the first available time, here
        // the 3rd at 09:00.
        QTest::newRow("due before all time") << false << "unset" << "02 17" << true;
        QTest::newRow("due after the first time") << false << "unset" << "03 10" << false;
        // With only a start date, the last available time decides: it ends on the 4th at 17:00,
        // after the start at 10:00.
        QTest::newRow("start before the last time") << false << "04 10" << "unset" << false;
        QTest::newRow("no dates") << false << "unset" << "unset" << false;
    }
    void drop_if_no_time()
    {
        QFETCH(bool, mandatory);
        QFETCH(QString, startAfter);
        QFETCH(QString, due);
        QFETCH(bool, dropped);
        auto r = task(date_of(startAfter), date_of(due), 4 * H);
        r->set_mandatory(mandatory);
        r->drop_if_no_time(working_days(3, 4));
        // Dropping does not delete the request. It sets the duration to zero, so the caller still
        // holds a valid object that asks for nothing.
        QCOMPARE(r->duration() == ZQDuration::ZERO, dropped);
    }

    void drop_with_no_time_at_all()
    {
        auto windowed = task(june(1, 9), june(2, 17), H);
        auto dueOnly = task(ZQDate(), june(2, 17), H);
        auto startOnly = task(june(1, 9), ZQDate(), H);
        windowed->set_mandatory(false);
        dueOnly->set_mandatory(false);
        startOnly->set_mandatory(false);
        const ZQDateSet empty;
        windowed->drop_if_no_time(empty);
        dueOnly->drop_if_no_time(empty);
        startOnly->drop_if_no_time(empty);
        QCOMPARE(windowed->duration().total_seconds(), 0);
        QCOMPARE(startOnly->duration().total_seconds(), 0);
        // The empty set starts at the start of time, before every due date.
        QCOMPARE(dueOnly->duration().total_seconds(), H);
    }

    void window_in()
    {
        const ZQDateSlot span(june(5, 0), june(20, 0), false);
        auto inside = task(june(6, 9), june(10, 17), H);
        auto around = task(june(1, 9), june(25, 17), H);
        auto before = task(june(1, 9), june(3, 17), H);
        auto open = task(ZQDate(), ZQDate(ZQDate::EndOfTime), H);
        QCOMPARE(date_text(inside->window_in(span).start()), QString("06 09:00"));
        QCOMPARE(date_text(inside->window_in(span).end()), QString("10 17:00"));
        QCOMPARE(date_text(around->window_in(span).start()), QString("05 00:00"));
        // The due date replaces the end whenever it lies after the span's start.
        QCOMPARE(date_text(around->window_in(span).end()), QString("25 17:00"));
        // The due date of the 3rd lies before the span begins, so it is ignored and the span's own
        // end is used; otherwise the window would end before it starts.
        QCOMPARE(date_text(before->window_in(span).end()), QString("20 00:00"));
        QVERIFY(open->window_in(span) == span);
    }

    // ---- planned start and pre-time --------------------------------------

    void update_planned_start_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("freeHours"); // on 3 June from 09:00, for a 4-hour request
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("preferEarlier");
        QTest::addColumn<bool>("keepWhenLate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("appointment") << 'A' << "05 17" << 4 << "unset" << false << false << "unset";
        QTest::newRow("no due date") << 'T' << "unset" << 4 << "unset" << false << false << "unset";
        // Only 2 of the 4 hours are available, so the request was never allocated in full and gets
        // no planned start.
        QTest::newRow("not allocated") << 'T' << "05 17" << 2 << "unset" << false << false << "unset";
        QTest::newRow("no start yet") << 'T' << "05 17" << 4 << "unset" << false << false << "03 09:00";
        QTest::newRow("prefer earlier, later now") << 'T' << "05 17" << 4 << "04 09" << true << false
                                                   << "03 09:00";
        QTest::newRow("prefer earlier, earlier now") << 'T' << "05 17" << 4 << "02 09" << true << false
                                                     << "02 09:00";
        // With this flag and a request that is on time, the later of the two dates wins: the 3rd
        // replaces the 2nd here, while in the next row the 4th is kept.
        QTest::newRow("keep, not late, earlier now") << 'T' << "05 17" << 4 << "02 09" << false << true
                                                     << "03 09:00";
        QTest::newRow("keep, not late, later now") << 'T' << "05 17" << 4 << "04 09" << false << true
                                                   << "04 09:00";
        // The block ends at 13:00 on the 3rd, past the due time of 10:00. A late request keeps its
        // current planned start, although the same dates without lateness would move it to the
        // 3rd.
        QTest::newRow("keep, late") << 'T' << "03 10" << 4 << "02 09" << false << true << "02 09:00";
        QTest::newRow("neither flag") << 'T' << "05 17" << 4 << "02 09" << false << false << "03 09:00";
    }
    void update_planned_start()
    {
        QFETCH(char, type);
        QFETCH(QString, due);
        QFETCH(int, freeHours);
        QFETCH(QString, current);
        QFETCH(bool, preferEarlier);
        QFETCH(bool, keepWhenLate);
        QFETCH(QString, expected);
        const ZQDate open(ZQDate::EndOfTime);
        auto r = task(june(1, 9), date_of(due), 4 * H);
        // The type has to be set before update_planned_start() is called, since an entry of type
        // 'A' is left without a planned start.
        r->set_entry(type, 5, false, 0);
        ZQDateSet back;
        if (current != "unset") {
            // A first placement at the current value, then taken back.
            ZQDateSet at;
            at.insert(ZQDateSlot(date_of(current), date_of(current) + ZQDuration(4 * H), false), 1);
            QCOMPARE(r->fit(at, open, open), 0);
            r->update_planned_start(june(1, 0), ZQFlags<PlannedStart>());
            QCOMPARE(date_text(r->planned_start()), date_text(date_of(current)));
            // The past slot is empty, so the full 4 hours go back and nothing is lost. The planned
            // start survives the release and serves as the current value for the second placement.
            QCOMPARE(r->release(back, ZQDateSlot(june(1, 0), june(1, 0), false)), 0);
        }
        ZQDateSet free = working_days(3, 3, 9, 9 + freeHours);
        QCOMPARE(r->fit(free, open, open), 0);
        r->update_planned_start(june(1, 0), zq_flag_if(preferEarlier, PlannedStart::PreferEarlier) |
                                                zq_flag_if(keepWhenLate, PlannedStart::KeepWhenLate));
        QCOMPARE(date_text(r->planned_start()), expected);
    }

    void planned_start_short_of_time()
    {
        // Allocated in full once, then shorter than the duration: the given date.
        auto r = task(june(1, 9), june(5, 17), 4 * H);
        ZQDateSet free = working_days(3, 3, 9, 13);
        QCOMPARE(r->fit(free, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        QCOMPARE(r->release(free, ZQDateSlot(june(3, 0), june(3, 11), false)), 0);
        ZQDateSet little = working_days(4, 4, 9, 10);
        QCOMPARE(r->fit(little, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        // The flag is still set from the first fit although the request now holds 1 hour of 4. So
        // update_planned_start() cannot rely on the flag alone and has to compare the held time
        // with the duration, which leads it to the date passed in.
        QVERIFY(r->is_allocated());
        r->update_planned_start(june(1, 0), ZQFlags<PlannedStart>());
        QCOMPARE(date_text(r->planned_start()), QString("01 00:00"));
    }

    void compute_pre_time_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("startAfter");
        QTest::addColumn<int>("expectedHours");
        // The request holds 12 June 09:00-17:00; today ends 10 June 23:59:59;
        // the working time is 11 to 15 June, 09:00-17:00.
        QTest::newRow("not late") << 0 << "20 17" << "01 09" << 0;
        // By its dates this request is 4 hours late, but pre-time is given only to the first
        // occurrence.
        QTest::newRow("later occurrence") << 1 << "12 13" << "01 09" << 0;
        // The block runs to 17:00 and is due at 13:00, so 4 working hours lie past the due date
        // and the same amount is expected as pre-time.
        QTest::newRow("late, start before today") << 0 << "12 13" << "01 09" << 4;
        // Again 4 hours late, but the start-after date leaves 3 working hours (09:00-12:00 on the
        // 11th) between the end of today and the start, and 4 - 3 = 1.
        QTest::newRow("late, start ahead with less time") << 0 << "12 13" << "11 12" << 1;
        // Two hours late against 8 working hours between today and the start. The difference would
        // be negative, and the result stays at zero.
        QTest::newRow("late, start ahead with more time") << 0 << "12 15" << "12 09" << 0;
    }
    void compute_pre_time()
    {
        QFETCH(int, index);
        QFETCH(QString, due);
        QFETCH(QString, startAfter);
        QFETCH(int, expectedHours);
        auto r = task(date_of(startAfter), date_of(due), 8 * H);
        r->set_entry('T', 1, index > 0, index);
        ZQDateSet own = working_days(12, 12);
        QCOMPARE(r->fit(own, ZQDate(ZQDate::EndOfTime), ZQDate(ZQDate::EndOfTime)), 0);
        r->compute_pre_time(june(30, 0), working_days(11, 15), june(10, 23, 59, 59));
        QCOMPARE(r->pre_time().total_seconds(), expectedHours * H);
    }

    // ---- orderings -----------------------------------------------------

    void orderings()
    {
        ZQPtrArray<TimeRequest> list;
        const double priorities[] = {500, 100, 500, 300, 100};
        for (int i = 0; i < 5; ++i) {
            TimeRequest* r = new TimeRequest(i);
            r->set_priority(priorities[i]);
            list.add(r);
        }
        // Joins the ids without a separator, which is readable only because they are single
        // digits.
        const auto ids = [&list]() {
            QString out;
            for (int i = 0; i < list.count(); ++i)
                out += QString::number(list[i]->id());
            return out;
        };
        // Least important first; equal ones in reverse order.
        time_request_sort(list, &time_request_by_priority);
        QCOMPARE(ids(), QString("41320"));
        // Sorting again reverses the ties once more.
        time_request_sort(list, &time_request_by_priority);
        QCOMPARE(ids(), QString("14302"));
        QCOMPARE(list.reverse(), ZQErrC_ok);
        QCOMPARE(ids(), QString("20341"));
    }

    void ordering_keys()
    {
        TimeRequest a(0), b(1);
        a.set_due(june(5, 9), -1);
        b.set_due(june(4, 9), -1);
        // A nonzero result means the first argument goes after the second: a is due on the 5th, b
        // on the 4th.
        QVERIFY(time_request_by_due(&a, &b) != 0);
        QVERIFY(time_request_by_due(&b, &a) == 0);
        // The start-after date stands in for an open due date.
        b.set_due(ZQDate(ZQDate::EndOfTime), -1);
        b.set_start_after(june(6, 9), -1);
        QVERIFY(time_request_by_due(&b, &a) != 0);
        b.set_start_after(june(1, 9), -1);
        QVERIFY(time_request_by_due(&a, &b) != 0);
        // Both open: after every other key.
        b.set_start_after(ZQDate(ZQDate::EndOfTime), -1);
        QVERIFY(time_request_by_due(&b, &a) != 0);
        QVERIFY(time_request_by_due(&a, &b) == 0);
        // Planned starts are unset here: each goes after the other.
        QVERIFY(time_request_by_planned_start(&a, &b) != 0);
        QVERIFY(time_request_by_planned_start(&b, &a) != 0);
    }

    // The quick sort must give exactly what the pointer array's sort gives,
    // ties, unset and open dates included.
    void sort_matches_the_array_sort()
    {
        // A fixed seed makes std::mt19937 produce the same sequence on every run, so a failure can
        // be repeated.
        std::mt19937 random(42);
        const TimeRequestOrder orders[] = {&time_request_by_priority, &time_request_by_planned_start,
                                           &time_request_by_due};
        for (int round = 0; round < 60; ++round) {
            std::vector<std::unique_ptr<TimeRequest>> owned;
            ZQPtrArray<TimeRequest> reference;
            // The unique pointers in owned delete the requests. The array must not delete them as
            // well, or they would be freed twice.
            QVERIFY(reference.set_manage_deletion(false) == 0);
            std::vector<TimeRequest*> quick;
            const int n = 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < n; ++i) {
                owned.emplace_back(new TimeRequest(i));
                TimeRequest* r = owned.back().get();
                // Four possible priorities among up to 40 requests make ties frequent, and ties
                // are where two sorts are most likely to differ.
                r->set_priority(static_cast<double>(random() % 4));
                const auto pick = [&random]() {
                    switch (random() % 5) {
                    case 0:
                        return ZQDate();
                    case 1:
                        return ZQDate(ZQDate::EndOfTime);
                    default:
                        return june(1 + static_cast<int>(random() % 3), 9);
                    }
                };
                r->set_due(pick(), -1);
                r->set_start_after(pick(), -1);
                // Both lists must receive the requests in the same order, because the result for
                // ties depends on the order before sorting.
                reference.add(r);
                quick.push_back(r);
            }
            // Sixty rounds give each order twenty turns. No planned start is set in this test, so
            // in the rounds for that order every pair is a tie and the outcome depends purely on
            // how the sort handles them.
            const TimeRequestOrder order = orders[round % 3];
            QCOMPARE(reference.sort(order), 0);
            time_request_sort(quick, order);
            for (int i = 0; i < n; ++i)
                QCOMPARE(quick[static_cast<std::size_t>(i)]->id(), reference[i]->id());
        }
    }

    void dump_names_the_fields()
    {
        auto r = task(june(1, 9), june(2, 17), H, 4);
        r->add_depend(2);
        r->add_rdepend(7);
        std::ostringstream out;
        r->dump(out, 0);
        const std::string text = out.str();
        // With a start position of 0, rfind() can match only at the very beginning, so this checks
        // that the dump opens with the type name.
        QVERIFY(text.rfind("TimeRequest", 0) == 0);
        for (const char* field : {"id:", "entryType:", "depend[0]:", "rdepend[0]:", "timeType:", "allocated",
                                  "plannedStart", "mustStart", "preTime"})
            QVERIFY2(text.find(field) != std::string::npos, field);
        // The remaining time is deliberately absent from the dump's expected text, so adding such
        // a field would fail here.
        QVERIFY(text.find("remaining") == std::string::npos);
    }
};

// Starts the tests with a core application and no GUI. The test class is declared in this .cpp, so
// the moc output has to be included after it for its meta-object code to be built.
QTEST_GUILESS_MAIN(TestTimeRequest)
#include "tst_timerequest.moc"
