/*
 * Drives a complete calendar window through its named actions, tabs and child widgets, then checks
 * what the views show. Tests build their own window fixture, so entries and the shown date start
 * out the same and no test depends on another. The pinned clock, the 24-hour setting and the first
 * weekday are set once before the tests run, because expected dates and grid positions rest on
 * them.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQCalendarQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Owns a shown window holding four entries around 16 December 2026, two of them running over
// several days. All four are added before the explicit display update, so that update has them to
// draw.
struct WindowFixture {
    std::unique_ptr<ZQCalendarQt> window{new ZQCalendarQt};

    WindowFixture()
    {
        window->resize(1000, 760);
        ZQCalendar& c = window->manager().get_calendar();
        c.add_entry(test_entry(1, "Standup", test_day(2026, 12, 14, 9), test_day(2026, 12, 14, 9, 15), 2));
        c.add_entry(test_entry(2, "Dentist", test_day(2026, 12, 16, 11), test_day(2026, 12, 16, 12), 2,
                               "Bring the card"));
        c.add_entry(test_entry(3, "Conference", test_day(2026, 12, 17, 8), test_day(2026, 12, 18, 18), 2));
        c.add_entry(test_entry(4, "Christmas", test_day(2026, 12, 24, 18), test_day(2026, 12, 26, 23), 2));
        window->show();
        // A Wednesday, and the day from which the action table counts: one week on is the 23rd,
        // one month back is 16 November.
        window->manager().set_date(test_day(2026, 12, 16));
        ZQ_EXPECT_OK(window->do_update_display());
    }
    // Gives null when no child has that name, so a caller unsure of the name checks before using
    // it.
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    template <class T>
    T* find(const char* name) const
    {
        return window->findChild<T*>(name);
    }
    // Reads the first text block of the day view's document, which tells the tests which day is
    // really drawn and not just held by the manager.
    QString day_heading() const { return find<ZQDayViewQt>("dayView")->document()->begin().text().trimmed(); }
};

QString heading_of(const ZQDate& day)
{
    return qs((day + ZQDuration(4000)).format("%A %D"));
}

} // namespace

class TestCalendarQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        test_register_view_types();
        // A failure here makes QtTest skip the test functions, so none of them runs without the
        // dialog setup.
        QVERIFY(zq_start_dialog_tests("tst_calendarqt"));
        // The "today" action is expected to land on 16 December 2026, which holds only while the
        // clock is pinned to that day.
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        // Cell and column numbers used further down depend on this setting.
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void actions_move_the_shown_day_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<ZQDate>("shown");
        QTest::newRow("next day") << "actionNextDay" << test_day(2026, 12, 17);
        QTest::newRow("previous day") << "actionPrevDay" << test_day(2026, 12, 15);
        QTest::newRow("next week") << "actionNextWeek" << test_day(2026, 12, 23);
        QTest::newRow("previous week") << "actionPrevWeek" << test_day(2026, 12, 9);
        QTest::newRow("next month") << "actionNextMonth" << test_day(2027, 1, 16);
        QTest::newRow("previous month") << "actionPrevMonth" << test_day(2026, 11, 16);
        QTest::newRow("next year") << "actionNextYear" << test_day(2027, 12, 16);
        QTest::newRow("previous year") << "actionPrevYear" << test_day(2025, 12, 16);
    }
    void actions_move_the_shown_day()
    {
        QFETCH(QString, action);
        QFETCH(ZQDate, shown);
        WindowFixture f;
        // The temporary byte array lives until the end of this statement, long enough for the
        // lookup to use its characters.
        QAction* a = f.action(action.toLatin1().constData());
        QVERIFY(a);
        QVERIFY(!a->shortcut().isEmpty());
        QVERIFY(!a->toolTip().isEmpty());
        a->trigger();
        // The range must start on the shown day itself, even after a month or year step, not on
        // the first of that month or year.
        QCOMPARE(f.window->manager().get_range().start().utc_text(), shown.utc_text());
        QCOMPARE(f.day_heading(), heading_of(shown));
        // Back to today from wherever.
        f.action("actionToday")->trigger();
        QCOMPARE(f.day_heading(), heading_of(test_day(2026, 12, 16)));
    }

    void a_tab_coming_into_view_shows_the_moved_date()
    {
        WindowFixture f;
        // The step is taken before either tab is selected, so the month and week views have to
        // catch up with a date that changed while they were out of view.
        f.action("actionNextMonth")->trigger();
        QTabWidget* tabs = f.find<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(f.find<QWidget>("monthTab"));
        QCOMPARE(f.find<QLabel>("monthLabel")->text(), QString("January-2027"));
        tabs->setCurrentWidget(f.find<QWidget>("weekTab"));
        ZQWeekViewQt* week = f.find<ZQWeekViewQt>("weekView");
        // 16 January 2027 is a Saturday, which is index 5 when a week is counted from Monday as 0.
        QVERIFY(week->day_display(5)->toPlainText().startsWith(qs(test_day(2027, 1, 16).format("%a %D"))));
    }

    void a_day_picked_in_the_month_shows_in_the_day_tab()
    {
        WindowFixture f;
        // The click below needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QTabWidget* tabs = f.find<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(f.find<QWidget>("monthTab"));
        // With weeks starting on Monday the grid opens on 30 November as cell 0, so 1 December is
        // cell 1 and 25 December is cell 25.
        ZQDayViewQt* cell = f.find<ZQMonthViewQt>("monthView")->cell(25);
        QVERIFY(test_click_anchor(cell, test_anchors(cell).value(0)));
        QCOMPARE(tabs->currentWidget(), f.find<QWidget>("dayTab"));
        QCOMPARE(f.day_heading(), heading_of(test_day(2026, 12, 25)));
        QVERIFY(f.find<ZQDayViewQt>("dayView")->toPlainText().contains("Christmas"));
    }

    void go_to_date_asks_the_picker()
    {
        WindowFixture f;
        QWidget* parent = nullptr;
        // The step must be in place before the action opens the picker. It writes to a local by
        // reference; if no picker appeared, the parent would stay null and the comparison below
        // would fail.
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            parent = picker->parentWidget();
            picker->calendar()->setSelectedDate(QDate(2027, 3, 9));
            picker->ok_pressed();
        });
        f.action("actionGoToDate")->trigger();
        QCOMPARE(parent, static_cast<QWidget*>(f.window.get()));
        QCOMPARE(f.day_heading(), heading_of(test_day(2027, 3, 9)));
    }

    void close_closes_the_window()
    {
        WindowFixture f;
        QVERIFY(f.window->isVisible());
        // Closing only hides the window as far as the fixture is concerned: its pointer still owns
        // the object, so visibility can be read afterwards.
        f.action("actionClose")->trigger();
        QVERIFY(!f.window->isVisible());
    }

    void picture()
    {
        WindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(zq_save_screen(f.window.get(), "calendarwindow"));
        QTabWidget* tabs = f.find<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(f.find<QWidget>("weekTab"));
        QVERIFY(zq_save_screen(f.window.get(), "calendarwindow_week"));
        tabs->setCurrentWidget(f.find<QWidget>("monthTab"));
        QVERIFY(zq_save_screen(f.window.get(), "calendarwindow_month"));
    }
};

QTEST_MAIN(TestCalendarQt)
#include "tst_calendarqt.moc"
