#pragma once
// Turns tap-and-hold, double-tap and swipe gestures into pop-up menus and
// swipe signals. Gestures are grabbed only on a touch platform, so on the
// desktop no event is ever taken here.
#include <QPoint>
#include "LibGui/qt/ZQPlatformMenuQt.h"

#include <QPointer>
#include <QTime>
#include <ostream>

class QEvent;
class QWidget;

namespace ZQTarvel {

class ZQSwipeGesture;

// This program runs on the desktop only.
bool zq_is_touch_platform();

class ZQGestureHandlerQt
{
public:
    // The kind is the pop-up's editable flag; the widget becomes its parent.
    ZQGestureHandlerQt(int popupKind, QWidget* widget);
    virtual ~ZQGestureHandlerQt();
    ZQGestureHandlerQt(const ZQGestureHandlerQt&) = delete;
    ZQGestureHandlerQt& operator=(const ZQGestureHandlerQt&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual bool handle_swipe(ZQSwipeGesture* swipe);
    virtual bool handle_tap_hold(const QPoint& point, int flag);
    virtual bool handle_double_tap(const QPoint& point, int flag);

    bool handle_gesture(QEvent* event, const QPoint& defaultPoint, bool doubleTaps, int flag);
    // Hands the swipe to the nearest ancestor of the widget that handles gestures.
    static bool pass_swipe(QWidget* widget, ZQSwipeGesture* swipe);

    bool popup_enabled() const { return m_popupEnabled; }
    void set_popup_enabled(bool on) { m_popupEnabled = on; }
    // Made at the first call: a form of many fields builds none of them.
    ZQPlatformMenuQt* popup_menu();

protected:
    // The widget connects to the menu's signals here, once, when it is made.
    virtual void popup_made(ZQPlatformMenuQt* popup) { (void)popup; }

private:
    bool show_popup(const QPoint& point, int flag);

    // A child of the widget dies with it; otherwise it is deleted here.
    QPointer<ZQPlatformMenuQt> m_popup;
    int m_popupKind;
    // Null for a top-level menu; guarded, as the widget may move to another parent meanwhile.
    QPointer<QWidget> m_popupParent;
    bool m_hasParent;
    QTime m_lastTap;
    bool m_popupEnabled = true;
};

} // namespace ZQTarvel
