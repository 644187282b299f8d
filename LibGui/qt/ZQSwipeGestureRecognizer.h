#pragma once
// Recognises the program's swipe from touch events. The application registers
// one at start-up and keeps its gesture type in zq_swipe_gesture_type.
#include <QGestureRecognizer>

namespace ZQTarvel {

// The registered swipe's type; 0 (no gesture) until one is registered.
extern Qt::GestureType zq_swipe_gesture_type;

class ZQSwipeGestureRecognizer : public QGestureRecognizer
{
public:
    // Moves beyond these many pixels trigger, and reversals beyond these cancel.
    static constexpr qreal TriggerDistance = 50;
    static constexpr qreal ReverseDistance = 6;

    QGesture* create(QObject* target) override;
    Result recognize(QGesture* state, QObject* watched, QEvent* event) override;
    void reset(QGesture* state) override;
};

} // namespace ZQTarvel
