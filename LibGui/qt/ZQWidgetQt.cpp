#include "qt/ZQWidgetQt.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "qt/ZQDialogQt.h"
#include "qt/ZQMainWindowQt.h"
#include "qt/ZQSwipeGesture.h"
#include "qt/ZQSwipeGestureRecognizer.h"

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
    return m_host ? static_cast<QWidget*>(m_host) : window();
}

int ZQWidgetQt::save_changes()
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

int ZQWidgetQt::update_data(bool force)
{
    if (ZQWindowQt* win = enclosing_window())
        ZQ_CHECK(win->update_data(force));
    else
        ZQ_CHECK(do_update_data());
    return ZQErrC_ok;
}

int ZQWidgetQt::update_display(bool force)
{
    if (ZQWindowQt* win = enclosing_window())
        ZQ_CHECK(win->update_display(force));
    else
        ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZQWidgetQt::update_level3(bool force)
{
    if (ZQWindowQt* win = enclosing_window())
        ZQ_CHECK(win->update_level3(force));
    else
        ZQ_CHECK(do_update_level3());
    return ZQErrC_ok;
}

int ZQWidgetQt::do_update_data()
{
    ZQ_CHECK(update_display(false));
    return ZQErrC_ok;
}

int ZQWidgetQt::do_update_display()
{
    QWidget* win = window();
    if (ZQMainWindowQt* main = qobject_cast<ZQMainWindowQt*>(win))
        ZQ_CHECK(main->do_update_display());
    else if (ZQDialogQt* dialog = qobject_cast<ZQDialogQt*>(win))
        ZQ_CHECK(dialog->do_update_display());
    else if (enclosing_window())
        ZQ_CHECK(update_display(true));
    return ZQErrC_ok;
}

int ZQWidgetQt::do_update_level3()
{
    QWidget* win = window();
    if (ZQMainWindowQt* main = qobject_cast<ZQMainWindowQt*>(win))
        ZQ_CHECK(main->do_update_level3());
    else if (ZQDialogQt* dialog = qobject_cast<ZQDialogQt*>(win))
        ZQ_CHECK(dialog->do_update_level3());
    else if (enclosing_window())
        ZQ_CHECK(update_level3(true));
    return ZQErrC_ok;
}

void ZQWidgetQt::trigger_update()
{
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
        if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
            return false;
        (this->*signal)();
        return true;
    };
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
    if (handle_gesture(event, pos(), hasFocus(), 0))
        return true;
    return QWidget::event(event);
}

} // namespace ZQTarvel
