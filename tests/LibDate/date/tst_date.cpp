/*
 * Pins down how ZQDate stores, compares and converts dates, how the calendar functions carry
 * values that are out of range, and how date_now caches the time. Dates are mostly built through
 * utc, with months and days counted from 0, and read back as year, day of year, seconds and UTC
 * text. The tests of date_now install a fake clock and move its variable by hand; cleanup takes
 * the clock out again. Default zone and first weekday live in the shared ZQLocale, so a value set
 * by one test stays for the next.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibObject/object/ZQId.h"

#include <QtTest/QtTest>
#include <atomic>
#include <thread>

using namespace ZQTarvel;

namespace {

// The year is taken as it is, month and day are indexes: utc(2024, 1, 28) is 29 February 2024.
ZQDate utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ZQDate(y, m, d, h, mi, s, 0, 0);
}

// Microseconds since 1970. It is a plain variable, so only the thread that moves it should read it
// through fake_clock.
std::int64_t g_fakeMicro = 0;
std::int64_t fake_clock()
{
    return g_fakeMicro;
}

// Each thread has its own second, so the threads in now_cache_per_thread can move time without
// touching each other's.
thread_local std::int64_t t_fakeSecond = 0;
std::int64_t per_thread_clock()
{
    return t_fakeSecond * 1000000;
}

// Moved by one thread while another reads it.
std::atomic<std::int64_t> g_sharedMicro{0};
std::int64_t shared_clock()
{
    return g_sharedMicro.load();
}

} // namespace

class TestDate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // The environment comes first and ZQLocale second, so that the locale sees the temporary
    // config directory and the UTC zone. ZONE_LOCAL then resolves to zone code 0, which later
    // tests count on.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
    }
    // Runs after each test function and data row, failed ones too, so a fake clock does not
    // outlive the test that installed it.
    void cleanup() { date_set_clock(nullptr); }

    void special_values()
    {
        ZQDate d;
        QVERIFY(d.is_unset());
        QCOMPARE(d.zone_code(), 0);
        QVERIFY(!d.is_valid());
        ZQDate start(ZQDate::StartOfTime);
        QVERIFY(start.is_start_of_time());
        QVERIFY(start.is_valid());
        QCOMPARE(start.year(), 0);
        QVERIFY(ZQDate(ZQDate::EndOfTime).is_end_of_time());
        QVERIFY(ZQDate::UNSET.is_unset());
        QVERIFY(ZQDate::END_OF_TIME.is_end_of_time());
        QCOMPARE(ZQDate::END_OF_TIME.zone_code(), 0);
        // Year 9998 with anything else set is an ordinary date.
        ZQDate late = ZQDate::UNSET;
        // Unset is day 0 of year 9998, so one day more gives day 1 of that year and an ordinary,
        // valid date.
        late.add(1, 0, 0);
        QVERIFY(late.is_valid());
        QCOMPARE(late.year(), 9998);
        QCOMPARE(late.day_of_year(), 1);
        // Special values are recognised without the zone code.
        ZQDate zoned = ZQDate::UNSET;
        zoned.set_zone(72000);
        QVERIFY(zoned.is_unset());
    }

    // An ordinary date comes before unset and before end of time. With unset on the left, < and <=
    // are false and > and >= are true against each right side tried, even unset itself; end of
    // time against unset gives the same.
    void ordering_data()
    {
        QTest::addColumn<ZQDate>("a");
        QTest::addColumn<ZQDate>("b");
        QTest::addColumn<bool>("lt");
        QTest::addColumn<bool>("le");
        QTest::addColumn<bool>("gt");
        QTest::addColumn<bool>("ge");
        const ZQDate unset = ZQDate::UNSET;
        const ZQDate eot = ZQDate::END_OF_TIME;
        const ZQDate may = utc(2024, 4, 0);
        const ZQDate june = utc(2024, 5, 0);
        QTest::newRow("unset unset") << unset << unset << false << false << true << true;
        QTest::newRow("unset eot") << unset << eot << false << false << true << true;
        QTest::newRow("eot unset") << eot << unset << false << false << true << true;
        QTest::newRow("date unset") << may << unset << true << true << false << false;
        QTest::newRow("unset date") << unset << may << false << false << true << true;
        QTest::newRow("date eot") << may << eot << true << true << false << false;
        QTest::newRow("start of time first") << ZQDate(ZQDate::StartOfTime) << may << true << true << false << false;
        QTest::newRow("may june") << may << june << true << true << false << false;
        QTest::newRow("june may") << june << may << false << false << true << true;
        // Same second, one microsecond apart: microseconds settle the order when all else is
        // equal.
        ZQDate micro = may;
        micro.set_micro(1);
        QTest::newRow("micro decides") << may << micro << true << true << false << false;
    }
    void ordering()
    {
        QFETCH(ZQDate, a);
        QFETCH(ZQDate, b);
        QFETCH(bool, lt);
        QFETCH(bool, le);
        QFETCH(bool, gt);
        QFETCH(bool, ge);
        QCOMPARE(a < b, lt);
        QCOMPARE(a <= b, le);
        QCOMPARE(a > b, gt);
        QCOMPARE(a >= b, ge);
    }

    void same_instant_other_zone()
    {
        ZQDate a = utc(2024, 1, 29, 13, 30);
        ZQDate b = a;
        // set_zone changes the zone code and leaves the stored UTC seconds alone. == looks at the
        // zone as well, the ordering does not, so here <= and >= both hold although == is false.
        b.set_zone(72000);
        QCOMPARE(b.zone_code(), 72000);
        QCOMPARE(b.seconds(), a.seconds());
        QVERIFY(!(a == b));
        QVERIFY(a != b);
        QVERIFY(!(a < b));
        QVERIFY(!(a > b));
        QVERIFY(a <= b);
        QVERIFY(a >= b);
    }

    void fields_constructor_data()
    {
        QTest::addColumn<QList<int>>("args"); // y m d h mi s micro zone
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("micro");
        // The arguments are wall clock time in the given zone, the stored fields are UTC. 29
        // February 23:30 with code 72000 moves back 36000 seconds: 84600 - 36000 = 48600. The day
        // is 31 for January plus index 28, which is 59.
        QTest::newRow("sydney standard wall clock") << QList<int>{2024, 1, 28, 23, 30, 0, 0, 72000} << 2024 << 59 << 48600 << 0;
        QTest::newRow("month 12 of 2023") << QList<int>{2023, 12, 0, 0, 0, 0, 0, 0} << 2024 << 0 << 0 << 0;
        // Day 0 is the 1st, so -1 is the last day of the year before, index 364 in 2023.
        QTest::newRow("day -1 of january") << QList<int>{2024, 0, -1, 0, 0, 0, 0, 0} << 2023 << 364 << 0 << 0;
        QTest::newRow("micro -1") << QList<int>{2024, 0, 1, 0, 0, 10, -1, 0} << 2024 << 1 << 9 << 999999;
        QTest::newRow("hour 24") << QList<int>{2024, 0, 1, 24, 0, 0, 0, 0} << 2024 << 2 << 0 << 0;
        // 22:00 plus five hours is 27:00, so day 0 becomes day 1 at 03:00, which is 10800 seconds.
        QTest::newRow("minus five") << QList<int>{2024, 0, 0, 22, 0, 0, 0, -36000} << 2024 << 1 << 10800 << 0;
        // Here the same local hour moves only four hours: 22:00 on 1 July, day 182, becomes 02:00
        // on day 183.
        QTest::newRow("minus four dst") << QList<int>{2024, 6, 0, 22, 0, 0, 0, -36001} << 2024 << 183 << 7200 << 0;
        QTest::newRow("hour 25 into next year") << QList<int>{2023, 11, 30, 25, 0, 0, 0, 0} << 2024 << 0 << 3600 << 0;
        // Thirteen months back from January 2024 is December 2022, which starts at day 334 in a
        // common year.
        QTest::newRow("negative months") << QList<int>{2024, -13, 0, 0, 0, 0, 0, 0} << 2022 << 334 << 0 << 0;
    }
    void fields_constructor()
    {
        QFETCH(QList<int>, args);
        QFETCH(int, year);
        QFETCH(int, day);
        QFETCH(int, seconds);
        QFETCH(int, micro);
        ZQDate d(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
        QCOMPARE(d.year(), year);
        QCOMPARE(d.day_of_year(), day);
        QCOMPARE(d.seconds(), seconds);
        QCOMPARE(d.micro(), micro);
        QCOMPARE(d.zone_code(), args[7]);
    }

    void set_keeps_zone()
    {
        ZQDate d = utc(2024, 0, 0);
        d.set_zone(39600);
        // ZONE_KEEP reads the new fields in the zone the date already has, so 05:30 there is 00:00
        // UTC.
        d.set(2024, 5, 0, 5, 30, 0, 0, ZONE_KEEP);
        QCOMPARE(d.zone_code(), 39600);
        QCOMPARE(d.utc_text(), std::string("2024-06-01 00:00:00"));
    }

    void time_t_data()
    {
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("epoch") << utc(1970, 0, 0) << qint64(0);
        QTest::newRow("end of 2030") << utc(2030, 11, 30, 23, 59, 59) << qint64(1924991999);
        // 64-bit: no window, and no wrap in 2038.
        QTest::newRow("1939") << utc(1939, 11, 30) << qint64(-946857600);
        QTest::newRow("2031") << utc(2031, 0, 0) << qint64(1924992000);
        // One second past 2147483647, the largest signed 32-bit value. Day index 18 is 19 January.
        QTest::newRow("after 2038 wrap") << utc(2038, 0, 18, 3, 14, 8) << qint64(2147483648LL);
        QTest::newRow("2100") << utc(2100, 0, 0) << qint64(4102444800LL);
        QTest::newRow("leap 2400") << utc(2400, 1, 28, 12) << qint64(13574606400LL);
    }
    void time_t()
    {
        QFETCH(ZQDate, date);
        QFETCH(qint64, seconds);
        QCOMPARE(qint64(date.to_time_t()), seconds);
        ZQDate back;
        // Zone 0 is passed because the dates in the table are UTC and == compares zones too.
        back.set_from_time_t(seconds, 0);
        QCOMPARE(back, date);
    }

    void from_time_t_resolves_zone()
    {
        ZQDate d;
        d.set_from_time_t(1704067200, ZONE_DEFAULT); // 2024-01-01 UTC
        QCOMPARE(d.zone_code(), 0);                   // TZ=UTC, default zone local
        QCOMPARE(d.utc_text(), std::string("2024-01-01 00:00:00"));
        QCOMPARE(d.micro(), 0);
    }

    void arithmetic_and_difference()
    {
        ZQDate a = utc(2023, 11, 30);
        ZQDate b = utc(2024, 0, 0);
        std::int64_t days, secs, micro;
        // The result is this date minus the argument, so swapping the two turns 1 day into -1.
        b.difference(a, days, secs, micro);
        QCOMPARE(days, std::int64_t(1));
        QCOMPARE(secs, std::int64_t(0));
        a.difference(b, days, secs, micro);
        QCOMPARE(days, std::int64_t(-1));
        ZQDate c = a;
        // 366 days from 31 December 2023 is 31 December 2024, as 2024 is a leap year. 86399
        // seconds plus 1000001 microseconds make one more day and 1 microsecond.
        c.add(366, 86399, 1000001);
        QCOMPARE(c.utc_text(), std::string("2025-01-01 00:00:00"));
        QCOMPARE(c.micro(), 1);
        ZQDate far = utc(1900, 0, 0);
        utc(2100, 0, 0).difference(far, days, secs, micro);
        // 200 years of 365 days are 73000; the 49 leap days from 1904 to 2096 make up the rest,
        // since 2000 has one and 1900 has none.
        QCOMPARE(days, std::int64_t(73049));
    }

    // Microseconds put out of range are carried into seconds, days and years.
    void normalise_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("micro");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("microAfter");
        // From 1 January 2024 (day 0) at the given hour, UTC.
        QTest::newRow("in range stays") << 12 << 250000 << 2024 << 0 << 43200 << 250000;
        QTest::newRow("one and a half seconds") << 12 << 1500000 << 2024 << 0 << 43201 << 500000;
        QTest::newRow("one micro back over the year") << 0 << -1 << 2023 << 364 << 86399 << 999999;
        // 2000000000 microseconds are near the top of a 32-bit int; they become 2000 whole seconds
        // with nothing left over.
        QTest::newRow("thousands of seconds of micro") << 0 << 2000000000 << 2024 << 0 << 2000 << 0;
    }
    void normalise()
    {
        QFETCH(int, hour);
        QFETCH(int, micro);
        QFETCH(int, year);
        QFETCH(int, day);
        QFETCH(int, seconds);
        QFETCH(int, microAfter);
        ZQDate d = utc(2024, 0, 0, hour);
        d.set_micro(micro);
        d.normalise();
        QCOMPARE(d.year(), year);
        QCOMPARE(d.day_of_year(), day);
        QCOMPARE(d.seconds(), seconds);
        QCOMPARE(d.micro(), microAfter);
        QCOMPARE(d.zone_code(), 0);
    }

    void take_later()
    {
        ZQDate unset;
        // Unset counts as no date here, although < puts it after ordinary dates: it gives way to
        // end of time, and an unset argument changes nothing.
        unset.take_later(ZQDate::END_OF_TIME);
        QVERIFY(unset.is_end_of_time());
        ZQDate d = utc(2024, 0, 0);
        d.take_later(ZQDate::UNSET);
        QCOMPARE(d, utc(2024, 0, 0));
        ZQDate later = utc(2024, 1, 0);
        later.set_zone(72000);
        d.take_later(later);
        QCOMPARE(d, later);
        d.take_later(utc(2023, 0, 0));
        QCOMPARE(d, later);
    }

    void calendar_rules()
    {
        QCOMPARE(date_days_in_year(2000), 366);
        QCOMPARE(date_days_in_year(1900), 365);
        QCOMPARE(date_days_in_year(2024), 366);
        // The Gregorian rule runs on through year 0 and below: 0 and -4 are leap years, -1 and
        // -100 are not.
        QCOMPARE(date_days_in_year(0), 366);
        QCOMPARE(date_days_in_year(-1), 365);
        QCOMPARE(date_days_in_year(-4), 366);
        QCOMPARE(date_days_in_year(-100), 365);
        QCOMPARE(date_days_in_month(1, 2024), 29);
        // The month comes first, counted from 0, and one out of range moves the year: 13 of 2023
        // is February 2024 with 29 days, and -11 of 2025 is that same month.
        QCOMPARE(date_days_in_month(13, 2023), 29);
        QCOMPARE(date_days_in_month(-1, 2024), 31);
        QCOMPARE(date_days_in_month(1, 2100), 28);
        QCOMPARE(date_days_in_month(-11, 2025), 29);
    }

    void day_of_year_conversions_data()
    {
        QTest::addColumn<int>("doy");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::newRow("-1 of 2024") << -1 << 2024 << 2023 << 11 << 30;
        // 2023 has indexes 0 to 364, so 365 is 1 January 2024 and 366 is the 2nd, day index 1.
        QTest::newRow("366 of 2023") << 366 << 2023 << 2024 << 0 << 1;
        QTest::newRow("leap day") << 59 << 2024 << 2024 << 1 << 28;
        QTest::newRow("1 march common") << 59 << 2023 << 2023 << 2 << 0;
        QTest::newRow("last of leap year") << 365 << 2024 << 2024 << 11 << 30;
        QTest::newRow("year 0 to -1") << -1 << 0 << -1 << 11 << 30;
        // Ten years of 365 days plus the leap days of 2016 and 2020 are 3652.
        QTest::newRow("many years back") << -3652 << 2024 << 2014 << 0 << 0;
        QTest::newRow("last of common year") << 364 << 2023 << 2023 << 11 << 30;
        QTest::newRow("365 of common year") << 365 << 2023 << 2024 << 0 << 0;
        QTest::newRow("first of year") << 0 << 2023 << 2023 << 0 << 0;
        QTest::newRow("1900 no leap day") << 59 << 1900 << 1900 << 2 << 0;
        QTest::newRow("2000 leap day") << 59 << 2000 << 2000 << 1 << 28;
        QTest::newRow("leap day of year -4") << 59 << -4 << -4 << 1 << 28;
        QTest::newRow("end of time year") << 0 << 9999 << 9999 << 0 << 0;
    }
    void day_of_year_conversions()
    {
        QFETCH(int, doy);
        QFETCH(int, year);
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        int oy, om, od;
        date_day_of_year_to_ymd(doy, year, oy, om, od);
        QCOMPARE(oy, y);
        QCOMPARE(om, m);
        QCOMPARE(od, d);
        int by, bd;
        // Goes back the other way. bd is not compared with doy, because a doy out of range returns
        // normalised: -1 of 2024 comes back as 364 of 2023.
        date_ymd_to_day_of_year(y, m, d, by, bd);
        QCOMPARE(by, y);
        date_day_of_year_to_ymd(bd, by, oy, om, od);
        QCOMPARE(om, m);
        QCOMPARE(od, d);
    }

    void ymd_to_day_of_year_carries()
    {
        int y, d;
        date_ymd_to_day_of_year(2024, -1, 0, y, d);
        QCOMPARE(y, 2023);
        QCOMPARE(d, 334);
        date_ymd_to_day_of_year(2024, 0, 31, y, d);
        QCOMPARE(y, 2024);
        QCOMPARE(d, 31);
        date_ymd_to_day_of_year(2024, 1, -30, y, d);
        QCOMPARE(y, 2024); // 1 February less 30 days
        QCOMPARE(d, 1);
        // December starts at 334, so this is day 334 + 397 = 731 from the start of 2023. Taking
        // off 365 for 2023 and 366 for 2024 leaves day 0 of 2025.
        date_ymd_to_day_of_year(2023, 11, 31 + 366, y, d);
        QCOMPARE(y, 2025);
        QCOMPARE(d, 0);
    }

    // The first day of the week is a number, with 0 for Sunday, 1 for Monday and 6 for Saturday.
    // Sunday 14 April closes a week that starts on Monday and opens one that starts on Sunday.
    void start_of_week_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<ZQDate>("date");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const ZQDate sunday = utc(2024, 3, 13, 14); // Sunday 14 April 2024
        QTest::newRow("monday first") << 1 << sunday << "2024-04-08 00:00:00" << "2024-04-14 23:59:59";
        QTest::newRow("sunday first") << 0 << sunday << "2024-04-14 00:00:00" << "2024-04-20 23:59:59";
        QTest::newRow("saturday first") << 6 << sunday << "2024-04-13 00:00:00" << "2024-04-19 23:59:59";
        QTest::newRow("across a year") << 1 << utc(2025, 0, 0, 9) << "2024-12-30 00:00:00" << "2025-01-05 23:59:59";
    }
    void start_of_week()
    {
        QFETCH(int, firstDay);
        QFETCH(ZQDate, date);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // This setting stays in ZQLocale after the test, so split_range_other_kinds sets its own
        // before it splits by weeks.
        ZQLocale::instance()->set_first_day(firstDay);
        QCOMPARE(qs(date_start_of_week(date).utc_text()), start);
        QCOMPARE(qs(date_end_of_week(date).utc_text()), end);
    }

    void boundaries()
    {
        ZQDate d = utc(2024, 6, 14, 13, 45, 30);
        d.set_micro(250);
        QCOMPARE(date_start_of_minute(d).utc_text(), std::string("2024-07-15 13:45:00"));
        QCOMPARE(date_start_of_hour(d).utc_text(), std::string("2024-07-15 13:00:00"));
        QCOMPARE(date_start_of_day(d).utc_text(), std::string("2024-07-15 00:00:00"));
        QCOMPARE(date_start_of_month(d).utc_text(), std::string("2024-07-01 00:00:00"));
        QCOMPARE(date_start_of_year(d).utc_text(), std::string("2024-01-01 00:00:00"));
        QCOMPARE(date_end_of_day(d).utc_text(), std::string("2024-07-15 23:59:59"));
        QCOMPARE(date_end_of_year(d).utc_text(), std::string("2024-12-31 23:59:59"));
        QCOMPARE(date_start_of_day(d).micro(), 250);
        // Open values come back unchanged from the boundary functions tried here, as there is no
        // day, week or year to cut them to.
        for (const ZQDate& special : {ZQDate::UNSET, ZQDate::END_OF_TIME}) {
            QCOMPARE(date_start_of_day(special), special);
            QCOMPARE(date_end_of_year(special), special);
            QCOMPARE(date_start_of_week(special), special);
        }
        QVERIFY(date_start_of_time().is_start_of_time());
        QVERIFY(date_end_of_time().is_end_of_time());
    }

    void boundaries_in_own_zone()
    {
        // 1 March 01:00 at UTC+10 is 29 February 15:00 UTC; its day starts on 1 March local.
        ZQDate d(2024, 2, 0, 1, 0, 0, 0, 72000);
        QCOMPARE(d.utc_text(), std::string("2024-02-29 15:00:00"));
        // The day is cut in local time and stored as UTC: 1 March 00:00 at UTC+10 is 29 February
        // 14:00 UTC. Cutting the UTC fields instead would give 29 February 00:00, a moment in the
        // wrong local day.
        ZQDate s = date_start_of_day(d);
        QCOMPARE(s.zone_code(), 72000);
        QCOMPARE(s.utc_text(), std::string("2024-02-29 14:00:00"));
        QCOMPARE(date_start_of_month(d).utc_text(), std::string("2024-02-29 14:00:00"));
        QCOMPARE(date_to_wall_clock(d).utc_text(), std::string("2024-03-01 01:00:00"));
    }

    void split_range_months()
    {
        // 15 January to 10 March. The parts are whole months, so the first starts before the range
        // and the last ends after it.
        auto parts = date_split_range(utc(2024, 0, 14), utc(2024, 2, 9), DateRangeMonths);
        QCOMPARE(int(parts.size()), 3);
        const char* expected[3][2] = {{"2024-01-01 00:00:00", "2024-01-31 23:59:59"},
                                      {"2024-02-01 00:00:00", "2024-02-29 23:59:59"},
                                      {"2024-03-01 00:00:00", "2024-03-31 23:59:59"}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(parts[size_t(i)].first.utc_text(), std::string(expected[i][0]));
            QCOMPARE(parts[size_t(i)].second.utc_text(), std::string(expected[i][1]));
        }
    }

    void split_range_other_kinds()
    {
        ZQLocale::instance()->set_first_day(1);
        auto days = date_split_range(utc(2024, 1, 27, 8), utc(2024, 2, 1, 1), DateRangeDays);
        QCOMPARE(int(days.size()), 4); // 28, 29 February, 1 and 2 March
        QCOMPARE(days.back().second.utc_text(), std::string("2024-03-02 23:59:59"));
        // Sunday 14 to Wednesday 17 April touches two weeks when Monday is first: 8 to 14 and 15
        // to 21.
        auto weeks = date_split_range(utc(2024, 3, 13), utc(2024, 3, 16), DateRangeWeeks);
        QCOMPARE(int(weeks.size()), 2);
        QCOMPARE(weeks[0].first.utc_text(), std::string("2024-04-08 00:00:00"));
        QCOMPARE(weeks[1].second.utc_text(), std::string("2024-04-21 23:59:59"));
        QVERIFY(date_split_range(utc(2024, 3, 16), utc(2024, 3, 13), DateRangeDays).empty());
        QVERIFY(date_split_range(utc(2024, 0, 0), utc(2024, 3, 13), 3).empty());
        // An open end yields nothing instead of running for ever.
        QVERIFY(date_split_range(utc(2024, 0, 0), ZQDate::END_OF_TIME, DateRangeDays).empty());
        QVERIFY(date_split_range(ZQDate::UNSET, utc(2024, 3, 13), DateRangeDays).empty());
    }

    void now_is_cached_per_second()
    {
        // A quarter second past the start of 2024, so that half a second more still falls in the
        // same second and the next half does not.
        g_fakeMicro = 1704067200LL * 1000000 + 250000;
        date_set_clock(fake_clock);
        ZQDate a = date_now();
        ZQDate b = date_now();
        QCOMPARE(a, b);
        QCOMPARE(a.utc_text(), std::string("2024-01-01 00:00:00"));
        QCOMPARE(a.micro(), 0);
        g_fakeMicro += 500000; // same second
        QCOMPARE(date_now(), a);
        ZQDate p = date_now_precise();
        QCOMPARE(p.micro(), 750000);
        QCOMPARE(p.utc_text(), a.utc_text());
        g_fakeMicro += 500000; // next second
        QCOMPARE(date_now().utc_text(), std::string("2024-01-01 00:00:01"));
        // A new default zone is picked up within the same second.
        ZQLocale::instance()->set_default_zone(39600);
        // The second has not changed, so this passes only if a cached value is not reused for
        // another zone.
        QCOMPARE(date_now().zone_code(), 39600);
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
        QCOMPARE(date_now().zone_code(), 0);
        // Past 2038 the clock is not cut to 32 bits.
        g_fakeMicro = 4102444800LL * 1000000;
        QCOMPARE(date_now().utc_text(), std::string("2100-01-01 00:00:00"));
    }

    void now_cache_per_thread()
    {
        date_set_clock(per_thread_clock);
        // Creates the locale before the threads start, so they do not meet in its first
        // construction.
        ZQLocale::instance();
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t, &wrong] {
                for (int i = 0; i < 20000; ++i) {
                    // The second changes with every turn (0, 1, 2, 0) and the threads are a day
                    // apart, so a cache shared between them could hand one thread another's time.
                    t_fakeSecond = 1704067200LL + t * 86400 + (i % 3);
                    // The threads only count mismatches. QCOMPARE returns from the function it
                    // stands in, so the check waits until after the joins.
                    if (date_now().to_time_t() != t_fakeSecond)
                        ++wrong;
                }
            });
        }
        for (auto& th : threads)
            th.join();
        QCOMPARE(wrong.load(), 0);
    }

    // Follows one moment through nested scopes: the outermost scope decides what date_now returns,
    // for its own thread only, until it ends or another clock is installed.
    void now_held_in_scope()
    {
        const std::int64_t start = 1704067200LL;
        g_sharedMicro = start * 1000000;
        date_set_clock(shared_clock);
        {
            ZQDateNowScope held;
            const ZQDate first = date_now();
            g_sharedMicro += 5 * 1000000LL;
            QCOMPARE(date_now(), first);
            QCOMPARE(date_now_precise().to_time_t(), start + 5);
            {
                // An inner scope keeps the outer one's moment.
                ZQDateNowScope inner;
                QCOMPARE(date_now(), first);
            }
            QCOMPARE(date_now(), first);
            std::int64_t elsewhere = 0;
            // The hold belongs to the thread that made the scope; another thread reads the clock,
            // now 5 seconds on.
            std::thread other([&elsewhere] { elsewhere = date_now().to_time_t(); });
            other.join();
            QCOMPARE(elsewhere, start + 5);
            // A clock installed meanwhile is read at once.
            g_fakeMicro = (start + 3600) * 1000000;
            // Installing a clock drops the held moment. The next date_now reads the new clock once
            // and that value is held in turn, so the 60 seconds added below do not show until the
            // scope ends.
            date_set_clock(fake_clock);
            QCOMPARE(date_now().to_time_t(), start + 3600);
            g_fakeMicro += 60 * 1000000LL;
            QCOMPARE(date_now().to_time_t(), start + 3600);
        }
        QCOMPARE(date_now().to_time_t(), start + 3660);
        {
            // A later scope reads the clock again.
            ZQDateNowScope again;
            // The clock moves after the scope is made but before date_now is called, and 3660 + 7
            // = 3667 is what is held. So the scope takes its moment at the first date_now and not
            // when it is created.
            g_fakeMicro += 7 * 1000000LL;
            QCOMPARE(date_now().to_time_t(), start + 3667);
            g_fakeMicro += 7 * 1000000LL;
            QCOMPARE(date_now().to_time_t(), start + 3667);
        }
        QCOMPARE(date_now().to_time_t(), start + 3674);
        {
            // A scope given a second holds that one, and inner scopes keep it.
            ZQDateNowScope given(start);
            QCOMPARE(given.second(), start);
            QCOMPARE(date_now().to_time_t(), start);
            ZQDateNowScope inner;
            QCOMPARE(inner.second(), start);
            QCOMPARE(date_now().to_time_t(), start);
        }
        {
            // Inside another scope the given second gives way to the outer moment.
            ZQDateNowScope outer;
            ZQDateNowScope given(start);
            QCOMPARE(date_now().to_time_t(), start + 3674);
            QCOMPARE(given.second(), start + 3674);
        }
    }

    void id_round_trip()
    {
        ZQDate d = utc(2024, 1, 28, 13, 30);
        // The id carries year, day of year and UTC seconds, but no zone. The date read back
        // therefore takes the default zone of that moment, 72000 here, while the instant stays the
        // same.
        ZQId id = d.to_id();
        QCOMPARE(id.m_id, 2024);
        QCOMPARE(id.m_seq, 59);
        QCOMPARE(id.m_group, 48600);
        ZQLocale::instance()->set_default_zone(72000);
        ZQDate back(id);
        // Put back before the checks, because a failing QCOMPARE leaves the function at once.
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
        QCOMPARE(back.zone_code(), 72000);
        QCOMPARE(back.utc_text(), d.utc_text());
        QCOMPARE(back.micro(), 0);
    }

    void dump_text()
    {
        std::ostringstream o;
        utc(2024, 1, 28, 13, 30).dump(o, 0);
        // Only pieces of the text are looked for, so spacing and line order are not fixed by this
        // test.
        QVERIFY(o.str().find("date:") != std::string::npos);
        QVERIFY(o.str().find("2024-02-29 13:30:00") != std::string::npos);
        QVERIFY(o.str().find("timeZone: 0") != std::string::npos);
        std::ostringstream u;
        ZQDate::UNSET.dump(u, 0);
        QVERIFY(u.str().find("2024") == std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDate)
#include "tst_date.moc"
