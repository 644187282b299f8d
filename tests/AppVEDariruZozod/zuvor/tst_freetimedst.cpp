/*
 * Checks that a resource calendar filled across the summer time changes keeps its slots at the
 * same local clock times and visits each day once. The zone is pinned and one calendar is built at
 * the start, then shared by the tests, which only fill free time from it. Each fill writes slots
 * into a set group and days into a day list, and both are compared, since a skipped or repeated
 * day could hide in either one.
 */
#include "tests/AppVEDariruZozod/zuvor/CalendarTestObjects.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/dateset/ZQDateSetGroup.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/WorkDayList.h"

#include <QtTest/QtTest>
#include <ctime>

using namespace ZQTarvel;

namespace {

const int H = 3600;

// A wall-clock reading of 2026 in the machine's zone; month and day from 1.
ZQDate local(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The date class counts months and days from 0, hence the subtractions: local(3, 27) passes
    // month 2 and day 26.
    return ZQDate(2026, month - 1, day - 1, hour, minute, second, 0, ZONE_LOCAL);
}

QList<int> recorded_days(const WorkDayList& list, int year, int firstDay, int lastDay)
{
    // Days are looked up as year * 1000 + day, so day 85 of 2026 is 2026085. The day counts from
    // 0: 27 March is the 86th day of the year.
    QList<int> out;
    for (int d = firstDay; d <= lastDay; ++d)
        if (list.day_types(year * 1000 + d))
            out << d;
    return out;
}

} // namespace

// Runs under London time: summer time from 29 March to 25 October 2026.
class TestFreeTimeDst : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Owned by the test object: made in initTestCase and deleted in cleanupTestCase, where a null
    // pointer does no harm.
    ZQDatabase* m_db = nullptr;
    ResourceCalendar m_calendar;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "Europe/London");
        tzset();
        // The locale reads the local zone when it is made, so TZ is pinned first.
        QVERIFY(!ZQLocale::has_instance());
        ZQLocale::instance()->set_default_zone(ZONE_LOCAL);
        m_db = new ZQDatabase;
        TimeType* work = add_time_type(*m_db, 1, "Work");
        QCOMPARE(m_calendar.create_defaults(CalendarDefaults::ZuvorCalendar, work), 0);
        // Weekends get a late-morning slot, so the change days themselves show.
        DayType* weekend = m_calendar.find_day_type_by_name("Weekend");
        // The times are seconds from midnight, so this is 10:00 to 12:00. Both change days are
        // Sundays, and their slots in the tables come from this entry.
        ZQ_EXPECT_OK(weekend->add_entry(new DayTypeEntry(10 * H, 12 * H, 1, std::string())));
    }
    void cleanupTestCase() { delete m_db; }

    void slots_keep_their_wall_clock_times_data()
    {
        QTest::addColumn<ZQDate>("from");
        QTest::addColumn<ZQDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("lastDay");
        // The expected texts are in UTC. 10:00 on Sunday the 29th is already summer time and reads
        // 09:00, while Saturday's same clock time still reads 10:00.
        QTest::newRow("into summer time")
            << local(3, 27) << local(3, 30, 23, 59, 59)
            << QStringList{"03-27 09:00-17:00", "03-28 10:00-12:00", "03-29 09:00-11:00", "03-30 08:00-16:00"}
            << 85 << 88;
        // The reverse case: 09:00 on Friday the 23rd is 08:00 UTC, and on Monday the 26th it is
        // 09:00 again.
        QTest::newRow("out of summer time")
            << local(10, 23) << local(10, 26, 23, 59, 59)
            << QStringList{"10-23 08:00-16:00", "10-24 09:00-11:00", "10-25 10:00-12:00", "10-26 09:00-17:00"}
            << 295 << 298;
        // Trimmed at 10:00 GMT on the first day and 15:00 summer time on the last.
        QTest::newRow("trimmed across the change")
            << local(3, 27, 10) << local(3, 30, 15)
            << QStringList{"03-27 10:00-17:00", "03-28 10:00-12:00", "03-29 09:00-11:00", "03-30 08:00-14:00"}
            << 85 << 88;
    }
    void slots_keep_their_wall_clock_times()
    {
        QFETCH(ZQDate, from);
        QFETCH(ZQDate, to);
        QFETCH(QStringList, expected);
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(m_calendar.fill_free_time(from, to, 1, &group, &list, nullptr, m_db), 0);
        QCOMPARE(slot_texts(group, "Work"), expected);
        // Every day walked once: none skipped, none twice.
        QCOMPARE(list.day_count(), lastDay - firstDay + 1);
        QList<int> days;
        for (int d = firstDay; d <= lastDay; ++d)
            days << d;
        // Looks three days past either end, so a day recorded outside the range fails too.
        QCOMPARE(recorded_days(list, 2026, firstDay - 3, lastDay + 3), days);
    }

    // The year holds a day of 23 hours and one of 25. Steps of 24 hours would go wrong there: from
    // midnight on 25 October they reach 23:00 of the same day, which would then count twice.
    void whole_summer_walked_day_by_day()
    {
        ZQDateSetGroup group;
        WorkDayList list;
        QCOMPARE(m_calendar.fill_free_time(local(1, 1), local(12, 31, 23, 59, 59), 1, &group, &list, nullptr, m_db), 0);
        QCOMPARE(list.day_count(), 365);
        QCOMPARE(list.count_days_without(-1), 0);
        const ZQDateSet* work = group.find("Work");
        // One slot a day; the weekends have theirs only through the entry added in initTestCase.
        QCOMPARE(work->count(), 365);
        // Every slot keeps its local clock times: 09:00 to 17:00, 10:00 to 12:00 at weekends.
        for (int i = 0; i < work->count(); ++i) {
            const ZQDateDetails start(work->entry(i)->start(), ZONE_LOCAL);
            const ZQDateDetails end(work->entry(i)->end(), ZONE_LOCAL);
            const bool weekend = start.m_dayWeek == 0 || start.m_dayWeek == 6;
            QCOMPARE(start.m_hour, weekend ? 10 : 9);
            QCOMPARE(end.m_hour, weekend ? 12 : 17);
            // Neither minute can be negative, so a sum of 0 means that both are 0.
            QCOMPARE(start.m_minute + end.m_minute, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestFreeTimeDst)
#include "tst_freetimedst.moc"
