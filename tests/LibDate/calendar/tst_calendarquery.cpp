/*
 * Checks, on small calendars built in memory, which entries a date range query finds, in what
 * order, and when it scans again. Entries go into a ZQCalendar, set_range gives the query its
 * range, refresh fills the result, and result_of turns that into one string to compare. A query
 * that is current keeps its result on refresh, so a sort, an invalidate or a new range has to come
 * first for later entries to show. With a per-day range the query also fills one sub-query per
 * day.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupElement.h"

#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A day of March 2024 (from 1; the 4th is a Monday), UTC.
ZQDate at(int day, int hour, int minute = 0, int second = 0)
{
    // ZQDate counts months and days from 0, so March is 2 and at(4, 9) passes day 3 for 4 March
    // 09:00. The last two arguments are microseconds and zone code.
    return ZQDate(2024, 2, day - 1, hour, minute, second, 0, 0);
}

// Takes fractions and negative hours. It rounds because 1.0 / 3600 * 3600 need not be exactly 1 in
// floating point, and a plain cast to int could then give 0 seconds.
ZQDate hours_from(const ZQDate& base, double hours)
{
    return base + ZQDuration(static_cast<int>(std::lround(hours * 3600)));
}

// Gives back a raw pointer that the tests hand straight to add_entry and do not delete. The
// grouping only matters to sort_result.
ZQCalendarEntry* made(const std::string& summary, const ZQDate& start, const ZQDate& end, int grouping = -1)
{
    return new ZQCalendarEntry(ZQId(), 'A', grouping, "", summary, "", ZQDateSlot(start, end, false));
}

// Joins the summaries in result order, so one comparison covers content and order. entry(i) is
// used without a null check, so call this only while the found entries are still in the calendar.
QString result_of(const ZQCalendarQuery& q)
{
    QStringList out;
    for (int i = 0; i < q.result_count(); ++i)
        out << qs(q.entry(i)->summary());
    return out.join(',');
}

QString slot_text(const ZQDateSlot& s)
{
    return qs(s.start().format("%Y-%m-%d %H:%M:%S") + " " + s.end().format("%Y-%m-%d %H:%M:%S"));
}

} // namespace

class TestCalendarQuery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // The config directory and TZ must be set before ZQLocale is used, and tzset makes the C
    // library read the new TZ. With TZ at UTC the local zone has no offset, so expected times do
    // not depend on the machine.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale::instance()->set_system_defaults();
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
    }
    // Runs before each test function and data row, so an error left in the shared ZQError cannot
    // reach the next one.
    void init() { ZQError::instance()->clear(); }

    void new_query_and_first_refresh()
    {
        ZQCalendar c;
        ZQCalendarQuery q(&c);
        QVERIFY(q.entry(0) == nullptr);
        QCOMPARE(q.result_count(), 0);
        QVERIFY(q.range().start().is_unset() && q.range().end().is_unset());
        q.set_range(ZQDateSlot(at(4, 0), at(5, 0), false), false);
        // A count of 0 is above the query's -1: the first refresh scans.
        QCOMPARE(q.refresh(), 0);
        const int seen = c.update_count();
        // Entries added without a sort do not move the count and stay unseen.
        c.add_entry(made("a", at(4, 9), at(4, 10)));
        QCOMPARE(c.update_count(), seen);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(q.result_count(), 0);
        // The sort brings the update count ahead of the one the query stored, so the next refresh
        // scans and finds a.
        QCOMPARE(c.sort(), 0);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(result_of(q), QString("a"));
        // invalidate forces the next scan.
        q.invalidate();
        QCOMPARE(q.result_count(), 0);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(result_of(q), QString("a"));
    }

    // This query has never scanned when refresh is called, so refresh sorts the calendar first,
    // and the entries come out by start time although late was added before early.
    void refresh_sorts_the_calendar()
    {
        ZQCalendar c;
        c.add_entry(made("late", at(4, 15), at(4, 16)));
        c.add_entry(made("early", at(4, 8), at(4, 9)));
        ZQCalendarQuery q(&c);
        q.set_range(ZQDateSlot(at(4, 0), at(5, 0), false), false);
        QCOMPARE(q.refresh(), 0);
        QVERIFY(c.is_sorted());
        QCOMPARE(result_of(q), QString("early,late"));
    }

    // A day runs from 00:00:00 to 23:59:59, and days the range covers only partly are given whole:
    // Monday 10:00 to Wednesday 09:00 makes three.
    void day_split_data()
    {
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<bool>("perDay");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("Monday 10:00 to Wednesday 09:00")
            << at(4, 10) << at(6, 9) << true
            << QStringList{"2024-03-04 00:00:00 2024-03-04 23:59:59", "2024-03-05 00:00:00 2024-03-05 23:59:59",
                           "2024-03-06 00:00:00 2024-03-06 23:59:59"};
        // An end at exactly midnight does not open another day, so this is one day and not two.
        QTest::newRow("midnight to midnight")
            << at(4, 0) << at(5, 0) << true << QStringList{"2024-03-04 00:00:00 2024-03-04 23:59:59"};
        QTest::newRow("within a day")
            << at(4, 9) << at(4, 17) << true << QStringList{"2024-03-04 00:00:00 2024-03-04 23:59:59"};
        // From 31 December 12:00 to 2 January 00:00:01. That single second past midnight is enough
        // to add 2 January as a third day.
        QTest::newRow("over a month and year end")
            << ZQDate(2024, 11, 30, 12, 0, 0, 0, 0) << ZQDate(2025, 0, 1, 0, 0, 1, 0, 0) << true
            << QStringList{"2024-12-31 00:00:00 2024-12-31 23:59:59", "2025-01-01 00:00:00 2025-01-01 23:59:59",
                           "2025-01-02 00:00:00 2025-01-02 23:59:59"};
        QTest::newRow("a week") << at(4, 0) << at(11, 0) << true
                                << QStringList{"2024-03-04 00:00:00 2024-03-04 23:59:59",
                                               "2024-03-05 00:00:00 2024-03-05 23:59:59",
                                               "2024-03-06 00:00:00 2024-03-06 23:59:59",
                                               "2024-03-07 00:00:00 2024-03-07 23:59:59",
                                               "2024-03-08 00:00:00 2024-03-08 23:59:59",
                                               "2024-03-09 00:00:00 2024-03-09 23:59:59",
                                               "2024-03-10 00:00:00 2024-03-10 23:59:59"};
        QTest::newRow("not per day") << at(4, 10) << at(6, 9) << false << QStringList{};
        // A range without an end cannot be cut into a finite list of days, so it gets no
        // sub-queries even with perDay true.
        QTest::newRow("open end") << at(4, 10) << ZQDate(ZQDate::EndOfTime) << true << QStringList{};
    }
    void day_split()
    {
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        QFETCH(bool, perDay);
        QFETCH(QStringList, days);
        ZQCalendar c;
        ZQCalendarQuery q(&c);
        q.set_range(ZQDateSlot(start, end, false), perDay);
        QVERIFY(q.range() == ZQDateSlot(start, end, false));
        QStringList got;
        for (int i = 0; i < q.sub_query_count(); ++i) {
            got << slot_text(q.sub_query(i)->range());
            QCOMPARE(q.sub_query(i)->sub_query_count(), 0);
        }
        QCOMPARE(got, days);
        // An index just outside either end gives null, also when there are no sub-queries at all.
        QVERIFY(q.sub_query(-1) == nullptr);
        QVERIFY(q.sub_query(q.sub_query_count()) == nullptr);
    }

    // Microseconds of the range's start stay in every day.
    void day_split_keeps_micro()
    {
        ZQCalendar c;
        ZQCalendarQuery q(&c);
        ZQDate start = at(4, 10);
        start.set_micro(250);
        // The range starts at 10:00:00.000250 on the 4th and ends on the 5th, so the second day
        // runs from 00:00:00.000250 to 23:59:59.000250.
        q.set_range(ZQDateSlot(start, at(5, 9), false), true);
        QCOMPARE(q.sub_query_count(), 2);
        QCOMPARE(q.sub_query(1)->range().start().micro(), 250);
        QCOMPARE(q.sub_query(1)->range().end().micro(), 250);
    }

    void same_range_changes_nothing()
    {
        ZQCalendar c;
        c.add_entry(made("a", at(4, 9), at(4, 10)));
        ZQCalendarQuery q(&c);
        const ZQDateSlot week(at(4, 0), at(11, 0), false);
        q.set_range(week, true);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(q.sub_query_count(), 7);
        ZQCalendarQuery* first = q.sub_query(0);
        // Setting an equal range again does nothing, even with another perDay value: the seven
        // days, their addresses and the results stay.
        q.set_range(week, false);
        QCOMPARE(q.sub_query_count(), 7);
        QVERIFY(q.sub_query(0) == first);
        QCOMPARE(result_of(q), QString("a"));
        QCOMPARE(result_of(*first), QString("a"));
        // Nothing moved, so no re-scan is due.
        c.add_entry(made("b", at(4, 11), at(4, 12)));
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(result_of(q), QString("a"));

        // A new range drops the days and the result.
        q.set_range(ZQDateSlot(at(4, 0), at(5, 0), false), false);
        QCOMPARE(q.sub_query_count(), 0);
        QCOMPARE(q.result_count(), 0);
        QCOMPARE(q.refresh(), 0);
        // The new range made the query scan again, so b, added without a sort, is found now.
        QCOMPARE(result_of(q), QString("a,b"));
    }

    // The rows agree with one rule: an entry is selected if it starts before the range's end and
    // ends after the range's start, both strictly. Zero length at 3.0 passes, as 3 < 8 and 3 > 0.
    // At 0.0 it fails because 0 > 0 is false, and at 8.0 because 8 < 8 is false.
    void selection_data()
    {
        // Entry start and end in hours from the range's start; the range is 8 hours long.
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("selected");
        QTest::newRow("ends at the range start") << -2.0 << 0.0 << false;
        QTest::newRow("starts at the range end") << 8.0 << 9.0 << false;
        QTest::newRow("zero length inside") << 3.0 << 3.0 << true;
        QTest::newRow("zero length at the start") << 0.0 << 0.0 << false;
        QTest::newRow("zero length at the end") << 8.0 << 8.0 << false;
        QTest::newRow("crosses the start") << -1.0 << 0.5 << true;
        QTest::newRow("crosses the end") << 7.5 << 10.0 << true;
        QTest::newRow("covers the range") << -5.0 << 20.0 << true;
        QTest::newRow("one second inside the start") << -1.0 << 1.0 / 3600 << true;
        QTest::newRow("before") << -5.0 << -1.0 << false;
        QTest::newRow("after") << 9.0 << 10.0 << false;
    }
    void selection()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, selected);
        const ZQDate base = at(5, 9);
        ZQCalendar c;
        c.add_entry(made("x", hours_from(base, from), hours_from(base, to)));
        ZQCalendarQuery q(&c);
        q.set_range(ZQDateSlot(base, hours_from(base, 8), false), false);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(q.result_count(), selected ? 1 : 0);
    }

    void days_of_a_long_entry()
    {
        ZQCalendar c;
        c.add_entry(made("three days", at(4, 20), at(6, 10)));
        c.add_entry(made("tuesday", at(5, 9), at(5, 10)));
        c.add_entry(made("next week", at(12, 9), at(12, 10)));
        // Ends exactly when Tuesday starts, so it counts for Monday only.
        c.add_entry(made("monday midnight", at(4, 23), at(5, 0)));
        ZQCalendarQuery q(&c);
        q.set_range(ZQDateSlot(at(4, 0), at(11, 0), false), true);
        QCOMPARE(q.refresh(), 0);
        // Ordered by start: Monday 20:00, Monday 23:00, Tuesday 09:00. The entry on the 12th lies
        // past the range.
        QCOMPARE(result_of(q), QString("three days,monday midnight,tuesday"));
        QCOMPARE(q.sub_query_count(), 7);
        QCOMPARE(result_of(*q.sub_query(0)), QString("three days,monday midnight"));
        QCOMPARE(result_of(*q.sub_query(1)), QString("three days,tuesday"));
        QCOMPARE(result_of(*q.sub_query(2)), QString("three days"));
        for (int d = 3; d < 7; ++d)
            QCOMPARE(q.sub_query(d)->result_count(), 0);

        // After the calendar is emptied a current query scans again and finds nothing.
        c.clear();
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(q.result_count(), 0);
        QCOMPARE(q.sub_query(0)->result_count(), 0);
    }

    // refresh gives entries by start time; sort_result reorders them by grouping first and start
    // second, so -1 comes before 15 and 15 before 100. Entries equal in both keep the order they
    // were added in, as g15 first and g15 second show.
    void sort_result()
    {
        ZQCalendar c;
        c.add_entry(made("g100 early", at(4, 8), at(4, 9), 100));
        c.add_entry(made("g15 late", at(4, 15), at(4, 16), 15));
        c.add_entry(made("g15 first", at(4, 10), at(4, 11), 15));
        c.add_entry(made("g15 second", at(4, 10), at(4, 11), 15));
        c.add_entry(made("g100 later", at(4, 12), at(4, 13), 100));
        c.add_entry(made("g-1", at(4, 18), at(4, 19)));
        ZQCalendarQuery q(&c);
        q.set_range(ZQDateSlot(at(4, 0), at(6, 0), false), true);
        QCOMPARE(q.refresh(), 0);
        QCOMPARE(result_of(q), QString("g100 early,g15 first,g15 second,g100 later,g15 late,g-1"));
        q.sort_result();
        QCOMPARE(result_of(q), QString("g-1,g15 first,g15 second,g15 late,g100 early,g100 later"));
        // The day queries keep the scan order.
        QCOMPARE(result_of(*q.sub_query(0)), QString("g100 early,g15 first,g15 second,g100 later,g15 late,g-1"));

        // Positions whose entries have gone are dropped.
        c.clear();
        // No refresh comes in between, so sort_result itself has to notice that the positions no
        // longer lead to entries.
        q.sort_result();
        QCOMPARE(q.result_count(), 0);
    }

    void dump()
    {
        ZQCalendar c;
        c.add_entry(made("a", at(4, 9), at(4, 10)));
        ZQCalendarQuery q(&c);
        const ZQDateSlot range(at(4, 0), at(5, 0), false);
        q.set_range(range, true);
        QCOMPARE(q.refresh(), 0);
        std::ostringstream s;
        q.dump(s, 0);
        // The result line holds positions in the calendar, not a count: 0 is the single entry a.
        // The parent shows update count 1 after its scan, while the day keeps -1, since it was
        // filled by the parent's refresh and not by one of its own.
        const std::string expected = "ZQCalendarQuery\n"
                                     " range:       " + range.key() + "\n"
                                     " updateCount: 1\n"
                                     " result:      0\n"
                                     " subQuery[0]\n"
                                     "    ZQCalendarQuery\n"
                                     "     range:       " + q.sub_query(0)->range().key() + "\n"
                                     "     updateCount: -1\n"
                                     "     result:      0\n";
        QCOMPARE(qs(s.str()), qs(expected));
    }

    // The plain reporter builds no markup: report gives null at each level tried, and for a
    // default slot too.
    void base_reporter()
    {
        ZQCalendarReporter r("Time Planned", ":/images/32/Plan.png");
        QCOMPARE(qs(r.title()), QString("Time Planned"));
        QCOMPARE(qs(r.image()), QString(":/images/32/Plan.png"));
        for (int level : {-1, 0, 1, 5}) {
            std::unique_ptr<ZQMarkupElement> e(r.report(ZQDateSlot(at(4, 0), at(11, 0), false), level));
            QVERIFY(!e);
        }
        QVERIFY(!r.report(ZQDateSlot(), 1));
        std::ostringstream s;
        r.dump(s, 0);
        QCOMPARE(qs(s.str()), QString("ZQCalendarReporter\n title: Time Planned\n image: :/images/32/Plan.png\n"));
    }
};

// Supplies a main without a GUI application, so no display is needed. The .moc include follows
// because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCalendarQuery)

#include "tst_calendarquery.moc"
