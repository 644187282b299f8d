/*
 * Gives a chart scene its mouse control. Press, move and release of the middle button work on one
 * shared rectangle item that marks the area to zoom to; other buttons go on to Qt's handling. A
 * left release emits mouse_clicked and then looks for a tool tip near the point. Zooming changes
 * the views' transformations and leaves the chart items as they are.
 */
#include "LibGui/qt/ZQGraphicsSceneQt.h"

#include "LibCore/log/ZQDump.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QToolTip>
#include <cmath>

namespace ZQTarvel {

ZQGraphicsSceneQt::ZQGraphicsSceneQt() : QGraphicsScene(nullptr) {}

ZQGraphicsSceneQt::~ZQGraphicsSceneQt() {}

std::ostream& ZQGraphicsSceneQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGraphicsSceneQt", stream, indent);
    return stream;
}

// The pointer is only compared with the scene's items and not followed, so a rectangle deleted by
// an emptied scene does no harm. The drag handlers go through here for that reason.
QGraphicsRectItem* ZQGraphicsSceneQt::zoom_rect() const
{
    // The scene may have been emptied under the drag.
    return m_zoomRect && items().contains(m_zoomRect) ? m_zoomRect : nullptr;
}

void ZQGraphicsSceneQt::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    event->accept();
    // A rectangle is still there if an earlier drag never got its release.
    if (QGraphicsRectItem* old = zoom_rect())
        delete old;
    const QPointF at = event->scenePos();
    m_zoomRect = addRect(QRectF(at, at).normalized(), QPen(QColor(255, 0, 0, 255), 1));
    // Items start at a Z value of 0, so this keeps the rectangle above the chart.
    m_zoomRect->setZValue(100);
}

void ZQGraphicsSceneQt::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(event->buttons() & Qt::MiddleButton)) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (QGraphicsRectItem* rect = zoom_rect()) {
        // Normalized so that a drag up or to the left gives a proper rectangle as well.
        const QRectF area = QRectF(event->buttonDownScenePos(Qt::MiddleButton), event->scenePos()).normalized();
        rect->setRect(area);
        update(area);
    }
}

void ZQGraphicsSceneQt::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF at = event->scenePos();
        // The signal goes out before the items are looked up, so a directly connected slot may
        // redraw the chart without leaving stale pointers in the list.
        emit mouse_clicked(at.x(), at.y());
        // A square of 10 by 10 around the point lets thin lines and tiny markers be hit. The
        // topmost item with a tool tip wins.
        const QList<QGraphicsItem*> under =
            items(QRectF(at.x() - 5, at.y() - 5, 10, 10), Qt::IntersectsItemShape, Qt::DescendingOrder);
        for (QGraphicsItem* item : under) {
            if (item->toolTip().isEmpty())
                continue;
            const QList<QGraphicsView*> shown = views();
            if (!shown.isEmpty()) {
                QGraphicsView* view = shown.first();
                const QRect g = view->geometry();
                const QPoint point(g.x() + g.width() / 2, g.y() + 10);
                QToolTip::showText(view->mapToGlobal(point), item->toolTip(), view, QRect(), ToolTipMs);
            }
            break;
        }
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        // A middle click without movement gives a null rectangle, for which fitInView leaves the
        // view unchanged.
        const QRectF area = QRectF(event->buttonDownScenePos(Qt::MiddleButton), event->scenePos()).normalized();
        for (QGraphicsView* view : views())
            view->fitInView(area, Qt::KeepAspectRatio);
        // Deleting the item also takes it out of the scene; if the scene was emptied during the
        // drag, this deletes null.
        delete zoom_rect();
        m_zoomRect = nullptr;
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void ZQGraphicsSceneQt::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // An accepted event keeps the view from scrolling as well.
    event->accept();
    // Qt reports 120 per usual wheel notch. A delta of 240 gives a factor of 1.44 and -240 gives
    // 0.64.
    const int notches = event->delta() / 120;
    // Out by 0.8, not 1 / 1.2: the same notches in and out do not cancel.
    double factor = 1;
    if (notches > 0)
        factor = std::pow(1.2, notches);
    else if (notches < 0)
        factor = std::pow(0.8, -notches);
    for (QGraphicsView* view : views())
        view->scale(factor, factor);
}

void zq_scene_remove_all(QGraphicsScene* scene)
{
    // Qt's own emptying lets go of the item index first: item by item, each
    // removal updates it, which for a chart of thousands of items takes
    // longer than drawing the chart.
    if (scene)
        scene->clear();
}

} // namespace ZQTarvel
