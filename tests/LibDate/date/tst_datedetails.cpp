/*
 * Checks how a ZQDateDetails breaks a ZQDate down into calendar fields and puts it together again.
 * Most tests build their object with fields(), which fills in the members and calls normalise(),
 * so carrying and the derived fields (weekday, day of year, week numbers) are exercised together;
 * others start from a ZQDate and return through to_date(). Months and days count from 0
 * throughout. The tests share the process time zone and the ZQLocale singleton, which cleanup()
 * puts back to UTC and a Sunday week start after each run.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <cstdlib>
#include <ctime>

using namespace ZQTarvel;

namespace {

// Takes values as they are, out of range or not, and leaves the carrying to normalise(). Month and
// day start at 0, so fields(2024, 1, 28) is 29 February 2024. The zone is fixed at UTC before
// normalise() runs, which keeps local summer time out of the result.
ZQDateDetails fields(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int micro = 0)
{
    ZQDateDetails x;
    x.m_timeZone = 0;
    x.m_year = y;
    x.m_month = m;
    x.m_dayMonth = d;
    x.m_hour = h;
    x.m_minute = mi;
    x.m_second = s;
    x.m_micro = micro;
    x.normalise();
    return x;
}

// The order matters: tzset() reads the TZ variable, so that must be set first, and ZQLocale can
// pick up the new zone only after the C library knows it. ZONE_LOCAL as default then makes
// default-zone dates follow the zone just set.
void set_tz(const char* tz)
{
    qputenv("TZ", tz);
    tzset();
    ZQLocale::instance()->set_system_defaults();
    ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
}

} // namespace

class TestDateDetails : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // The config home is redirected before set_tz() makes the first call to ZQLocale::instance()
    // here, so a lookup through that variable finds the temporary directory and not the settings
    // of whoever runs the tests.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        set_tz("UTC");
    }
    // Qt Test calls this after each test function and each data row, also when a failed comparison
    // returned early. Without it the Berlin zone of dst_follows_the_day() or the Monday start of
    // week_numbers() would leak into the next test.
    void cleanup()
    {
        set_tz("UTC");
        ZQLocale::instance()->set_first_day(0);
    }

    void break_down_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("utcYear");
        QTest::addColumn<int>("utcMonth");
        QTest::addColumn<int>("utcDay");
        QTest::addColumn<int>("utcHour");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("dayYear");
        // A zone code is twice the offset in seconds: 72000 / 2 = 36000 s = 10 h. 13:30 UTC
        // becomes 23:30 on the same 29 February, a Thursday (4, with Sunday as 0), and day 31 + 28
        // = 59 of the year.
        QTest::newRow("leap day, UTC+10") << 72000 << 2024 << 1 << 28 << 13 << 2024 << 1 << 28 << 23 << 4 << 59;
        // 20:30 UTC on 31 December plus 10 h is 06:30 on 1 January, so day, month and year must
        // all carry, and the day of year restarts at 0.
        QTest::newRow("carry across the year") << 72000 << 2023 << 11 << 30 << 20 << 2024 << 0 << 0 << 6 << 1 << 0;
        QTest::newRow("UTC-05 back a day") << -36000 << 2024 << 2 << 0 << 3 << 2024 << 1 << 28 << 22 << 4 << 59;
        // The low bit of the code marks summer time and adds an hour: 72001 is 36000 s plus the
        // bit, so 12:30 UTC shows as 23:30.
        QTest::newRow("UTC+11 DST code") << 72001 << 2024 << 0 << 0 << 12 << 2024 << 0 << 0 << 23 << 1 << 0;
        // 39600 / 2 = 19800 s = 5:30 h. This offset is no whole hour, so 20:30 becomes 02:00 the
        // next day and the minute changes too; break_down() checks that row's minute separately.
        QTest::newRow("UTC+05:30") << 39600 << 2024 << 0 << 0 << 20 << 2024 << 0 << 1 << 2 << 2 << 1;
    }
    void break_down()
    {
        QFETCH(int, zone);
        QFETCH(int, utcYear);
        QFETCH(int, utcMonth);
        QFETCH(int, utcDay);
        QFETCH(int, utcHour);
        ZQDate date(utcYear, utcMonth, utcDay, utcHour, 30, 0, 0, 0);
        ZQDateDetails d(date, zone);
        QTEST(int(d.m_year), "year");
        QTEST(int(d.m_month), "month");
        QTEST(int(d.m_dayMonth), "day");
        QTEST(int(d.m_hour), "hour");
        QTEST(int(d.m_dayWeek), "weekday");
        QTEST(int(d.m_dayYear), "dayYear");
        QCOMPARE(int(d.m_timeZone), zone);
        if (zone == 39600)
            QCOMPARE(int(d.m_minute), 0); // 20:30 UTC + 5:30
        else
            QCOMPARE(int(d.m_minute), 30);
        // Back to the same instant and zone.
        ZQDate expected = date;
        expected.set_zone(zone);
        QCOMPARE(d.to_date(ZONE_KEEP), expected);
    }

    void keep_uses_own_zone()
    {
        ZQDate date(2024, 3, 10, 12, 0, 0, 0, 0);
        // set_zone() changes the zone a date is shown in and not its instant: 12:00 UTC reads as
        // 07:00 at UTC-05. ZONE_KEEP must then take that zone from the date and not from the
        // locale.
        date.set_zone(-36000);
        ZQDateDetails d(date, ZONE_KEEP);
        QCOMPARE(int(d.m_timeZone), -36000);
        QCOMPARE(int(d.m_hour), 7);
    }

    // Each row pushes one field out of range and names the date it must carry to, upwards or
    // downwards. Negative values borrow from the next larger field: microsecond -1 at second 10
    // gives second 9 and 999999.
    void normalise_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("mo");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("mi");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("us");
        QTest::addColumn<QString>("expected"); // y-m-d h:mi:s.us, 0-based month and day
        QTest::newRow("hour 25 into next year") << 2023 << 11 << 30 << 25 << 0 << 0 << 0 << "2024-0-0 1:0:0.0";
        QTest::newRow("minute -1 into leap day") << 2024 << 2 << 0 << 0 << -1 << 0 << 0 << "2024-1-28 23:59:0.0";
        QTest::newRow("micro -1") << 2024 << 0 << 0 << 12 << 0 << 10 << -1 << "2024-0-0 12:0:9.999999";
        QTest::newRow("micro 2.5 s") << 2024 << 0 << 0 << 12 << 0 << 10 << 2500000 << "2024-0-0 12:0:12.500000";
        QTest::newRow("month -1") << 2024 << -1 << 0 << 0 << 0 << 0 << 0 << "2023-11-0 0:0:0.0";
        QTest::newRow("month 12") << 2023 << 12 << 0 << 0 << 0 << 0 << 0 << "2024-0-0 0:0:0.0";
        QTest::newRow("month -13") << 2024 << -13 << 0 << 0 << 0 << 0 << 0 << "2022-11-0 0:0:0.0";
        // 61 seconds before midnight on 1 January 2024 is 23:58:59 on 31 December 2023, so one
        // borrow runs through every field from second to year.
        QTest::newRow("second -61") << 2024 << 0 << 0 << 0 << 0 << -61 << 0 << "2023-11-30 23:58:59.0";
        QTest::newRow("day -1 of March") << 2023 << 2 << -1 << 0 << 0 << 0 << 0 << "2023-1-27 0:0:0.0";
        // Day 400 counts from 1 January 2023: 365 days reach 1 January 2024, 35 are left, January
        // takes 31, and 4 remain, which is 5 February.
        QTest::newRow("day 400") << 2023 << 0 << 400 << 0 << 0 << 0 << 0 << "2024-1-4 0:0:0.0";
        // 3652425 days are 25 Gregorian cycles of 146097 days, or exactly 10000 years, so the
        // result is again a 1 January. A slip in the century rules would show as a shifted day.
        QTest::newRow("far off day") << 2000 << 0 << 3652425 << 0 << 0 << 0 << 0 << "12000-0-0 0:0:0.0";
        QTest::newRow("day -366") << 2024 << 0 << -366 << 0 << 0 << 0 << 0 << "2022-11-30 0:0:0.0";
    }
    void normalise()
    {
        QFETCH(int, y);
        QFETCH(int, mo);
        QFETCH(int, d);
        QFETCH(int, h);
        QFETCH(int, mi);
        QFETCH(int, s);
        QFETCH(int, us);
        QFETCH(QString, expected);
        ZQDateDetails x = fields(y, mo, d, h, mi, s, us);
        // The microsecond part is padded to six digits unless it is 0, so that 7 would print as
        // 000007 and not be taken for seven tenths.
        QString got = QString("%1-%2-%3 %4:%5:%6.%7")
                          .arg(x.m_year)
                          .arg(x.m_month)
                          .arg(x.m_dayMonth)
                          .arg(x.m_hour)
                          .arg(x.m_minute)
                          .arg(x.m_second)
                          .arg(x.m_micro == 0 ? QString("0") : QString("%1").arg(x.m_micro, 6, 10, QChar('0')));
        QCOMPARE(got, expected);
        // Derived fields agree with the carried calendar fields.
        ZQDateDetails again = fields(x.m_year, x.m_month, x.m_dayMonth);
        // The second object starts from fields already in range. If the day of year or weekday
        // were worked out before the carry, the two would differ in rows such as "day 400".
        QCOMPARE(int(x.m_dayYear), int(again.m_dayYear));
        QCOMPARE(int(x.m_dayWeek), int(again.m_dayWeek));
    }

    void weekday_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("weekday");
        QTest::newRow("1 Jan 1970") << 1970 << 0 << 0 << 4;
        QTest::newRow("31 Dec 1969") << 1969 << 11 << 30 << 3;
        QTest::newRow("1 Jan 2000") << 2000 << 0 << 0 << 6;
        QTest::newRow("29 Feb 2024") << 2024 << 1 << 28 << 4;
        // The Gregorian rules are extended backwards, with a year 0 and negative years. 31
        // December of year -1 is the day before this Saturday, hence Friday in the last row.
        QTest::newRow("1 Jan year 0") << 0 << 0 << 0 << 6;
        QTest::newRow("15 Oct 1582") << 1582 << 9 << 14 << 5;
        // 2100 is no leap year. Counting a 29 February there would give Tuesday instead of Monday.
        QTest::newRow("1 Mar 2100") << 2100 << 2 << 0 << 1;
        QTest::newRow("year -1") << -1 << 11 << 30 << 5;
    }
    void weekday()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QTEST(int(fields(y, m, d).m_dayWeek), "weekday");
    }

    void weekday_matches_walking_days()
    {
        // The closed form against a day-by-day walk over four centuries and more.
        ZQDateDetails x = fields(1800, 0, 0);
        // The walk starts from the computed weekday of 1 January 1800, so it proves only that each
        // day follows the one before; the rows of weekday_data() pin the absolute value. 150000
        // days exceed the 146097-day cycle, so each kind of century year is crossed.
        int w = x.m_dayWeek;
        for (int i = 1; i < 150000; i += 1) {
            ZQDateDetails y = fields(1800, 0, i);
            w = (w + 1) % 7;
            if (int(y.m_dayWeek) != w)
                QFAIL(qPrintable(QString("day %1 of 1800").arg(i)));
        }
    }

    // Week numbers start at 0 and rise on each first day of the week, so a short first week is
    // week 0. With Sunday first, 7, 14, 21 and 28 January start weeks 1 to 4; 3 February is still
    // in week 4 of the year but week 0 of its month.
    void week_numbers_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("weekYear");
        QTest::addColumn<int>("weekMonth");
        // 2024: 1 January is a Monday.
        QTest::newRow("Mon first, 1 Jan") << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("Mon first, 7 Jan") << 1 << 0 << 6 << 0 << 0;
        QTest::newRow("Mon first, 8 Jan") << 1 << 0 << 7 << 1 << 1;
        QTest::newRow("Sun first, 6 Jan") << 0 << 0 << 5 << 0 << 0;
        QTest::newRow("Sun first, 7 Jan") << 0 << 0 << 6 << 1 << 1;
        QTest::newRow("Sun first, 3 Feb") << 0 << 1 << 2 << 4 << 0;
        QTest::newRow("Sun first, 4 Feb") << 0 << 1 << 3 << 5 << 1;
    }
    void week_numbers()
    {
        QFETCH(int, first);
        QFETCH(int, m);
        QFETCH(int, d);
        // Must come before fields(), because the week numbers are stored when normalise() runs
        // there and follow the week start in force then.
        ZQLocale::instance()->set_first_day(first);
        ZQDateDetails x = fields(2024, m, d);
        QTEST(int(x.m_weekYear), "weekYear");
        QTEST(int(x.m_weekMonth), "weekMonth");
    }

    // The second column counts from 0, so 0 is the first and 2 the third such weekday, while 5
    // means the last one. A fifth that the month lacks runs on: May 2024 has Mondays on 6, 13, 20
    // and 27, so n = 4 gives 3 June.
    void nth_weekday_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("expMonth");
        QTest::addColumn<int>("expDay");
        QTest::newRow("last Friday of May") << 5 << 5 << 4 << 4 << 30;
        QTest::newRow("first Friday of May") << 5 << 0 << 4 << 4 << 2;
        QTest::newRow("third Friday of May") << 5 << 2 << 4 << 4 << 16;
        QTest::newRow("last Wednesday of May") << 3 << 5 << 4 << 4 << 28;
        QTest::newRow("last Thursday of Feb") << 4 << 5 << 1 << 1 << 28;
        QTest::newRow("fifth Monday of May runs on") << 1 << 4 << 4 << 5 << 2;
    }
    void nth_weekday()
    {
        QFETCH(int, weekday);
        QFETCH(int, n);
        QFETCH(int, month);
        ZQDateDetails x = fields(2000, 0, 0, 9, 15);
        x.set_nth_weekday(weekday, n, month, 2024);
        QTEST(int(x.m_month), "expMonth");
        QTEST(int(x.m_dayMonth), "expDay");
        QCOMPARE(int(x.m_year), 2024);
        QCOMPARE(int(x.m_hour), 9); // time of day kept
        if (n != 4)
            QCOMPARE(int(x.m_dayWeek), weekday);
    }

    // The given day only selects a week, and the week start decides which one. Sunday 14 April
    // ends the week of Monday 8 (index 7) when weeks start on Monday, but opens the week of Monday
    // 15 (index 14) when they start on Sunday.
    void weekday_in_week()
    {
        ZQLocale::instance()->set_first_day(1);
        ZQDateDetails x = fields(2000, 0, 0, 14);
        x.set_weekday_in_week(1, 13, 3, 2024); // Monday of Sunday 14 April
        QCOMPARE(int(x.m_dayMonth), 7);
        QCOMPARE(int(x.m_hour), 14);
        ZQLocale::instance()->set_first_day(0);
        x.set_weekday_in_week(1, 13, 3, 2024);
        QCOMPARE(int(x.m_dayMonth), 14);
        x.set_weekday_in_week(6, 30, 11, 2024); // Saturday of Tue 31 Dec 2024 is 4 Jan 2025
        QCOMPARE(int(x.m_year), 2025);
        QCOMPARE(int(x.m_dayMonth), 3);
    }

    void day_of_year()
    {
        ZQDateDetails x = fields(2024, 0, 0);
        x.set_day_of_year(59);
        QCOMPARE(int(x.m_month), 1);
        QCOMPARE(int(x.m_dayMonth), 28);
        // set_day_of_year() counts from the start of the year held in m_year, so the field is
        // written first. 2023 has 365 days, numbered 0 to 364, and 365 is already the next New
        // Year.
        x.m_year = 2023;
        x.set_day_of_year(365); // beyond the year: 1 January of the next
        QCOMPARE(int(x.m_year), 2024);
        QCOMPARE(int(x.m_month), 0);
        QCOMPARE(int(x.m_dayMonth), 0);
        // A negative day is stored as it stands under month 0, with no carry; callers have to call
        // normalise() to get a real calendar day.
        x.set_day_of_year(-3);
        QCOMPARE(int(x.m_month), 0);
        QCOMPARE(int(x.m_dayMonth), -3);
        x.m_year = 2024;
        x.m_month = 4;
        x.m_dayMonth = 6;
        // 100 months from January 2024 pass eight year ends, which is how the year comes to 2032.
        x.set_day_of_year(100000); // beyond 100 months: the day stays, the year moved on
        QCOMPARE(int(x.m_year), 2032);
        QCOMPARE(int(x.m_month), 4);
        QCOMPARE(int(x.m_dayMonth), 6);
    }

    void work_days()
    {
        for (int d = 0; d < 7; ++d) { // 7 to 13 April 2024, Sunday to Saturday
            ZQDateDetails x = fields(2024, 3, 6 + d);
            QCOMPARE(int(x.m_dayWeek), d);
            QCOMPARE(x.is_work_day(), d != 0 && d != 6);
        }
    }

    void dst_follows_the_day()
    {
        set_tz("Europe/Berlin");
        const int local = ZQLocale::instance()->local_zone();
        // Halving drops the summer time bit, so the check holds at whatever time of year the test
        // runs.
        QCOMPARE(local / 2, 3600);
        ZQDateDetails x;
        x.m_timeZone = date_zone_with_dst(local, false);
        x.m_year = 2024;
        x.m_month = 2;
        x.m_dayMonth = 30; // 31 March 2024: summer time starts
        x.m_hour = 12;
        x.normalise();
        // Summer time is decided by the date reached: on 31 March at noon normalise() turns the
        // plain code 7200 into 7201. Going back one day clears the bit again.
        QCOMPARE(int(x.m_timeZone), 7201);
        QCOMPARE(int(x.m_hour), 12); // the wall clock stays
        x.m_dayMonth -= 1;
        x.normalise();
        QCOMPARE(int(x.m_timeZone), 7200);
        // With m_forceDST set, normalise() leaves the given bit alone, even on 30 March, when it
        // would otherwise clear it.
        x.m_forceDST = true;
        x.m_timeZone = 7201;
        x.normalise();
        QCOMPARE(int(x.m_timeZone), 7201);

        // Broken down in the local zone and turned back: the same instant.
        ZQDate summer(2024, 6, 0, 10, 0, 0, 0, 0);
        ZQDateDetails y(summer, ZONE_LOCAL);
        QCOMPARE(int(y.m_hour), 12);
        QCOMPARE(int(y.m_timeZone), 7201);
        ZQDate back = y.to_date(ZONE_KEEP);
        // The two dates are in different zones, UTC and 7201, so the comparison uses the seconds,
        // which count in UTC.
        QCOMPARE(back.seconds(), summer.seconds());
        QCOMPARE(back.zone_code(), 7201);
    }

    void to_date_zones()
    {
        ZQDateDetails x = fields(2024, 1, 28, 23, 30);
        // Set after fields(), so the wall clock 23:30 is now read as UTC+10. That is 13:30 UTC, or
        // 13 * 3600 + 1800 = 48600 seconds of the day, whichever zone to_date() is asked to show.
        x.m_timeZone = 72000;
        ZQDate d = x.to_date(ZONE_KEEP);
        QCOMPARE(d.year(), 2024);
        QCOMPARE(d.day_of_year(), 59);
        QCOMPARE(d.seconds(), 48600);
        QCOMPARE(d.zone_code(), 72000);
        ZQDate e = x.to_date(-36000); // same instant, shown elsewhere
        QCOMPARE(e.seconds(), 48600);
        QCOMPARE(e.zone_code(), -36000);
    }

    // Looks only for the class name, the year and the derived day of year, 31 + 28 = 59, so the
    // layout of the dump may change freely.
    void dump_lists_fields()
    {
        ZQDateDetails x = fields(2024, 1, 28, 23, 30);
        std::ostringstream s;
        x.dump(s, 0);
        const std::string t = s.str();
        QVERIFY(t.find("ZQDateDetails") != std::string::npos);
        QVERIFY(t.find("2024") != std::string::npos);
        QVERIFY(t.find("59") != std::string::npos);
    }
};

// Makes a main() without a GUI, so the test runs with no display. The moc output is included
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestDateDetails)
#include "tst_datedetails.moc"
