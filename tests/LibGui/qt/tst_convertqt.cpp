/*
 * Checks the conversions between ZQDate and Qt's date types in both directions, and the choice of
 * black or white text for a background colour. A slot whose name ends in _data fills a table, and
 * Qt Test runs the slot of the same name once for each row. Dates are compared through their own
 * fields and zone code, so a shift of the clock shows up as well as a wrong day.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibGui/qt/ZQConvertQt.h"

#include <QTimeZone>
#include <QtTest/QtTest>

using namespace ZQTarvel;

class TestConvertQt : public QObject
{
    Q_OBJECT

    static ZQDateDetails fields(const ZQDate& date) { return ZQDateDetails(date, ZONE_KEEP); }
    // The date's fields in its own zone, as "year-month-day hh:mm:ss.micro zone" (month and day from 0).
    static QString reading(const ZQDate& date)
    {
        const ZQDateDetails d = fields(date);
        return QString::asprintf("%d-%d-%d %02d:%02d:%02d.%d %d", d.m_year, d.m_month, d.m_dayMonth, d.m_hour,
                                 d.m_minute, d.m_second, d.m_micro, d.m_timeZone);
    }

private Q_SLOTS:
    void qdatetime_zone_codes_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("zone");
        const QDate day(2026, 3, 5);
        const QTime clock(14, 30, 15, 789);
        // The expected code is twice the offset in seconds: 3600 gives 7200 and -5400 gives
        // -10800. An offset beyond a day and a named zone give code 0, yet the clock reading must
        // stay 14:30:15.
        QTest::newRow("UTC") << QDateTime(day, clock, Qt::UTC) << 0;
        QTest::newRow("+3600") << QDateTime(day, clock, Qt::OffsetFromUTC, 3600) << 7200;
        QTest::newRow("-5400") << QDateTime(day, clock, Qt::OffsetFromUTC, -5400) << -10800;
        QTest::newRow("beyond a day") << QDateTime(day, clock, Qt::OffsetFromUTC, 90000) << 0;
        QTest::newRow("named zone") << QDateTime(day, clock, QTimeZone("Europe/Berlin")) << 0;
    }
    void qdatetime_zone_codes()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, zone);
        // Month 3 and day 5 read as 2 and 4 because ZQDate counts both from 0. The 789
        // milliseconds are dropped, hence ".0".
        QCOMPARE(reading(zq_date_from_qdatetime(time)), QString("2026-2-4 14:30:15.0 %1").arg(zone));
    }

    void local_time_keeps_its_clock()
    {
        const ZQDate z = zq_date_from_qdatetime(QDateTime(QDate(2026, 7, 1), QTime(9, 5, 0), Qt::LocalTime));
        const ZQDateDetails d = fields(z);
        QCOMPARE(d.m_hour, 9);
        QCOMPARE(d.m_minute, 5);
        QVERIFY(z.is_local_zone());
    }

    void days_round_trip_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("ordinary") << QDate(2026, 12, 16);
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("new year") << QDate(2027, 1, 1);
    }
    void days_round_trip()
    {
        QFETCH(QDate, day);
        const ZQDate z = zq_date_from_qdate(day);
        QCOMPARE(zq_qdate_from_date(z), day);
        const ZQDateDetails d = fields(z);
        // One sum covers four fields: it is 0 when the day converts to midnight.
        QCOMPARE(d.m_hour + d.m_minute + d.m_second + d.m_micro, 0);
    }

    void another_day_keeps_the_time()
    {
        // Month 2 and day 4 mean 5 March here. Just the day is replaced; time, microseconds and
        // zone code come from the base.
        ZQDate base(2026, 2, 4, 14, 30, 15, 123456, 7200);
        QCOMPARE(reading(zq_date_from_qdate_on(QDate(2027, 1, 2), base)), QString("2027-0-1 14:30:15.123456 7200"));
    }

    void qdatetime_from_date_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("offset");
        QTest::newRow("UTC") << 0 << 0;
        // An odd code marks daylight saving: 7201 is one hour east plus one hour of DST, so 7200
        // seconds. The even 14400 halves to the same offset.
        QTest::newRow("one hour east, DST") << 7201 << 7200;
        QTest::newRow("two hours east") << 14400 << 7200;
        QTest::newRow("west") << -18000 << -9000;
    }
    void qdatetime_from_date()
    {
        QFETCH(int, zone);
        QFETCH(int, offset);
        const QDateTime t = zq_qdatetime_from_date(ZQDate(2026, 11, 15, 10, 20, 30, 999999, zone));
        QCOMPARE(t.offsetFromUtc(), offset);
        QCOMPARE(t.date(), QDate(2026, 12, 16));
        // 999999 microseconds become 0 milliseconds, not 999.
        QCOMPARE(t.time(), QTime(10, 20, 30, 0));
    }

    void contrast_colour_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const QColor white(255, 255, 255, 255);
        const QColor black(0, 0, 0, 255);
        QTest::newRow("red") << QColor(255, 0, 0) << white;
        QTest::newRow("yellow") << QColor(255, 255, 0) << black;
        QTest::newRow("mid grey") << QColor(128, 128, 128) << black;
        QTest::newRow("blue") << QColor(0, 0, 255) << white;
        // These two greens bracket the switch: 191 still takes white text and 200 takes black.
        QTest::newRow("green 191") << QColor(0, 191, 0) << white;
        QTest::newRow("green 200") << QColor(0, 200, 0) << black;
        QTest::newRow("half-transparent black") << QColor(0, 0, 0, 128) << white;
    }
    void contrast_colour()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        const QColor c = zq_contrast_colour(background);
        QCOMPARE(c, text);
        // The text stays opaque even when the background is half transparent.
        QCOMPARE(c.alpha(), 255);
    }
};

QTEST_MAIN(TestConvertQt)
#include "tst_convertqt.moc"
