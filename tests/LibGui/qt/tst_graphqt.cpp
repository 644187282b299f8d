/*
 * Draws charts into a QGraphicsScene and checks them through the items that end up in it, without
 * looking at pixels. The helpers pick items out by type, size, pen and font, so a change of pen
 * width or mark size in the chart shows up here as missing items. Most tests build a Chart, draw a
 * small table or series, and compare positions with values worked out from the view's size. The
 * series tests reset the extents, fit them to the source and then draw, in that order. Later tests
 * send wheel and mouse events to the view, and the last saves pictures.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQGraphSource.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/base/ZQTableEntry.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQGraphicsSceneQt.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Both sizes must stay even: the tests write W / 2 and H / 2 in integer arithmetic and compare
// them with exact positions.
constexpr int W = 400;
constexpr int H = 300;

// A view of W by H showing the chart, as the screens give it one.
struct Chart {
    // Declared before graph, so it is destroyed after it: the graph goes while the view it was
    // given still exists.
    QGraphicsView view;
    ZQGraphQt graph;
    Chart(int width = W, int height = H)
    {
        // Sized before it is handed over, because the expected positions take the chart to be
        // exactly width by height.
        view.resize(width, height);
        graph.set_view(&view);
    }
};

// Spreads n series evenly round the colour circle: for n = 3 the hues are 0, 120 and 240. n must
// not be 0. The result stays in HSV form, and QColor's == compares the form too, so the red for i
// = 0 does not equal QColor(255, 0, 0).
QColor series_colour(int i, int n)
{
    QColor c;
    c.setHsv(i * 360 / n, 255, 255, 255);
    return c;
}

// The points of one series: its 1 by 1 marks, left to right.
QList<QPointF> series_points(const QGraphicsScene& scene, const QColor& colour)
{
    QList<QPointF> out;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        const QGraphicsRectItem* r = qgraphicsitem_cast<QGraphicsRectItem*>(item);
        // The 1 by 1 size keeps out the target band and the frame, and the pen tells the series
        // apart.
        if (r && r->rect().size() == QSizeF(1, 1) && r->pen().color() == colour && r->pen().width() == 2)
            out << r->rect().topLeft();
    }
    // Sorted by x so that callers can index the points by column, whatever order the marks were
    // added in.
    std::sort(out.begin(), out.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return out;
}

// Compares pen colour and width alone, so a series' legend stroke is returned along with its chart
// line. Callers either expect both or count one exact line. Lines of equal z value come in the
// order they were added.
QList<QLineF> lines_in(const QGraphicsScene& scene, const QColor& colour, int width)
{
    QList<QLineF> out;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (const QGraphicsLineItem* l = qgraphicsitem_cast<QGraphicsLineItem*>(item))
            if (l->pen().color() == colour && l->pen().width() == width)
                out << l->line();
    return out;
}

// The texts of the chart itself are in the default font, the axes' labels in 12 pixels.
QList<QGraphicsSimpleTextItem*> text_items(const QGraphicsScene& scene, const QString& text, bool axis = false)
{
    QList<QGraphicsSimpleTextItem*> out;
    // pixelSize() is -1 for a font sized in points, so a text in such a default font counts as not
    // being an axis label.
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (QGraphicsSimpleTextItem* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
            if (t->text() == text && (t->font().pixelSize() == ZQGraphQt::LabelPixels) == axis)
                out << t;
    return out;
}

// Gives null both when the text is missing and when it occurs more than once, so a QVERIFY on the
// result also proves that the text is written a single time.
QGraphicsSimpleTextItem* text_item(const QGraphicsScene& scene, const QString& text, bool axis = false)
{
    const QList<QGraphicsSimpleTextItem*> found = text_items(scene, text, axis);
    return found.size() == 1 ? found.first() : nullptr;
}

// Collects the tips of one series from left to right. Marks at the same x come in the order of
// their texts, since the pairs are compared whole.
QStringList tool_tips(const QGraphicsScene& scene, const QColor& colour)
{
    QList<QPair<double, QString>> tips;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        const QGraphicsRectItem* r = qgraphicsitem_cast<QGraphicsRectItem*>(item);
        if (r && r->rect().size() == QSizeF(1, 1) && r->pen().color() == colour)
            tips << qMakePair(r->rect().x(), r->toolTip());
    }
    std::sort(tips.begin(), tips.end());
    QStringList out;
    for (const auto& t : tips)
        out << t.second;
    return out;
}

// Columns headed by their texts; one row per list of cells, headed "Row r".
ZQTable make_table(const QStringList& heads, const QList<QStringList>& rows)
{
    ZQTable table;
    // Columns come first, then rows, and set_cell takes its position in the same order.
    table.resize(heads.size(), rows.size());
    for (int c = 0; c < heads.size(); ++c)
        table.set_column_header(ZQTableEntry(heads[c].toStdString()), c);
    for (int r = 0; r < rows.size(); ++r) {
        table.set_row_header(ZQTableEntry("Row " + std::to_string(r)), r);
        // Runs over the cells given, so a row shorter than heads leaves its last cells unset. A
        // row must not be longer than heads, or it would write outside the size set above.
        for (int c = 0; c < rows[r].size(); ++c)
            table.set_cell(ZQTableEntry(rows[r][c].toStdString()), c, r);
    }
    return table;
}

// Names the rows 0 to count - 1 in order; the other two parts of the id stay -1. The tests pass
// this as the choice of rows to draw.
ZQIdList row_ids(int count)
{
    ZQIdList out;
    for (int r = 0; r < count; ++r)
        out.append(ZQId(r, -1, -1));
    return out;
}

// Measures with the same kind of item the chart uses, so the expected gaps hold whatever font the
// platform supplies.
double text_width(const QString& text, int pixels)
{
    QGraphicsSimpleTextItem probe(text);
    QFont font;
    font.setPixelSize(pixels);
    probe.setFont(font);
    return probe.boundingRect().width();
}

// Sends one wheel event to the middle of the view. delta is in eighths of a degree, so 120 is one
// notch of a common mouse. It goes to the viewport, which is where a scroll area receives its
// input, and it is handled before sendEvent returns, so callers can read the new transform at
// once.
void wheel(QGraphicsView& view, int delta)
{
    const QPointF at(view.viewport()->rect().center());
    QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

} // namespace

// Qt Test runs initTestCase first and then the slots in order of declaration. A slot whose name
// ends in _data supplies the rows for the slot of the same name without the ending, which then
// runs once per row.
class TestGraphQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    }

    // A single value has no spread, so 70 is drawn as if the range were 69..71 and lands at half
    // the height, y = 150.
    void one_column_is_a_flat_line_across_the_width()
    {
        Chart c;
        QVERIFY(c.graph.draw_table_chart(make_table({"Mon"}, {{"70"}}), row_ids(1), false, 0, 0) == ZQErrC_ok);
        const QColor red = series_colour(0, 1);
        // The second point stands one column step on, and the step is the width.
        QCOMPARE(series_points(c.graph, red), QList<QPointF>() << QPointF(0, H / 2) << QPointF(W, H / 2));
        // The line, and the legend's beside the chart.
        QCOMPARE(lines_in(c.graph, red, 2),
                 QList<QLineF>() << QLineF(0, H / 2, W, H / 2) << QLineF(W + 10, 10, W + 30, 10));
        // There is no second column, so the added point's tip has an empty column name before the
        // comma.
        QCOMPARE(tool_tips(c.graph, red), QStringList() << "Mon, 70 Row 0" << ", 70 Row 0");
    }

    // The range 5..5 would divide by zero when scaled. Widened to 4..6 it puts 5 at 300 - (5 - 4)
    // * 300 / 2 = 150.
    void equal_values_grow_by_one_each_way()
    {
        Chart c;
        QVERIFY(c.graph.draw_table_chart(make_table({"a", "b", "c"}, {{"5", "5", "5"}}), row_ids(1), false, 2, 0) ==
                ZQErrC_ok);
        const QColor red = series_colour(0, 1);
        QCOMPARE(series_points(c.graph, red),
                 QList<QPointF>() << QPointF(0, H / 2) << QPointF(W / 2, H / 2) << QPointF(W, H / 2));
        // The scale's ends beside the chart.
        QGraphicsSimpleTextItem* top = text_item(c.graph, "6");
        QGraphicsSimpleTextItem* foot = text_item(c.graph, "4");
        QVERIFY(top && foot);
        // The upper label's bottom right corner touches the chart's top left corner, and the lower
        // label's top right corner touches the bottom left one, so both stand outside the drawing
        // area.
        QCOMPARE(top->pos(), QPointF(-top->boundingRect().width(), -top->boundingRect().height()));
        QCOMPARE(foot->pos(), QPointF(-foot->boundingRect().width(), H));
        // With zero in the range the line sits at the top of 0..5.
        QVERIFY(c.graph.draw_table_chart(make_table({"a", "b"}, {{"5", "5"}}), row_ids(1), true, 2, 0) ==
                ZQErrC_ok);
        // Over 0..5 the value 5 is at 300 - 5 * 300 / 5 = 0.
        QCOMPARE(series_points(c.graph, red).first(), QPointF(0, 0));
    }

    // Values must stay below 100: the second cell is fixed at 100, and the test expects the value
    // under test at the foot of the scale.
    void cells_become_values_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("number") << "2.5" << 2.5;
        QTest::newRow("negative") << "-4" << -4.0;
        // Minutes become a fraction of an hour: 1 + 30 / 60 = 1.5.
        QTest::newRow("duration") << "1:30" << 1.5;
        // Whole days count: 26.5 hours, not the 2.5 above the day.
        QTest::newRow("duration over a day") << "26:30" << 26.5;
    }
    void cells_become_values()
    {
        QFETCH(QString, cell);
        QFETCH(double, value);
        Chart c;
        QVERIFY(c.graph.draw_table_chart(make_table({"x", "y"}, {{cell, "100"}}), row_ids(1), false, 2, 0) ==
                ZQErrC_ok);
        const QStringList tips = tool_tips(c.graph, series_colour(0, 1));
        QCOMPARE(tips.size(), 2);
        // The expected text is made with the chart's own formatter, so the check is about the
        // value read from the cell and not about how numbers are written.
        QCOMPARE(tips.first(), "x, " + qs(zq_graph_format_value(value, 0)) + " Row 0");
        // Its own scale: the value at the bottom, 100 at the top.
        const QList<QPointF> points = series_points(c.graph, series_colour(0, 1));
        QCOMPARE(points.first().y(), double(H));
        QCOMPARE(points.last().y(), 0.0);
    }

    void scale_modes_share_or_keep_scales_data()
    {
        QTest::addColumn<int>("mode");
        // Per series, the value range its line is drawn over.
        QTest::addColumn<QList<QPointF>>("ranges");
        // Each QPointF holds a range, the low end in x and the high end in y. The shared one runs
        // from the lowest cell of the three rows, -5, to the highest, 200.
        const QList<QPointF> shared = {QPointF(-5, 200), QPointF(-5, 200), QPointF(-5, 200)};
        QTest::newRow("one scale") << 0 << shared;
        // Rows 0 and 1 share a unit and so the range 0..200, while row 2 keeps -5..5. The 10 in
        // row 0 is then at 300 - 10 * 300 / 200 = 285; on its own scale it would be at 0.
        QTest::newRow("by group") << 1 << QList<QPointF>{QPointF(0, 200), QPointF(0, 200), QPointF(-5, 5)};
        QTest::newRow("each its own") << 2 << QList<QPointF>{QPointF(0, 10), QPointF(100, 200), QPointF(-5, 5)};
    }
    void scale_modes_share_or_keep_scales()
    {
        QFETCH(int, mode);
        QFETCH(QList<QPointF>, ranges);
        ZQTable table = make_table({"a", "b", "c"}, {{"0", "10", "5"}, {"100", "200", "150"}, {"-5", "5", "0"}});
        // Rows 0 and 1 are one group (the cells' unit), row 2 another.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                // The unit is changed on a separate entry, so it has no effect on the table until
                // set_cell puts it back.
                ZQTableEntry e = table.cell(col, r);
                e.set_unit(r < 2 ? 1 : 2);
                table.set_cell(e, col, r);
            }
        Chart c;
        QVERIFY(c.graph.draw_table_chart(table, row_ids(3), false, mode, 0) == ZQErrC_ok);
        // Every line is drawn whole: its outline lies inside the rectangle it claims.
        for (QGraphicsItem* item : c.graph.items())
            if (qgraphicsitem_cast<QGraphicsLineItem*>(item))
                QVERIFY(item->boundingRect().contains(item->shape().controlPointRect()));
        // The same numbers as the cells' texts above; the two must be changed together.
        const double values[3][3] = {{0, 10, 5}, {100, 200, 150}, {-5, 5, 0}};
        for (int i = 0; i < 3; ++i) {
            const QList<QPointF> points = series_points(c.graph, series_colour(i, 3));
            // One mark per column; the extra closing point belongs to the chart with a single
            // column.
            QCOMPARE(points.size(), 3);
            const double y0 = ranges[i].x();
            const double y1 = ranges[i].y();
            for (int j = 0; j < 3; ++j) {
                // Three columns make two steps, so the marks stand at 0, 200 and 400.
                QCOMPARE(points[j].x(), j * W / 2.0);
                QCOMPARE(points[j].y(), H - (values[i][j] - y0) * H / (y1 - y0));
            }
            // The legend: the series' pen, then its row's name.
            QCOMPARE(lines_in(c.graph, series_colour(i, 3), 2).count(QLineF(W + 10, 20 * i + 10, W + 30, 20 * i + 10)),
                     1);
            // Legend rows are 20 apart, with the name starting 10 to the right of its pen stroke.
            QGraphicsSimpleTextItem* name = text_item(c.graph, QString("Row %1").arg(i));
            QVERIFY(name);
            QCOMPARE(name->pos(), QPointF(W + 40, 20 * i));
        }
    }

    // The cells -2, 4 and 10 give 12 units over 300, so one unit is 25 high. The band's top, 8, is
    // at 300 - 10 * 25 = 50, its foot, 3, at 175, and zero at 250.
    void target_band_and_zero_line()
    {
        ZQTable table;
        table.resize(3, 1);
        QCOMPARE(table.set_row_handler(new ZQDataHandlerRange(3, 8), 0), ZQErrC_ok);
        table.set_row_header(ZQTableEntry("Steps"), 0);
        const char* cells[] = {"-2", "4", "10"};
        for (int col = 0; col < 3; ++col) {
            table.set_column_header(ZQTableEntry(std::string(1, char('a' + col))), col);
            table.set_cell(ZQTableEntry(cells[col]), col, 0);
        }
        Chart c;
        QVERIFY(c.graph.draw_table_chart(table, row_ids(1), false, 0, 0) == ZQErrC_ok);
        // The range -2..10 takes H; the band spans 3..8.
        const double d = H / 12.0;
        QGraphicsRectItem* band = nullptr;
        for (QGraphicsItem* item : c.graph.items())
            if (QGraphicsRectItem* r = qgraphicsitem_cast<QGraphicsRectItem*>(item))
                if (r->brush().color() == QColor(100, 255, 100, 30))
                    band = r;
        QVERIFY(band);
        QCOMPARE(band->rect(), QRectF(0, H - 10 * d, W, 5 * d));
        // The band's outline uses the default pen, but it is a rectangle item, so lines_in does
        // not mix it up with the zero line.
        QCOMPARE(band->pen(), QPen());
        QGraphicsSimpleTextItem* high = text_item(c.graph, "8");
        QGraphicsSimpleTextItem* low = text_item(c.graph, "3");
        QVERIFY(high && low);
        // Each bound's text hangs just under its line and ends 10 short of the right edge.
        QCOMPARE(high->pos(), QPointF(W - 10 - high->boundingRect().width(), H - 10 * d));
        QCOMPARE(low->pos(), QPointF(W - 10 - low->boundingRect().width(), H - 5 * d));
        // Zero lies inside the range: a line across at its height.
        QCOMPARE(lines_in(c.graph, QColor(Qt::black), 1).count(QLineF(0, H - 2 * d, W, H - 2 * d)), 1);

        // A band at the range's ends writes no bound of its own.
        table.set_cell(ZQTableEntry("3"), 0, 0);
        table.set_cell(ZQTableEntry("8"), 2, 0);
        QVERIFY(c.graph.draw_table_chart(table, row_ids(1), false, 0, 0) == ZQErrC_ok);
        // The cells are now 3, 4 and 8, so the range's own end labels already read 8 and 3. A
        // second copy from the band would make text_item return null.
        QVERIFY(text_item(c.graph, "8") && text_item(c.graph, "3"));
        QCOMPARE(text_items(c.graph, "8").size(), 1);
        QCOMPARE(text_items(c.graph, "3").size(), 1);
        // Zero now lies below the range 3..8, so no black line may reach across the whole width.
        for (const QLineF& line : lines_in(c.graph, QColor(Qt::black), 1))
            QVERIFY(line.length() < W);
    }

    // The range 1000..350000 puts the bound 2000 at 1000 * 300 / 349000, about 0.86, above the
    // foot. A text hanging under that line would run into the column labels, so it stands on the
    // line instead.
    void bound_labels_stay_above_the_column_labels()
    {
        // Far above the band: the bounds' lines lie close to the foot.
        ZQTable table;
        table.resize(3, 1);
        QCOMPARE(table.set_row_handler(new ZQDataHandlerRange(1000, 2000), 0), ZQErrC_ok);
        const char* cells[] = {"350000", "1000", "90000"};
        for (int col = 0; col < 3; ++col) {
            table.set_column_header(ZQTableEntry(std::string(1, char('a' + col))), col);
            table.set_cell(ZQTableEntry(cells[col]), col, 0);
        }
        Chart c;
        QVERIFY(c.graph.draw_table_chart(table, row_ids(1), false, 0, 0) == ZQErrC_ok);
        QGraphicsSimpleTextItem* high = text_item(c.graph, "2,000");
        QVERIFY(high);
        const double at = H - 1000 * H / 349000.0;
        QCOMPARE(high->pos(), QPointF(W - 10 - high->boundingRect().width(), at - high->boundingRect().height()));
        QVERIFY(high->pos().y() + high->boundingRect().height() <= H);
    }

    void table_without_columns_draws_nothing()
    {
        ZQTable table = make_table({"a"}, {{"1"}});
        QVERIFY(table.remove_column(0) == ZQErrC_ok);
        QCOMPARE(table.column_count(), 0);
        Chart c;
        // Put in beforehand so that the empty scene checked below also proves that drawing clears
        // old items when the table has no columns.
        c.graph.addRect(QRectF(0, 0, 5, 5));
        QVERIFY(c.graph.draw_table_chart(table, row_ids(1), false, 0, 0) == ZQErrC_ok);
        QCOMPARE(c.graph.items().size(), 0);
        // Without a view there is nothing to draw for.
        ZQGraphQt lone;
        QVERIFY(error_is_failure(lone.draw_table_chart(make_table({"a"}, {{"1"}}), row_ids(1), false, 0, 0)));
        QVERIFY(ZQError::instance()->has_error());
        // The error object is shared through instance(), so an error left in it would still be set
        // in the tests that follow.
        ZQError::instance()->clear();
    }

    // Five points carry the same text. Those at 0 and 50 get no label and the one at 51 does. The
    // next label must start more than 20 past the end of the last: 51 + w + 20 is refused and 51 +
    // w + 21 accepted.
    void axis_labels_keep_their_distance()
    {
        // Screen and data both 0..1000 wide, so data x is scene x.
        Chart c(1000, 200);
        const double w = text_width("Mon", ZQGraphQt::LabelPixels);
        ZQGraphSource s;
        s.add_point(0, 0, "", "", "Mon");
        s.add_point(50, 1, "", "", "Mon");
        s.add_point(51, 2, "", "", "Mon");
        s.add_point(51 + w + 20, 3, "", "", "Mon");
        s.add_point(51 + w + 21, 4, "", "", "Mon");
        // The last two points have no axis text; the one at 1000 stretches the data to the view's
        // width.
        s.add_point(600, 5);
        s.add_point(1000, 10);
        // Resetting also empties the scene, so it has to come before drawing. Fitting then sets
        // the data range that drawing maps from.
        c.graph.reset_extents();
        QVERIFY(c.graph.fit_extents(s) == ZQErrC_ok);
        QVERIFY(c.graph.draw_graph(s, ZQGraphPart::XLabels) == ZQErrC_ok);
        QList<double> placed;
        for (QGraphicsItem* item : c.graph.items(Qt::AscendingOrder))
            if (QGraphicsSimpleTextItem* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item)) {
                QCOMPARE(t->text(), QString("Mon"));
                QCOMPARE(t->font().pixelSize(), ZQGraphQt::LabelPixels);
                QCOMPARE(t->pos().y(), 200.0);
                placed << t->pos().x();
            }
        QCOMPARE(placed, QList<double>() << 51 << 51 + w + 21);
        // Each placed label has a short tick on the axis.
        const QList<QLineF> ticks = lines_in(c.graph, QColor(Qt::black), 1);
        // A tick reaches 1 above and 1 below the foot at y = 200.
        QCOMPARE(ticks, QList<QLineF>() << QLineF(51, 199, 51, 201) << QLineF(51 + w + 21, 199, 51 + w + 21, 201));
    }

    // 0..100 over a height of 300 allows 20 ticks. The steps tried run on through 1, 2 and 10: a
    // step of 2 would need 50 ticks, so 10 is taken.
    void value_ticks_and_frame()
    {
        Chart c(400, 300);
        ZQGraphSource s;
        s.add_point(0, 0);
        s.add_point(10, 100);
        c.graph.reset_extents();
        QVERIFY(c.graph.fit_extents(s) == ZQErrC_ok);
        QVERIFY(c.graph.draw_graph(s, ZQGraphPart::YTicks | ZQGraphPart::Frame) == ZQErrC_ok);
        const QColor dark(50, 50, 50);
        // The frame is a rectangle plus a separate line along the foot, both in the same dark
        // colour.
        QCOMPARE(lines_in(c.graph, dark, 1), QList<QLineF>() << QLineF(0, 300, 400, 300));
        int frames = 0;
        for (QGraphicsItem* item : c.graph.items())
            if (QGraphicsRectItem* r = qgraphicsitem_cast<QGraphicsRectItem*>(item))
                if (r->pen().color() == dark && r->rect() == QRectF(0, 0, 400, 300))
                    ++frames;
        QCOMPARE(frames, 1);
        // At most 300 / 15 ticks: a step of 10 (0.0001 doubled and fived on),
        // every second one labelled, none at the range's ends.
        const QList<QLineF> labelled = lines_in(c.graph, QColor(150, 150, 150), 1);
        const QList<QLineF> plain = lines_in(c.graph, QColor(200, 200, 200), 1);
        // Ticks at 10, 20 and so on to 90, with 0 and 100 left out.
        QCOMPARE(labelled.size() + plain.size(), 9);
        // The labelled ones are 20, 40, 60 and 80, drawn darker than the rest.
        QCOMPARE(labelled.size(), 4);
        QGraphicsSimpleTextItem* forty = text_item(c.graph, "40", true);
        QVERIFY(forty);
        QVERIFY(labelled.contains(QLineF(0, 180, 400, 180)));
        // The label ends 2 left of the chart and is centred on its line, which for 40 is at 300 -
        // 40 * 3 = 180.
        QCOMPARE(forty->pos().x() + forty->boundingRect().width(), -2.0);
        QCOMPARE(forty->pos().y() + forty->boundingRect().height() / 2, 180.0);
        QVERIFY(plain.contains(QLineF(0, 150, 400, 150)));
        QVERIFY(text_items(c.graph, "50", true).isEmpty());
    }

    // The label goes where the line does not run. A shift of (0, -1) puts its lower left corner on
    // the point, (0, 0) its upper left corner and (-1, -1) its lower right corner. At a peak the
    // line falls away to both sides, so the label moves up and to the left.
    void series_labels_follow_the_line_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("at");
        // The label's offset from its point, in the label's width and height.
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("falling on") << QList<double>{3, 2, 1} << 1 << QPoint(0, -1);
        QTest::newRow("valley") << QList<double>{3, 1, 2} << 1 << QPoint(0, 0);
        QTest::newRow("peak") << QList<double>{1, 3, 2} << 1 << QPoint(-1, -1);
        QTest::newRow("rising") << QList<double>{1, 2, 3} << 1 << QPoint(0, 0);
        QTest::newRow("first, then a fall") << QList<double>{3, 2, 1} << 0 << QPoint(-1, -1);
        QTest::newRow("first, then a rise") << QList<double>{1, 2, 3} << 0 << QPoint(0, 0);
        QTest::newRow("last after a fall") << QList<double>{3, 2, 1} << 2 << QPoint(0, 0);
    }
    void series_labels_follow_the_line()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, at);
        QFETCH(QPoint, shift);
        Chart c(400, 300);
        ZQGraphSource s;
        // The label goes on the point under test and the tool tip on the first point; in the rows
        // with at = 0 one point has both.
        for (int i = 0; i < values.size(); ++i)
            s.add_point(i, values[i], i == at ? "here" : "", i == 0 ? "first" : "");
        c.graph.reset_extents();
        QVERIFY(c.graph.fit_extents(s) == ZQErrC_ok);
        QVERIFY(c.graph.draw_series(s) == ZQErrC_ok);
        QCOMPARE(lines_in(c.graph, QColor(255, 0, 0), 1).size(), values.size() - 1);
        // Looked up as an axis text because series labels use the same pixel size.
        QGraphicsSimpleTextItem* label = text_item(c.graph, "here", true);
        QVERIFY(label);
        const QPointF point(c.graph.map_x(at), c.graph.map_y(values[at]));
        const QSizeF size = label->boundingRect().size();
        QCOMPARE(label->pos(), point + QPointF(shift.x() * size.width(), shift.y() * size.height()));
        // Markers of 3 by 3 around each point, the first with its tool tip
        // (a label doubles as one).
        QStringList tips;
        for (QGraphicsItem* item : c.graph.items(Qt::AscendingOrder))
            if (QGraphicsRectItem* r = qgraphicsitem_cast<QGraphicsRectItem*>(item)) {
                // Holds for every rectangle in the scene, so draw_series must add no frame or
                // other rectangle of its own.
                QCOMPARE(r->rect().size(), QSizeF(3, 3));
                tips << r->toolTip();
            }
        QCOMPARE(tips.size(), values.size());
        QCOMPARE(tips.first(), QString("first"));
        // Relies on the markers being added in the order of the points. A tool tip given to the
        // point wins over its label.
        QCOMPARE(tips.at(at), at == 0 ? QString("first") : QString("here"));
    }

    void wheel_zooms_in_by_1_2_and_out_by_0_8()
    {
        Chart c;
        c.graph.addRect(QRectF(0, 0, 100, 100));
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        // The view may already be scaled, so the later checks use ratios to this.
        const double start = c.view.transform().m11();
        for (int i = 0; i < 3; ++i)
            wheel(c.view, 120);
        QVERIFY(std::fabs(c.view.transform().m11() / start - 1.728) < 1e-9);
        for (int i = 0; i < 3; ++i)
            wheel(c.view, -120);
        const double ratio = c.view.transform().m11() / start;
        // Three notches in give 1.2 * 1.2 * 1.2 = 1.728 and three out give 0.512. The product is
        // about 0.885, so equal turns in and out do not return to the start.
        QVERIFY2(std::fabs(ratio - 1.728 * 0.512) < 1e-9, qPrintable(QString::number(ratio)));
        QCOMPARE(c.view.transform().m22(), c.view.transform().m11());
        // Less than a notch is no notch; two at once are two.
        wheel(c.view, 60);
        QCOMPARE(c.view.transform().m11() / start, ratio);
        wheel(c.view, 240);
        // Two notches in one event multiply by 1.2 twice, which is 1.44.
        QVERIFY(std::fabs(c.view.transform().m11() / start - ratio * 1.44) < 1e-9);
    }

    void left_click_reports_and_shows_the_tool_tip()
    {
        Chart c;
        QGraphicsRectItem* mark = c.graph.addRect(QRectF(200, 150, 1, 1));
        mark->setToolTip("Tue, 4 Steps");
        // A backdrop without a tool tip, placed under the mark by its z value. It makes the scene
        // as large as the view and gives the first click something to hit.
        c.graph.addRect(QRectF(0, 0, W, H))->setZValue(-1);
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        QSignalSpy clicked(&c.graph, &ZQGraphicsSceneQt::mouse_clicked);
        QToolTip::hideText();
        const QPoint empty = c.view.mapFromScene(QPointF(50, 50));
        QTest::mouseClick(c.view.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(clicked.count(), 1);
        // mapFromScene rounds to a whole pixel, so the expected position is mapped back from that
        // pixel instead of being taken as exactly (50, 50).
        const QPointF scene = c.view.mapToScene(empty);
        QCOMPARE(clicked.at(0).at(0).toDouble(), scene.x());
        QCOMPARE(clicked.at(0).at(1).toDouble(), scene.y());
        QVERIFY(!QToolTip::isVisible());
        // Within 5 of a mark its tool tip shows.
        QTest::mouseClick(c.view.viewport(), Qt::LeftButton, Qt::NoModifier, c.view.mapFromScene(QPointF(203, 153)));
        QCOMPARE(clicked.count(), 2);
        // Polls for a while, as the tip's window need not be up as soon as the click returns.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Tue, 4 Steps"));
        QToolTip::hideText();
    }

    void middle_drag_zooms_onto_the_rectangle()
    {
        Chart c;
        c.graph.addRect(QRectF(0, 0, W, H));
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        // Dragged from the lower right to the upper left, so the rectangle has to be normalised to
        // get a positive width and height.
        const QPoint from = c.view.mapFromScene(QPointF(250, 200));
        const QPoint to = c.view.mapFromScene(QPointF(150, 100));
        QTest::mousePress(c.view.viewport(), Qt::MiddleButton, Qt::NoModifier, from);
        // The rectangle exists from the press on, before any movement.
        QGraphicsRectItem* zoom = c.graph.zoom_rect();
        QVERIFY(zoom);
        QCOMPARE(zoom->pen().color(), QColor(255, 0, 0));
        QCOMPARE(zoom->pen().width(), 1);
        QCOMPARE(zoom->zValue(), 100.0);
        // QTest's move carries no held button.
        QMouseEvent move(QEvent::MouseMove, to, c.view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::MiddleButton,
                         Qt::NoModifier);
        QApplication::sendEvent(c.view.viewport(), &move);
        const QRectF dragged = QRectF(c.view.mapToScene(from), c.view.mapToScene(to)).normalized();
        QCOMPARE(zoom->rect(), dragged);
        QTest::mouseRelease(c.view.viewport(), Qt::MiddleButton, Qt::NoModifier, to);
        QVERIFY(!c.graph.zoom_rect());
        // Just the rectangle added above is left: the zoom rectangle has gone from the scene as
        // well as from zoom_rect(), so the pointer zoom must not be used from here on.
        QCOMPARE(c.graph.items().size(), 1);
        // The view shows the dragged part, as large as it fits.
        const QRectF shown = c.view.mapToScene(c.view.viewport()->rect()).boundingRect();
        // The margins of 2 allow for rounding to whole pixels.
        QVERIFY(shown.contains(dragged.adjusted(2, 2, -2, -2)));
        QVERIFY(std::fabs(shown.center().x() - dragged.center().x()) < 2);
        QVERIFY(std::fabs(shown.center().y() - dragged.center().y()) < 2);
        // The drag is about square and the view about 4 to 3. Fitting with the aspect ratio kept
        // shows some 1.33 times the dragged width, and 1.6 leaves room for margins.
        QVERIFY(shown.width() < dragged.width() * 1.6 && shown.height() < dragged.height() * 1.6);
    }

    void removing_all_and_resetting()
    {
        ZQGraphicsSceneQt scene;
        QGraphicsRectItem* parent = scene.addRect(QRectF(0, 0, 10, 10));
        // Deleting an item deletes its children too, so zq_scene_remove_all must not delete this
        // one again after its parent.
        new QGraphicsRectItem(QRectF(1, 1, 2, 2), parent);
        scene.addLine(0, 0, 5, 5);
        QCOMPARE(scene.items().size(), 3);
        zq_scene_remove_all(&scene);
        QCOMPARE(scene.items().size(), 0);

        Chart c;
        ZQGraphSource s;
        s.add_point(2, 3);
        s.add_point(4, 9);
        QVERIFY(c.graph.fit_extents(s) == ZQErrC_ok);
        c.graph.addRect(QRectF(0, 0, 1, 1));
        c.graph.reset_extents();
        QCOMPARE(c.graph.items().size(), 0);
        QVERIFY(!c.graph.extents().is_valid());
        // Resetting drops the items and the data range but leaves the screen at the view's size.
        QCOMPARE(c.graph.screen().x_max(), double(W));
        QCOMPARE(c.graph.screen().y_max(), double(H));
        std::ostringstream text;
        c.graph.dump(text, 0);
        QVERIFY(QString::fromStdString(text.str()).contains("ZQGraphQt"));
        QVERIFY(QString::fromStdString(text.str()).contains("Base Class"));
    }

    void series_and_table_chart_screens()
    {
        // A week of weights as a series with its axes.
        Chart series(480, 260);
        ZQGraphSource week;
        const double weights[] = {71.2, 70.8, 71.0, 70.4, 70.1, 70.5, 69.9};
        const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        // Two points, Mon and Sat, get their value as a label; every day gets its axis text.
        for (int i = 0; i < 7; ++i)
            week.add_point(i, weights[i], i == 0 || i == 5 ? QString::number(weights[i]).toStdString() : "", "",
                           days[i]);
        series.graph.reset_extents();
        QVERIFY(series.graph.fit_extents(week) == ZQErrC_ok);
        QVERIFY(series.graph.draw_graph(week, ZQGraphPart::YTicks | ZQGraphPart::XLabels | ZQGraphPart::Frame) ==
                ZQErrC_ok);
        QVERIFY(series.graph.draw_series(week) == ZQErrC_ok);
        series.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&series.view));
        // Fitted once the window is exposed and the viewport has its real size; the events are
        // then processed so that the scroll bars are up to date when checked.
        series.graph.fit_view();
        QCoreApplication::processEvents();
        QVERIFY(!series.view.horizontalScrollBar()->isVisible());
        QVERIFY(zq_save_screen(&series.view, "graph_series"));

        // Two rows over a week, the first with its target band.
        ZQTable table;
        table.resize(7, 2);
        QCOMPARE(table.set_row_handler(new ZQDataHandlerRange(6000, 9000), 0), ZQErrC_ok);
        const char* steps[] = {"5200", "7400", "8100", "9800", "6600", "11000", "4300"};
        // Read as hours, from 6.5 to 9. Beside steps of up to 11000 they would lie almost flat on
        // a shared scale, so the chart is drawn in mode 2, where each row has its own.
        const char* sleep[] = {"7:30", "6:45", "8:00", "7:15", "6:30", "9:00", "8:15"};
        for (int j = 0; j < 7; ++j) {
            table.set_column_header(ZQTableEntry(days[j]), j);
            table.set_cell(ZQTableEntry(steps[j]), j, 0);
            table.set_cell(ZQTableEntry(sleep[j]), j, 1);
        }
        table.set_row_header(ZQTableEntry("Steps"), 0);
        table.set_row_header(ZQTableEntry("Sleep (hours)"), 1);
        Chart chart(520, 260);
        chart.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart.view));
        chart.graph.set_view(&chart.view);
        QVERIFY(chart.graph.draw_table_chart(table, row_ids(2), false, 2, 0) == ZQErrC_ok);
        QVERIFY(text_item(chart.graph, "Sleep (hours)"));
        QVERIFY(zq_save_screen(&chart.view, "graph_table_chart"));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The include after it brings
// in the moc code for a Q_OBJECT class defined in a source file and must follow the class.
QTEST_MAIN(TestGraphQt)
#include "tst_graphqt.moc"
