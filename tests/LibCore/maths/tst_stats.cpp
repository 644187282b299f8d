/*
 * Checks the rectangle, point, counting and statistics classes and the MD5 helper against fixed
 * expected values. Slots ending in _data fill a table, and QtTest runs the slot of the same name
 * without the suffix once for each row. Rectangles and dumps are turned into strings first, so
 * that one comparison covers a whole object. The slots build their own objects and can run in any
 * order.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/maths/ZQCountSet.h"
#include "LibCore/maths/ZQPoint.h"
#include "LibCore/maths/ZQRect.h"
#include "LibCore/maths/ZQStatSet.h"
#include "LibCore/textstr/ZQText.h"

#include <QtTest/QtTest>
#include <cmath>
#include <limits>
#include <sstream>

using namespace ZQTarvel;

namespace {

QString bounds(const ZQRect& r)
{
    return QString("%1..%2 %3..%4 %5")
        .arg(r.x_min())
        .arg(r.x_max())
        .arg(r.y_min())
        .arg(r.y_max())
        .arg(r.is_valid() ? "valid" : "not valid");
}

ZQRect rect(double x0, double x1, double y0, double y1)
{
    ZQRect r;
    r.set(x0, x1, y0, y1);
    return r;
}

template <class O>
QString dumped(const O& o)
{
    std::ostringstream s;
    o.dump(s, 0);
    return qs(s.str());
}

} // namespace

class TestStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rect_include()
    {
        ZQRect r;
        QCOMPARE(bounds(r), QString("0..1 0..1 not valid"));
        r.include(2, 3);
        QCOMPARE(bounds(r), QString("2..2 3..3 valid"));
        // One point gives a valid rectangle of zero size, so validity must not be derived from
        // width or height.
        QCOMPARE(r.width(), 0.0);
        QCOMPARE(r.height(), 0.0);
        r.include(ZQPoint(5, 1));
        QCOMPARE(bounds(r), QString("2..5 1..3 valid"));
        r.include(ZQPoint(3, 2));
        QCOMPARE(bounds(r), QString("2..5 1..3 valid"));
        QCOMPARE(r.width(), 3.0);
        QCOMPARE(r.height(), 2.0);
        r.reset();
        QCOMPARE(bounds(r), QString("0..1 0..1 not valid"));
        // The first point replaces the 0..1 start, even when it lies inside it.
        r.include(0.5, -4);
        QCOMPARE(bounds(r), QString("0.5..0.5 -4..-4 valid"));
    }

    void rect_unite_data()
    {
        QTest::addColumn<bool>("leftValid");
        QTest::addColumn<bool>("rightValid");
        QTest::addColumn<QString>("result");
        // The left side is replaced here, not widened. Merging with its unset 0..1 start would
        // give 0..9 for y instead of 2..9.
        QTest::newRow("not valid takes valid") << false << true << "-1..4 2..9 valid";
        QTest::newRow("valid ignores not valid") << true << false << "0..2 0..3 valid";
        QTest::newRow("both valid") << true << true << "-1..4 0..9 valid";
        QTest::newRow("neither valid") << false << false << "0..1 0..1 not valid";
    }
    void rect_unite()
    {
        QFETCH(bool, leftValid);
        QFETCH(bool, rightValid);
        QFETCH(QString, result);
        ZQRect left;
        if (leftValid)
            left.set(0, 2, 0, 3);
        ZQRect right;
        if (rightValid)
            right.set(-1, 4, 2, 9);
        left.unite(right);
        QCOMPARE(bounds(left), result);
    }

    void rect_map_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("mapped");
        QTest::newRow("middle") << 5.0 << 150.0;
        QTest::newRow("low end") << 0.0 << 100.0;
        QTest::newRow("high end") << 10.0 << 200.0;
        // Values outside the source range are extrapolated, not clamped: -5 lies half a width
        // below 0 and so maps to 100 - 50 = 50.
        QTest::newRow("outside") << -5.0 << 50.0;
        QTest::newRow("fraction") << 2.5 << 125.0;
    }
    void rect_map()
    {
        QFETCH(double, value);
        QFETCH(double, mapped);
        const ZQRect source = rect(0, 10, 0, 10);
        const ZQRect target = rect(100, 200, 300, 100);
        QCOMPARE(target.map_x(source, value), mapped);
        // A y range running downwards, as screen coordinates do.
        QCOMPARE(target.map_y(source, value), 300.0 - 2 * (mapped - 100.0));
    }

    void rect_map_zero_width()
    {
        const ZQRect flat = rect(3, 3, 1, 1);
        const ZQRect target = rect(0, 100, 0, 100);
        // A source of zero width gives no usable position, and the caller has to allow for that:
        // (4 - 3) / 0 is infinite and (1 - 1) / 0 is NaN.
        QVERIFY(!std::isfinite(target.map_x(flat, 4)));
        QVERIFY(std::isnan(target.map_y(flat, 1)));
    }

    void rect_and_point_dumps()
    {
        QCOMPARE(dumped(rect(0.5, 2, -1, 1e20)),
                 QString("ZQRect\n xMin:  0.5\n xMax:  2\n yMin:  -1\n yMax:  1e+20\n valid: 1\n"));
        QCOMPARE(dumped(ZQRect()), QString("ZQRect\n xMin:  0\n xMax:  1\n yMin:  0\n yMax:  1\n valid: 0\n"));
        QCOMPARE(dumped(ZQPoint(1.25, -3)), QString("ZQPoint\n x:     1.25\n y:     -3\n valid: 1\n"));
        QVERIFY(!ZQPoint().is_valid());
    }

    void counts()
    {
        ZQCountSet c(42);
        QCOMPARE(c.m_setId, 42);
        QCOMPARE(c.count(7), 0);
        for (int i = 0; i < 3; ++i)
            c.add(7, 1);
        QCOMPARE(c.count(7), 3);
        c.add(-2, 5);
        // The two calls cancel out, but the entry stays and is dumped as 0. The value 8, which is
        // only asked about below, must not appear in the dump, so looking up a count may not
        // create an entry.
        c.add(-2, -5);
        c.add(100, 2);
        QCOMPARE(c.count(-2), 0);
        QCOMPARE(c.count(8), 0);
        QCOMPARE(dumped(c), QString("ZQCountSet\n"
                                    " count: [-2] = 0\n"
                                    " count: [7] = 3\n"
                                    " count: [100] = 2\n"));
    }

    void stats_example()
    {
        ZQStatSet s;
        s.add(2.5, 1);
        s.add(4, 2);
        s.add(2.5, 1);
        QCOMPARE(dumped(s), QString("ZQStatSet\n entry[0]: 2.5,2\n entry[1]: 4,2\n"));
        // The second 2.5 joins the first entry, so the mean is (2.5 * 2 + 4 * 2) / 4 = 3.25.
        QCOMPARE(s.mean(), 3.25);
        QCOMPARE(s.maximum(), 4.0);
        QCOMPARE(s.minimum(), 2.5);
    }

    // Ranks in the set above: 2.5 twice and 4 twice.
    void stats_ranks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("fromTop");
        QTest::addColumn<int>("fromBottom");
        // A rank is one more than the counts strictly beyond the value, which need not be in the
        // set itself. For 3.0 the two fours lie above and the two 2.5s below, which gives 3 either
        // way.
        QTest::newRow("between") << 3.0 << 3 << 3;
        QTest::newRow("top value") << 4.0 << 1 << 3;
        QTest::newRow("bottom value") << 2.5 << 3 << 1;
        QTest::newRow("above all") << 9.0 << 1 << 5;
        QTest::newRow("below all") << 0.0 << 5 << 1;
    }
    void stats_ranks()
    {
        QFETCH(double, value);
        QFETCH(int, fromTop);
        QFETCH(int, fromBottom);
        ZQStatSet s;
        s.add(2.5, 1);
        s.add(4, 2);
        s.add(2.5, 1);
        QCOMPARE(s.rank_from_top(value), fromTop);
        QCOMPARE(s.rank_from_bottom(value), fromBottom);
    }

    void stats_edges()
    {
        ZQStatSet empty;
        QCOMPARE(empty.mean(), 0.0);
        // With no entries the extremes come out the wrong way round, the maximum being the lowest
        // double, so callers can't use them as a range.
        QCOMPARE(empty.maximum(), -std::numeric_limits<double>::max());
        QCOMPARE(empty.minimum(), std::numeric_limits<double>::max());
        QCOMPARE(empty.rank_from_top(1), 1);
        QCOMPARE(dumped(empty), QString("ZQStatSet\n"));

        ZQStatSet negative;
        negative.add(-3, 1);
        negative.add(-7.5, 3);
        // A maximum that started from 0 would be wrong for a set of negative values. The mean is
        // (-3 - 7.5 * 3) / 4 = -6.375.
        QCOMPARE(negative.maximum(), -3.0);
        QCOMPARE(negative.minimum(), -7.5);
        QCOMPARE(negative.mean(), -6.375);

        // Counts weigh the mean only; a zero count still takes part in the range.
        ZQStatSet weighed;
        weighed.add(10, 0);
        weighed.add(1, 4);
        QCOMPARE(weighed.maximum(), 10.0);
        QCOMPARE(weighed.mean(), 1.0);
        // The 10 lies above 1 but has a count of 0, so it adds nothing to the rank.
        QCOMPARE(weighed.rank_from_top(1), 1);

        // Counts summing to zero leave the sum itself.
        ZQStatSet zero;
        zero.add(5, 0);
        // Dividing by the count here would be 0 / 0 and give NaN.
        QCOMPARE(zero.mean(), 0.0);
        zero.add(2, 1);
        zero.add(2, -1);
        QCOMPARE(zero.mean(), 0.0);
    }

    void md5_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        // The two bytes are hashed unchanged; converting them to another encoding first would
        // alter the digest.
        QTest::newRow("utf-8 bytes as they stand") << QByteArray("\xc3\xa9") << "66ddcd97cfdeabb2f6fb8a999b4bc76f";
    }
    void md5()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, digest);
        const std::string got = md5_hex(text.toStdString());
        QCOMPARE(got.size(), size_t(32));
        QCOMPARE(qs(got), qs(got).toLower());
        QCOMPARE(qs(got), digest);
    }
};

// This main creates a QCoreApplication, so the tests need no display. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
