/*
 * Fits the content widget of a scroll area to the area's size and passes on swipes as signals.
 * set_scroll_direction stores the mode and the minimum sizes; the event filter on the application
 * object then calls fit_content at each resize of the area, and that sets the content's size
 * limits from them. Gestures take another path: event offers each event to the gesture handler
 * first, and QScrollArea gets what is left.
 */
#include "LibGui/qt/ZQScrollAreaQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQSwipeSignalsQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace ZQTarvel {

ZQScrollAreaQt::ZQScrollAreaQt(QWidget* parent) : QScrollArea(parent), ZQGestureHandlerQt(0, this)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The application object sees every resize before the area does.
    if (zq_is_gui_application()) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
}

ZQScrollAreaQt::~ZQScrollAreaQt()
{
    // Qt ignores the removal of a filter that was not installed, so this needs no record of what
    // the constructor did.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

std::ostream& ZQScrollAreaQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQScrollAreaQt", stream, indent);
    return stream;
}

void ZQScrollAreaQt::set_scroll_direction(ZQScrollAreaQt* area, int mode, int minWidth, int minHeight)
{
    if (!area)
        return;
    // Vertical mode uses just minHeight and Horizontal mode just minWidth; the other value is
    // stored but has no effect on the fit.
    area->m_mode = mode;
    area->m_minWidth = minWidth;
    area->m_minHeight = minHeight;
    switch (mode) {
    case Vertical:
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        break;
    case Horizontal:
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        break;
    default:
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        break;
    }
}

bool ZQScrollAreaQt::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object is handed the events of other objects too, hence the test
    // on watched. It runs ahead of the area's own resize handling, so the content's new limits
    // already stand when QScrollArea lays it out.
    if (watched == this && event->type() == QEvent::Resize)
        fit_content();
    return QScrollArea::eventFilter(watched, event);
}

void ZQScrollAreaQt::fit_content()
{
    QWidget* content = widget();
    if (!content)
        return;
    const int w = width();
    const int h = height();
    switch (m_mode) {
    case Fixed:
        content->setMinimumSize(w, h);
        content->setMaximumSize(w, h);
        break;
    case Vertical: {
        const int m = m_minHeight;
        // With a minimum of 500, an area 400 wide and 300 high scrolls: the content gets a minimum
        // height of 500 and, beside a visible bar 16 wide, a fixed width of 384. With a minimum of
        // 200 it fills the area instead, at 400 by 300. A minimum of 0 or less takes the scrolling
        // branch at any height.
        if (m <= 0 || h < m) {
            const QScrollBar* bar = verticalScrollBar();
            const int across = w - (bar && bar->isVisible() ? bar->width() : 0);
            content->setMinimumWidth(across);
            content->setMaximumWidth(across);
            content->setMinimumHeight(m);
            content->setMaximumHeight(MaxContent);
            content->updateGeometry();
        } else {
            content->setMinimumHeight(h);
            content->setMaximumHeight(MaxContent);
            content->setMinimumWidth(w);
            content->setMaximumWidth(w);
            // A raised minimum does not shrink content that is taller than the area, so the height
            // is set directly. The width was already forced to w by the equal limits above.
            if (m < h)
                content->setGeometry(QRect(content->pos(), QSize(content->width(), h)));
        }
        break;
    }
    case Horizontal: {
        const int m = m_minWidth;
        // The same choice as in Vertical mode with the axes swapped: the height is held, less a
        // visible horizontal bar, and the width may grow.
        if (m <= 0 || w < m) {
            const QScrollBar* bar = horizontalScrollBar();
            const int across = h - (bar && bar->isVisible() ? bar->height() : 0);
            content->setMinimumHeight(across);
            content->setMaximumHeight(across);
            content->setMinimumWidth(m);
            content->setMaximumWidth(MaxContent);
        } else {
            content->setMinimumHeight(h);
            content->setMaximumHeight(h);
            content->setMinimumWidth(w);
            content->setMaximumWidth(MaxContent);
            if (m < w)
                content->setGeometry(QRect(content->pos(), QSize(w, content->height())));
        }
        break;
    }
    default:
        break;
    }
}

QSize ZQScrollAreaQt::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // QScrollArea caps its hint at a few dozen lines of text, well short of many forms.
    const int f = 2 * frameWidth();
    // The frame takes its width on both sides: with a frame of 1, a content hint of 300 by 900
    // becomes 302 by 902.
    return content->sizeHint() + QSize(f, f);
}

bool ZQScrollAreaQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), hasFocus(), 0))
        return true;
    // QScroller drops a scroll whose prepare event is not accepted; QScrollArea still handles the
    // event below.
    if (event->type() == QEvent::ScrollPrepare || event->type() == QEvent::Scroll)
        event->accept();
    return QScrollArea::event(event);
}

bool ZQScrollAreaQt::handle_swipe(ZQSwipeGesture* swipe)
{
    if (!swipe || !(swipe->is_left() || swipe->is_right() || swipe->is_up() || swipe->is_down()))
        return false;
    // A swipe the area reports itself still counts as not handled, so
    // that the scrolling goes on.
    bool heard = false;
    // isSignalConnected is a protected member of QObject, so the test is handed over as a lambda
    // made here. It also notes in heard whether the signal asked about has a listener.
    const bool handled = zq_emit_swipe(this, swipe, [this, &heard](const QMetaMethod& m) {
        heard = isSignalConnected(m);
        return heard;
    });
    return heard ? false : handled;
}

} // namespace ZQTarvel
