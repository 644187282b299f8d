/*
 * Checks the arithmetic of ZQProgress, which holds a duration, a percentage and the completed time
 * that follows from them. Setting either of the first two works out the completed time again, and
 * add merges other values into a sum weighted by duration, or by count when there is no duration.
 * The text form carries only the duration and the percentage, so reading it back has to restore
 * the completed time. The tests share no state.
 */
#include "LibDate/date/ZQProgress.h"

#include "tests/support/ZQTestSupport.h"

#include <QtTest>
#include <cstdio>
#include <limits>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The duration is set first, so set_percent has a total to work from and rounds the completed time
// to whole seconds.
ZQProgress made(int seconds, double percent)
{
    ZQProgress p;
    p.set_duration(ZQDuration(seconds));
    p.set_percent(percent);
    return p;
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT
private slots:
    void set_percent_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("completed");
        QTest::addColumn<double>("after");
        QTest::newRow("quarter of 8h") << 8 * 3600 << 25.0 << 2 * 3600 << 25.0;
        // 33.3333% of 3600 is 1199.9988 s, which rounds to 1200. The percentage is then taken from
        // the rounded seconds, so it is no longer exactly the one given.
        QTest::newRow("third of 1h") << 3600 << 33.3333 << 1200 << 1200.0 / 3600.0 * 100.0;
        // Without a total there is nothing to work it out from, and the given percentage is kept.
        QTest::newRow("zero total") << 0 << 40.0 << 0 << 40.0;
        // Values over 100 are not cut off, so the remaining time becomes negative: 3600 - 5400 =
        // -1800 s.
        QTest::newRow("over 100") << 3600 << 150.0 << 5400 << 150.0;
    }
    void set_percent()
    {
        QFETCH(int, total);
        QFETCH(double, percent);
        QFETCH(int, completed);
        QFETCH(double, after);
        ZQProgress p = made(total, percent);
        QCOMPARE(p.completed(), ZQDuration(completed));
        QCOMPARE(p.percent(), after);
        QCOMPARE(p.remaining(), ZQDuration(total - completed));
        QCOMPARE(p.add_count(), 0);
    }

    void set_duration()
    {
        ZQProgress p;
        p.set_percent(40);
        // For an empty duration the call returns 0, yet the stored 40% survives and is applied to
        // the next real duration: 40% of 7200 is 2880 s.
        QCOMPARE(p.set_duration(ZQDuration()), 0.0);
        QCOMPARE(p.percent(), 40.0);
        QCOMPARE(p.set_duration(ZQDuration(7200)), 40.0);
        QCOMPARE(p.completed(), ZQDuration(2880));
    }

    void add()
    {
        ZQProgress sum;
        sum.add(made(7200, 50));
        sum.add(made(7200, 100));
        QCOMPARE(sum.duration(), ZQDuration(4 * 3600));
        QCOMPARE(sum.completed(), ZQDuration(3 * 3600));
        // Completed time is summed, not percentages: 3600 + 7200 of 14400 s is 75%.
        QCOMPARE(sum.percent(), 75.0);
        QCOMPARE(sum.add_count(), 2);

        ZQProgress zero;
        zero.add(made(0, 20));
        zero.add(made(0, 60));
        // With no duration to weigh by, the result is the plain mean of 20 and 60.
        QCOMPARE(zero.percent(), 40.0);
        QCOMPARE(zero.add_count(), 2);

        // A summed value counts as its own number of values.
        ZQProgress outer;
        outer.add(zero);
        outer.add(made(0, 100));
        QCOMPARE(outer.add_count(), 3);
        // The earlier sum weighs as two values: (2 * 40 + 100) / 3 = 60. Counting it once would
        // give 70.
        QCOMPARE(outer.percent(), 60.0);

        ZQProgress whole;
        whole.add(made(1000, 33.3));
        whole.add(made(2000, 100 - 33.3 / 2));
        whole.add(made(1, 100));
        QVERIFY(whole.percent() <= 100.0);
        ZQProgress exact;
        exact.add(made(3, 100));
        exact.add(made(7, 100));
        QCOMPARE(exact.percent(), 100.0);
    }

    void key_round_trip()
    {
        ZQProgress p = made(86400, 25);
        std::ostringstream out;
        p.write_text(out);
        QCOMPARE(QString::fromStdString(out.str()), QString("0000000100000000@25.000000000000@"));
        // The added text shows that reading stops right after the second @ and leaves the rest in
        // the stream.
        std::istringstream in(out.str() + "rest");
        ZQProgress back;
        back.read_text(in);
        QCOMPARE(back.percent(), 25.0);
        // Not part of the text, but worked out on reading: 25% of 86400 s is 6 hours.
        QCOMPARE(back.completed(), ZQDuration(6 * 3600));
        QCOMPARE(back.add_count(), 0);
        QVERIFY(back == p);
        std::string rest;
        in >> rest;
        QCOMPARE(QString::fromStdString(rest), QString("rest"));

        // A missing percentage reads as 0 and must replace the 25 left from the read before.
        std::istringstream noPercent("0000000100000000@");
        back.read_text(noPercent);
        QCOMPARE(back.percent(), 0.0);
    }

    // The completion is written as "%.12f" writes it, a text too long for the
    // line's buffer cut as before.
    void completion_text_data()
    {
        QTest::addColumn<double>("percent");
        QTest::newRow("quarter") << 25.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("full") << 100.0;
        QTest::newRow("binary fraction") << 0.1 + 0.2;
        // Rounding carries through all the digits and gives 100.000000000000, one digit longer
        // before the point.
        QTest::newRow("rounds up at the twelfth place") << 99.9999999999996;
        QTest::newRow("below the twelfth place") << 4e-13;
        QTest::newRow("half at the thirteenth place") << 0.0000000000005;
        QTest::newRow("negative") << -37.125;
        QTest::newRow("large") << 1e20;
        // 1e85 has 86 digits; with the point and 12 places that is 99 characters, which together
        // with the closing zero fill 100 bytes. 1e86 is the first to lose a character.
        QTest::newRow("fills the buffer") << 1e85;
        QTest::newRow("a byte longer than the buffer") << 1e86;
        QTest::newRow("longer than the buffer") << 1e90;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void completion_text()
    {
        QFETCH(double, percent);
        ZQProgress p;
        p.set_percent(percent);
        // The size has to match the buffer in write_text, or the long rows would be cut at
        // different places. The closing @ follows even a cut text.
        char expected[100];
        std::snprintf(expected, sizeof expected, "%.12f", p.percent());
        std::ostringstream out;
        p.write_text(out);
        QCOMPARE(QString::fromStdString(out.str()), "0000000000000000@" + QString(expected) + "@");
    }

    void equality_ignores_completed()
    {
        ZQProgress a = made(3600, 50);
        ZQProgress b = a;
        QVERIFY(a == b);
        // The percentage stays at 50; the changed duration alone makes the two unequal.
        b.set_duration(ZQDuration(7200));
        QVERIFY(a != b);
        QVERIFY(ZQProgress::ZERO == ZQProgress());
        std::ostringstream d;
        a.dump(d, 0);
        QVERIFY(d.str().rfind("ZQProgress", 0) == 0);
        QVERIFY(d.str().find("addCount") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
