/*
 * Drives the calendar manager together with real day, week and month views. Views registered with
 * add_view follow the manager's date and show entries from its calendar; the cases check the date
 * ranges, the stepping across month ends, which views run their queries on a refresh, and the
 * order of signals and redraws after a click. The clock is held at one moment for the whole run,
 * and the first weekday is set again before each test because it lives in a shared locale object.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"

#include <QCalendarWidget>
#include <QtTest/QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// Expected dates are built at noon because the manager keeps its current date at twelve o'clock,
// whatever time of day it was given.
ZQDate noon(int year, int month, int day)
{
    return test_day(year, month, day, 12);
}

// Comparing dates as UTC text lets a failed QCOMPARE print both moments in readable form.
std::string shown(const ZQDate& date)
{
    return date.utc_text();
}

// Turns a step name from the data table into the manager's call and hands back its error code. A
// name not listed runs go_today, which is how the "go_today" row is served.
[[nodiscard]] int move(ZQCalendarMgrQt& m, const QString& step)
{
    if (step == "next_day")
        return m.next_day();
    if (step == "prev_day")
        return m.prev_day();
    if (step == "next_week")
        return m.next_week();
    if (step == "prev_week")
        return m.prev_week();
    if (step == "next_month")
        return m.next_month();
    if (step == "prev_month")
        return m.prev_month();
    if (step == "next_year")
        return m.next_year();
    if (step == "prev_year")
        return m.prev_year();
    return m.go_today();
}

} // namespace

class TestCalendarMgrQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        test_register_view_types();
        QVERIFY(zq_start_dialog_tests("tst_calendarmgrqt"));
        // Held from here until cleanupTestCase resets it, so go_today has a known answer in every
        // case. The optional allows the clock to start after the test object is built and to end
        // before it is destroyed.
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // QtTest calls this before every test function and every data row, so a row that puts Saturday
    // or Sunday first cannot affect the next one.
    void init() { test_first_weekday(1); }

    // weekStart is the latest first weekday on or before the date, and gridStart applies the same
    // rule to the first of the month. For Sunday 20 December 2026 the week starts on the 14th with
    // Monday first, but on the 20th itself with Sunday first. Day 0 is Sunday, 1 Monday and 6
    // Saturday.
    void ranges_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<ZQDate>("weekStart");
        QTest::addColumn<ZQDate>("gridStart");
        QTest::newRow("Monday first, a Sunday")
            << 1 << test_day(2026, 12, 20, 8) << test_day(2026, 12, 14) << test_day(2026, 11, 30);
        QTest::newRow("Sunday first, a Sunday")
            << 0 << test_day(2026, 12, 20, 8) << test_day(2026, 12, 20) << test_day(2026, 11, 29);
        QTest::newRow("Monday first, a Monday")
            << 1 << test_day(2026, 12, 14, 23, 59) << test_day(2026, 12, 14) << test_day(2026, 11, 30);
        // 1 February 2027 is a Monday, so the grid starts on the 1st with no January days before
        // it.
        QTest::newRow("month from the first weekday")
            << 1 << test_day(2027, 2, 10) << test_day(2027, 2, 8) << test_day(2027, 2, 1);
        // 1 January 2027 is a Friday, so the week and the month grid both reach back to Saturday
        // 26 December.
        QTest::newRow("Saturday first, across the year")
            << 6 << test_day(2027, 1, 1, 9) << test_day(2026, 12, 26) << test_day(2026, 12, 26);
    }
    void ranges()
    {
        QFETCH(int, firstDay);
        QFETCH(ZQDate, date);
        QFETCH(ZQDate, weekStart);
        QFETCH(ZQDate, gridStart);
        test_first_weekday(firstDay);
        ZQCalendarMgrQt m;
        m.set_date(date);
        const ZQDate dayStart = date_start_of_day(date);
        QCOMPARE(shown(m.get_range().start()), shown(dayStart));
        // Ranges end on their last second, not on the start of the next day: 86399 seconds after
        // midnight is 23:59:59.
        QCOMPARE(shown(m.get_range().end()), shown(dayStart + ZQDuration(86399)));
        QCOMPARE(shown(m.week_range().start()), shown(weekStart));
        // The week range covers eight days, not seven: from Monday 14 December it runs to the end
        // of Monday the 21st.
        QCOMPARE(shown(m.week_range().end()), shown(weekStart + ZQDuration(8 * 86400 - 1)));
        QCOMPARE(shown(m.month_range().start()), shown(gridStart));
        // Six weeks make 42 days, and this range goes one day further: from 30 November 2026 it
        // runs to the end of 11 January 2027.
        QCOMPARE(shown(m.month_range().end()), shown(gridStart + ZQDuration(43 * 86400 - 1)));
        QCOMPARE(shown(m.current_date()), shown(dayStart + ZQDuration(12 * 3600)));
    }

    // The second time of the same day changes nothing: no signal, and the
    // week query keeps its results (a hidden week view still shows them).
    void another_time_of_the_same_day_changes_nothing()
    {
        ZQCalendarMgrQt m;
        ZQWeekViewQt week;
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&week);
        week.show();
        int changed = 0;
        connect(&m, &ZQCalendarMgrQt::dateChanged, this, [&] { ++changed; });
        m.set_date(test_day(2026, 12, 22, 10, 15));
        QCOMPARE(changed, 1);
        m.get_calendar().add_entry(test_entry(5, "Review", test_day(2026, 12, 22, 9), test_day(2026, 12, 22, 10)));
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        // With Monday first, index 1 is Tuesday, the weekday of 22 December 2026.
        QVERIFY(week.day_display(1)->toPlainText().contains("Review"));
        // Hidden on purpose: a refresh does not run the query of a hidden view. Had the second
        // set_date dropped the results, the last refresh could not bring "Review" back.
        week.hide();
        m.set_date(test_day(2026, 12, 22, 18, 40));
        QCOMPARE(changed, 1);
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        QVERIFY(week.day_display(1)->toPlainText().contains("Review"));
    }

    // A day that the target month lacks becomes that month's last day: 31 January plus a month
    // gives 28 February in 2027 and 29 February in 2028. Steps by a year treat 29 February the
    // same way.
    void steps_data()
    {
        QTest::addColumn<ZQDate>("from");
        QTest::addColumn<QString>("step");
        QTest::addColumn<ZQDate>("to");
        QTest::newRow("31 January + 1 month") << noon(2027, 1, 31) << "next_month" << noon(2027, 2, 28);
        QTest::newRow("31 January + 1 month, leap") << noon(2028, 1, 31) << "next_month" << noon(2028, 2, 29);
        QTest::newRow("31 March + 1 month") << noon(2027, 3, 31) << "next_month" << noon(2027, 4, 30);
        QTest::newRow("31 March - 1 month") << noon(2027, 3, 31) << "prev_month" << noon(2027, 2, 28);
        QTest::newRow("31 March - 1 month, leap") << noon(2028, 3, 31) << "prev_month" << noon(2028, 2, 29);
        QTest::newRow("December + 1 month") << noon(2026, 12, 16) << "next_month" << noon(2027, 1, 16);
        QTest::newRow("January - 1 month") << noon(2027, 1, 16) << "prev_month" << noon(2026, 12, 16);
        QTest::newRow("29 February + 1 year") << noon(2028, 2, 29) << "next_year" << noon(2029, 2, 28);
        QTest::newRow("29 February - 1 year") << noon(2028, 2, 29) << "prev_year" << noon(2027, 2, 28);
        QTest::newRow("next day across the year") << noon(2026, 12, 31) << "next_day" << noon(2027, 1, 1);
        QTest::newRow("previous day") << noon(2027, 3, 1) << "prev_day" << noon(2027, 2, 28);
        QTest::newRow("next week") << noon(2026, 12, 28) << "next_week" << noon(2027, 1, 4);
        QTest::newRow("previous week") << noon(2026, 12, 3) << "prev_week" << noon(2026, 11, 26);
        // Lands on the day of the held clock, but at noon and not at 10:30.
        QTest::newRow("today") << noon(2020, 5, 5) << "go_today" << noon(2026, 12, 16);
    }
    void steps()
    {
        QFETCH(ZQDate, from);
        QFETCH(QString, step);
        QFETCH(ZQDate, to);
        ZQCalendarMgrQt m;
        ZQDayViewQt day;
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&day);
        m.set_date(from);
        QCOMPARE(move(m, step), ZQErrC_ok);
        QCOMPARE(shown(m.current_date()), shown(to));
        // Every move redraws.
        QCOMPARE(day.shown_range().start().utc_text(), m.get_range().start().utc_text());
    }

    void hidden_view_is_redrawn_without_its_query()
    {
        ZQCalendarMgrQt m;
        ZQDayViewQt day;
        ZQWeekViewQt week;
        ZQMonthViewQt month;
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&day);
        (void)m.add_view(&week);
        (void)m.add_view(&month);
        day.show();
        m.set_date(test_day(2026, 12, 16));
        m.get_calendar().add_entry(test_entry(5, "Review", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        QVERIFY(day.toPlainText().contains("Review"));
        // Drawn (the headings are there) but from queries never run.
        QVERIFY(!week.day_display(2)->toPlainText().isEmpty());
        // Only the day view has been shown so far, so the refresh ran its query alone. Index 2 is
        // Wednesday, the weekday of the entry.
        QVERIFY(!week.day_display(2)->toPlainText().contains("Review"));
        QVERIFY(!month.cell(16)->toPlainText().isEmpty());
        QVERIFY(!month.cell(16)->toPlainText().contains("Review"));
        week.show();
        month.show();
        // Both views are visible now, so the same call runs their queries too and the entry
        // appears.
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        QVERIFY(week.day_display(2)->toPlainText().contains("Review"));
        QVERIFY(month.cell(16)->toPlainText().contains("Review"));
    }

    void the_list_follows_registrations_and_destructions()
    {
        ZQCalendarMgrQt m;
        // Held by pointer so that the test can destroy this view while the manager still lists it.
        auto day = std::make_unique<ZQDayViewQt>();
        ZQTextBrowserQt browser;
        auto other = std::make_unique<QObject>();
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(day.get());
        (void)m.add_view(&browser);
        (void)m.add_view(other.get());
        {
            ZQErrorCapture capture;
            // Refused as the lists refuse a null entry: reported, nothing added.
            QCOMPARE(zq_caught_code([&] { (void)m.add_view(nullptr); }) % 100000, ZQErrC_Assert);
            QVERIFY(capture.text().find("nentry != nullptr") != std::string::npos);
        }
        // The list keeps the order of registration, holds objects that are not views as well, and
        // has no gap where the null was refused.
        QCOMPARE(m.views(), (std::vector<QObject*>{day.get(), &browser, other.get()}));
        day.reset();
        other.reset();
        // No call removes the two destroyed objects; they leave the list by themselves. The
        // refresh that follows would otherwise reach a dead view.
        QCOMPARE(m.views(), std::vector<QObject*>{&browser});
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        // Not a view: never drawn.
        QVERIFY(browser.toPlainText().isEmpty());
    }

    // The owner hears of an entry click before the views are redrawn.
    void entry_click_reaches_the_owner_then_redraws()
    {
        ZQCalendarMgrQt m;
        ZQDayViewQt day;
        day.resize(400, 300);
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&day);
        day.show();
        // The click is aimed at a point worked out from the laid-out text, so the window has to be
        // up first.
        QVERIFY(QTest::qWaitForWindowExposed(&day));
        m.set_date(test_day(2026, 12, 16));
        m.get_calendar().add_entry(test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        std::vector<ZQId> ids;
        connect(&m, &ZQCalendarMgrQt::selectId, this, [&](ZQId id, ZQDate date) {
            ids.push_back(id);
            QVERIFY(date == m.get_range().start());
            // The owner refills its calendar on a selection.
            m.get_calendar().clear();
            m.get_calendar().add_entry(
                test_entry(13, "Follow-up", test_day(2026, 12, 16, 11), test_day(2026, 12, 16, 12)));
        });
        // The href spells out the three parts of the id that test_entry builds: 12, 0 and 3.
        QVERIFY(test_click_anchor(&day, "Id=12/0/3/"));
        QCOMPARE(ids.size(), size_t(1));
        QVERIFY(ids[0] == ZQId(12, 0, 3));
        // The test does not call refresh_views after the click, so "Follow-up" can be on the page
        // only if the manager redrew after the signal had been handled.
        QVERIFY(day.toPlainText().contains("Follow-up"));
    }

    void context_requests_pass_on_unchanged()
    {
        ZQCalendarMgrQt m;
        ZQMonthViewQt month;
        month.resize(900, 900);
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&month);
        month.show();
        QVERIFY(QTest::qWaitForWindowExposed(&month));
        m.set_date(test_day(2026, 12, 16));
        m.get_calendar().add_entry(test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        ZQDayViewQt* cell = month.cell(16);
        std::vector<QWidget*> widgets;
        // A failed QVERIFY returns from the lambda only. The widget is then not recorded, and the
        // comparison at the end fails as well.
        connect(&m, &ZQCalendarMgrQt::contextId, this, [&](ZQId id, QPoint, ZQDate date, QWidget* w) {
            // A context request carries just the first part of the id, with -1 for the other two,
            // whereas a left click delivers all three.
            QVERIFY(id == ZQId(12, -1, -1));
            QVERIFY(date == cell->shown_range().start());
            widgets.push_back(w);
        });
        const QPoint at = test_anchor_point(cell, "Id=12/0/3/");
        QVERIFY(!at.isNull());
        test_right_click(cell, at);
        // Heard exactly once, and with the day cell inside the month view as the widget, not the
        // registered month view itself.
        QCOMPARE(widgets, std::vector<QWidget*>{cell});
    }

    void a_date_picked_in_a_view_is_shown_then_reported()
    {
        ZQCalendarMgrQt m;
        ZQMonthViewQt month;
        month.resize(900, 900);
        ZQDayViewQt day;
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)m.add_view(&month);
        (void)m.add_view(&day);
        month.show();
        day.show();
        QVERIFY(QTest::qWaitForWindowExposed(&month));
        m.set_date(test_day(2026, 12, 16));
        QCOMPARE(m.refresh_views(), ZQErrC_ok);
        // Both handlers append to one list, so a single comparison checks the order of the signals
        // as well as their number.
        QStringList heard;
        ZQDate reported;
        connect(&m, &ZQCalendarMgrQt::updateDisplay, this, [&] {
            heard << "updateDisplay";
            // Shown before anyone hears of it.
            QCOMPARE(shown(m.current_date()), shown(noon(2026, 12, 24)));
            // The day view is a second registered view, not the one clicked. Finding the new date
            // in it proves that the redraw came before updateDisplay.
            QVERIFY(day.toPlainText().contains(qs(test_day(2026, 12, 24).format("%D"))));
        });
        connect(&m, &ZQCalendarMgrQt::dateSelected, this, [&](ZQDate d) {
            heard << "dateSelected";
            reported = d;
        });
        ZQDayViewQt* cell = month.cell(24);
        // The calendar is empty, so the cell has no entry links before the one that picks its
        // date.
        QVERIFY(test_click_anchor(cell, test_anchors(cell).value(0)));
        QCOMPARE(heard, (QStringList{"updateDisplay", "dateSelected"}));
        // Unchanged, not moved to noon.
        QCOMPARE(reported.format("%D"), test_day(2026, 12, 24).format("%D"));
        QVERIFY(!(reported == m.current_date()));
    }

    void choose_date_opens_the_picker_on_the_shown_day()
    {
        ZQCalendarMgrQt m;
        m.set_date(test_day(2026, 12, 16, 15));
        int updates = 0;
        connect(&m, &ZQCalendarMgrQt::updateDisplay, this, [&] { ++updates; });
        bool checked = false;
        // Set up before choose_date, because that call returns only after the modal dialog has
        // closed, and it is this step that presses OK.
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            // The manager was given 15:00, yet the picker must open at the start of that day and
            // offer no time to edit.
            checked = picker->start_date() == m.get_range().start() && !picker->edits_time();
            picker->calendar()->setSelectedDate(QDate(2027, 1, 5));
            picker->ok_pressed();
        });
        QCOMPARE(m.choose_date(nullptr), ZQErrC_ok);
        // Still false if the dialog never appeared, so this also proves that the step ran.
        QVERIFY(checked);
        QCOMPARE(shown(m.current_date()), shown(noon(2027, 1, 5)));
        QCOMPARE(updates, 1);
    }
};

QTEST_MAIN(TestCalendarMgrQt)
#include "tst_calendarmgrqt.moc"
