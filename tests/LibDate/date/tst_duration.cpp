/*
 * Checks that a duration keeps days, seconds and micro under one sign and within range, and that
 * arithmetic, keys, texts and parsing all agree with that form. Most expected values are written
 * through parts(), which shows the three fields as stored. Typed durations are split into tokens
 * by date_exp_tokenise, tested here on its own, and then read with the locale's hours per day.
 * That setting is shared state, which cleanup restores after each row.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateExpTokenise.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <climits>
#include <clocale>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Shows the stored fields and not a total, so a duration with the right value but wrongly spread
// over its parts still fails.
QString parts(const ZQDuration& d)
{
    return QString("%1 %2 %3").arg(d.days()).arg(d.seconds()).arg(d.micro());
}

// Joins with a bar, so a token that is itself a bar shows up as three in a row.
QString tokens_of(const std::string& text)
{
    ZQPtrArray<std::string> tokens;
    date_exp_tokenise(text, tokens);
    QStringList out;
    for (const std::string* t : tokens)
        out << qs(*t);
    return out.join("|");
}

} // namespace

class TestDuration : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8()); }
    // parse() changes the hours per day on the shared locale; without this, a later row or test
    // would count a day as 8 hours.
    void cleanup() { ZQLocale::instance()->set_hours_per_day(24.0); }

    void normalise_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("micro");
        QTest::addColumn<QString>("expected");
        // A day holds 86400 seconds: 90000 leaves one day and 3600 seconds over.
        QTest::newRow("seconds into days") << 0 << 90000 << 0 << "1 3600 0";
        QTest::newRow("negative seconds into days") << 0 << -90000 << 0 << "-1 -3600 0";
        QTest::newRow("day minus an hour") << 1 << -3600 << 0 << "0 82800 0";
        QTest::newRow("minus a day plus 5 s") << -1 << 5 << 0 << "0 -86395 0";
        // One second is borrowed as 1000000 micro, which leaves 4 seconds and 999999.
        QTest::newRow("5 s minus a micro") << 0 << 5 << -1 << "0 4 999999";
        QTest::newRow("2.5 million micro") << 0 << 0 << 2500000 << "0 2 500000";
        QTest::newRow("-2.5 million micro") << 0 << 0 << -2500000 << "0 -2 -500000";
        // Mixed signs end with one sign throughout.
        QTest::newRow("day minus 5 micro") << 1 << 0 << -5 << "0 86399 999995";
        // The day turns into 86400 seconds to absorb the -5. The micro already has the right sign
        // and is left alone.
        QTest::newRow("day, -5 s, +3 micro") << 1 << -5 << 3 << "0 86395 3";
        // The same borrowing on the negative side: minus 86400 seconds plus one micro is -86399
        // seconds and -999999 micro.
        QTest::newRow("minus a day plus a micro") << -1 << 0 << 1 << "0 -86399 -999999";
        QTest::newRow("all negative") << -2 << -10 << -7 << "-2 -10 -7";
        // At the edges of the parts' ranges, one sign or not.
        QTest::newRow("largest parts") << 3 << 86399 << 999999 << "3 86399 999999";
        QTest::newRow("largest negative parts") << -3 << -86399 << -999999 << "-3 -86399 -999999";
        QTest::newRow("whole days only") << -4 << 0 << 0 << "-4 0 0";
        QTest::newRow("a micro on minus 5 s") << 0 << -5 << 1 << "0 -4 -999999";
        QTest::newRow("days minus a micro") << 2 << 0 << -1 << "1 86399 999999";
        // Each part has to stay below one unit of the next: 86400 seconds become a day and 1000000
        // micro a second.
        QTest::newRow("seconds of a whole day") << 0 << 86400 << 0 << "1 0 0";
        QTest::newRow("a whole second of micro") << 0 << 0 << 1000000 << "0 1 0";
        QTest::newRow("minus a whole second of micro") << 0 << 0 << -1000000 << "0 -1 0";
        QTest::newRow("plus seconds, minus days") << -1 << 86399 << 0 << "0 -1 0";
    }
    void normalise()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(int, micro);
        ZQDuration d(days, seconds, micro);
        QTEST(parts(d), "expected");
        // The value never changes.
        const double value = days * 86400.0 + seconds + micro / 1e6;
        // Normalising may move amounts between the parts but not change their sum. The margin
        // allows for rounding in the floating-point fractions.
        QVERIFY(qAbs(d.days() * 86400.0 + d.seconds() + d.micro() / 1e6 - value) < 1e-6);
        const bool neg = d.days() < 0 || d.seconds() < 0 || d.micro() < 0;
        const bool pos = d.days() > 0 || d.seconds() > 0 || d.micro() > 0;
        // The signs must agree across all three parts; zero parts go with either sign.
        QVERIFY(!(neg && pos));
    }

    void arithmetic_and_order()
    {
        // A single argument is a number of seconds, which is also how the plain numbers compared
        // with day below are understood.
        ZQDuration hour(3600);
        ZQDuration day(1, 0, 0);
        QCOMPARE(parts(day - hour), QString("0 82800 0"));
        QCOMPARE(parts(hour - day), QString("0 -82800 0"));
        ZQDuration acc;
        for (int i = 0; i < 25; ++i)
            acc += hour;
        // 25 hours added one at a time pass a day boundary, so the carry has to work in += too.
        QCOMPARE(parts(acc), QString("1 3600 0"));
        acc -= day;
        QVERIFY(acc == hour);
        QVERIFY(day == 86400);
        QVERIFY(day > 86399);
        QVERIFY(day < 86401);
        QVERIFY(hour - day < ZQDuration::ZERO);
        // The larger part decides first: one second is more than 999999 micro.
        QVERIFY(ZQDuration(0, 1, 0) > ZQDuration(0, 0, 999999));
        QVERIFY(ZQDuration(1, 0, -5) < day);
        QVERIFY(ZQDuration(0, 0, -1) < ZQDuration::ZERO);
        // A sum past the largest count of days is held there.
        QCOMPARE((ZQDuration(INT_MAX, 0, 0) + day).days(), INT_MAX);
        // The lowest count of days is held in the same way, where a plain int would overflow.
        QCOMPARE((ZQDuration(INT_MIN, 0, 0) - day).days(), INT_MIN);
    }

    void scaling_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("expected");
        // The product is rounded to whole seconds: half of one second is 0.5, which becomes 1.
        QTest::newRow("1 s by half rounds up") << 0 << 1 << 0.5 << "0 1 0";
        QTest::newRow("3 days by half") << 3 << 0 << 0.5 << "1 43200 0";
        QTest::newRow("90 min by 2") << 0 << 5400 << 2.0 << "0 10800 0";
        // 86400 * 1.25 = 108000 seconds, which is normalised to one day and 21600 seconds.
        QTest::newRow("day by 1.25") << 1 << 0 << 1.25 << "1 21600 0";
        QTest::newRow("by zero") << 2 << 100 << 0.0 << "0 0 0";
    }
    void scaling()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(double, factor);
        QTEST(parts(ZQDuration(days, seconds, 0) * factor), "expected");
    }

    void conversions()
    {
        QCOMPARE(ZQDuration(1, 43200, 0).in_days(), 1.5);
        QCOMPARE(ZQDuration(0, 0, 500000).in_days(), 500000 / 86400000000.0);
        QCOMPARE(ZQDuration(1, 2, 500000).in_seconds(), 86402.5);
        // The whole-second count drops the half second that in_seconds keeps.
        QCOMPARE(ZQDuration(1, 2, 500000).total_seconds(), 86402);
        QCOMPARE(ZQDuration(3600).ratio(ZQDuration(7200)), 0.5);
        // Dividing by a zero duration gives 0 instead of infinity or NaN.
        QCOMPARE(ZQDuration(3600).ratio(ZQDuration::ZERO), 0.0);
        int d = 0, h = 0, m = 0, s = 0, u = 0;
        ZQDuration(2, 3 * 3600 + 4 * 60 + 5, 6).split(d, h, m, s, u);
        QCOMPARE(QList<int>() << d << h << m << s << u, QList<int>() << 2 << 3 << 4 << 5 << 6);
        // Every part carries the sign: -3725 seconds is -1 hour, -2 minutes and -5 seconds.
        ZQDuration(0, -3725, 0).split(d, h, m, s, u);
        QCOMPARE(QList<int>() << h << m << s, QList<int>() << -1 << -2 << -5);
    }

    void key_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("micro");
        QTest::addColumn<QString>("key");
        // Days and seconds take eight characters each and @ ends the key. Micro adds six more
        // before the @ only when it is not zero, so a key has 17 or 23 characters.
        QTest::newRow("zero") << 0 << 0 << 0 << "0000000000000000@";
        QTest::newRow("day and hour") << 1 << 3600 << 0 << "0000000100003600@";
        // The minus sign uses one of the eight places, so the widths hold for negative parts too.
        QTest::newRow("minus 90 minutes") << 0 << -5400 << 0 << "00000000-0005400@";
        QTest::newRow("minus day and hour") << -1 << -3600 << 0 << "-0000001-0003600@";
        QTest::newRow("with micro") << 0 << 5 << 250000 << "0000000000000005250000@";
        QTest::newRow("negative micro") << 0 << -5 << -250 << "00000000-0000005-00250@";
    }
    void key()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(int, micro);
        QFETCH(QString, key);
        ZQDuration d(days, seconds, micro);
        std::ostringstream out;
        out << d;
        QCOMPARE(qs(out.str()), key);
        // Read back, also with text after the key.
        std::istringstream in(out.str() + "rest");
        // Starts with 7 in every part: a key without micro must set that part to 0, not leave the
        // old value.
        ZQDuration back(7, 7, 7);
        in >> back;
        QVERIFY(back == d);
        QVERIFY(!in.fail());
        std::string rest;
        in >> rest;
        // The @ has been taken from the stream with the key, and nothing after it.
        QCOMPARE(qs(rest), QString("rest"));
    }

    void key_reading_edges()
    {
        // Starts non-zero so that an empty input is seen to reset the duration.
        ZQDuration d(1, 1, 1);
        std::istringstream empty("");
        empty >> d;
        QVERIFY(d == ZQDuration::ZERO);
        // No terminator at the end of the input: still read, stream not failed.
        std::istringstream noEnd("0000000200000010");
        noEnd >> d;
        QCOMPARE(parts(d), QString("2 10 0"));
        QVERIFY(!noEnd.fail());
        // A blank stops the key; what follows stays in the stream.
        std::istringstream blank("00000001 00000005@");
        blank >> d;
        // The blank ends the key after the days, so the 5 seconds behind it are not read and count
        // as 0.
        QCOMPARE(parts(d), QString("1 0 0"));
        QCOMPARE(blank.peek(), int(' '));
    }

    void texts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("micro");
        QTest::addColumn<bool>("withSeconds");
        // This form counts all hours together while dayText splits off the days: one day and an
        // hour is 25:00 here and 1 day 01:00 there.
        QTest::addColumn<QString>("hms");
        QTest::addColumn<QString>("dayText");
        QTest::newRow("90 min") << 0 << 5400 << 0 << false << "01:30" << "01:30";
        QTest::newRow("90 min, seconds") << 0 << 5400 << 0 << true << "01:30:00" << "01:30:00";
        QTest::newRow("day and hour") << 1 << 3600 << 0 << false << "25:00" << "1 day 01:00";
        QTest::newRow("two days") << 2 << 0 << 0 << false << "48:00" << "2 days 00:00";
        // Seconds are shown when they are not zero, even if withSeconds is false. Micro likewise
        // always appears.
        QTest::newRow("45 s") << 0 << 45 << 0 << false << "00:00:45" << "00:00:45";
        QTest::newRow("micro") << 0 << 61 << 5 << false << "00:01:01.000005" << "00:01:01.000005";
        // Each part is printed with its own sign, so minus 90 minutes reads -1:-30.
        QTest::newRow("negative") << 0 << -5400 << 0 << false << "-1:-30" << "-1:-30";
        QTest::newRow("negative, seconds") << 0 << -5405 << 0 << true << "-1:-30:-5" << "-1:-30:-5";
        QTest::newRow("thousands of hours") << 1000 << 59 << 0 << true << "24000:00:59" << "1000 days 00:00:59";
        QTest::newRow("micro, seconds") << 0 << 3600 << 999999 << true << "01:00:00.999999" << "01:00:00.999999";
    }
    void texts()
    {
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(int, micro);
        QFETCH(bool, withSeconds);
        ZQDuration d(days, seconds, micro);
        QTEST(qs(d.to_hms_text(withSeconds)), "hms");
        QTEST(qs(d.to_day_text(withSeconds)), "dayText");
    }

    void tokenise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tokens");
        QTest::newRow("time") << "1:30" << "1|:|30";
        // A change from digits to letters ends a token without any blank, and letters are turned
        // into capitals.
        QTest::newRow("units") << "1h 30m" << "1|H|30|M";
        // The point stays inside a number, while the comma is dropped as a separator.
        QTest::newRow("decimal") << "1.5d, next" << "1.5|D|NEXT";
        QTest::newRow("operators") << "+-/(|)#" << "+|-|/|(|||)|#";
        QTest::newRow("skipped") << " ,;!?" << "";
        // Only the plain letters become capitals; the two bytes of the UTF-8 letter pass through
        // unchanged and do not split the word.
        QTest::newRow("utf-8 word") << "3 M\xc3\xa4rz" << "3|M\xc3\xa4RZ";
    }
    void tokenise()
    {
        QFETCH(QString, text);
        QTEST(tokens_of(text.toStdString()), "tokens");
    }

    void tokenise_long_runs()
    {
        ZQPtrArray<std::string> tokens;
        // A token holds at most 511 characters and the rest of the run starts another: 600 digits
        // give 511 and 89, then X.
        date_exp_tokenise(std::string(600, '7') + "x", tokens);
        QCOMPARE(tokens.count(), 3);
        QCOMPARE(tokens.get(0)->size(), size_t(511));
        QCOMPARE(tokens.get(1)->size(), size_t(89));
        QCOMPARE(*tokens.get(2), std::string("X"));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hoursPerDay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1:30") << "1:30" << 24.0 << "0 5400 0";
        // A lone number without a unit is in hours, so 1.5 gives 5400 seconds.
        QTest::newRow("1.5") << "1.5" << 24.0 << "0 5400 0";
        QTest::newRow("90m") << "90m" << 24.0 << "0 5400 0";
        QTest::newRow("1h 30m") << "1h 30m" << 24.0 << "0 5400 0";
        QTest::newRow("words") << "1 hour 30 minutes" << 24.0 << "0 5400 0";
        QTest::newRow("1:30:15.25") << "1:30:15.25" << 24.0 << "0 5415 250000";
        QTest::newRow("45s") << "45s" << 24.0 << "0 45 0";
        QTest::newRow("1.5m") << "1.5m" << 24.0 << "0 90 0";
        // The sign is ignored: 5 hours is 18000 seconds.
        QTest::newRow("minus is dropped") << "-5" << 24.0 << "0 18000 0";
        QTest::newRow("empty") << "" << 24.0 << "0 0 0";
        QTest::newRow("no number") << "abc" << 24.0 << "0 0 0";
        QTest::newRow("micro alone is zero") << "5u" << 24.0 << "0 0 0";
        // An unknown unit takes its number with it, and only the 2 hours count.
        QTest::newRow("unknown unit ignored") << "3w 2h" << 24.0 << "0 7200 0";
        // Typed days are working days of hoursPerDay: 2 * 8 hours is 57600 seconds, less than one
        // stored day of 24 hours.
        QTest::newRow("2d at 8 h") << "2d" << 8.0 << "0 57600 0";
        QTest::newRow("1d 2h at 8 h") << "1d 2h" << 8.0 << "0 36000 0";
        QTest::newRow("1.5d at 8 h") << "1.5d" << 8.0 << "0 43200 0";
        QTest::newRow("2d at 24 h") << "2d" << 24.0 << "2 0 0";
        QTest::newRow("fifth number is days") << "1:2:3 4 2" << 8.0 << "1 32523 0";
        // The total is held at INT_MAX seconds: 24855 * 86400 + 11647 = 2147483647.
        QTest::newRow("huge number held") << "99999999999999h" << 24.0 << "24855 11647 0";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(double, hoursPerDay);
        ZQLocale::instance()->set_hours_per_day(hoursPerDay);
        ZQDuration d(9, 9, 9);
        // parse succeeds for every row, even for abc, which gives zero; the 9s set before must not
        // survive.
        QVERIFY(d.parse(text.toStdString()));
        QTEST(parts(d), "expected");
        QTEST(parts(duration_from_text(text.toStdString())), "expected");
    }

    void parse_ignores_desktop_locale()
    {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // Copied because the next setlocale call may overwrite the text that the pointer refers
        // to.
        const std::string saved = old ? old : "C";
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("de_DE.UTF-8 is not installed");
        ZQDuration d;
        d.parse("1.5");
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the rest of the run in the German locale, where a comma is the decimal sign.
        std::setlocale(LC_NUMERIC, saved.c_str());
        QCOMPARE(parts(d), QString("0 5400 0"));
    }

    void date_arithmetic()
    {
        // Months and days count from 0, so this is 31 December 2023 and b is 1 January 2024.
        ZQDate a(2023, 11, 30, 0, 0, 0, 0, 0);
        ZQDate b(2024, 0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(parts(b - a), QString("1 0 0"));
        QCOMPARE(parts(a - b), QString("-1 0 0"));
        QVERIFY(a + ZQDuration(1, 0, 0) == b);
        // 86400 seconds are the same as one day here and step back over the year end.
        QVERIFY(b - ZQDuration(0, 86400, 0) == a);
        ZQDate c = a;
        c += ZQDuration(0, 90, 1500000);
        // 90 seconds plus 1500000 micro gives 91 seconds and 500000 micro.
        QCOMPARE(c.seconds(), 91);
        QCOMPARE(c.micro(), 500000);
        c -= ZQDuration(0, 91, 500000);
        QVERIFY(c == a);
        ZQDate leap(2024, 1, 28, 12, 0, 0, 0, 0);
        // Day 28 of month 1 does not exist in 2025 and carries over to 1 March, hence 366 days
        // from 29 February 2024.
        QCOMPARE(parts(ZQDate(2025, 1, 28, 12, 0, 0, 0, 0) - leap), QString("366 0 0"));
    }

    void dump_fields()
    {
        std::ostringstream s;
        // Only the class name and one field name are looked for, so the layout of the dump is left
        // open.
        ZQDuration(1, 2, 3).dump(s, 0);
        QVERIFY(s.str().find("ZQDuration") != std::string::npos);
        QVERIFY(s.str().find("micro") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestDuration)
#include "tst_duration.moc"
