/*
 * Tests the graph model without a window: sources gather points and track their extents, and a
 * graph unites the extents of the sources fitted into it and maps values to screen coordinates.
 * Further tests take axis ticks and formatted values from a source, and feed dated values to a
 * time source, which yields points only after build_points. Extents are mostly compared as text
 * through range_of, computed numbers through near. Qt Test runs a slot once for each row of the
 * slot with the same name plus _data, and the tests share no objects.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQGraph.h"
#include "LibGui/base/ZQGraphSource.h"
#include "LibGui/base/ZQTimeGraphSource.h"
#include "LibDate/date/ZQLocale.h"

#include <QtTest/QtTest>
#include <cmath>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The tolerance is relative with a floor of 1e-9: 400 against 400 may differ by 1e-9 * 800 = 8e-7.
// Without the floor a result of 1e-17 would not pass where 0 is expected.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9 * std::max(1.0, std::fabs(a) + std::fabs(b));
}

// One string holds all four bounds, so a single QCOMPARE checks them and a failure prints both
// ranges in full.
QString range_of(const ZQRect& r)
{
    return QString("x %1..%2 y %3..%4").arg(r.x_min()).arg(r.x_max()).arg(r.y_min()).arg(r.y_max());
}

// Noon UTC on the given day of January 2026 (1-based), plus some seconds.
ZQDate jan(int day, int seconds = 0)
{
    // Month and day both count from 0 in this constructor: jan(5) passes month 0 and day 4.
    return ZQDate(2026, 0, day - 1, 12, 0, seconds, 0, 0);
}

} // namespace

class TestGraphModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Where all points share a coordinate, the graph widens that axis by half a unit to each side,
    // so 3..3 becomes 2.5..3.5; a linear mapping over a range without width would divide by zero.
    // The other axis keeps its exact range.
    void fit_widens_zero_ranges()
    {
        ZQGraphSource column;
        column.add_point(3, 1);
        column.add_point(3, 5);
        ZQGraph g;
        QVERIFY(!g.extents().is_valid());
        QCOMPARE(g.fit_extents(column), ZQErrC_ok);
        QCOMPARE(range_of(g.extents()), QString("x 2.5..3.5 y 1..5"));
        QCOMPARE(range_of(g.viewport()), range_of(g.extents()));
        QCOMPARE(range_of(column.extents()), QString("x 3..3 y 1..5")); // the source keeps its own

        ZQGraphSource flat;
        flat.add_point(1, 7);
        flat.add_point(4, 7);
        ZQGraph g2;
        g2.fit_extents(flat);
        QCOMPARE(range_of(g2.extents()), QString("x 1..4 y 6.5..7.5"));

        // A single point has no width on either axis, so both are widened.
        ZQGraphSource single;
        single.add_point(2, 2);
        ZQGraph g3;
        g3.fit_extents(single);
        QCOMPARE(range_of(g3.extents()), QString("x 1.5..2.5 y 1.5..2.5"));
    }

    // Each fit adds to what the graph already covers: x 0..10 comes from b, and y -10..5 takes its
    // lower end from b and its upper end from a. The viewport follows the extents.
    void fit_unites_sources_and_reset_forgets()
    {
        ZQGraphSource a;
        a.add_point(3, 1);
        a.add_point(3, 5);
        ZQGraphSource b;
        b.add_point(0, -10);
        b.add_point(10, 2);
        ZQGraph g;
        g.set_screen(400, 300);
        g.fit_extents(a);
        g.fit_extents(b);
        QCOMPARE(range_of(g.extents()), QString("x 0..10 y -10..5"));
        QCOMPARE(range_of(g.viewport()), QString("x 0..10 y -10..5"));
        // The reset drops extents and viewport but keeps the screen size, so the graph can be
        // fitted again without another set_screen.
        g.reset_extents();
        QVERIFY(!g.extents().is_valid());
        QVERIFY(!g.viewport().is_valid());
        QVERIFY(g.screen().is_valid());
        QCOMPARE(g.screen().x_max(), 400.0);
        // Only a is fitted now. Anything left over from b would show as a wider range than
        // 2.5..3.5.
        g.fit_extents(a);
        QCOMPARE(range_of(g.extents()), QString("x 2.5..3.5 y 1..5"));
        // A source with nothing in it leaves the extents as they are.
        ZQGraphSource empty;
        g.fit_extents(empty);
        QCOMPARE(range_of(g.extents()), QString("x 2.5..3.5 y 1..5"));
    }

    // The screen is 400 by 300 over x 0..10 and y 0..100, and scene y grows downwards: x 2.5 gives
    // 2.5 / 10 * 400 = 100, y 25 gives 300 - 25 / 100 * 300 = 225. The last row shows that values
    // beyond the extents are not clamped.
    void mapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("sceneX");
        QTest::addColumn<double>("sceneY");
        QTest::newRow("middle") << 5.0 << 50.0 << 200.0 << 150.0;
        QTest::newRow("bottom left") << 0.0 << 0.0 << 0.0 << 300.0;
        QTest::newRow("top right") << 10.0 << 100.0 << 400.0 << 0.0;
        QTest::newRow("quarter") << 2.5 << 25.0 << 100.0 << 225.0;
        QTest::newRow("outside") << -5.0 << 200.0 << -200.0 << -300.0;
    }

    void mapping()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, sceneX);
        QFETCH(double, sceneY);
        ZQGraphSource s;
        s.add_point(0, 0);
        s.add_point(10, 100);
        ZQGraph g;
        g.fit_extents(s);
        // The screen is set after the fit, so the mapping must follow a size that arrives late.
        g.set_screen(400, 300);
        QVERIFY(near(g.map_x(x), sceneX));
        QVERIFY(near(g.map_y(y), sceneY));
    }

    // With no source fitted the mapping works as if the viewport were 0..1 on both axes: x 0.5
    // lands at 50 of 100, y 1 at the top and y 0 at the bottom, 50.
    void default_viewport_maps_linearly()
    {
        ZQGraph g;
        g.set_screen(100, 50);
        QVERIFY(near(g.map_x(0.5), 50));
        QVERIFY(near(g.map_y(1), 0));
        QVERIFY(near(g.map_y(0), 50));
    }

    // The three texts are passed as label, tool tip and x label, in that order.
    void points_keep_their_texts()
    {
        ZQGraphSource s;
        s.add_point(1, 2, "label", "", "x1");
        s.add_point(3, 4, "other", "tip", "");
        QCOMPARE(s.points().count(), 2);
        const ZQGraphPoint* p = s.points().get(0);
        QVERIFY(p->is_valid());
        QCOMPARE(qs(p->tool_tip()), QString("label")); // an empty tool tip takes the label
        QCOMPARE(qs(p->x_label()), QString("x1"));
        QCOMPARE(qs(s.points().get(1)->tool_tip()), QString("tip"));
        // include stretches the extents to take in (-1, 10) without adding a point, hence the
        // unchanged count beside the new range.
        s.include(-1, 10);
        QCOMPARE(s.points().count(), 2);
        QCOMPARE(range_of(s.extents()), QString("x -1..3 y 2..10"));
    }

    // With at most 10 steps, 0..100 is cut into tens. The ends 0 and 100 get no tick, which leaves
    // the nine from 10 to 90.
    void ticks_for_0_to_100()
    {
        ZQGraphSource s;
        s.add_point(0, 0);
        s.add_point(1, 100);
        const ZQGraphSource::Ticks ticks = s.value_ticks(10, 2);
        QCOMPARE(int(ticks.size()), 9);
        QStringList labels;
        for (size_t i = 0; i < ticks.size(); ++i) {
            QVERIFY2(near(ticks[i].first, 10.0 * (i + 1)), qPrintable(QString::number(ticks[i].first)));
            labels << qs(ticks[i].second);
        }
        // The second argument picks which ticks are labelled: 2 labels the even multiples of the
        // step, so 10 is blank and 20 has text. The choice goes by the value, not by the position
        // in the result.
        QCOMPARE(labels.join('|'), QString("|20||40||60||80|"));
        const ZQGraphSource::Ticks all = s.value_ticks(10, 1);
        QCOMPARE(qs(all.front().second), QString("10"));
        QCOMPARE(qs(all.back().second), QString("90"));

        // Steps of a tenth: the even tenths are labelled, and a range that
        // ends on multiples has no tick on its ends, whatever the rounding.
        ZQGraphSource tenths;
        tenths.include(0, 69.9);
        tenths.include(0, 71.2);
        QStringList shown;
        const ZQGraphSource::Ticks tenthTicks = tenths.value_ticks(20, 2);
        for (const auto& t : tenthTicks)
            if (!t.second.empty())
                shown << qs(t.second);
        QCOMPARE(shown.join('|'), QString("70|70.2|70.4|70.6|70.8|71"));
        // From 69.9 to 71.2 in tenths, the ticks strictly inside run from 70 to 71.1, which makes
        // twelve; 71.1 is an odd tenth and has no label.
        QCOMPARE(int(tenthTicks.size()), 12);
    }

    // The step is a round number that keeps within the maximum: 0..10 with 9 steps needs at least
    // 1.11 and gets 2, 5..105 with 6 needs 16.7 and gets 20. Ticks sit on multiples of the step,
    // so the second row starts at 20 and not at 25.
    void tick_steps_data()
    {
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("step 2") << 0.0 << 10.0 << 9 << 2.0 << 2.0 << 4;
        QTest::newRow("step 20, off zero") << 5.0 << 105.0 << 6 << 20.0 << 20.0 << 5;
        QTest::newRow("negative range") << -1.0 << 1.0 << 10 << -0.8 << 0.2 << 9;
        QTest::newRow("small range") << 0.0 << 0.001 << 10 << 0.0001 << 0.0001 << 9;
        QTest::newRow("minimum on a multiple") << 10.0 << 30.0 << 2 << 20.0 << 10.0 << 1;
    }

    void tick_steps()
    {
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(int, maximum);
        QFETCH(double, first);
        QFETCH(double, step);
        QFETCH(int, count);
        ZQGraphSource s;
        s.include(0, yMin);
        s.include(0, yMax);
        const ZQGraphSource::Ticks ticks = s.value_ticks(maximum, 1);
        QCOMPARE(int(ticks.size()), count);
        // No row expects zero ticks, and a failed count above returns from the test, so front() is
        // never called on an empty result.
        QVERIFY2(near(ticks.front().first, first), qPrintable(QString::number(ticks.front().first, 'g', 17)));
        // A lone tick has no neighbour to measure the step against.
        if (count > 1)
            QVERIFY(near(ticks[1].first - ticks[0].first, step));
        for (const auto& t : ticks)
            QVERIFY(t.first > yMin && t.first < yMax);
    }

    void money_ticks_and_unlabelled_types()
    {
        ZQGraphSource s;
        s.add_point(0, 0);
        s.add_point(1, 100);
        s.set_value_type(ZQGraphSource::Money);
        const ZQGraphSource::Ticks money = s.value_ticks(10, 1);
        QCOMPARE(qs(money.front().second), qs(ZQLocale::instance()->format_money(10, "", "")));
        QVERIFY(qs(money.front().second).contains("10.00"));
        // A type with no number format still yields its ticks, only with empty labels.
        s.set_value_type(2);
        for (const auto& t : s.value_ticks(10, 1))
            QVERIFY(t.second.empty());
    }

    // The second argument selects the format: 0 for plain numbers, 1 for money, any other tried
    // here gives empty text. Tiny values of either sign print as a bare 0, without an exponent or
    // a minus sign.
    void format_value()
    {
        QCOMPARE(qs(ZQGraphSource::format_value(0.000000001, 0)), QString("0"));
        QCOMPARE(qs(ZQGraphSource::format_value(-0.000000001, 0)), QString("0"));
        QCOMPARE(qs(ZQGraphSource::format_value(1234.5, 0)), qs(ZQLocale::instance()->format_number(1234.5, "%g")));
        // Looking for 234 alone leaves room for a thousands separator after the 1.
        QVERIFY(qs(ZQGraphSource::format_value(1234.5, 0)).contains("234"));
        QCOMPARE(qs(ZQGraphSource::format_value(0.25, 0)), QString("0.25"));
        QCOMPARE(qs(ZQGraphSource::format_value(0.001, 1)), qs(ZQLocale::instance()->format_money(0, "", "")));
        QVERIFY(ZQGraphSource::format_value(5, 2).empty());
        QVERIFY(ZQGraphSource::format_value(5, -1).empty());
    }

    // y extents and date limits follow each added value, whatever the order of dates, while x
    // stays 0..0 until the points are built. x_of counts seconds from the earliest date: 4 January
    // plus 30 seconds is 86400 + 30 after 3 January.
    void time_source_tracks_dates()
    {
        ZQTimeGraphSource s;
        QVERIFY(s.min_date().is_end_of_time());
        QVERIFY(s.max_date().is_end_of_time());
        s.add_value(jan(5), 2);
        s.add_value(jan(3), 7);
        s.add_value(jan(9), -1);
        QVERIFY(s.min_date() == jan(3));
        QVERIFY(s.max_date() == jan(9));
        QCOMPARE(range_of(s.extents()), QString("x 0..0 y -1..7"));
        QCOMPARE(s.x_of(jan(4, 30)), 86430.0);
        QCOMPARE(s.points().count(), 0); // nothing until built
    }

    // Values with equal dates become one point with their sum, 5 + 3 + 2 = 10. Labels and tool
    // tips are joined in order of adding, with the label standing in for an empty tool tip, and
    // the x label is the first one's.
    void merging_equal_dates()
    {
        ZQTimeGraphSource s;
        s.add_value(jan(2), 5, "first", "tip one", "X1");
        s.add_value(jan(2), 3, "second", "", "X2");
        s.add_value(jan(1), 4, "earlier", "", "X0");
        s.add_value(jan(2), 2, "third", "tip three", "X3");
        QCOMPARE(s.build_points(ZQPoints::MergeDates), ZQErrC_ok);
        QCOMPARE(s.points().count(), 2);
        const ZQGraphPoint* early = s.points().get(0);
        const ZQGraphPoint* merged = s.points().get(1);
        QCOMPARE(early->y(), 4.0);
        QCOMPARE(early->x(), 0.0);
        QCOMPARE(merged->y(), 10.0);
        QCOMPARE(merged->x(), 86400.0);
        QCOMPARE(qs(merged->label()), QString("first\nsecond\nthird"));
        QCOMPARE(qs(merged->tool_tip()), QString("tip one\nsecond\ntip three"));
        QCOMPARE(qs(merged->x_label()), QString("X1"));
        int ignored = 0;
        for (const ZQTimeGraphPoint* p : s.data())
            ignored += p->ignored() ? 1 : 0;
        // Merged entries stay in data(): two of the three with the same date are flagged as
        // ignored, the third carries the sum.
        QCOMPARE(ignored, 2);
        // The range holds the single values as well as the sum, so y starts at 2 although no built
        // point lies there.
        QCOMPARE(range_of(s.extents()), QString("x 0..86400 y 2..10"));
    }

    void dates_differing_in_zone_are_not_merged()
    {
        // The same instant shown in another zone is a different date value.
        ZQDate shifted = jan(2);
        shifted.set_zone(3600);
        ZQTimeGraphSource s;
        s.add_value(jan(2), 1);
        s.add_value(shifted, 2);
        QCOMPARE(s.build_points(ZQPoints::MergeDates), ZQErrC_ok);
        QCOMPARE(s.points().count(), 2);
    }

    void without_merging_every_value_is_a_point()
    {
        ZQTimeGraphSource s;
        s.add_value(jan(2), 5, "a");
        s.add_value(jan(2), 3, "b");
        QCOMPARE(s.build_points(ZQFlags<ZQPoints>()), ZQErrC_ok);
        QCOMPARE(s.points().count(), 2);
        // Equal dates come out in reverse order of adding.
        QCOMPARE(qs(s.points().get(0)->label()), QString("b"));
        QCOMPARE(qs(s.points().get(1)->label()), QString("a"));
    }

    // The total runs in date order and not in order of adding: 1, 1 + 2, 1 + 2 + 3. The extents
    // cover the totals, up to 6.
    void running_total()
    {
        ZQTimeGraphSource s;
        s.add_value(jan(3), 3);
        s.add_value(jan(1), 1);
        s.add_value(jan(2), 2);
        QCOMPARE(s.build_points(ZQPoints::RunningTotal), ZQErrC_ok);
        QCOMPARE(s.points().count(), 3);
        const double ys[] = {1, 3, 6};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s.points().get(i)->y(), ys[i]);
            QCOMPARE(s.points().get(i)->x(), 86400.0 * i);
        }
        QCOMPARE(range_of(s.extents()), QString("x 0..172800 y 1..6"));
    }

    // A lone value gets a y range that reaches to zero, so that its size can be seen: 4 gives 0..4
    // and -2 gives -2.2..0, a tenth further down. Zero itself gets 0..1.
    void single_value_ranges_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::newRow("positive") << 4.0 << 0.0 << 4.0;
        QTest::newRow("zero") << 0.0 << 0.0 << 1.0;
        QTest::newRow("negative") << -2.0 << -2.2 << 0.0;
    }

    void single_value_ranges()
    {
        QFETCH(double, value);
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        ZQTimeGraphSource s;
        s.add_value(jan(7), value);
        QCOMPARE(s.build_points(ZQPoints::MergeDates), ZQErrC_ok);
        const ZQRect& r = s.extents();
        QCOMPARE(r.x_min(), -1.0);
        QCOMPARE(r.x_max(), 1.0);
        QVERIFY2(near(r.y_min(), yMin), qPrintable(range_of(r)));
        QVERIFY2(near(r.y_max(), yMax), qPrintable(range_of(r)));
        ZQGraph g;
        // Both axes already have width here, so fitting adds no half units to them.
        g.fit_extents(s);
        QCOMPARE(range_of(g.extents()), range_of(r));
    }

    void dumps()
    {
        ZQTimeGraphSource s;
        s.add_value(jan(1), 1, "lbl");
        QCOMPARE(s.build_points(ZQPoints::MergeDates), ZQErrC_ok);
        ZQGraph g;
        g.fit_extents(s);
        std::ostringstream out;
        s.dump(out, 0);
        g.dump(out, 0);
        const std::string d = out.str();
        // Source and graph write to one stream; a part that is not found is named in the failure
        // message.
        for (const char* part : {"ZQTimeGraphSource", "minDate", "data[0]", "ZQTimeGraphPoint", "Base Class",
                                 "ZQGraphSource", "point[0]", "ZQGraphPoint", "valueType", "ZQGraph", "screen",
                                 "viewport", "lbl"})
            QVERIFY2(d.find(part) != std::string::npos, part);
    }
};

QTEST_GUILESS_MAIN(TestGraphModel)
#include "tst_graphmodel.moc"
