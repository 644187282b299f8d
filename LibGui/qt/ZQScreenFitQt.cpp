#include "LibGui/qt/ZQScreenFitQt.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ZQTarvel {

namespace {

// Dialogs and boxes; main windows restore their own geometry, and menus,
// tool tips and the like place themselves.
bool is_fitted_window(const QWidget* widget)
{
    return widget->isWindow() && qobject_cast<const QDialog*>(widget);
}

QScreen* screen_of(const QWidget* window)
{
    if (QScreen* own = window->screen())
        return own;
    if (const QWidget* parent = window->parentWidget())
        if (QScreen* theirs = parent->window()->screen())
            return theirs;
    return QGuiApplication::primaryScreen();
}

} // namespace

void ZQScreenFitQt::install()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<ZQScreenFitQt*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ZQScreenFitQt(app));
}

void ZQScreenFitQt::fit(QWidget* window)
{
    if (!window || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // The window manager's frame, once there is one; before the first
    // showing a title bar of about two lines is allowed for.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull() && !window->testAttribute(Qt::WA_WState_Visible) &&
        !(window->windowFlags() & Qt::FramelessWindowHint) && QGuiApplication::platformName() != "offscreen")
        frame = QMargins(0, 2 * window->fontMetrics().height(), 0, 0);
    const int maxWidth = std::max(1, avail.width() - frame.left() - frame.right());
    const int maxHeight = std::max(1, avail.height() - frame.top() - frame.bottom());
    QSize size = window->size();
    if (size.width() > maxWidth || size.height() > maxHeight) {
        size = size.boundedTo(QSize(maxWidth, maxHeight));
        // A minimum beyond the screen gives way: the layout shares out the rest.
        window->setMinimumSize(window->minimumSize().boundedTo(size));
        window->resize(size);
    }
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    QPoint at = window->pos();
    at.setX(std::max(avail.left(), std::min(at.x(), avail.left() + avail.width() - outerWidth)));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.top() + avail.height() - outerHeight)));
    if (at != window->pos())
        window->move(at);
}

QRect ZQScreenFitQt::placed_within(const QRect& stored, const QRect& area)
{
    // The edge tests take the stored size, before it is cut.
    int x = stored.x();
    int y = stored.y();
    if (x < area.left() || x + stored.width() > area.left() + area.width())
        x = area.left();
    if (y < area.top() || y + stored.height() > area.top() + area.height())
        y = area.top();
    return QRect(x, y, std::min(stored.width(), area.width()), std::min(stored.height(), area.height()));
}

bool ZQScreenFitQt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (is_fitted_window(widget))
            fit(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ZQTarvel
