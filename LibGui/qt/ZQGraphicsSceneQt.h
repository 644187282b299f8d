#pragma once
// A graphics scene with the mouse handling of the charts: a left click
// reports the point and shows the tool tip of the chart element under it, a
// middle-button drag zooms the views onto the rectangle dragged, and the
// wheel zooms the views in (1.2 a notch) and out (0.8 a notch).
#include <QGraphicsScene>
#include <ostream>

class QGraphicsRectItem;

namespace ZQTarvel {

class ZQGraphicsSceneQt : public QGraphicsScene
{
    Q_OBJECT
public:
    // How long a clicked element's tool tip stays.
    static constexpr int ToolTipMs = 5000;

    ZQGraphicsSceneQt();
    ~ZQGraphicsSceneQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The rectangle of a middle-button drag under way, else null.
    QGraphicsRectItem* zoom_rect() const;

Q_SIGNALS:
    void mouse_clicked(double x, double y);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    QGraphicsRectItem* m_zoomRect = nullptr;
};

// Empties the scene; the items are deleted.
void zq_scene_remove_all(QGraphicsScene* scene);

} // namespace ZQTarvel
