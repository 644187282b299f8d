/*
 * Draws charts as items of its own scene, in one of two ways. For a graph source, draw_graph adds
 * frame, ticks and labels and draw_series adds the line; both place items through map_x and map_y,
 * so the extents must be fitted first, and neither empties the scene. draw_table_chart does the
 * whole job itself: it empties the scene, builds a graph for each row, settles the scales, draws
 * and fits the view. It takes its size from the view, so set_view must come before it.
 */
#include "LibGui/qt/ZQGraphQt.h"

#include "LibGui/base/Graph.h"
#include "LibGui/base/ZQDataHandlerRange.h"
#include "LibGui/base/ZQTable.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

// The byte count is passed along, so the text is read as UTF-8 to its full length and not just to
// a first zero byte.
QString graph_qstring(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A line whose bounding rectangle is worked out from its ends and pen
// width: Qt's strokes the line's outline at every call, and a scene asks for
// it many times per item, which for the thousands of segments of a chart is
// most of the drawing time. The rectangle holds any cap and join of the pen;
// the shape, which the clicks test, stays the exact outline.
class ChartLine : public QGraphicsLineItem
{
public:
    ChartLine(const QLineF& line, const QPen& pen) : QGraphicsLineItem(line)
    {
        setPen(pen);
    }

    QRectF boundingRect() const override
    {
        // A square cap's corner lies about 0.71 pen widths from the line's end, so 0.75 covers it:
        // a pen of width 2 gets a margin of 1.5.
        const double margin = pen().widthF() * 0.75;
        const QLineF l = line();
        return QRectF(l.p1(), l.p2()).normalized().adjusted(-margin, -margin, margin, margin);
    }
};

// The size is set in pixels, not points, so that it does not vary with the screen's resolution.
QFont label_font()
{
    QFont font;
    font.setPixelSize(ZQGraphQt::LabelPixels);
    return font;
}

// A cell's value on the chart: a text with ":" is a duration in hours,
// another text a number, an empty one 0.
double chart_value(const std::string& text)
{
    if (text.empty())
        return 0;
    if (text.find(':') != std::string::npos) {
        // "1:30" gives 1.5, and a duration of one day and 1:30 gives 25.5. A text that does not
        // parse counts as 0 and still takes its place on the line.
        ZQDuration length;
        if (!length.parse(text))
            return 0;
        // Whole days count too, not only the seconds below a day.
        return length.days() * 24.0 + length.seconds() / 3600.0;
    }
    return ZQLocale::instance()->parse_double(text);
}

} // namespace

ZQGraphQt::ZQGraphQt() {}

ZQGraphQt::~ZQGraphQt() {}

std::ostream& ZQGraphQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGraphQt", stream, indent);
    ZQGraph::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Scene and extents are reset together, so a new chart does not inherit the old one's range. Item
// pointers obtained before this call are dangling after it.
void ZQGraphQt::reset_extents()
{
    ZQGraph::reset_extents();
    zq_scene_remove_all(this);
}

// Takes the place of QGraphicsScene's addLine so that the chart's lines get the cheap bounding
// rectangle. The scene owns the item returned.
QGraphicsLineItem* ZQGraphQt::add_line(const QLineF& line, const QPen& pen)
{
    ChartLine* item = new ChartLine(line, pen);
    addItem(item);
    return item;
}

// The scale mapping gets the size the view has at this call, so the view should have its proper
// size by then. With a null view, fit_view does nothing and draw_table_chart reports an error.
void ZQGraphQt::set_view(QGraphicsView* view)
{
    m_view = view;
    if (!view)
        return;
    view->setScene(this);
    set_screen(view->width(), view->height());
}

void ZQGraphQt::fit_view()
{
    if (!m_view)
        return;
    m_view->setRenderHint(QPainter::Antialiasing, true);
    // The items' own bounds are used because a scene's automatic rectangle grows but does not
    // shrink when items go. For items 500 wide the margin is 10 on each side.
    QRectF all = itemsBoundingRect();
    const double dx = all.width() * 0.02;
    const double dy = all.height() * 0.02;
    all.adjust(-dx, -dy, dx, dy);
    m_view->fitInView(all, Qt::KeepAspectRatio);
}

int ZQGraphQt::draw_graph(const ZQGraphSource& source, ZQFlags<ZQGraphPart> parts)
{
    const bool yTicks = parts.has(ZQGraphPart::YTicks);
    const bool xLabels = parts.has(ZQGraphPart::XLabels);
    const bool frame = parts.has(ZQGraphPart::Frame);
    const ZQRect& e = source.extents();
    const double left = map_x(e.x_min());
    const double right = map_x(e.x_max());
    const double bottom = map_y(e.y_min());
    const QPen dark(QColor(50, 50, 50));
    if (frame) {
        // Normalized because the two corners may come in either vertical order, depending on which
        // way map_y runs.
        addRect(QRectF(QPointF(left, bottom), QPointF(right, map_y(e.y_max()))).normalized(), dark);
        add_line(QLineF(left, bottom, right, bottom), dark);
    }
    const QFont font = label_font();
    const QFontMetricsF metrics(font);
    if (yTicks) {
        // Allows one tick per 15 units of height at most, so a screen 300 high asks for no more
        // than 20.
        const int most = static_cast<int>(screen().height() / 15);
        const QPen labelled(QColor(150, 150, 150));
        const QPen plain(QColor(200, 200, 200));
        for (const auto& tick : source.value_ticks(most, 2)) {
            const double y = map_y(tick.first);
            // A tick without text is a minor one: it gets the paler line and no label.
            if (tick.second.empty()) {
                add_line(QLineF(left, y, right, y), plain);
                continue;
            }
            add_line(QLineF(left, y, right, y), labelled);
            QGraphicsSimpleTextItem* text = addSimpleText(graph_qstring(tick.second), font);
            const QRectF box = text->boundingRect();
            // The label ends 2 units left of the frame and is centred on its tick line.
            text->setPos(left - 2 - box.width(), y - box.height() / 2);
        }
    }
    if (xLabels) {
        // Labels are placed from left to right, and one that would start at or before this
        // position is dropped. With left at 0, a label at 60 that is 30 wide moves the limit to
        // 110, so one at 100 is skipped and one at 120 is drawn. This relies on the points being
        // in ascending x order.
        double free = left + 50;
        const ZQPtrArray<ZQGraphPoint>& points = source.points();
        for (int i = 0; i < points.count(); ++i) {
            const ZQGraphPoint* p = points.get(i);
            if (!p || p->x_label().empty())
                continue;
            const double x = map_x(p->x());
            if (x <= free)
                continue;
            QGraphicsSimpleTextItem* text = addSimpleText(graph_qstring(p->x_label()), font);
            text->setPos(x, bottom);
            add_line(QLineF(x, bottom - 1, x, bottom + 1));
            free = x + text->boundingRect().width() + 20;
        }
    }
    return ZQErrC_ok;
}

int ZQGraphQt::draw_series(const ZQGraphSource& source)
{
    const QPen red(QColor(255, 0, 0));
    const QFont font = label_font();
    const ZQPtrArray<ZQGraphPoint>& points = source.points();
    const int n = points.count();
    for (int i = 0; i < n; ++i) {
        const ZQGraphPoint* p = points.get(i);
        if (!p)
            continue;
        // The neighbours serve both the line and the label's place. A missing previous point
        // leaves a gap in the line.
        const ZQGraphPoint* prev = i > 0 ? points.get(i - 1) : nullptr;
        const ZQGraphPoint* next = i + 1 < n ? points.get(i + 1) : nullptr;
        const QPointF at(map_x(p->x()), map_y(p->y()));
        if (prev)
            add_line(QLineF(QPointF(map_x(prev->x()), map_y(prev->y())), at), red);
        // The marker also carries the point's tool tip, which a left click near it brings up
        // through the scene's mouse handling.
        QGraphicsRectItem* marker = addRect(QRectF(at.x() - 1, at.y() - 1, 3, 3));
        if (!p->tool_tip().empty())
            marker->setToolTip(graph_qstring(p->tool_tip()));
        if (p->label().empty())
            continue;
        QGraphicsSimpleTextItem* text = addSimpleText(graph_qstring(p->label()), font);
        const QRectF box = text->boundingRect();
        // These compare values, not screen positions. A text's position is its top left corner, so
        // an unchanged place puts the label below and right of the point. That holds for a valley
        // or a rise; within a continuing fall the label is lifted above the point, and at a peak
        // it goes above and to the left.
        const bool cameDown = prev && prev->y() > p->y();
        const bool goesDown = next && next->y() < p->y();
        QPointF place = at;
        // Below a fall the label sits under the line; at a peak, left of it.
        if (cameDown) {
            if (goesDown)
                place.ry() -= box.height();
        } else if (goesDown) {
            place -= QPointF(box.width(), box.height());
        }
        text->setPos(place);
    }
    return ZQErrC_ok;
}

int ZQGraphQt::draw_table_chart(const ZQTable& table, const ZQIdList& rows, bool includeZero, int scaleMode,
                                int valueType)
{
    if (!m_view)
        return error_report_serious(ZQErrC_NullPointer, ZQ_HERE, "The chart has no view to draw for");
    const double W = m_view->width();
    const double H = m_view->height();
    reset_extents();
    const int columns = table.column_count();
    // Spreads the columns over the full width: five columns on 400 give steps of 100. A single
    // column gets the whole width as its step, which the doubled point below makes use of.
    const double X = W / (columns > 1 ? columns - 1 : columns);

    std::vector<std::unique_ptr<Graph>> series;
    ZQRect overall;
    for (const ZQId& id : rows) {
        const int row = id.m_id;
        std::unique_ptr<Graph> g(new Graph());
        g->set_value_type(valueType);
        // Only a row whose handler is a range can have a target band. A bound that is not set is
        // replaced by the recorded extreme on that side.
        if (const ZQDataHandlerRange* range = dynamic_cast<const ZQDataHandlerRange*>(table.row_handler(row))) {
            const bool hasMin = range->minimum() != ZQDataHandlerRange::NoBound;
            const bool hasMax = range->maximum() != ZQDataHandlerRange::NoBound;
            if (hasMin || hasMax) {
                const double low = hasMin ? range->minimum() : range->recorded_min();
                double high = hasMax ? range->maximum() : range->recorded_max();
                // With a minimum of 10 alone and a recorded maximum of 7, the band would be upside
                // down; it shrinks to the line at 10 instead.
                if (high < low)
                    high = low;
                g->set_target(low, high);
                // Both bounds join the extents so that the band fits on the scale; x is 0 because
                // points are numbered by column from there.
                g->include(0, low);
                g->include(0, high);
            }
        }
        for (int j = 0; j < columns; ++j) {
            const ZQTableEntry& cell = table.cell(j, row);
            // The column index is the x value and the column header the x label, which later
            // serves for both the axis and the tool tips.
            g->add_point(j, chart_value(cell.text()), std::string(), std::string(), table.column_header(j).text());
            // Set anew for each column, so the last column's unit decides the row's group in scale
            // mode 1.
            g->set_group(cell.unit());
        }
        // Each row gets one point per column, so this happens only for a table without columns;
        // the scene is left empty.
        if (g->points().count() == 0)
            return ZQErrC_ok;
        // One point makes no line. Its value is repeated at x 1, which draws a level line across
        // the full width.
        if (g->points().count() == 1)
            g->add_point(1, g->points().get(0)->y());
        if (includeZero)
            g->include(g->extents().x_min(), 0);
        overall.unite(g->extents());
        const ZQRect& e = g->extents();
        // A flat row has no height to divide by when the scale is worked out. A row that is 5
        // throughout gets the range 4 to 6 and runs through the middle if nothing else widens it.
        if (e.height() <= 1e-5) {
            const double x0 = e.x_min();
            const double y0 = e.y_min();
            g->include(x0, y0 + 1);
            g->include(x0, y0 - 1);
        }
        series.push_back(std::move(g));
    }

    const size_t n = series.size();
    if (scaleMode == 0) {
        for (auto& g : series)
            g->include_rect(overall);
    } else if (scaleMode == 1) {
        // Each pair within a group takes in the other's extents. As every pair is visited, all
        // rows of a group end with the same range, even when three or more share it.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (series[i]->group() == series[j]->group()) {
                    const ZQRect first = series[i]->extents();
                    series[i]->include_rect(series[j]->extents());
                    series[j]->include_rect(first);
                }
    }

    for (size_t i = 0; i < n; ++i) {
        const Graph& g = *series[i];
        // Must come before draw_graph, which maps ticks and labels by these extents.
        ZQ_CHECK(fit_extents(g));
        // Only the first row draws the frame and ticks, so with separate scales the axis values
        // hold for that row alone.
        if (i == 0)
            ZQ_CHECK(draw_graph(g, ZQGraphPart::YTicks | ZQGraphPart::XLabels | ZQGraphPart::Frame));
        QColor colour;
        // Spreads the hues evenly round the colour circle: three rows get 0, 120 and 240.
        colour.setHsv(static_cast<int>(i * 360 / n), 255, 255, 255);
        const QPen pen(QBrush(colour), 2, Qt::SolidLine);
        const double y0 = g.extents().y_min();
        const double y1 = g.extents().y_max();
        // Pixels per unit of value. With H 200 and a range of 0 to 50 this is 4, so the value 10
        // lies at 200 - 40 = 160; y grows downwards, hence the subtraction from H.
        const double d = H / (y1 - y0);
        // Row ids and series share their index, because the loop above either adds one series per
        // id or leaves the method.
        const std::string rowText = table.row_header(rows.at(static_cast<int>(i)).m_id).text();
        const ZQPtrArray<ZQGraphPoint>& points = g.points();
        QPointF prev;
        for (int j = 0; j < points.count(); ++j) {
            const ZQGraphPoint* p = points.get(j);
            const QPointF at(j * X, H - (p->y() - y0) * d);
            if (j > 0)
                add_line(QLineF(prev, at), pen);
            // A mark of one unit at each point gives clicks something that carries a tool tip with
            // column, value and row.
            QGraphicsRectItem* mark = addRect(QRectF(at, QSizeF(1, 1)), pen);
            mark->setToolTip(graph_qstring(p->x_label() + ", " + zq_graph_format_value(p->y(), valueType) + " " +
                                           rowText));
            prev = at;
        }
        if (i == 0) {
            QGraphicsSimpleTextItem* top = addSimpleText(graph_qstring(zq_graph_format_value(y1, valueType)));
            // Both end values stand left of the drawing, at negative x; fit_view brings them into
            // sight at the end.
            top->setPos(-top->boundingRect().width(), -top->boundingRect().height());
            QGraphicsSimpleTextItem* foot = addSimpleText(graph_qstring(zq_graph_format_value(y0, valueType)));
            foot->setPos(-foot->boundingRect().width(), H);
            if (g.has_target()) {
                const double high = g.target_high();
                const double low = g.target_low();
                // Continuing with H 200 and 4 pixels per unit, a target of 20 to 40 starts at y 40
                // and is 80 high. The fill is nearly transparent, so lines beneath it still show.
                addRect(QRectF(0, H - (high - y0) * d, W, (high - low) * d), QPen(),
                        QBrush(QColor(100, 255, 100, 30)));
                // A bound's label hangs below its line, or sits above it
                // where it would reach into the column labels under the frame.
                const auto bound_label = [&](double value) {
                    QGraphicsSimpleTextItem* t = addSimpleText(graph_qstring(zq_graph_format_value(value, valueType)));
                    const QRectF r = t->boundingRect();
                    const double at = H - (value - y0) * d;
                    t->setPos(W - 10 - r.width(), at + r.height() > H ? at - r.height() : at);
                };
                // A bound at the end of the scale already has its value written there by the
                // labels at the left.
                if (high != y1)
                    bound_label(high);
                if (low != y0)
                    bound_label(low);
            }
        }
        // For a range of -20 to 30 on H 200 the zero line lies at 200 - 80 = 120. A zero at either
        // end gets no line of its own.
        if (y0 < 0 && 0 < y1)
            add_line(QLineF(0, H + y0 * d, W, H + y0 * d));
        // The legend stands right of the drawing, one line of 20 units per row, with a sample of
        // the row's pen before its name.
        const double legend = 20.0 * static_cast<double>(i);
        add_line(QLineF(W + 10, legend + 10, W + 30, legend + 10), pen);
        addSimpleText(graph_qstring(rowText))->setPos(W + 40, legend);
    }
    // Comes last because it measures the items present; the legend and end labels lie outside the
    // view's own width.
    fit_view();
    return ZQErrC_ok;
}

} // namespace ZQTarvel
