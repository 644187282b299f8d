/*
 * Checks the week view's seven day displays, fed by a calendar manager of their own under a pinned
 * clock. A test adds entries to the manager's calendar, then sets a date and refreshes, and reads
 * the text, colours, scroll position or signals of the view. The weeks begin on Monday throughout,
 * so display 0 is Monday and display 6 is Sunday. Tests that need real positions, for scrolling or
 * clicking, first wait until the window is exposed.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibGui/qt/ZQErrorQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"

#include <QScrollBar>
#include <QtTest/QtTest>

#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// A week view registered with a manager of its own, shown.
struct WeekFixture {
    // The manager must outlive the view registered with it, and members are destroyed in reverse
    // order of declaration.
    ZQCalendarMgrQt manager;
    ZQWeekViewQt view;

    // The width decides whether the week fits: seven displays of at least 100 pixels need 700, so
    // 360 forces scrolling.
    explicit WeekFixture(int width = 922)
    {
        view.resize(width, 400);
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)manager.add_view(&view);
        view.show();
    }
    [[nodiscard]] int show_date(const ZQDate& date)
    {
        manager.set_date(date);
        return manager.refresh_views();
    }
    ZQScrollAreaQt* area() const { return view.findChild<ZQScrollAreaQt*>("scrollArea"); }
};

QString background(const QWidget* w)
{
    const QString sheet = w->styleSheet();
    const int from = sheet.indexOf("background-color: ");
    if (from < 0)
        return QString();
    // 18 is the length of the searched text. The colour runs up to the next space, so the style
    // sheet must have one after the name, or the following characters would be taken along.
    return sheet.mid(from + 18).section(' ', 0, 0);
}

} // namespace

class TestWeekViewQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // The view types are registered before the first view is made.
        test_register_view_types();
        // As in the program: the scroll area follows its resizes only in a GUI application.
        QVERIFY(zq_start_dialog_tests("tst_weekviewqt"));
        ZQErrorQt::install_hooks();
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        // Set once for the whole run, as no test here changes it.
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void form_names_its_displays()
    {
        ZQWeekViewQt view;
        for (int k = 0; k < ZQWeekViewQt::Days; ++k) {
            // Names count from 1 and day_display() from 0.
            ZQDayViewQt* d = view.findChild<ZQDayViewQt*>(QString("dayDisplay%1").arg(k + 1));
            QCOMPARE(d, view.day_display(k));
            // With openLinks off, a click reports the link and the display does not try to load it
            // as a page.
            QVERIFY(!d->openLinks());
            QCOMPARE(d->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(d->minimumWidth(), 100);
        }
    }

    void backgrounds_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QStringList>("colours");
        // 18 December 2026 is a Friday, so the week runs from the 14th to the 20th. Yellow marks
        // the pinned 16th at index 2, not the chosen Friday.
        QTest::newRow("the week of today")
            << test_day(2026, 12, 18)
            << QStringList{"white", "white", "yellow", "white", "white", "white", "white"};
        // The 2nd is a Wednesday, so the week begins on Monday 30 November. That day is outside
        // the chosen month and turns grey.
        QTest::newRow("a week across two months")
            << test_day(2026, 12, 2)
            << QStringList{"lightgray", "white", "white", "white", "white", "white", "white"};
        // From Monday the 28th, the first four days are in December; 1 to 3 January follow in
        // grey.
        QTest::newRow("a week ending in the next month")
            << test_day(2026, 12, 29)
            << QStringList{"white", "white", "white", "white", "lightgray", "lightgray", "lightgray"};
    }
    void backgrounds()
    {
        QFETCH(ZQDate, date);
        QFETCH(QStringList, colours);
        WeekFixture f;
        QCOMPARE(f.show_date(date), ZQErrC_ok);
        QStringList got;
        for (int k = 0; k < ZQWeekViewQt::Days; ++k)
            got << background(f.view.day_display(k));
        QCOMPARE(got, colours);
    }

    void displays_list_week_entries_without_details()
    {
        WeekFixture f;
        ZQCalendar& c = f.manager.get_calendar();
        // The last number sets whether an entry is listed: 0 stays out, while 1 and 2 appear here.
        // The month view leaves out 1 as well.
        c.add_entry(test_entry(1, "Journal", test_day(2026, 12, 15, 8), test_day(2026, 12, 15, 9), 0));
        c.add_entry(test_entry(2, "Meeting", test_day(2026, 12, 15, 10), test_day(2026, 12, 15, 11), 1, "Room 4"));
        c.add_entry(test_entry(3, "Sunday walk", test_day(2026, 12, 20, 10), test_day(2026, 12, 20, 11), 2));
        // The eighth day of the query is not shown.
        c.add_entry(test_entry(4, "Next Monday", test_day(2026, 12, 21, 10), test_day(2026, 12, 21, 11), 2));
        QCOMPARE(f.show_date(test_day(2026, 12, 16)), ZQErrC_ok);
        const QString tuesday = f.view.day_display(1)->toPlainText();
        QVERIFY(tuesday.contains("Meeting"));
        QVERIFY(!tuesday.contains("Journal"));
        QVERIFY(!tuesday.contains("Room 4"));
        // The heading is built with the same format call, so the day is checked without fixing how
        // the locale writes it.
        QVERIFY(tuesday.startsWith(qs(test_day(2026, 12, 15).format("%a %D"))));
        QVERIFY(f.view.day_display(6)->toPlainText().contains("Sunday walk"));
        for (int k = 0; k < ZQWeekViewQt::Days; ++k)
            QVERIFY(!f.view.day_display(k)->toPlainText().contains("Next Monday"));
    }

    void scrolls_to_a_new_shown_day_only()
    {
        WeekFixture f(360);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QScrollBar* bar = f.area()->horizontalScrollBar();
        QCOMPARE(f.show_date(test_day(2026, 12, 15)), ZQErrC_ok);
        // Tuesday is the second display and is already in sight at this width, so nothing needs to
        // move.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(f.show_date(test_day(2026, 12, 18)), ZQErrC_ok);
        // Friday is the fifth display. Four displays of at least 100 pixels lie before it, which
        // puts its left edge beyond a view 360 wide.
        QVERIFY(bar->value() > 0);
        QWidget* friday = f.view.day_display(4);
        // Both positions are taken in screen coordinates, because the viewport and the display
        // have different parents.
        const QRect seen(f.area()->viewport()->mapToGlobal(QPoint()), f.area()->viewport()->size());
        const QPoint left = friday->mapToGlobal(QPoint());
        QVERIFY(seen.contains(left));
        // Moved back by hand, as a user might. A refresh with an unchanged date must leave the bar
        // where it was put.
        bar->setValue(0);
        QCOMPARE(f.manager.refresh_views(), ZQErrC_ok);
        QCOMPARE(bar->value(), 0);
        // Another time of the same Friday is the same shown date.
        QCOMPARE(f.show_date(test_day(2026, 12, 18, 17)), ZQErrC_ok);
        QCOMPARE(bar->value(), 0);
    }

    void passes_clicks_on_and_ignores_right_clicks()
    {
        WeekFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.manager.get_calendar().add_entry(
            test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10), 1));
        QCOMPARE(f.show_date(test_day(2026, 12, 16)), ZQErrC_ok);
        ZQDayViewQt* wednesday = f.view.day_display(2);
        std::vector<ZQId> selected;
        int contexts = 0;
        std::vector<ZQDate> dates;
        connect(&f.view, &ZQWeekViewQt::selectId, this, [&](ZQId id, ZQDate) { selected.push_back(id); });
        connect(&f.view, &ZQWeekViewQt::contextId, this, [&](ZQId, QPoint, ZQDate, QWidget*) { ++contexts; });
        connect(&f.view, &ZQWeekViewQt::dateSelected, this, [&](ZQDate d) { dates.push_back(d); });
        const QPoint at = test_anchor_point(wednesday, "Id=12/0/3/");
        QVERIFY(!at.isNull());
        test_right_click(wednesday, at);
        // Checked before the left click, so it speaks for the right click alone.
        QCOMPARE(contexts, 0);
        QVERIFY(test_click_anchor(wednesday, "Id=12/0/3/"));
        QCOMPARE(selected.size(), size_t(1));
        // Selecting passes on all three parts of the link's id.
        QVERIFY(selected[0] == ZQId(12, 0, 3));
        // Friday has no entries, so its first link is the one in the heading, and clicking it
        // selects the date.
        QVERIFY(test_click_anchor(f.view.day_display(4), test_anchors(f.view.day_display(4)).value(0)));
        QCOMPARE(dates.size(), size_t(1));
        // Compared as formatted days, so the time of day in the signal does not matter.
        QCOMPARE(dates[0].format("%D"), test_day(2026, 12, 18).format("%D"));
    }

    void picture()
    {
        WeekFixture f(1100);
        ZQCalendar& c = f.manager.get_calendar();
        c.add_entry(test_entry(1, "Standup", test_day(2026, 12, 14, 9), test_day(2026, 12, 14, 9, 15), 1));
        c.add_entry(test_entry(2, "Dentist", test_day(2026, 12, 15, 11), test_day(2026, 12, 15, 12), 1));
        c.add_entry(test_entry(3, "Release review", test_day(2026, 12, 16, 14), test_day(2026, 12, 16, 15), 2));
        c.add_entry(test_entry(4, "Conference", test_day(2026, 12, 17, 8), test_day(2026, 12, 18, 18), 2));
        // Crosses midnight from Saturday to Sunday, so the picture shows an entry that belongs to
        // two displays.
        c.add_entry(test_entry(5, "Night shift", test_day(2026, 12, 19, 22), test_day(2026, 12, 20, 6), 1));
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_date(test_day(2026, 12, 16)), ZQErrC_ok);
        QVERIFY(zq_save_screen(&f.view, "weekview"));
    }
};

QTEST_MAIN(TestWeekViewQt)
#include "tst_weekviewqt.moc"
