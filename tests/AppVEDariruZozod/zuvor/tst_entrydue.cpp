/*
 * Checks how an entry's start-after, due date, duration and progress are entered, inherited,
 * gathered from children and pushed along dependencies, with the clock fixed so that results can
 * be worked out by hand. A date is held twice: as entered, and as calculated, the latter paired
 * with the id of the entry it came from. Tests enter values through the setters, often overwrite
 * the calculated side directly to create a known state, then run a calculation and look at date
 * and source id. Most work on a detached entry or a parent with children; those that follow
 * dependencies use a database and run the dependency pass before anything is pushed.
 */
#include "tests/AppVEDariruZozod/zuvor/DetachedEntry.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Gives comparisons a readable form, so a failing row prints two dates instead of a bare false. A
// date at the end of time stands for "no date" and reads as "none".
std::string text_of(const ZQDate& d)
{
    return d.is_end_of_time() ? std::string("none") : d.utc_text();
}

// Builds a progress value to be stored straight into a pair, past the setters: progress(3600,
// 50.0) is one hour of work, half of it done.
ZQProgress progress(int seconds, double percent)
{
    ZQProgress p;
    p.set_duration(ZQDuration(seconds));
    p.set_percent(percent);
    return p;
}

// Turns the entry into one that recurs every day. Several rules differ for repeating entries, so
// tests call this after entering the dates and before the calculation.
void make_daily(ZuvorEntry& e)
{
    e.get_repeat_rule().set_type(ZQDateRepeat::Days);
    e.get_repeat_rule().set_interval(1);
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, which supplies its rows. init() and cleanup() run around every row, so a row that moves
// the clock leaves nothing behind for the next one.
class TestEntryDue : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init()
    {
        // The clock lives in an optional so that it is built anew here and destroyed in cleanup().
        // Expected values below count on noon, for example 50% for a range from 11:00 to 13:00.
        m_clock.emplace(day2025(3, 10, 12)); // Monday 2025-03-10 12:00 UTC
    }
    void cleanup() { m_clock.reset(); }

    // The update stamp may move when a value really changes and must stay put when the same value
    // is entered again.
    void setters_stamp_on_change()
    {
        auto e = detached_entry(ZQKindTask, 5);
        EntryDue& due = e->get_due();
        std::int64_t stamp = e->last_update();
        due.set_due(day2025(3, 20));
        QVERIFY(e->last_update() > stamp);
        // With nothing else acting on the entry, entering a due date sets the date in force as
        // well as the entered one.
        QVERIFY(due.get_due() == day2025(3, 20) && due.get_due_orig() == day2025(3, 20));
        stamp = e->last_update();
        // The same due date again, then four values a new entry already has: no start-after, zero
        // duration, 0% and mode 0. None of these may count as a change.
        due.set_due(day2025(3, 20));
        due.set_start_after(NoDate);
        due.set_duration(ZQDuration::ZERO);
        due.set_progress(0.0);
        due.set_auto_progress(0);
        QCOMPARE(e->last_update(), stamp);

        due.set_duration(ZQDuration(7200));
        // 25% of 7200 s is 1800 s done, which leaves the 5400 s checked below. The calculated
        // duration follows the setter at once, but the calculated progress stays at 0 because
        // calc_progress() has not run.
        due.set_progress(25.0);
        QCOMPARE(due.get_duration(), ZQDuration(7200));
        QCOMPARE(due.get_duration_calc(), ZQDuration(7200));
        QCOMPARE(due.get_progress(), 25.0);
        QCOMPARE(due.get_progress_calc(), 0.0);
        QCOMPARE(due.get_remaining(), ZQDuration(5400));
        // A new duration keeps the percentage.
        due.set_duration(ZQDuration(3600));
        // The percentage is what is kept, not the time done: 25% of 3600 s is 900 s, so 2700 s
        // remain. Had the earlier 1800 s been kept, progress would have jumped to 50%.
        QCOMPARE(due.get_progress(), 25.0);
        QCOMPARE(due.get_remaining(), ZQDuration(2700));

        stamp = e->last_update();
        due.set_auto_progress(EntryDue::ProgressFromRange);
        QVERIFY(e->last_update() > stamp);
        // Compares with the bare number because the mode is also written to files as a number, so
        // the value behind the name has to stay as it is.
        QCOMPARE(due.get_auto_progress(), 2);
    }

    // The slot used is 11 March, 9:00 to 10:00. A due date taken from it falls one minute before
    // the end, at 9:59, so that it still lies inside the slot. A mode that sets one date clears
    // the other.
    void set_from_slot_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("due");
        QTest::addColumn<ZQDate>("newStart");
        QTest::addColumn<ZQDate>("newDue");
        const ZQDate s = day2025(3, 12, 9);
        const ZQDate d = day2025(3, 14, 17);
        QTest::newRow("0: start-after only") << 0 << s << d << day2025(3, 11, 9) << NoDate;
        QTest::newRow("1: due only") << 1 << s << d << NoDate << day2025(3, 11, 9, 59);
        QTest::newRow("2: both") << 2 << NoDate << NoDate << day2025(3, 11, 9) << day2025(3, 11, 9, 59);
        QTest::newRow("3: neither") << 3 << s << d << NoDate << NoDate;
        // Mode 4 uses the hour after the slot, 10:00 to 10:59, and mode 5 the hour before, 8:00 to
        // 8:59. The entered dates decide which fields are filled, not what goes in them: a missing
        // start stays missing, and the entered 14 March plays no part in the result.
        QTest::newRow("4: due only moves on") << 4 << NoDate << d << NoDate << day2025(3, 11, 10, 59);
        QTest::newRow("4: both move on") << 4 << s << d << day2025(3, 11, 10) << day2025(3, 11, 10, 59);
        QTest::newRow("5: both move back") << 5 << s << d << day2025(3, 11, 8) << day2025(3, 11, 8, 59);
        QTest::newRow("5: none entered") << 5 << NoDate << NoDate << NoDate << NoDate;
        // Mode 6 leaves the entered dates alone. The calculated dates are still put back to them,
        // which the test sees because it starts from January dates.
        QTest::newRow("6: no dates") << 6 << s << d << s << d;
    }
    void set_from_slot()
    {
        QFETCH(int, mode);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, due);
        QFETCH(ZQDate, newStart);
        QFETCH(ZQDate, newDue);
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_start_after(start);
        e->get_due().set_due(due);
        // Whatever the mode, the calculated dates go back to the entered ones.
        e->start_pair().calc = day2025(1, 2);
        e->due_pair().calc = day2025(1, 3);
        // The January dates planted above match no row's result, so a calculated date that was not
        // reset shows up in the last two checks.
        e->get_due().set_from_slot(ZQDateSlot(day2025(3, 11, 9), day2025(3, 11, 10), false), mode);
        QCOMPARE(qs(text_of(e->get_due().get_start_after_orig())), qs(text_of(newStart)));
        QCOMPARE(qs(text_of(e->get_due().get_due_orig())), qs(text_of(newDue)));
        QVERIFY(e->start_pair().calc == newStart);
        QVERIFY(e->due_pair().calc == newDue);
    }

    // A slot lacking an end or a start is ignored as a whole. Entered due, calculated due and
    // stamp all stay, and the calculated date is not even reset to the entered one: it remains 1
    // March beside an entered 20 March.
    void set_from_slot_needs_valid_ends()
    {
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_due(day2025(3, 20));
        e->due_pair().calc = day2025(3, 1);
        const std::int64_t stamp = e->last_update();
        e->get_due().set_from_slot(ZQDateSlot(day2025(3, 11, 9), NoDate, false), 2);
        e->get_due().set_from_slot(ZQDateSlot(ZQDate(), day2025(3, 11, 9), false), 2);
        QCOMPARE(e->last_update(), stamp);
        QVERIFY(e->get_due().get_due_orig() == day2025(3, 20));
        QVERIFY(e->due_pair().calc == day2025(3, 1));
    }

    // A child is bound by the tighter date: the later of the two starts and the earlier of the two
    // dues. A missing date on the child's side gives way to the parent's, and a missing one on the
    // parent's side changes nothing.
    void init_from_parent_data()
    {
        QTest::addColumn<ZQDate>("parentStart");
        QTest::addColumn<ZQDate>("parentDue");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("due");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<bool>("takesStart");
        QTest::addColumn<bool>("takesDue");
        const ZQDate early = day2025(3, 1);
        const ZQDate mid = day2025(3, 10);
        const ZQDate late = day2025(3, 20);
        QTest::newRow("earlier start takes the parent's") << mid << NoDate << early << NoDate << false << true << false;
        QTest::newRow("later start keeps its own") << mid << NoDate << late << NoDate << false << false << false;
        QTest::newRow("no start takes the parent's") << mid << NoDate << NoDate << NoDate << false << true << false;
        QTest::newRow("later due takes the parent's") << NoDate << mid << NoDate << late << false << false << true;
        QTest::newRow("earlier due keeps its own") << NoDate << mid << NoDate << early << false << false << false;
        QTest::newRow("no due takes the parent's") << NoDate << mid << NoDate << NoDate << false << false << true;
        QTest::newRow("parent without dates") << NoDate << NoDate << early << late << false << false << false;
        // A repeating entry refuses a parent's date that would contradict its own. With its own
        // due on 10 March, a parent start of 20 March is dropped while 1 March is taken; with its
        // own start on 10 March, a parent due of 1 March is dropped while 20 March is taken.
        QTest::newRow("repeating: parent start after own due")
            << late << NoDate << NoDate << mid << true << false << false;
        QTest::newRow("repeating: parent start before own due")
            << early << NoDate << NoDate << mid << true << true << false;
        QTest::newRow("repeating: parent due before own start")
            << NoDate << early << mid << NoDate << true << false << false;
        QTest::newRow("repeating: parent due after own start")
            << NoDate << late << mid << NoDate << true << false << true;
    }
    void init_from_parent()
    {
        QFETCH(ZQDate, parentStart);
        QFETCH(ZQDate, parentDue);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, due);
        QFETCH(bool, repeating);
        QFETCH(bool, takesStart);
        QFETCH(bool, takesDue);
        EntryFamily p;
        ZuvorEntry& child = p.add();
        // Written to the parent's calculated side, since that is where the child reads from. A
        // parent therefore has to be worked out before its children.
        p.parent->start_pair().calc = parentStart;
        p.parent->due_pair().calc = parentDue;
        child.get_due().set_start_after(start);
        child.get_due().set_due(due);
        if (repeating)
            make_daily(child);
        // A leftover date that must vanish: the calculation begins again from the entered start.
        // In the row whose parent has no dates, 1 March is expected, not this 5 January.
        child.start_pair().calc = day2025(1, 5);
        // 77 is the source id to record when the parent's date wins. Where the child's own date
        // stands, the source is the child's own id, so the id shows which side won even if the
        // dates were equal.
        QCOMPARE(child.get_due().init_from_parent(p.parent.get(), nullptr, 77), 0);
        QCOMPARE(qs(text_of(child.get_due().get_start_after())), qs(text_of(takesStart ? parentStart : start)));
        QCOMPARE(child.get_due().get_start_after_source(), takesStart ? 77 : child.id());
        QCOMPARE(qs(text_of(child.get_due().get_due())), qs(text_of(takesDue ? parentDue : due)));
        QCOMPARE(child.get_due().get_due_source(), takesDue ? 77 : child.id());
        // The entered dates stay.
        QVERIFY(child.get_due().get_start_after_orig() == start);
        QVERIFY(child.get_due().get_due_orig() == due);
    }

    // An appointment's time slot overrules whatever was entered: 1 March and 30 March are replaced
    // by the slot's 9:00 and 10:00 on 12 March, on the entered side too. The parent may be null
    // here, which leaves the entry with its own dates.
    void appointment_dates_follow_its_slot()
    {
        auto a = detached_entry(ZQKindEvent, 5);
        a->get_time().set_time_slot(ZQDateSlot(day2025(3, 12, 9), day2025(3, 12, 10), false));
        a->get_due().set_start_after(day2025(3, 1));
        a->get_due().set_due(day2025(3, 30));
        QCOMPARE(a->get_due().init_from_parent(nullptr, nullptr, 5), 0);
        QVERIFY(a->get_due().get_start_after_orig() == day2025(3, 12, 9));
        QVERIFY(a->get_due().get_start_after() == day2025(3, 12, 9));
        QVERIFY(a->get_due().get_due_orig() == day2025(3, 12, 10));
        QVERIFY(a->get_due().get_due() == day2025(3, 12, 10));
        QCOMPARE(a->get_due().get_due_source(), 5);
    }

    // The calculation asserts that the aspect belongs to an entry. One built on its own has none,
    // so the call must end in a thrown report and not in a returned code.
    void init_needs_an_owner()
    {
        EntryDue loose;
        // Set up before the call so that the report's text is there to be searched afterwards.
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)loose.init_from_parent(nullptr, nullptr, 1);
        }); // the report it throws is what the test looks at
        // The remainder drops the higher digits of the caught code and leaves the part that names
        // the kind of error.
        QCOMPARE(code % 100000, ZQErrC_Assert);
        QVERIFY(capture.text().find("Assertion Failed: get_parent( ) != nullptr") != std::string::npos);
    }

    // A parent can start when the first of its open children can, so the earliest start counts. An
    // open child without a start could begin at any time, which leaves the parent without one as
    // well, wherever that child stands in the order.
    void start_from_children_data()
    {
        QTest::addColumn<QString>("starts"); // one letter per child: a, b, c dates, n none, x a complete child
        QTest::addColumn<ZQDate>("expected");
        QTest::newRow("earliest of all") << "cab" << day2025(3, 1);
        QTest::newRow("one without a start") << "anb" << NoDate;
        QTest::newRow("first without a start") << "nab" << NoDate;
        QTest::newRow("complete child skipped") << "xb" << day2025(3, 2);
        QTest::newRow("only complete children") << "x" << NoDate;
    }
    void start_from_children()
    {
        QFETCH(QString, starts);
        QFETCH(ZQDate, expected);
        EntryFamily p;
        for (QChar c : starts) {
            ZuvorEntry& kid = p.add();
            const char k = c.toLatin1();
            kid.start_pair().calc = k == 'a'   ? day2025(3, 1)
                                    : k == 'b' ? day2025(3, 2)
                                    : k == 'c' ? day2025(3, 3)
                                               : NoDate;
            // 1 January is earlier than the other dates, so a complete child that was wrongly
            // counted would win and show. Entering 100% is enough to make the child count as
            // complete.
            if (k == 'x') {
                kid.start_pair().calc = day2025(1, 1);
                kid.get_due().set_progress(100.0);
            }
        }
        p.parent->start_pair().calc = NoDate;
        // The source id is expected to stay 10 even when the date comes from a child: this
        // calculation fills in the date and leaves the id alone.
        p.parent->start_pair().id = 10;
        QCOMPARE(p.parent->get_due().calc_start_from_children(), 0);
        QCOMPARE(qs(text_of(p.parent->get_due().get_start_after())), qs(text_of(expected)));
        QCOMPARE(p.parent->get_due().get_start_after_source(), 10);
        // A start-after in force is kept.
        p.parent->start_pair().calc = day2025(4, 1);
        // Children fill a gap and do not override: 1 April stays although some rows have children
        // starting in March.
        p.parent->get_due().calc_start_from_children();
        QVERIFY(p.parent->get_due().get_start_after() == day2025(4, 1));
    }

    // The children's latest due acts as a cap on the parent's own. An own due of 1 April comes
    // down to 2 March with children due on 1 and 2 March, while an own due of 1 February is
    // already earlier and stays. One open child without a due removes the cap.
    void due_from_children_data()
    {
        QTest::addColumn<QString>("dues"); // a, b, c dates, n none, x complete
        QTest::addColumn<ZQDate>("own");
        QTest::addColumn<ZQDate>("expected");
        QTest::newRow("latest of the children") << "acb" << NoDate << day2025(3, 3);
        QTest::newRow("own earlier due stays") << "acb" << day2025(2, 1) << day2025(2, 1);
        QTest::newRow("own later due capped") << "ab" << day2025(4, 1) << day2025(3, 2);
        QTest::newRow("one child without a due") << "anb" << day2025(4, 1) << day2025(4, 1);
        QTest::newRow("complete child skipped") << "ax" << day2025(4, 1) << day2025(3, 1);
        QTest::newRow("no open children") << "x" << day2025(4, 1) << day2025(4, 1);
    }
    void due_from_children()
    {
        QFETCH(QString, dues);
        QFETCH(ZQDate, own);
        QFETCH(ZQDate, expected);
        EntryFamily p;
        for (QChar c : dues) {
            ZuvorEntry& kid = p.add();
            const char k = c.toLatin1();
            kid.due_pair().calc = k == 'a'   ? day2025(3, 1)
                                  : k == 'b' ? day2025(3, 2)
                                  : k == 'c' ? day2025(3, 3)
                                             : NoDate;
            // 1 May lies after every other date. In the row "ax" it would lift the cap above the
            // parent's 1 April if the complete child were counted; the expected 1 March shows that
            // it is not.
            if (k == 'x') {
                kid.due_pair().calc = day2025(5, 1);
                kid.get_due().set_progress(100.0);
            }
        }
        p.parent->due_pair().calc = own;
        p.parent->due_pair().id = 10;
        QCOMPARE(p.parent->get_due().calc_due(), 0);
        QCOMPARE(qs(text_of(p.parent->get_due().get_due())), qs(text_of(expected)));
        QCOMPARE(p.parent->get_due().get_due_source(), 10);
    }

    // The latest moment to begin is the due date less the remaining work: 25% of 4 hours is done,
    // 3 hours remain, and 17:00 less 3 hours is 14:00.
    void must_start_from_due()
    {
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_duration(ZQDuration(4 * 3600));
        e->get_due().set_progress(25.0);
        // calc_due() keeps a must-start that is already there, so any earlier prediction has to go
        // first.
        e->get_plan().clear_prediction();
        e->due_pair().calc = day2025(3, 20, 17);
        QCOMPARE(e->get_due().calc_due(), 0);
        QVERIFY(e->get_plan().get_must_start() == day2025(3, 20, 14));
        // Already set: kept.
        e->due_pair().calc = day2025(3, 25, 17);
        e->get_due().calc_due();
        // The due date has moved five days on, yet the must-start has not followed. To have it
        // worked out afresh, the prediction must be cleared before calc_due() runs.
        QVERIFY(e->get_plan().get_must_start() == day2025(3, 20, 14));
    }

    // Progress is the share of the range that has passed. From 8:00 to 16:00 is 8 hours, so noon
    // gives 4/8 or 50%; a time before the start gives 0%, not a negative figure, and reaching the
    // due date completes the entry.
    void auto_progress_over_range_data()
    {
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<double>("percent");
        QTest::addColumn<bool>("complete");
        const ZQDate start = day2025(3, 10, 8);
        QTest::newRow("before the start") << day2025(3, 9) << start << 0.0 << false;
        QTest::newRow("at the start") << start << start << 0.0 << false;
        QTest::newRow("half-way") << day2025(3, 10, 12) << start << 50.0 << false;
        // With no start, the range begins at 16:00 less the 2 hours of duration, so at 14:00, and
        // 15:00 is half-way.
        QTest::newRow("at the due date") << day2025(3, 10, 16) << start << 100.0 << true;
        // No start-after and no sessions: measured from the due date less the duration.
        QTest::newRow("from due less duration") << day2025(3, 10, 15) << NoDate << 50.0 << false;
    }
    void auto_progress_over_range()
    {
        QFETCH(ZQDate, now);
        QFETCH(ZQDate, start);
        QFETCH(double, percent);
        QFETCH(bool, complete);
        // Replaces the noon set by init(); it has to come before the calculation, which reads the
        // current time.
        m_clock->set(now);
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_duration(ZQDuration(2 * 3600));
        e->get_due().set_auto_progress(EntryDue::ProgressFromRange);
        // The range is taken from the calculated dates. Nothing is entered here, so these two
        // lines alone define it.
        e->start_pair().calc = start;
        e->due_pair().calc = day2025(3, 10, 16);
        QCOMPARE(e->get_due().calc_auto_progress(true), 0);
        QCOMPARE(e->get_due().get_progress(), percent);
        QCOMPARE(e->is_complete(), complete);
    }

    // The child's range, 11:00 to 13:00, has the clock's noon in its middle. A calculation that
    // does run therefore gives 50%, which tells it apart from the untouched 0%.
    void auto_progress_needs_its_conditions()
    {
        EntryFamily p;
        ZuvorEntry& kid = p.add();
        kid.get_due().set_auto_progress(EntryDue::ProgressFromRange);
        kid.due_pair().calc = day2025(3, 10, 13);
        kid.start_pair().calc = day2025(3, 10, 11);
        // Not asked to run, or a parent, or manual: nothing moves.
        QCOMPARE(kid.get_due().calc_auto_progress(false), 0);
        QCOMPARE(kid.get_due().get_progress(), 0.0);
        p.parent->get_due().set_auto_progress(EntryDue::ProgressFromRange);
        p.parent->due_pair().calc = day2025(3, 10, 13);
        // A parent's progress comes from its children, so the call succeeds but changes nothing,
        // even with the mode and a due date set.
        QCOMPARE(p.parent->get_due().calc_auto_progress(true), ZQErrC_ok);
        QCOMPARE(p.parent->get_due().get_progress(), 0.0);
        QCOMPARE(kid.get_due().calc_auto_progress(true), ZQErrC_ok);
        QCOMPARE(kid.get_due().get_progress(), 50.0);

        // Range mode without a due date gives 0 %.
        auto e = detached_entry(ZQKindTask, 6);
        // The 40% shows that the calculation really writes: without a due date there is no range
        // to measure, and the entered figure is replaced by 0, not kept.
        e->get_due().set_progress(40.0);
        e->get_due().set_auto_progress(EntryDue::ProgressFromRange);
        QCOMPARE(e->get_due().calc_auto_progress(true), ZQErrC_ok);
        QCOMPARE(e->get_due().get_progress(), 0.0);

        // Spent mode with no duration and nothing spent.
        auto s = detached_entry(ZQKindTask, 7);
        s->get_due().set_auto_progress(EntryDue::ProgressFromSpent);
        s->get_due().set_progress(30.0);
        // Zero spent out of zero duration must come out as 0% and leave the entry open; it must
        // not count as all work done.
        QCOMPARE(s->get_due().calc_auto_progress(true), ZQErrC_ok);
        QCOMPARE(s->get_due().get_progress(), 0.0);
        QVERIFY(!s->is_complete());
    }

    // The rule ended on 1 March, before the clock's 10 March, so no occurrence is left and the
    // entry is at 100%. The range from 5 to 20 March alone would give only about a third.
    void auto_progress_past_repeat_end()
    {
        auto e = detached_entry(ZQKindTask, 5);
        make_daily(*e);
        e->get_repeat_rule().set_end(day2025(3, 1), false);
        e->get_due().set_auto_progress(EntryDue::ProgressFromRange);
        e->start_pair().calc = day2025(3, 5);
        e->due_pair().calc = day2025(3, 20);
        QCOMPARE(e->get_due().calc_auto_progress(true), 0);
        QCOMPARE(e->get_due().get_progress(), 100.0);
    }

    // The parent adds up its children by time, not by averaging percentages: half of 1 hour plus
    // none of 3 hours is 0.5 of 4 hours, or 12.5%, with 3.5 hours remaining. An average of the
    // percentages would give 25%.
    void progress_of_a_leaf_and_a_project()
    {
        EntryFamily p;
        ZuvorEntry& a = p.add();
        ZuvorEntry& b = p.add();
        a.get_due().set_duration(ZQDuration(3600));
        a.get_due().set_progress(50.0);
        b.get_due().set_duration(ZQDuration(3 * 3600));
        QCOMPARE(a.get_due().calc_progress(true), 0);
        QCOMPARE(b.get_due().calc_progress(true), 0);
        QCOMPARE(a.get_due().get_progress_calc(), 50.0);
        QCOMPARE(a.get_due().get_total_progress(), 50.0);
        QCOMPARE(a.get_due().get_total_duration(), ZQDuration(3600));
        // Run after both children, whose calculated figures it adds up.
        QCOMPARE(p.parent->get_due().calc_progress(true), 0);
        QCOMPARE(p.parent->get_due().get_duration(), ZQDuration(4 * 3600));
        QCOMPARE(p.parent->get_due().get_duration_calc(), ZQDuration(4 * 3600));
        QCOMPARE(p.parent->get_due().get_remaining(), ZQDuration(3 * 3600 + 1800));
        QCOMPARE(p.parent->get_due().get_total_duration(), ZQDuration(4 * 3600));
        QCOMPARE(p.parent->get_due().get_progress(), 12.5);

        // Not asked to run: nothing is rebuilt.
        a.get_due().set_progress(75.0);
        a.get_due().calc_progress(false);
        // The entered value is already 75%, but the calculated one still dates from the last run
        // with true. Code reading the calculated side after a setter sees the old figure until
        // then.
        QCOMPARE(a.get_due().get_progress_calc(), 50.0);
    }

    // No duration is entered for either kind; the length of the slot stands in for it, 9:00 to
    // 10:30 giving 5400 s and 9:00 to 9:15 giving 900 s.
    void progress_of_appointments_and_journals()
    {
        auto a = detached_entry(ZQKindEvent, 5);
        a->get_time().set_time_slot(ZQDateSlot(day2025(3, 12, 9), day2025(3, 12, 10, 30), false));
        a->get_due().set_progress(20.0);
        QCOMPARE(a->get_due().calc_progress(true), 0);
        QCOMPARE(a->get_due().get_duration(), ZQDuration(5400));
        // The appointment's entered percentage survives although its duration was replaced by the
        // slot's length.
        QCOMPARE(a->get_due().get_progress(), 20.0);

        // A journal entry without commands is complete.
        auto j = detached_entry(ZQKindJournal, 6);
        j->get_time().set_time_slot(ZQDateSlot(day2025(3, 12, 9), day2025(3, 12, 9, 15), false));
        QCOMPARE(j->get_due().calc_progress(true), 0);
        QCOMPARE(j->get_due().get_duration(), ZQDuration(900));
        QCOMPARE(j->get_due().get_progress(), 100.0);
    }

    // Past occurrences count as done. Three of them plus the current one make 4 hours; a task adds
    // its own 50%, so 3.5/4 is 87.5%, while an appointment's entered 50% does not count and leaves
    // 3/4, or 75%.
    void totals_over_repeats_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("done");
        QTest::newRow("task") << 'T' << 87.5 << 3 * 3600 + 1800;
        QTest::newRow("appointment") << 'A' << 75.0 << 3 * 3600;
    }
    void totals_over_repeats()
    {
        QFETCH(char, kind);
        QFETCH(double, percent);
        QFETCH(int, done);
        auto e = detached_entry(kind, 5);
        const ZQDateSlot item(day2025(3, 10, 13), day2025(3, 10, 14), false);
        e->time_pair().set_both(item);
        // Fills the entered side alone, so that the calculated progress checked for the task must
        // come from calc_progress().
        e->duration_pair().orig = progress(3600, 50.0);
        ZQDateRepeat& rule = e->get_repeat_rule();
        make_daily(*e);
        // The rule begins on 6 March at 20:00, after that day's 13:00 to 14:00. The past
        // occurrences are thus those of 7, 8 and 9 March, and the one on 10 March falls in the
        // window from 12:00 to 23:00.
        rule.set_begin(day2025(3, 6, 20), false);
        // Three daily occurrences since the rule began, one in the window.
        QCOMPARE(rule.build_slots(true, item, e.get(), ZQDateSlot(day2025(3, 10, 12), day2025(3, 10, 23), false), 3),
                 0);
        QCOMPARE(int(rule.cached_back_slots().size()), 3);
        QCOMPARE(int(rule.cached_slots().size()), 1);
        // Comes after build_slots(), because the totals are taken from the occurrences cached
        // there.
        QCOMPARE(e->get_due().calc_progress(true), 0);
        if (kind == ZQKindTask)
            QCOMPARE(e->get_due().get_progress_calc(), 50.0);
        QCOMPARE(e->get_due().get_total_duration(), ZQDuration(4 * 3600));
        QCOMPARE(e->get_due().get_total_progress(), percent);
        QCOMPARE(e->get_due().get_total_duration() - e->get_due().get_total_remaining(), ZQDuration(done));
    }

    // The start in force, 11 March, is still ahead of the clock. The repeating entry then counts
    // as 100% in the calculated progress, leaving nothing to do now, while the entered 10% is left
    // as it was.
    void repeating_entry_that_cannot_start()
    {
        auto e = detached_entry(ZQKindTask, 5);
        make_daily(*e);
        e->duration_pair().orig = progress(3600, 10.0);
        e->start_pair().calc = day2025(3, 11);
        QCOMPARE(e->get_due().calc_progress(true), 0);
        QCOMPARE(e->get_due().get_progress_calc(), 100.0);
        QCOMPARE(e->get_due().get_progress(), 10.0);
        // Without cached occurrences the total is the calculated progress.
        QCOMPARE(e->get_due().get_total_progress(), 100.0);
    }

    // A pushed due date can tighten the one in force but not loosen it, and pushing no date does
    // not clear it. A repeating entry also refuses a due date before its entered start: 15 March
    // is refused against a start of 16 March and taken against 14 March.
    void push_due_data()
    {
        QTest::addColumn<ZQDate>("inForce");
        QTest::addColumn<ZQDate>("pushed");
        QTest::addColumn<ZQDate>("enteredStart");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<bool>("taken");
        QTest::newRow("earlier is taken") << day2025(3, 20) << day2025(3, 15) << NoDate << false << true;
        QTest::newRow("later is not") << day2025(3, 20) << day2025(3, 25) << NoDate << false << false;
        QTest::newRow("no due in force") << NoDate << day2025(3, 25) << NoDate << false << true;
        QTest::newRow("no date") << day2025(3, 20) << NoDate << NoDate << false << false;
        QTest::newRow("repeating, before own start")
            << day2025(3, 20) << day2025(3, 15) << day2025(3, 16) << true << false;
        QTest::newRow("repeating, after own start")
            << day2025(3, 20) << day2025(3, 15) << day2025(3, 14) << true << true;
        QTest::newRow("not repeating, before own start")
            << day2025(3, 20) << day2025(3, 15) << day2025(3, 16) << false << true;
    }
    void push_due()
    {
        QFETCH(ZQDate, inForce);
        QFETCH(ZQDate, pushed);
        QFETCH(ZQDate, enteredStart);
        QFETCH(bool, repeating);
        QFETCH(bool, taken);
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_start_after(enteredStart);
        if (repeating)
            make_daily(*e);
        e->due_pair().calc = inForce;
        // The entry's own id as source, against the 42 passed in below, lets the last check tell a
        // refusal from an acceptance.
        e->due_pair().id = 5;
        // The return value is the date in force after the call, whether or not the pushed one was
        // taken. No database is given, so the push ends at this entry.
        const ZQDate result = e->get_due().push_due(pushed, true, nullptr, 42);
        QVERIFY(result == (taken ? pushed : inForce));
        QVERIFY(e->get_due().get_due() == result);
        QCOMPARE(e->get_due().get_due_source(), taken ? 42 : 5);
    }

    // The mirror image of push_due(): the later start wins, and a repeating entry refuses a start
    // after its entered due date, so 15 March fails against a due of 14 March but passes against
    // 16 March.
    void push_start_data()
    {
        QTest::addColumn<ZQDate>("inForce");
        QTest::addColumn<ZQDate>("pushed");
        QTest::addColumn<ZQDate>("enteredDue");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<bool>("taken");
        QTest::newRow("later is taken") << day2025(3, 10) << day2025(3, 15) << NoDate << false << true;
        QTest::newRow("earlier is not") << day2025(3, 10) << day2025(3, 5) << NoDate << false << false;
        QTest::newRow("no start in force") << NoDate << day2025(3, 5) << NoDate << false << true;
        QTest::newRow("no date") << day2025(3, 10) << NoDate << NoDate << false << false;
        QTest::newRow("repeating, after own due")
            << day2025(3, 10) << day2025(3, 15) << day2025(3, 14) << true << false;
        QTest::newRow("repeating, before own due")
            << day2025(3, 10) << day2025(3, 15) << day2025(3, 16) << true << true;
    }
    void push_start()
    {
        QFETCH(ZQDate, inForce);
        QFETCH(ZQDate, pushed);
        QFETCH(ZQDate, enteredDue);
        QFETCH(bool, repeating);
        QFETCH(bool, taken);
        auto e = detached_entry(ZQKindTask, 5);
        e->get_due().set_due(enteredDue);
        if (repeating)
            make_daily(*e);
        e->start_pair().calc = inForce;
        e->start_pair().id = 5;
        const ZQDate result = e->get_due().push_start(pushed, true, nullptr, 42);
        // A refused push hands back the start already in force, so a caller can go on with the
        // result without asking which of the two it got.
        QVERIFY(result == (taken ? pushed : inForce));
        QCOMPARE(e->get_due().get_start_after_source(), taken ? 42 : 5);
    }

    // First <- Second <- Third (each waits for the one before), with an
    // appointment Meeting waiting for First too.
    void push_due_along_dependencies()
    {
        EntryDb db;
        ZuvorEntry* first = db.add("First");
        ZuvorEntry* second = db.add("Second");
        ZuvorEntry* third = db.add("Third");
        second->get_depend().add_dependency(first->id());
        third->get_depend().add_dependency(second->id());
        // Has to follow the add_dependency() calls and precede the pushes, which travel along the
        // links it works out, including the indirect one from Third to First.
        QCOMPARE(EntryDepend::run_pass(db), 0);
        for (ZuvorEntry* e : {first, second, third}) {
            e->get_due().set_duration(ZQDuration(4 * 3600));
            e->get_due().set_progress(50.0);
            // Brings the remaining work up to date, since a push subtracts it: 50% of 4 hours
            // leaves 2 hours for each entry.
            QCOMPARE(e->get_due().calc_progress(true), 0);
            // A due date in force could block the push as the earlier one, so the entries start
            // without any and with themselves as source.
            e->due_pair().calc = NoDate;
            e->due_pair().id = e->id();
        }
        // Third waits for both: its due date less its remaining work (2 h)
        // falls on both, and Second's less its own on First again, all with
        // the chain's source.
        QVERIFY(third->get_due().push_due(day2025(3, 20, 12), true, &db, 99) == day2025(3, 20, 12));
        QCOMPARE(qs(text_of(second->get_due().get_due())), qs(text_of(day2025(3, 20, 10))));
        // First is reached by two ways. Straight from Third it would be 12:00 less 2 hours, so
        // 10:00; through Second it is 10:00 less 2 hours, so 8:00. The earlier one wins.
        QCOMPARE(qs(text_of(first->get_due().get_due())), qs(text_of(day2025(3, 20, 8))));
        QCOMPARE(second->get_due().get_due_source(), 99);
        QCOMPARE(first->get_due().get_due_source(), 99);

        // A later date is neither taken nor handed on.
        QVERIFY(third->get_due().push_due(day2025(3, 25), true, &db, 98) == day2025(3, 20, 12));
        QCOMPARE(first->get_due().get_due_source(), 99);
        // No date: nothing at all.
        third->get_due().push_due(NoDate, true, &db, 97);
        QCOMPARE(third->get_due().get_due_source(), 99);

        // Without the recurse flag, or from a complete entry, the date stops at the entry.
        third->get_due().push_due(day2025(3, 19, 12), false, &db, 96);
        QCOMPARE(third->get_due().get_due_source(), 96);
        // Third did take the new date. Less 2 hours it would be 19 March 10:00, earlier than
        // Second's 20 March 10:00, so Second would have taken it had it been handed on.
        QCOMPARE(second->get_due().get_due_source(), 99);
        second->get_due().set_progress(100.0);
        second->due_pair().calc = day2025(3, 20, 10);
        // A complete entry still takes an earlier date for itself. 18 March would also be earlier
        // than First's 20 March 8:00, so the unchanged First shows that the push ended here.
        QVERIFY(second->get_due().push_due(day2025(3, 18), true, &db, 95) == day2025(3, 18));
        QCOMPARE(first->get_due().get_due_source(), 99);
        QVERIFY(first->get_due().get_due() == day2025(3, 20, 8));
    }

    // Starts travel the other way, from an entry to those waiting for it, with the work added:
    // 8:00 plus First's hour gives Meeting 9:00, and 9:00 plus the 1.5 hour slot gives Last 10:30.
    void push_start_along_dependencies()
    {
        EntryDb db;
        ZuvorEntry* first = db.add("First");
        ZuvorEntry* meeting = db.add("Meeting", nullptr, false, ZQKindEvent);
        ZuvorEntry* last = db.add("Last");
        meeting->get_depend().add_dependency(first->id());
        last->get_depend().add_dependency(meeting->id());
        QCOMPARE(EntryDepend::run_pass(db), 0);
        first->get_due().set_duration(ZQDuration(3600));
        // An appointment hands on its start plus its slot's length.
        meeting->get_time().set_time_slot(ZQDateSlot(day2025(3, 12, 9), day2025(3, 12, 10, 30), false));
        // Deliberately at odds with the slot: if the entered 8 hours were used, Last would start
        // at 17:00 and not at 10:30.
        meeting->get_due().set_duration(ZQDuration(8 * 3600));
        for (ZuvorEntry* e : {first, meeting, last}) {
            // Without a start in force, any pushed date is taken, so the times below come from the
            // push alone.
            e->start_pair().calc = NoDate;
            e->start_pair().id = e->id();
        }
        QVERIFY(first->get_due().push_start(day2025(3, 12, 8), true, &db, 77) == day2025(3, 12, 8));
        QCOMPARE(qs(text_of(meeting->get_due().get_start_after())), qs(text_of(day2025(3, 12, 9))));
        QCOMPARE(qs(text_of(last->get_due().get_start_after())), qs(text_of(day2025(3, 12, 10, 30))));
        QCOMPARE(last->get_due().get_start_after_source(), 77);
        // An earlier start is not taken, so nothing moves further on.
        last->start_pair().calc = day2025(3, 13);
        // The return value is the 8:00 still in force, not the 7:00 that was offered.
        QVERIFY(first->get_due().push_start(day2025(3, 12, 7), true, &db, 76) == day2025(3, 12, 8));
        QVERIFY(last->get_due().get_start_after() == day2025(3, 13));
    }

    // Adds up the remaining work of entries that must be finished first. A project has none of its
    // own here and collects what its children wait for, leaving out entries within its own
    // subtree.
    void remaining_work_waited_for()
    {
        EntryDb db;
        ZuvorEntry* outside = db.add("Outside");
        ZuvorEntry* other = db.add("Other");
        ZuvorEntry* project = db.add("Project");
        ZuvorEntry* one = db.add("One", project);
        ZuvorEntry* two = db.add("Two", project);
        one->get_depend().add_dependency(outside->id());
        two->get_depend().add_dependency(other->id());
        // Inside the project's subtree: not counted for the project.
        two->get_depend().add_dependency(one->id());
        QCOMPARE(EntryDepend::run_pass(db), 0);
        outside->get_due().set_duration(ZQDuration(2 * 3600));
        other->get_due().set_duration(ZQDuration(3600));
        other->get_due().set_progress(50.0);
        one->get_due().set_duration(ZQDuration(10 * 3600));
        // The remaining work of the entries waited for has to be calculated before it can be added
        // up.
        for (ZuvorEntry* e : {outside, other, one})
            QCOMPARE(e->get_due().calc_progress(true), 0);
        // Outside has 2 hours left and Other half of 1 hour, which makes 2.5 hours. The 10 hours
        // of One are left out, as it belongs to the project itself.
        QCOMPARE(project->get_due().get_depend_remaining(db), ZQDuration(2 * 3600 + 1800));
        // A leaf counts what it waits for through others too: One, and Outside through One.
        QCOMPARE(two->get_due().get_depend_remaining(db), ZQDuration(12 * 3600 + 1800));
        QCOMPARE(outside->get_due().get_depend_remaining(db), ZQDuration::ZERO);
    }

    // Reads the older form, writes the current one and reads that back, so a start date stored the
    // old way must survive the change of form.
    void stored_form()
    {
        // An older file kept the dates under the aspect's own keys.
        const ZQDate start = day2025(2, 3, 9);
        std::ostringstream key;
        // Uses the date's own stream output, so the text below holds the date in the form the
        // reader expects and the test need not spell it out.
        key << start;
        ZuvorEntry old;
        QCOMPARE(zq_read_object_text("{ZuvorEntry\n!et!T\n!sa!" + key.str() + "\n!ap!1\n}\n", old, 10), 0);
        QVERIFY(old.get_due().get_start_after_orig() == start);
        // Reading fills the calculated start together with the entered one, so the date can be
        // used before any calculation has run. The due key is absent from the text, and both due
        // dates stay at the end of time.
        QVERIFY(old.get_due().get_start_after() == start);
        QVERIFY(old.get_due().get_due_orig().is_end_of_time());
        QVERIFY(old.get_due().get_due().is_end_of_time());
        QCOMPARE(old.get_due().get_auto_progress(), 1);

        // A current file carries the mode only; the dates go with the dated-entry part.
        std::string text;
        QCOMPARE(zq_object_to_text(old, text, 15), 0);
        // The leading newline ties the search to a key at the start of a line, so the same letters
        // inside another value do not match.
        QVERIFY2(text.find("\n!ap!1") != std::string::npos, text.c_str());
        QVERIFY2(text.find("\n!sa!") == std::string::npos, text.c_str());
        // A fresh entry, so the start and the mode checked below can have come only from the
        // written text.
        ZuvorEntry back;
        QCOMPARE(zq_read_object_text(text, back, 15), 0);
        QVERIFY(back.get_due().get_start_after_orig() == start);
        QCOMPARE(back.get_due().get_auto_progress(), 1);
    }
};

// Supplies a main() without a GUI application, so the tests run where no display exists. The moc
// include after it is needed because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestEntryDue)
#include "tst_entrydue.moc"
