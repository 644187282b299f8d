/*
 * Drives the month view through a real calendar manager while the clock is pinned to one day. A
 * fixture joins a manager with a view; a test puts entries into the manager's calendar, sets a
 * date and refreshes, then reads the labels and day cells back from the view. Entries must go in
 * before the refresh, since the refresh is what brings them into the cells. The first weekday and
 * the clock are settings outside the fixture, so the weekday is put back before each test and the
 * clock is held for the whole run.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"

#include <QLabel>
#include <QtTest/QtTest>

#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

struct MonthFixture {
    // Declared before the view, so that on destruction the view goes first, while the manager it
    // is registered with still exists.
    ZQCalendarMgrQt manager;
    ZQMonthViewQt view;

    MonthFixture()
    {
        view.resize(879, 948);
        // A view that is not a calendar view is refused by an assertion, which throws.
        (void)manager.add_view(&view);
        view.show();
    }
    [[nodiscard]] int show_date(const ZQDate& date)
    {
        // The date comes first, as the refresh fills the view for the date the manager holds by
        // then.
        manager.set_date(date);
        return manager.refresh_views();
    }
    // The name must be that of a label in the form, as findChild gives null for an unknown one.
    QString label(const char* name) const { return view.findChild<QLabel*>(name)->text(); }
};

} // namespace

class TestMonthViewQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        test_register_view_types();
        // Pinned before a view is built, because the highlighted day depends on the current time.
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // QtTest runs this before each test function and each data row, so a Sunday start set by one
    // grid row does not reach the next test.
    void init() { test_first_weekday(1); }

    void form_places_its_cells()
    {
        ZQMonthViewQt view;
        // This view has no manager and was never refreshed, so its labels still hold the texts of
        // the form.
        QCOMPARE(view.findChild<QLabel*>("monthLabel")->text(), QString("Month"));
        QCOMPARE(view.findChild<QLabel*>("day7Label")->text(), QString("Day 7"));
        for (int n = 0; n < ZQMonthViewQt::Cells; ++n) {
            // The form counts its cells from 1 and cell() counts from 0: browser1 is cell(0).
            ZQDayViewQt* c = view.findChild<ZQDayViewQt*>(QString("browser%1").arg(n + 1));
            QCOMPARE(c, view.cell(n));
            QCOMPARE(c->contextMenuPolicy(), Qt::DefaultContextMenu);
        }
    }

    // The 1st falls in the column of its weekday from the first weekday, and
    // only the month's own days show.
    void grid_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        QTest::newRow("February from the first weekday, Monday")
            << 1 << test_day(2027, 2, 14) << 0 << 28 << 4;
        QTest::newRow("February from the first weekday, Sunday")
            << 0 << test_day(2026, 2, 27) << 0 << 28 << 4;
        // 1 March 2026 is a Sunday, the seventh column of a Monday week. Six empty cells and 31
        // days take 37 cells, which begins a sixth row.
        QTest::newRow("31 days from the last weekday, Sunday")
            << 1 << test_day(2026, 3, 1) << 6 << 31 << 6;
        QTest::newRow("31 days from the last weekday, Saturday")
            << 0 << test_day(2026, 8, 31) << 6 << 31 << 6;
        QTest::newRow("December 2026") << 1 << test_day(2026, 12, 16) << 1 << 31 << 5;
    }
    void grid()
    {
        QFETCH(int, firstDay);
        QFETCH(ZQDate, date);
        QFETCH(int, firstCell);
        QFETCH(int, days);
        QFETCH(int, rows);
        test_first_weekday(firstDay);
        MonthFixture f;
        QCOMPARE(f.show_date(date), ZQErrC_ok);
        int lastRow = -1;
        for (int i = 0; i < ZQMonthViewQt::Cells; ++i) {
            // For December 2026 with firstCell 1 and 31 days, cells 1 to 31 belong to the month;
            // cell 0 and those from 32 on must be hidden.
            const bool inMonth = i >= firstCell && i < firstCell + days;
            QCOMPARE(f.view.cell(i)->isVisibleTo(&f.view), inMonth);
            if (inMonth) {
                // The last hit wins: for December that is cell 31, and 31 / 7 gives row 4, so five
                // rows.
                lastRow = i / 7;
                QCOMPARE(f.view.cell(i)->toPlainText().left(2), QString("%1").arg(i - firstCell + 1, 2, 10, QChar('0')));
            }
        }
        QCOMPARE(lastRow + 1, rows);
        const ZQLocale* locale = ZQLocale::instance();
        QCOMPARE(f.label("day1Label"), qs(locale->weekday_name(firstDay, true)));
        // The last column lies six weekdays after the first. From Monday, (1 + 6) % 7 gives 0,
        // which is Sunday.
        QCOMPARE(f.label("day7Label"), qs(locale->weekday_name((firstDay + 6) % 7, true)));
        QCOMPARE(f.label("monthLabel"), qs(date.format("%B-%Y")));
    }

    // The first row begins in November, the last ends in January: the title
    // still names December.
    void title_comes_from_the_eleventh_day()
    {
        MonthFixture f;
        QCOMPARE(f.show_date(test_day(2026, 12, 31)), ZQErrC_ok);
        QCOMPARE(f.label("monthLabel"), QString("December-2026"));
        QCOMPARE(f.show_date(test_day(2027, 1, 1)), ZQErrC_ok);
        QCOMPARE(f.label("monthLabel"), QString("January-2027"));
    }

    void cells_show_month_entries_and_today()
    {
        MonthFixture f;
        ZQCalendar& c = f.manager.get_calendar();
        // The last number sets whether an entry shows: those with 0 and 1 stay out of the month
        // cell, the one with 2 appears, though without its "Away" text.
        c.add_entry(test_entry(1, "Journal", test_day(2026, 12, 16, 8), test_day(2026, 12, 16, 9), 0));
        c.add_entry(test_entry(2, "Meeting", test_day(2026, 12, 16, 10), test_day(2026, 12, 16, 11), 1));
        c.add_entry(test_entry(3, "Holiday", test_day(2026, 12, 16, 12), test_day(2026, 12, 16, 13), 2, "Away"));
        // The shown date is the 3rd and the pinned day the 16th, so a yellow 16th proves that the
        // highlight follows the clock.
        QCOMPARE(f.show_date(test_day(2026, 12, 3)), ZQErrC_ok);
        // 1 December 2026 is a Tuesday, column 1 of a Monday week, so the 16th is cell 1 + 15 =
        // 16.
        ZQDayViewQt* today = f.view.cell(16);
        QCOMPARE(today->toPlainText().simplified(), QString("16 12:00 - 13:00 - Holiday"));
        QVERIFY(today->styleSheet().contains("yellow"));
        QVERIFY(f.view.cell(17)->styleSheet().contains("white"));
    }

    void right_click_on_an_entry_raises_a_context_request()
    {
        MonthFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.manager.get_calendar().add_entry(
            test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        QCOMPARE(f.show_date(test_day(2026, 12, 16)), ZQErrC_ok);
        ZQDayViewQt* cell = f.view.cell(16);
        std::vector<ZQId> ids;
        std::vector<QWidget*> widgets;
        connect(&f.view, &ZQMonthViewQt::contextId, this, [&](ZQId id, QPoint, ZQDate, QWidget* w) {
            ids.push_back(id);
            widgets.push_back(w);
        });
        const QPoint at = test_anchor_point(cell, "Id=12/0/3/");
        QVERIFY(!at.isNull());
        test_right_click(cell, at);
        QCOMPARE(ids.size(), size_t(1));
        // The link holds 12/0/3, but the request passes on the entry number alone, with -1 for the
        // other two parts.
        QVERIFY(ids[0] == ZQId(12, -1, -1));
        QCOMPARE(widgets[0], static_cast<QWidget*>(cell));
    }

    void picture()
    {
        MonthFixture f;
        ZQCalendar& c = f.manager.get_calendar();
        c.add_entry(test_entry(1, "Standup", test_day(2026, 12, 1, 9), test_day(2026, 12, 1, 9, 15), 2));
        c.add_entry(test_entry(2, "Dentist", test_day(2026, 12, 8, 11), test_day(2026, 12, 8, 12), 2));
        c.add_entry(test_entry(3, "Release review", test_day(2026, 12, 16, 14), test_day(2026, 12, 16, 15), 2));
        // Entries over several days, and one that runs into the next year, show how the picture
        // treats spans.
        c.add_entry(test_entry(4, "Conference", test_day(2026, 12, 17, 8), test_day(2026, 12, 18, 18), 2));
        c.add_entry(test_entry(5, "Christmas", test_day(2026, 12, 24, 18), test_day(2026, 12, 26, 23), 2));
        c.add_entry(test_entry(6, "New year", test_day(2026, 12, 31, 20), test_day(2027, 1, 1, 2), 2));
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_date(test_day(2026, 12, 16)), ZQErrC_ok);
        QVERIFY(zq_save_screen(&f.view, "monthview"));
    }
};

QTEST_MAIN(TestMonthViewQt)
#include "tst_monthviewqt.moc"
