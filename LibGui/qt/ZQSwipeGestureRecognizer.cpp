/*
 * Turns the moves of a single finger into swipe gestures. Qt calls create for a target, recognize
 * for the events and reset when a gesture is over; m_state carries the progress between the calls:
 * 0 idle, 1 finger down, 2 triggered. m_startPoint stays where the touch began, while m_hotSpot
 * moves on to the place of the latest trigger.
 */
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"

#include "LibGui/qt/ZQSwipeGesture.h"

#include <QTouchEvent>
#include <QWidget>
#include <QtMath>

namespace ZQTarvel {

Qt::GestureType zq_swipe_gesture_type = Qt::GestureType(0);

QGesture* ZQSwipeGestureRecognizer::create(QObject* target)
{
    // Without this attribute Qt sends the widget no touch events, and recognize would have nothing
    // to work on.
    if (QWidget* widget = qobject_cast<QWidget*>(target))
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
    return new ZQSwipeGesture;
}

void ZQSwipeGestureRecognizer::reset(QGesture* state)
{
    if (ZQSwipeGesture* swipe = static_cast<ZQSwipeGesture*>(state))
        swipe->clear();
    QGestureRecognizer::reset(state);
}

QGestureRecognizer::Result ZQSwipeGestureRecognizer::recognize(QGesture* state, QObject*, QEvent* event)
{
    ZQSwipeGesture* swipe = static_cast<ZQSwipeGesture*>(state);
    switch (event->type()) {
    case QEvent::TouchBegin: {
        const QTouchEvent* touch = static_cast<const QTouchEvent*>(event);
        if (touch->touchPoints().size() != 1)
            return Ignore;
        swipe->clear();
        swipe->m_startPoint = swipe->m_hotSpot = touch->touchPoints().first().screenPos();
        swipe->m_time.start();
        swipe->m_state = 1;
        return MayBeGesture;
    }
    case QEvent::TouchUpdate: {
        const QTouchEvent* touch = static_cast<const QTouchEvent*>(event);
        if (swipe->m_state == 0 || touch->touchPoints().size() != 1)
            return swipe->m_state == 2 ? CancelGesture : Ignore;
        const QPointF p = touch->touchPoints().first().screenPos();
        // The distance since the last trigger, not since the touch began: going from 100 to 160
        // triggers a move right, after which 155 is tolerated and 150, 10 back, cancels.
        const QPointF d = p - swipe->m_hotSpot;
        // A reversal on an axis that moved clearly is no swipe.
        if ((swipe->is_left() && d.x() > ReverseDistance) || (swipe->is_right() && d.x() < -ReverseDistance)
            || (swipe->is_up() && d.y() > ReverseDistance) || (swipe->is_down() && d.y() < -ReverseDistance)) {
            swipe->m_state = 0;
            return CancelGesture;
        }
        if (qAbs(d.x()) <= TriggerDistance && qAbs(d.y()) <= TriggerDistance)
            return swipe->m_state == 2 ? TriggerGesture : MayBeGesture;
        if (d.x() != 0)
            swipe->m_horizontal = d.x() < 0 ? ZQSwipeGesture::MovedLeft : ZQSwipeGesture::MovedRight;
        if (d.y() != 0)
            swipe->m_vertical = d.y() < 0 ? ZQSwipeGesture::MovedUp : ZQSwipeGesture::MovedDown;
        const QPointF total = p - swipe->m_startPoint;
        // The longer axis of the whole way wins, a tie going to the horizontal: 60 right and 20
        // down is a move right only.
        if (qAbs(total.x()) < qAbs(total.y()))
            swipe->m_horizontal = ZQSwipeGesture::NoHorizontal;
        else
            swipe->m_vertical = ZQSwipeGesture::NoVertical;
        // Screen y grows downwards, so its sign is turned: straight up gives 90 degrees, straight
        // right 0.
        swipe->m_angle = qRadiansToDegrees(qAtan2(-total.y(), total.x()));
        const qint64 ms = swipe->m_time.isValid() ? swipe->m_time.elapsed() : 0;
        // Pixels per millisecond, and 0 when no time has passed.
        swipe->m_velocity = ms > 0 ? qSqrt(total.x() * total.x() + total.y() * total.y()) / ms : 0;
        swipe->m_hotSpot = p;
        swipe->setHotSpot(p);
        swipe->m_state = 2;
        return TriggerGesture;
    }
    case QEvent::TouchEnd:
        if (swipe->m_state == 2) {
            swipe->m_state = 0;
            return FinishGesture;
        }
        swipe->m_state = 0;
        return CancelGesture;
    default:
        return Ignore;
    }
}

} // namespace ZQTarvel
