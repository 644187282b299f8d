#include "LibGui/qt/ZQMainWindowQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQAppStatusQt.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQScreenFitQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QLineEdit>

namespace ZQTarvel {

ZQMainWindowQt::ZQMainWindowQt(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(UpdateDelayMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &ZQMainWindowQt::redraw);
}

ZQMainWindowQt::~ZQMainWindowQt()
{
    m_updateTimer.stop();
    // A status change must not reach a window that is gone.
    if (ZQApplicationQt* app = ZQApplicationQt::current())
        app->remove_db_manager(this);
}

std::ostream& ZQMainWindowQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMainWindowQt", stream, indent);
    return stream;
}

void ZQMainWindowQt::trigger_update()
{
    m_updateTimer.start(UpdateDelayMs);
}

void ZQMainWindowQt::redraw()
{
    if (error_is_failure(do_update_display()))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

int ZQMainWindowQt::update_data(bool force)
{
    // A page whose data refresh asks the window again would never end.
    if (m_updatingData || (!needs_update() && !force))
        return ZQErrC_ok;
    m_updatingData = true;
    int status = do_update_data();
    if (!error_is_failure(status) && widget_mgr())
        status = widget_mgr()->update_pages_data();
    m_updatingData = false;
    ZQ_CHECK(status);
    return ZQErrC_ok;
}

int ZQMainWindowQt::update_shown(bool level3, bool force)
{
    // Changed data redraws through the data refresh instead.
    if (needs_update())
        return update_data(true);
    if (force) {
        ZQ_CHECK(level3 ? do_update_level3() : do_update_display());
        if (ZQWidgetMgrQt* stack = widget_mgr()) {
            const int outer = m_pagesLevel;
            m_pagesLevel = level3 ? 1 : 0;
            const int status = level3 ? stack->update_pages_level3() : stack->refresh_pages();
            m_pagesLevel = outer;
            ZQ_CHECK(status);
        }
    }
    return ZQErrC_ok;
}

int ZQMainWindowQt::update_display(bool force)
{
    return update_shown(false, force);
}

int ZQMainWindowQt::update_level3(bool force)
{
    return update_shown(true, force);
}

int ZQMainWindowQt::start_gui()
{
    if (!isMinimized())
        ZQ_CHECK(restore_geometry(this));
    // With nothing stored the form's size is kept, which a small screen may not hold.
    ZQScreenFitQt::fit(this);
    ZQ_CHECK(do_update_display());
    show();
    return ZQErrC_ok;
}

namespace {
// Raising puts a widget last among its siblings.
bool on_top(const QWidget& parent, const QWidget* child)
{
    const QObjectList& below = parent.children();
    for (auto it = below.crbegin(); it != below.crend(); ++it)
        if ((*it)->isWidgetType())
            return *it == child;
    return false;
}
} // namespace

ZQAppStatusQt* ZQMainWindowQt::app_status() const
{
    return m_appStatus;
}

void ZQMainWindowQt::update_status(ZQStatusPaint paint)
{
    const std::string text = ZQApplication::has_instance() ? ZQApplication::instance()->current_status() : "";
    if (text.empty()) {
        if (m_appStatus)
            m_appStatus->close();
        m_appStatus = nullptr;
        return;
    }
    // Shown as it is, over everything else: a repaint of the strip paints
    // the whole window under it again.
    if (m_appStatus && m_appStatus->isVisible() && m_appStatus->geometry() == rect() &&
        m_appStatus->status_field()->text() == QString::fromStdString(text) && on_top(*this, m_appStatus.data()))
        return;
    if (!m_appStatus)
        m_appStatus = new ZQAppStatusQt(this);
    m_appStatus->do_update_display();
    // At once, not through the event loop, where a click or a close would
    // run inside the operation that set the status; later only for a status
    // that outlasts its operation.
    if (paint == ZQStatusPaint::AtOnce)
        m_appStatus->draw_now();
    else
        m_appStatus->update();
}

void ZQMainWindowQt::save_unless_minimised()
{
    if (isMinimized())
        return;
    (void)save_geometry_shown(this); // A window's place is a nicety: a failed save keeps the last one.
}

void ZQMainWindowQt::closeEvent(QCloseEvent* event)
{
    save_unless_minimised();
    QMainWindow::closeEvent(event);
}

void ZQMainWindowQt::hideEvent(QHideEvent* event)
{
    save_unless_minimised();
    QMainWindow::hideEvent(event);
}

} // namespace ZQTarvel
