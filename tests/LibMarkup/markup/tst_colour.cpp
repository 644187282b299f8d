/*
 * Checks colour values whose components are percentages held as doubles: their hex text, the black
 * or white that contrasts with them, and copying, resetting and dumping. A method ending in _data
 * fills a table, and Qt Test then runs the method of the same name once per row, so the column
 * names and types must match between the two. The tests share no state.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibMarkup/markup/ZQColour.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

class TestColour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void to_hex_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("hex");
        // 50 percent of 255 is 127.5, which is cut to 127, or 7F; rounding would give 80.
        QTest::newRow("half truncates") << 100.0 << 50.0 << 0.0 << 100.0 << "#FF7F00";
        QTest::newRow("eighty percent") << 80.0 << 80.0 << 100.0 << 100.0 << "#CCCCFF";
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 100.0 << "#000000";
        QTest::newRow("opacity ignored") << 100.0 << 50.0 << 0.0 << 0.0 << "#FF7F00";
        QTest::newRow("order red green blue") << 0.0 << 100.0 << 20.0 << 100.0 << "#00FF33";
        // 39.99 percent of 255 is 101.97, cut to 101 (65); 0.4 gives 1.02 (01) and 99.99 gives
        // 254.97 (FE).
        QTest::newRow("just below a step") << 39.99 << 0.4 << 99.99 << 100.0 << "#6501FE";
        // Out of range components stay a valid colour text.
        QTest::newRow("above range") << 120.0 << 0.0 << 0.0 << 100.0 << "#FF0000";
        QTest::newRow("below range") << -10.0 << 0.0 << 0.0 << 100.0 << "#000000";
        // A huge value must be limited before it becomes an integer, and a NaN, which fails
        // ordinary range comparisons, must come out as 00.
        QTest::newRow("huge") << 1e300 << qQNaN() << 0.0 << 100.0 << "#FF0000";
    }
    void to_hex()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(double, opacity);
        QFETCH(QString, hex);
        QCOMPARE(qs(ZQColour(red, green, blue, opacity).to_hex()), hex);
    }

    void contrast_colour_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<bool>("white");
        // Green alone can decide: the sum here is only 76, yet black is expected. With green at 75
        // the sum decides, and white ends between 149 and 150.
        QTest::newRow("green 76, dark otherwise") << 0.0 << 76.0 << 0.0 << false;
        QTest::newRow("green 75, sum below") << 0.0 << 75.0 << 74.0 << true;
        QTest::newRow("sum 149") << 60.0 << 60.0 << 29.0 << true;
        QTest::newRow("sum 150") << 60.0 << 60.0 << 30.0 << false;
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("white") << 100.0 << 100.0 << 100.0 << false;
        QTest::newRow("bright red") << 100.0 << 0.0 << 0.0 << true;
    }
    void contrast_colour()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(bool, white);
        // The opacity of 30 must not carry over, as the result is expected to be fully opaque.
        ZQColour c = ZQColour::contrast_colour(ZQColour(red, green, blue, 30));
        const double v = white ? 100 : 0;
        QCOMPARE(c.red(), v);
        QCOMPARE(c.green(), v);
        QCOMPARE(c.blue(), v);
        QCOMPARE(c.opacity(), 100.0);
    }

    void copy_set_reset_and_dump()
    {
        ZQColour a(12.5, 50, 99.25, 40);
        ZQColour b(a);
        QCOMPARE(b.red(), 12.5);
        QCOMPARE(b.green(), 50.0);
        QCOMPARE(b.blue(), 99.25);
        QCOMPARE(b.opacity(), 40.0);
        ZQColour c;
        c = a;
        QCOMPARE(c.blue(), 99.25);
        // Self-assignment must leave the values as they were.
        c = c;
        QCOMPARE(c.opacity(), 40.0);

        c.reset();
        QCOMPARE(c.red() + c.green() + c.blue(), 0.0);
        QCOMPARE(c.opacity(), 100.0);
        c.set(1, 2, 3, 4);
        QCOMPARE(c.red(), 1.0);
        QCOMPARE(c.opacity(), 4.0);

        std::ostringstream out;
        ZQColour(1.0 / 3.0, 100, 0, 100).dump(out, 0);
        QCOMPARE(qs(out.str()), QString("ZQColour\n"
                                        " red:     0.333333\n"
                                        " green:   100\n"
                                        " blue:    0\n"
                                        " opacity: 100\n"));
    }
};

QTEST_GUILESS_MAIN(TestColour)
#include "tst_colour.moc"
