/*
 * Sorts a Qt gesture event into tap-and-hold, tap or swipe, looked for in that order, so one event
 * starts at most one of them. handle_gesture is the way in and calls the virtual handlers. By
 * default both tap handlers open the pop-up menu through show_popup, and a swipe is declined. The
 * menu is built when popup_menu first needs it and is kept in a guarded pointer, since its parent
 * widget may delete it first.
 */
#include "LibGui/qt/ZQGestureHandlerQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQPlatformMenuQt.h"
#include "LibGui/qt/ZQSwipeGesture.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"

#include <QGestureEvent>
#include <QTapAndHoldGesture>
#include <QTapGesture>
#include <QWidget>

namespace ZQTarvel {

bool zq_is_touch_platform()
{
    return false;
}

ZQGestureHandlerQt::ZQGestureHandlerQt(int popupKind, QWidget* widget)
    : m_popupKind(popupKind), m_popupParent(widget), m_hasParent(widget != nullptr)
{
}

ZQPlatformMenuQt* ZQGestureHandlerQt::popup_menu()
{
    // A parent that is gone would leave the menu without a home: none is made.
    if (m_popup || (m_hasParent && !m_popupParent))
        return m_popup;
    m_popup = new ZQPlatformMenuQt(m_popupKind != 0, m_popupParent);
    popup_made(m_popup);
    return m_popup;
}

ZQGestureHandlerQt::~ZQGestureHandlerQt()
{
    // The guarded pointer is null if the parent widget has already deleted the menu, and deleting
    // null does nothing.
    delete m_popup.data();
}

std::ostream& ZQGestureHandlerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGestureHandlerQt", stream, indent);
    return stream;
}

bool ZQGestureHandlerQt::handle_swipe(ZQSwipeGesture*)
{
    return false;
}

bool ZQGestureHandlerQt::show_popup(const QPoint& point, int flag)
{
    // A switched-off menu still counts as handled, so handle_gesture accepts the event although
    // nothing is shown.
    if (!m_popupEnabled)
        return true;
    if (ZQPlatformMenuQt* popup = popup_menu())
        popup->show_menu(point, flag != 0);
    return true;
}

bool ZQGestureHandlerQt::handle_tap_hold(const QPoint& point, int flag)
{
    return show_popup(point, flag);
}

bool ZQGestureHandlerQt::handle_double_tap(const QPoint& point, int flag)
{
    return show_popup(point, flag);
}

bool ZQGestureHandlerQt::handle_gesture(QEvent* event, const QPoint& defaultPoint, bool doubleTaps, int flag)
{
    if (!event || event->type() != QEvent::Gesture)
        return false;
    QGestureEvent* gestures = static_cast<QGestureEvent*>(event);
    bool handled = false;
    if (QTapAndHoldGesture* hold = static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture))) {
        m_lastTap = QTime::currentTime();
        const QPoint at = hold->position().isNull() ? defaultPoint : hold->position().toPoint();
        handled = handle_tap_hold(at, flag);
    } else if (QTapGesture* tap = static_cast<QTapGesture*>(gestures->gesture(Qt::TapGesture))) {
        // A tap is reported in several states; counting only the finished one keeps a single tap
        // from passing as two.
        if (doubleTaps && tap->state() == Qt::GestureFinished) {
            const QTime now = QTime::currentTime();
            // Taps 300 ms apart make a double tap, taps 500 ms apart do not. Before the first tap
            // the time is invalid.
            const bool twice = m_lastTap.isValid() && m_lastTap.msecsTo(now) < 400;
            m_lastTap = now;
            if (twice)
                handled = handle_double_tap(tap->position().toPoint(), flag);
        }
    } else if (zq_swipe_gesture_type != Qt::GestureType(0)) {
        QGesture* g = gestures->gesture(zq_swipe_gesture_type);
        if (g && g->state() == Qt::GestureFinished)
            handled = handle_swipe(static_cast<ZQSwipeGesture*>(g));
    }
    if (handled)
        event->accept();
    return handled;
}

bool ZQGestureHandlerQt::pass_swipe(QWidget* widget, ZQSwipeGesture* swipe)
{
    // The search starts at the parent, so a widget that passes a swipe on does not get it back.
    // The nearest handler's answer is final, even if it is false.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (ZQGestureHandlerQt* handler = dynamic_cast<ZQGestureHandlerQt*>(w))
            return handler->handle_swipe(swipe);
    }
    return false;
}

} // namespace ZQTarvel
