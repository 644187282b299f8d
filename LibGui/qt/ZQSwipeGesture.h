#pragma once
// The program's own swipe: one touch point moved far enough along an axis.
// Only the touch platform delivers it.
#include <QElapsedTimer>
#include <QGesture>
#include <QPointF>

namespace ZQTarvel {

class ZQSwipeGesture : public QGesture
{
    Q_OBJECT
public:
    enum Horizontal { NoHorizontal = 0, MovedLeft = 1, MovedRight = 2 };
    enum Vertical { NoVertical = 0, MovedUp = 3, MovedDown = 4 };

    explicit ZQSwipeGesture(QObject* parent = nullptr);

    bool is_left() const { return m_horizontal == MovedLeft; }
    bool is_right() const { return m_horizontal == MovedRight; }
    bool is_up() const { return m_vertical == MovedUp; }
    bool is_down() const { return m_vertical == MovedDown; }
    void clear();

    int m_horizontal = NoHorizontal;
    int m_vertical = NoVertical;
    qreal m_angle = 0;
    QPointF m_hotSpot;
    QPointF m_startPoint;
    int m_state = 0;
    qreal m_velocity = 0;
    QElapsedTimer m_time;
};

} // namespace ZQTarvel
