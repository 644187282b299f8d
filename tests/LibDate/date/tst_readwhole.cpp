/*
 * Checks the functions that read a typed date, duration or number as a whole, or refuse it with a
 * reason and leave the result untouched. They are given no locale by the tests, so initTestCase
 * prepares the shared ZQLocale instance with day, month, year order and a 24 hour day, and then
 * sets a test clock to a known moment. Each table row gives a text, whether it reads, and either
 * the value or a part of the reason. Results start from a marker value, which shows whether a
 * refused text changed them.
 */
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQReadWhole.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <ctime>
#include <optional>

using namespace ZQTarvel;

namespace {

// Wednesday 2026-06-10 08:00 UTC.
const std::int64_t Today = 1781078400;

// Takes the first row with the wanted order. If there is none the style stays as it was, which is
// why initTestCase checks date_style afterwards.
void use_date_order(int order)
{
    ZQLocale* l = ZQLocale::instance();
    const int n = static_cast<int>(ZQLocale::build_date_styles().size());
    for (int i = 0; i < n; ++i)
        if (ZQLocale::build_date_styles()[static_cast<size_t>(i)].order() == order) {
            l->set_date_style(i);
            return;
        }
}

} // namespace

// Typed dates, durations and numbers read whole or refused with a reason.
class TestReadWhole : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Optional, so that the clock starts only once the zone and the locale are set, and ends in
    // cleanupTestCase.
    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        ZQLocale* l = ZQLocale::instance();
        l->set_default_locale(true);
        l->set_default_zone(ZONE_LOCAL);
        // Decides what "1d" means in the durations: 24 * 3600 = 86400 s.
        l->set_hours_per_day(24.0);
        use_date_order(1); // day, month, year
        QCOMPARE(l->date_style(), 1);
        m_clock.emplace(Today);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("why"); // a part of the reason
        QTest::addColumn<QString>("date"); // read, as %Y-%m-%d %H:%M
        // Empty text counts as read and gives an invalid date, which the test shows as an empty
        // string.
        QTest::newRow("empty: no date") << "" << true << "" << "";
        QTest::newRow("expression") << "Tomorrow 17:00" << true << "" << "2026-06-11 17:00";
        QTest::newRow("relative") << "+3 D 17:00" << true << "" << "2026-06-13 17:00";
        // A date without a time takes the time of day from the test clock, here 08:00.
        QTest::newRow("day month year") << "15/01/2027" << true << "" << "2027-01-15 08:00";
        QTest::newRow("last minute of a day") << "31/12/2026 23:59" << true << "" << "2026-12-31 23:59";
        QTest::newRow("29 February of a leap year") << "29/02/2028" << true << "" << "2028-02-29 08:00";
        QTest::newRow("12 PM") << "12 PM" << true << "" << "2026-06-10 12:00";
        QTest::newRow("a word") << "sometime" << false << "no date" << "";
        QTest::newRow("a word's first letter reads, the word does not") << "so" << false << "no date" << "";
        // Several parts are out of range, and the reason names the day.
        QTest::newRow("month 13, hour 25, minute 99") << "32/13/2026 25:99" << false << "day 32" << "";
        // Read day first, so 13 is the month; it is not taken as 13 December.
        QTest::newRow("month 13") << "12/13/2026" << false << "no month 13" << "";
        QTest::newRow("31 June") << "31/06/2026" << false << "has no day 31" << "";
        QTest::newRow("29 February of another year") << "29/02/2026" << false << "has no day 29" << "";
        QTest::newRow("hour 25") << "25:00" << false << "hour 25" << "";
        QTest::newRow("minute 99") << "10:99" << false << "minute 99" << "";
        QTest::newRow("second 60") << "10:30:60" << false << "second 60" << "";
        QTest::newRow("13 PM") << "13 PM" << false << "hour 13" << "";
        // The number itself is beyond a 32 bit integer. In the next row the number fits, but that
        // many days are over 27000 years.
        QTest::newRow("a number too large") << "+99999999999 D" << false << "too large" << "";
        QTest::newRow("a year past 9999") << "+9999999 D" << false << "years" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(QString, why);
        QFETCH(QString, date);
        ZQDate read(ZQDate::StartOfTime);
        std::string reason;
        QCOMPARE(date_read_whole(text.toStdString(), nullptr, read, reason), reads);
        if (!reads) {
            QVERIFY2(QString::fromStdString(reason).contains(why), reason.c_str());
            // A refused text must leave the marker in place, so that a caller can keep its earlier
            // date.
            QVERIFY(read == ZQDate(ZQDate::StartOfTime)); // untouched
            return;
        }
        QVERIFY(reason.empty());
        QCOMPARE(read.is_valid() ? QString::fromStdString(read.format("%Y-%m-%d %H:%M")) : QString(), date);
    }

    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty") << "" << true << "" << 0;
        // Two parts are hours and minutes, not minutes and seconds: 2 * 3600 + 30 * 60 = 9000.
        QTest::newRow("hours and minutes") << "2:30" << true << "" << 9000;
        QTest::newRow("units") << "1h 30m" << true << "" << 5400;
        QTest::newRow("unit words") << "2 hours 15 minutes" << true << "" << 8100;
        QTest::newRow("a fraction") << "1.5h" << true << "" << 5400;
        QTest::newRow("a day of 24 hours") << "1d" << true << "" << 86400;
        // 596523 * 3600 = 2147482800 is just below the 32 bit limit of 2147483647; one hour more
        // would pass it.
        QTest::newRow("the most it holds") << "596523h" << true << "" << 596523 * 3600;
        QTest::newRow("no digits") << "two hours" << false << "no number" << 0;
        // The reason quotes the unknown word in capitals, so the expected part is written that
        // way.
        QTest::newRow("a word that is no unit") << "2 parsecs" << false << "PARSECS" << 0;
        QTest::newRow("a word before any number") << "about 2h" << false << "ABOUT" << 0;
        // Here the number fits an integer and only its product with 3600 is too large, while in
        // the next row the number alone is. The two reasons differ.
        QTest::newRow("beyond what it holds") << "99999999h" << false << "longer" << 0;
        QTest::newRow("more digits than any part") << "99999999999" << false << "too large" << 0;
        QTest::newRow("minute 99") << "1:99" << false << "minute 99" << 0;
        QTest::newRow("second 75") << "1:10:75" << false << "second 75" << 0;
        QTest::newRow("a minus sign") << "-5" << false << "\"-\"" << 0;
        QTest::newRow("two points") << "1.2.3" << false << "1.2.3" << 0;
        QTest::newRow("a colon at the end") << "2:" << false << "colon" << 0;
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(QString, why);
        QFETCH(int, seconds);
        // Seven seconds, a value that no row expects, so a change made by a refused text would
        // show.
        ZQDuration read(0, 7, 0);
        std::string reason;
        QCOMPARE(duration_read_whole(text.toStdString(), read, reason), reads);
        if (!reads) {
            QVERIFY2(QString::fromStdString(reason).contains(why), reason.c_str());
            QCOMPARE(read.total_seconds(), 7);
            return;
        }
        QCOMPARE(read.total_seconds(), seconds);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("a number") << "2.5" << false << true << 2.5;
        QTest::newRow("a sign") << "-3" << true << true << -3.0;
        // The percent sign is accepted and dropped: the value is 50, not 0.5.
        QTest::newRow("a percent sign") << "50%" << false << true << 50.0;
        QTest::newRow("empty") << "" << false << true << 0.0;
        QTest::newRow("a word") << "high" << false << false << 0.0;
        QTest::newRow("a number and a word") << "12x" << false << false << 0.0;
        // The same kind of text reads when integer is false; a whole number is refused, not
        // rounded.
        QTest::newRow("a fraction as a whole number") << "1.5" << true << false << 0.0;
        QTest::newRow("beyond a whole number") << "99999999999" << true << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, integer);
        QFETCH(bool, reads);
        QFETCH(double, value);
        double read = -1;
        std::string reason;
        // A refused number only has to give some reason; its wording is not compared.
        QCOMPARE(number_read_whole(text.toStdString(), integer, read, reason), reads);
        if (reads)
            QCOMPARE(read, value);
        else
            QVERIFY(!reason.empty());
    }
};

QTEST_GUILESS_MAIN(TestReadWhole)
#include "tst_readwhole.moc"
