/*
 * Passes a page's refresh requests to its window and supplies the page's default share of the
 * work. The update calls go to the enclosing window, or straight to the matching do_update call
 * when the page is a window itself. By default, new data leads to a display update, and display
 * and third-level work asks the window to redraw. Swipes go to the page's own signals first and
 * are passed on when nobody listens.
 */
#include "LibGui/qt/ZQWidgetQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQSwipeGesture.h"
#include "LibGui/qt/ZQSwipeGestureRecognizer.h"

#include <QMetaMethod>

namespace ZQTarvel {

ZQWidgetQt::ZQWidgetQt(QWidget* parent) : QWidget(parent), ZQGestureHandlerQt(0, parent)
{
    grab_swipe();
}

ZQWidgetQt::~ZQWidgetQt() {}

std::ostream& ZQWidgetQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWidgetQt", stream, indent);
    return stream;
}

QWidget* ZQWidgetQt::host_window()
{
    // For a page whose container is open on a stack, window() is the window around the stack, so
    // the container has to come first.
    return m_host ? static_cast<QWidget*>(m_host) : window();
}

// Succeeds by default, so a page without edits does not hold up its container's Ok.
int ZQWidgetQt::save_changes(bool)
{
    return ZQErrC_ok;
}

int ZQWidgetQt::discard_changes()
{
    return ZQErrC_ok;
}

void ZQWidgetQt::grab_swipe()
{
    if (zq_is_touch_platform() && zq_swipe_gesture_type != Qt::GestureType(0))
        grabGesture(zq_swipe_gesture_type);
}

ZQWindowQt* ZQWidgetQt::enclosing_window()
{
    QWidget* win = window();
    // A page on its own has no window to ask; asking itself would never end.
    return win == this ? nullptr : dynamic_cast<ZQWindowQt*>(win);
}

int ZQWidgetQt::refresh(Level level, bool force)
{
    if (ZQWindowQt* win = enclosing_window()) {
        ZQ_CHECK(level == Data      ? win->update_data(force)
                 : level == Display ? win->update_display(force)
                                    : win->update_level3(force));
    } else {
        ZQ_CHECK(level == Data ? do_update_data() : level == Display ? do_update_display() : do_update_level3());
    }
    return ZQErrC_ok;
}

int ZQWidgetQt::update_data(bool force)
{
    return refresh(Data, force);
}

int ZQWidgetQt::update_display(bool force)
{
    return refresh(Display, force);
}

int ZQWidgetQt::update_level3(bool force)
{
    return refresh(Level3, force);
}

int ZQWidgetQt::do_update_data()
{
    ZQ_CHECK(update_display(false));
    return ZQErrC_ok;
}

int ZQWidgetQt::window_redraw(Level level)
{
    QWidget* win = window();
    ZQWindowQt* own = nullptr;
    if (ZQMainWindowQt* main = qobject_cast<ZQMainWindowQt*>(win)) {
        // The window has just drawn itself for this very refresh.
        if (level != Data && main->refreshing_pages(level == Level3))
            return ZQErrC_ok;
        own = main;
    } else if (ZQDialogQt* dialog = qobject_cast<ZQDialogQt*>(win))
        own = dialog;
    if (own)
        ZQ_CHECK(level == Display ? own->do_update_display() : own->do_update_level3());
    else if (enclosing_window())
        ZQ_CHECK(refresh(level, true));
    // Also reached by a page that is its own window: it has nobody to ask, and the refresh ends
    // here as a success.
    return ZQErrC_ok;
}

int ZQWidgetQt::do_update_display()
{
    return window_redraw(Display);
}

int ZQWidgetQt::do_update_level3()
{
    return window_redraw(Level3);
}

void ZQWidgetQt::trigger_update()
{
    // The nearest owner is asked first and only one is notified; without a host, main window or
    // dialog the request is dropped.
    if (m_host) {
        m_host->trigger_update();
    } else if (ZQMainWindowQt* main = zq_find_main_window(this)) {
        main->trigger_update();
    } else if (ZQDialogQt* dialog = zq_find_dialog(this)) {
        dialog->trigger_update();
    }
}

bool ZQWidgetQt::handle_swipe(ZQSwipeGesture* swipe)
{
    if (!swipe)
        return false;
    auto emit_if_heard = [this](void (ZQWidgetQt::*signal)()) {
        // Checked before emitting, because an emitted signal does not tell whether anyone received
        // it.
        if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
            return false;
        (this->*signal)();
        return true;
    };
    // A swipe that was heard ends here with false and is not passed on; for any other, pass_swipe
    // gives the answer.
    if (swipe->is_left() ? emit_if_heard(&ZQWidgetQt::swipe_left)
        : swipe->is_right() ? emit_if_heard(&ZQWidgetQt::swipe_right)
        : swipe->is_up() ? emit_if_heard(&ZQWidgetQt::swipe_up)
        : swipe->is_down() ? emit_if_heard(&ZQWidgetQt::swipe_down)
                            : false)
        return false;
    return pass_swipe(this, swipe);
}

bool ZQWidgetQt::event(QEvent* event)
{
    // Events that the gesture handler does not take go on to the normal widget handling.
    if (handle_gesture(event, pos(), hasFocus(), 0))
        return true;
    return QWidget::event(event);
}

} // namespace ZQTarvel
