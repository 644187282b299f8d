#pragma once
// The swipe handler that text controls share (touch platforms only): the
// first direction that matches emits its swipe signal when something listens
// to it, else the nearest gesture-handling ancestor gets the swipe; a swipe
// in no direction counts as handled.
#include "LibGui/qt/ZQGestureHandlerQt.h"
#include "LibGui/qt/ZQSwipeGesture.h"

#include <QMetaMethod>
#include <QWidget>

namespace ZQTarvel {

// heard(signal) answers whether the signal has a receiver; QObject keeps
// that question to the widget itself.
template <class W, class Heard>
bool zq_emit_swipe(W* widget, ZQSwipeGesture* swipe, Heard heard)
{
    if (!swipe)
        return false;
    void (W::*signal)() = swipe->is_left()    ? &W::swipe_left
                          : swipe->is_right() ? &W::swipe_right
                          : swipe->is_up()    ? &W::swipe_up
                          : swipe->is_down()  ? &W::swipe_down
                                              : nullptr;
    if (!signal)
        return true;
    if (heard(QMetaMethod::fromSignal(signal))) {
        (widget->*signal)();
        return true;
    }
    return ZQGestureHandlerQt::pass_swipe(widget, swipe);
}

} // namespace ZQTarvel
