/*
 * Drives EntryBaseline through its setters, apply_auto_baseline() and evaluate(), then compares
 * the resulting states and the exact texts. Values are entered first, the automatic rules may
 * replace them, and evaluate() then derives effective values and judgements from spent time,
 * remaining time, an expected end and the values inherited from children. The result also depends
 * on the current time, so one test clock is shared by the whole class and put back before each
 * test function or data row. Some tests use a free-standing baseline, while those about
 * completion, storage and change marks reach it through a ZuvorEntry.
 */
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <functional>
#include <optional>

using namespace ZQTarvel;

namespace {

// A day of 2024 by its calendar month and day (both from 1).
ZQDate day(int month, int mday, int hour = 0, int minute = 0)
{
    // ZQDate counts month and day from 0, hence the two subtractions: day(3, 4, 9) passes 2 and 3
    // and means 4 March, 09:00.
    return ZQDate(2024, month - 1, mday - 1, hour, minute, 0, 0, 0);
}

// Turns hours into whole seconds. Adding 0.5 before the cast rounds to the nearest second instead
// of cutting off, so a product just below a whole number still lands on it; 4.5 gives 16200. This
// rounding holds for zero and positive input, which is what the tables pass.
ZQDuration hours(double h)
{
    return ZQDuration(int(h * 3600.0 + 0.5));
}

// Stands for "no dates" in these tests, both as a baseline without entered dates and as an
// argument that offers none.
const ZQDateSlot kOpen = ZQDateSlot::END_OF_TIME;
// Differs from kOther in both start and end, so a result shows whether the dates came from the
// offered slot or were kept from before.
const ZQDateSlot kSlot(day(3, 4, 9), day(3, 8, 17), true);
const ZQDateSlot kOther(day(4, 1), day(4, 30), true);

} // namespace

// QtTest finds the private slots through the meta-object and pairs a test with its table by name,
// so budget() runs once for each row of budget_data(). Renaming one of a pair means renaming the
// other. The clock sits in an optional so that it starts in initTestCase() and ends in
// cleanupTestCase(), not with the object's own lifetime.
class TestEntryBaseline : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private slots:
    void initTestCase() { m_clock.emplace(day(3, 10, 12)); }
    void cleanupTestCase() { m_clock.reset(); }
    // QtTest calls this before each test function and again before each data row, so a time set by
    // one test can't leak into the next. Tests that don't set the clock rely on 10 March, 12:00.
    void init() { m_clock->set(day(3, 10, 12)); }

    // Each row gives the mode, the stored hours and dates, the offered duration and slot, and then
    // what must be stored afterwards. Values are streamed by position, so their order must match
    // the columns. Modes 1 and 2 fill in what is still empty, while 3 and 4 also replace hours
    // that differ from the offered ones.
    void auto_modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("before");
        QTest::addColumn<ZQDateSlot>("datesBefore");
        QTest::addColumn<double>("duration");
        QTest::addColumn<ZQDateSlot>("slot");
        QTest::addColumn<double>("after");
        QTest::addColumn<ZQDateSlot>("datesAfter");
        QTest::addColumn<bool>("changed");
        QTest::newRow("None") << 0 << 0.0 << kOpen << 5.0 << kSlot << 0.0 << kOpen << false;
        // An unknown mode number behaves like 0: nothing is taken, and the status is still a
        // success.
        QTest::newRow("mode out of range") << 7 << 0.0 << kOpen << 5.0 << kSlot << 0.0 << kOpen << false;
        QTest::newRow("Hours takes the first") << 1 << 0.0 << kOpen << 5.0 << kSlot << 5.0 << kOpen << true;
        QTest::newRow("Hours keeps them") << 1 << 5.0 << kOpen << 7.0 << kSlot << 5.0 << kOpen << false;
        // A zero duration doesn't count as a value to take, so the baseline stays empty and can
        // still take the first real one later.
        QTest::newRow("Hours waits for a duration") << 1 << 0.0 << kOpen << 0.0 << kSlot << 0.0 << kOpen
                                                    << false;
        QTest::newRow("HoursDate takes both") << 2 << 0.0 << kOpen << 5.0 << kSlot << 5.0 << kSlot << true;
        QTest::newRow("HoursDate keeps its dates") << 2 << 5.0 << kOther << 5.0 << kSlot << 5.0 << kOther
                                                   << false;
        QTest::newRow("HoursDate without a slot") << 2 << 0.0 << kOpen << 5.0 << kOpen << 5.0 << kOpen << true;
        // Hours and dates are filled independently. The stored 5 hours stay although 8 are
        // offered, while the empty dates are still taken, and that alone counts as a change.
        QTest::newRow("HoursDate dates alone") << 2 << 5.0 << kOpen << 8.0 << kSlot << 5.0 << kSlot << true;
        // Only end of time marks the dates as empty here. A slot at start of time is an entered
        // value and must not be overwritten by kSlot.
        QTest::newRow("start of time counts as set")
            << 2 << 5.0 << ZQDateSlot(ZQDate::StartOfTime) << 5.0 << kSlot << 5.0
            << ZQDateSlot(ZQDate::StartOfTime) << false;
        QTest::newRow("FollowHours follows") << 3 << 5.0 << kOpen << 7.0 << kSlot << 7.0 << kOpen << true;
        // Unlike mode 1, following accepts zero: 5 stored hours become 0 when the duration is
        // cleared.
        QTest::newRow("FollowHours down to zero") << 3 << 5.0 << kOpen << 0.0 << kSlot << 0.0 << kOpen << true;
        QTest::newRow("FollowHours unchanged") << 3 << 7.0 << kOther << 7.0 << kSlot << 7.0 << kOther << false;
        QTest::newRow("FollowHoursDate first") << 4 << 0.0 << kOpen << 5.0 << kSlot << 5.0 << kSlot << true;
        // Dates are tied to a change of hours. With 5 hours before and after, kOther survives
        // although kSlot is offered, so dates edited by hand aren't lost on each call.
        QTest::newRow("FollowHoursDate unchanged keeps dates")
            << 4 << 5.0 << kOther << 5.0 << kSlot << 5.0 << kOther << false;
        // New hours take the dates again from the slot.
        QTest::newRow("FollowHoursDate new hours") << 4 << 5.0 << kOther << 7.0 << kSlot << 7.0 << kSlot << true;
        // Without a slot the dates are dropped (end of time), never start of time.
        QTest::newRow("FollowHoursDate new hours, no slot")
            << 4 << 5.0 << kOther << 7.0 << kOpen << 7.0 << kOpen << true;
    }
    void auto_modes()
    {
        QFETCH(int, mode);
        QFETCH(double, before);
        QFETCH(ZQDateSlot, datesBefore);
        QFETCH(double, duration);
        QFETCH(ZQDateSlot, slot);
        QFETCH(double, after);
        QFETCH(ZQDateSlot, datesAfter);
        QFETCH(bool, changed);
        EntryBaseline b;
        b.set_auto_baseline(mode);
        b.set_duration(hours(before));
        b.set_start_end(datesBefore);
        const int status = b.apply_auto_baseline(hours(duration), slot);
        QVERIFY(!error_is_failure(status));
        // Together these two checks allow exactly two results: ZQErrC_okHandled when something
        // changed and ZQErrC_ok when nothing did. Any other success code fails one of them.
        QCOMPARE(status == ZQErrC_okHandled, changed);
        QCOMPARE(status == ZQErrC_ok, !changed);
        QCOMPARE(b.get_duration_orig().key(), hours(after).key());
        QVERIFY(b.get_start_end_orig() == datesAfter);
    }

    // Hours taken once stay when the duration changes; followed hours move with it.
    void hours_once_or_followed()
    {
        // Both baselines see 4, 6 and 3 hours in turn. The first must stay at 4 throughout; the
        // second must read 4, 6 and 3, which also covers a decrease.
        EntryBaseline once;
        EntryBaseline follow;
        once.set_auto_baseline(EntryBaseline::AutoHours);
        follow.set_auto_baseline(EntryBaseline::AutoFollowHours);
        for (double d : {4.0, 6.0, 3.0}) {
            ZQ_EXPECT_OK(once.apply_auto_baseline(hours(d), kSlot));
            ZQ_EXPECT_OK(follow.apply_auto_baseline(hours(d), kSlot));
            QVERIFY(once.get_duration_orig() == hours(4.0));
            QVERIFY(follow.get_duration_orig() == hours(d));
        }
    }

    // After new hours without a slot the schedule is not judged against any date.
    void follow_hours_date_drops_the_schedule()
    {
        // One day after the end date in kOther. Had the old dates survived the change from 5 to 7
        // hours, their end would already have passed and the schedule would be judged, so state 0
        // shows they are gone.
        m_clock->set(day(5, 1));
        EntryBaseline b;
        b.set_auto_baseline(EntryBaseline::AutoFollowHoursDate);
        b.set_duration(hours(5));
        b.set_start_end(kOther);
        QCOMPARE(b.apply_auto_baseline(hours(7), kOpen), ZQErrC_okHandled);
        QCOMPARE(b.evaluate(hours(1), hours(6), ZQDate::END_OF_TIME, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(b.get_time_state(), 0);
        QCOMPARE(b.schedule_text(), std::string());
        QVERIFY(b.get_start_end().end().is_end_of_time());
    }

    // The remainder is baseline minus spent minus remaining. State 1 means it is not negative, 3
    // that it is negative while spent is still within the baseline, and 4 that spent alone exceeds
    // it. For example 10 - 4 - 7 = -1 gives 3, but 10 - 11 - 0 = -1 gives 4.
    void budget_data()
    {
        QTest::addColumn<double>("baseline");
        QTest::addColumn<double>("spent");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("good") << 10.0 << 4.0 << 5.0 << false << 1 << "Good. 01:00 under budget.";
        QTest::newRow("on budget") << 10.0 << 4.0 << 6.0 << false << 1 << "Good. On budget.";
        QTest::newRow("minutes") << 10.0 << 4.5 << 5.0 << false << 1 << "Good. 00:30 under budget.";
        // Hours run on past 24 instead of turning into days: 30 - 1 - 1 = 28 is shown as 28:00.
        QTest::newRow("past a day") << 30.0 << 1.0 << 1.0 << false << 1 << "Good. 28:00 under budget.";
        QTest::newRow("marginal") << 10.0 << 4.0 << 7.0 << false << 3 << "Marginal. Predicted 01:00 over budget.";
        QTest::newRow("poor") << 10.0 << 11.0 << 0.0 << false << 4 << "Poor. Predicted 01:00 over budget.";
        QTest::newRow("spent alone decides poor") << 10.0 << 10.5 << 0.0 << false << 4
                                                  << "Poor. Predicted 00:30 over budget.";
        // Completion changes the wording and not the state: the overrun is now a fact, so
        // "Predicted" is dropped.
        QTest::newRow("poor, complete") << 10.0 << 11.0 << 0.0 << true << 4 << "Poor. 01:00 over budget.";
        QTest::newRow("marginal, complete") << 10.0 << 4.0 << 7.0 << true << 3 << "Marginal. 01:00 over budget.";
        QTest::newRow("good, complete") << 10.0 << 9.0 << 0.0 << true << 1 << "Good. 01:00 under budget.";
        // Zero hours mean that there is no baseline, which gives state 0 and an empty text, not an
        // overrun of 9 hours.
        QTest::newRow("no baseline") << 0.0 << 4.0 << 5.0 << false << 0 << "";
    }
    void budget()
    {
        QFETCH(double, baseline);
        QFETCH(double, spent);
        QFETCH(double, remaining);
        QFETCH(bool, complete);
        QFETCH(int, state);
        QFETCH(QString, text);
        // The baseline has to belong to an entry here, because evaluate() has no argument for
        // completion; it is set on the entry's own duration instead.
        ZuvorEntry e;
        if (complete)
            e.duration_pair().orig.set_percent(100.0);
        EntryBaseline& b = e.get_baseline();
        b.set_duration(hours(baseline));
        QCOMPARE(b.evaluate(hours(spent), hours(remaining), ZQDate::END_OF_TIME, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(b.get_budget_state(), state);
        QCOMPARE(QString::fromStdString(b.budget_text()), text);
        // Without a baseline the remainder has no meaning, so it is compared only when a judgement
        // was made.
        if (state != 0)
            QVERIFY(b.get_under_budget() == hours(baseline) - hours(spent) - hours(remaining));
    }

    // The target is the baseline's 10 hours times the share of the date span that has passed. The
    // span from 1 to 11 March is 10 days, so 3 March, 12:00 is 2.5 days in and gives 02:30.
    // Outside the span the target is held at 0 or at the full 10 hours.
    void progress_target_data()
    {
        QTest::addColumn<ZQDateSlot>("dates");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<QString>("target");
        const ZQDateSlot march(day(3, 1), day(3, 11), true);
        QTest::newRow("mid date") << march << true << day(3, 6) << "05:00";
        QTest::newRow("a quarter in") << march << true << day(3, 3, 12) << "02:30";
        QTest::newRow("before the start") << march << true << day(2, 29, 23) << "00:00";
        QTest::newRow("at the start") << march << true << day(3, 1) << "00:00";
        QTest::newRow("at the end") << march << true << day(3, 11) << "10:00";
        QTest::newRow("after the end") << march << true << day(3, 20) << "10:00";
        // Start and end coincide, so there is no length to take a share of. The whole baseline is
        // due at once.
        QTest::newRow("empty span") << ZQDateSlot(day(3, 6)) << true << day(3, 6) << "10:00";
        QTest::newRow("not progressive") << march << false << day(3, 6) << "00:00";
        // An open end gives no span to measure against, so the target stays at zero even though
        // the baseline is progressive.
        QTest::newRow("open end") << ZQDateSlot(day(3, 1), ZQDate::END_OF_TIME, false) << true << day(3, 6)
                                  << "00:00";
    }
    void progress_target()
    {
        QFETCH(ZQDateSlot, dates);
        QFETCH(bool, progressive);
        QFETCH(ZQDate, now);
        QFETCH(QString, target);
        m_clock->set(now);
        EntryBaseline b;
        b.set_duration(hours(10));
        b.set_start_end(dates);
        b.set_progressive(progressive);
        QCOMPARE(b.evaluate(ZQDuration::ZERO, hours(1), ZQDate::END_OF_TIME, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(QString::fromStdString(b.get_progress_target().to_hms_text(false)), target);
        QCOMPARE(QString::fromStdString(b.progress_target_text()), "Progress Target " + target);
    }

    // With the clock halfway through the span the target is 5 hours. Spending 6 passes it while 6
    // + 3 = 9 stays within 10, which gives state 2. Spending exactly 5 is still good, and a
    // predicted overrun, 6 + 5 = 11, takes precedence over state 2.
    void over_progress_data()
    {
        QTest::addColumn<double>("spent");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("ahead of the target") << 6.0 << 3.0 << 2 << "Over Progress. Predicted 01:00 under budget.";
        QTest::newRow("on the target") << 5.0 << 4.0 << 1 << "Good. 01:00 under budget.";
        QTest::newRow("over budget wins") << 6.0 << 5.0 << 3 << "Marginal. Predicted 01:00 over budget.";
    }
    void over_progress()
    {
        QFETCH(double, spent);
        QFETCH(double, remaining);
        QFETCH(int, state);
        QFETCH(QString, text);
        m_clock->set(day(3, 6));
        EntryBaseline b;
        b.set_duration(hours(10));
        b.set_start_end(ZQDateSlot(day(3, 1), day(3, 11), true));
        b.set_progressive(true);
        QCOMPARE(b.evaluate(hours(spent), hours(remaining), ZQDate::END_OF_TIME, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(b.get_budget_state(), state);
        QCOMPARE(QString::fromStdString(b.budget_text()), text);
    }

    // Before the end date, the expected end decides: 21 March, 06:00 is 30 hours after 20 March
    // and gives state 3. Once the clock reaches the end, the state is 4.
    void schedule_data()
    {
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<ZQDate>("expected");
        QTest::addColumn<ZQDate>("now");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        const ZQDate none = ZQDate::END_OF_TIME;
        QTest::newRow("ahead") << day(3, 20) << day(3, 18) << day(3, 10) << 1 << "Good. 48:00 ahead of schedule.";
        QTest::newRow("on schedule") << day(3, 20) << day(3, 20) << day(3, 10) << 1 << "Good. On schedule.";
        QTest::newRow("no expected end") << day(3, 20) << none << day(3, 10) << 1 << "Good. On schedule.";
        QTest::newRow("behind") << day(3, 20) << day(3, 21, 6) << day(3, 10) << 3
                                << "Marginal. Predicted 30:00 behind schedule.";
        QTest::newRow("end passed") << day(3, 20) << day(3, 23) << day(3, 22) << 4
                                    << "Poor. Predicted 72:00 behind schedule.";
        // With no expected end, the current time takes its place: 22 March minus 20 March is 48
        // hours. Before the end, the same input simply reads as on schedule.
        QTest::newRow("end passed, judged by now") << day(3, 20) << none << day(3, 22) << 4
                                                   << "Poor. Predicted 48:00 behind schedule.";
        // The end itself already counts as passed: the same instant gives state 4 and not 3,
        // although the expected end is only one hour late.
        QTest::newRow("at the end") << day(3, 20) << day(3, 20, 1) << day(3, 20) << 4
                                    << "Poor. Predicted 01:00 behind schedule.";
        QTest::newRow("no end") << none << day(3, 21) << day(3, 10) << 0 << "";
        // An unset end is treated like an open one, so neither must reach the date arithmetic as
        // if it were a real date.
        QTest::newRow("unset end") << ZQDate::UNSET << day(3, 21) << day(3, 10) << 0 << "";
    }
    void schedule()
    {
        QFETCH(ZQDate, end);
        QFETCH(ZQDate, expected);
        QFETCH(ZQDate, now);
        QFETCH(int, state);
        QFETCH(QString, text);
        m_clock->set(now);
        EntryBaseline b;
        b.set_start_end(ZQDateSlot(day(3, 1), end, false));
        QCOMPARE(b.evaluate(ZQDuration::ZERO, ZQDuration::ZERO, expected, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(b.get_time_state(), state);
        QCOMPARE(QString::fromStdString(b.schedule_text()), text);
        // Without hours there is no budget judgement.
        QCOMPARE(b.get_budget_state(), 0);
        // A missing budget judgement is 0 and must not pull the overall state down or hide the
        // schedule's.
        QCOMPARE(b.overall_state(), state);
    }

    // The last two arguments of evaluate() are the children's duration and dates, used where the
    // baseline has none of its own. Against 8 inherited hours, 1 + 1 is good, and 25 March lies
    // before the inherited end of 30 March.
    void inherited_values()
    {
        const ZQDateSlot children(day(3, 2), day(3, 30), true);
        EntryBaseline b;
        QCOMPARE(b.evaluate(hours(1), hours(1), day(3, 25), hours(8), children), 0);
        QVERIFY(b.get_duration() == hours(8));
        QVERIFY(b.get_start_end() == children);
        QCOMPARE(b.get_budget_state(), 1);
        QCOMPARE(b.get_time_state(), 1);
        // The entered values stay as they were.
        QVERIFY(b.get_duration_orig() == ZQDuration::ZERO);
        QVERIFY(b.get_start_end_orig() == kOpen);

        // Its own values win over the children's.
        b.set_duration(hours(3));
        b.set_start_end(kOther);
        // Evaluated again with the same children, so the effective values read below reflect the
        // newly entered ones.
        QCOMPARE(b.evaluate(hours(1), hours(1), day(3, 25), hours(8), children), 0);
        QVERIFY(b.get_duration() == hours(3));
        QVERIFY(b.get_start_end() == kOther);
    }

    // The worse judgement wins, which with these numbers is the larger one: 4 and 1 give 4, 1 and
    // 3 give 3. The two mixed rows put the worse state once on each side, so neither can be
    // ignored.
    void overall_state_data()
    {
        QTest::addColumn<double>("spent");
        QTest::addColumn<ZQDate>("expected");
        QTest::addColumn<int>("overall");
        QTest::newRow("budget poor, schedule good") << 11.0 << day(3, 15) << 4;
        QTest::newRow("budget good, schedule marginal") << 1.0 << day(3, 25) << 3;
        QTest::newRow("both good") << 1.0 << day(3, 15) << 1;
    }
    void overall_state()
    {
        QFETCH(double, spent);
        QFETCH(ZQDate, expected);
        QFETCH(int, overall);
        EntryBaseline b;
        b.set_duration(hours(10));
        b.set_start_end(ZQDateSlot(day(3, 1), day(3, 20), true));
        QCOMPARE(b.evaluate(hours(spent), ZQDuration::ZERO, expected, ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(b.overall_state(), overall);
    }

    // Default values are not written at all: a fresh entry has none of the four keys, and entering
    // a duration adds "bd" alone.
    void stored_form()
    {
        ZuvorEntry e;
        std::string text = stored_text(e);
        for (const char* key : {"bd", "st", "pg", "ab"})
            QVERIFY2(!has_stored_key(text, key), key);
        e.get_baseline().set_duration(hours(2));
        text = stored_text(e);
        QVERIFY(has_stored_key(text, "bd"));
        for (const char* key : {"st", "pg", "ab"})
            QVERIFY2(!has_stored_key(text, key), key);

        // Only the four entered members come back; the judgements wait for the next evaluation.
        e.get_baseline().set_start_end(kSlot);
        e.get_baseline().set_auto_baseline(EntryBaseline::AutoFollowHoursDate);
        // Spending 3 hours against a baseline of 2 leaves state 4 behind before the entry is
        // written. Without a state other than 0 here, the check for 0 after reading back would
        // prove nothing.
        QCOMPARE(e.get_baseline().evaluate(hours(3), ZQDuration::ZERO, day(3, 9), ZQDuration::ZERO, kOpen), 0);
        QCOMPARE(e.get_baseline().get_budget_state(), 4);
        ZuvorEntry back;
        QCOMPARE(zq_read_object_text(stored_text(e), back, 15), 0);
        QVERIFY(back.get_baseline().get_duration_orig() == hours(2));
        QVERIFY(back.get_baseline().get_start_end_orig() == kSlot);
        QCOMPARE(back.get_baseline().get_auto_baseline(), int(EntryBaseline::AutoFollowHoursDate));
        QCOMPARE(back.get_baseline().get_budget_state(), 0);
    }

    void setters_stamp_only_changes()
    {
        ZuvorEntry e;
        EntryBaseline& b = e.get_baseline();
        // Puts a known location on the entry, runs one setter and reports whether the location was
        // replaced. The reset before each run is essential, since otherwise a mark left by the
        // previous setter would count as a new one.
        auto marks = [&](const std::function<void()>& work) {
            e.mark_modified("before", true);
            work();
            return e.modify_location() != "before";
        };
        // The calls work in pairs on the same baseline: the first changes the value and must mark
        // the owning entry, the second sets an equal value and must leave it alone. Their order
        // matters, because each second call relies on what the first one stored.
        QVERIFY(marks([&] { b.set_duration(hours(2)); }));
        QVERIFY(!marks([&] { b.set_duration(hours(2)); }));
        QVERIFY(marks([&] { b.set_start_end(kSlot); }));
        QVERIFY(!marks([&] { b.set_start_end(kSlot); }));
        QVERIFY(marks([&] { b.set_progressive(true); }));
        QVERIFY(!marks([&] { b.set_progressive(true); }));
        QVERIFY(marks([&] { b.set_auto_baseline(2); }));
        QVERIFY(!marks([&] { b.set_auto_baseline(2); }));
    }
};

// Creates the main function with a QCoreApplication, so the tests run without a display. The moc
// output is included after it because the Q_OBJECT class is defined in this source file, and moc's
// code needs the full class definition first.
QTEST_GUILESS_MAIN(TestEntryBaseline)
#include "tst_entrybaseline.moc"
