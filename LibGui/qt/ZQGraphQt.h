#pragma once
// A chart that draws itself into its scene: a graph source as a red line
// with grey axes, ticks and labels, or rows of a table as coloured lines over
// the table's columns with a legend, the first row's target band and a zero
// line. set_view comes first: the drawing area is the view's size.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQGraph.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQGraphicsSceneQt.h"

class QGraphicsLineItem;
class QGraphicsView;
class QLineF;
class QPen;

namespace ZQTarvel {

class ZQGraphSource;
class ZQTable;

// The parts drawn around a graph's series.
enum class ZQGraphPart { YTicks = 1, XLabels = 2, Frame = 4 };
ZQ_FLAGS(ZQGraphPart)

class ZQGraphQt : public ZQGraphicsSceneQt, public ZQGraph
{
    Q_OBJECT
public:
    // The pixel size of axis and point labels.
    static constexpr int LabelPixels = 12;

    ZQGraphQt();
    ~ZQGraphQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Also empties the scene.
    void reset_extents() override;

    void set_view(QGraphicsView* view);
    QGraphicsView* view() const { return m_view; }
    // Shows every item with a margin of 2 % on each side.
    void fit_view();

    // The frame, value ticks and axis labels of a source whose extents the
    // caller has fitted.
    int draw_graph(const ZQGraphSource& source, ZQFlags<ZQGraphPart> parts);
    int draw_series(const ZQGraphSource& source);
    // The rows named (each id's number a row index) over the table's columns.
    // Scale mode 0: one scale for all; 1: one per group of rows; other
    // values: each row its own.
    [[nodiscard]] int draw_table_chart(const ZQTable& table, const ZQIdList& rows, bool includeZero, int scaleMode,
                                       int valueType);

private:
    QGraphicsLineItem* add_line(const QLineF& line, const QPen& pen = QPen());

    QGraphicsView* m_view = nullptr;
};

} // namespace ZQTarvel
