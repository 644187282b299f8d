/*
 * Blocks user input across the whole application, and holds one window's updates, from
 * construction until release. The finishing step is queued on the event loop, so it runs after the
 * current handler returns. It then releases, updates the window and has the object delete itself.
 */
#include "AppVEDariruZozod/qt/ZuvorWindowWaitQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQWindowHoldQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace ZQTarvel {

ZuvorWindowWaitQt::ZuvorWindowWaitQt(ZQDBManagerQt& window) : QObject(&window), m_window(&window)
{
    window.hold_updates(true);
    window.setCursor(Qt::WaitCursor);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ZuvorWindowWaitQt::~ZuvorWindowWaitQt()
{
    release();
}

void ZuvorWindowWaitQt::release()
{
    // The finishing step releases first and the destructor comes here again, so the flag lets one
    // hold be undone only once.
    if (m_released)
        return;
    m_released = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Gone with the window: nothing of it to put back.
    if (ZQDBManagerQt* window = m_window) {
        window->hold_updates(false);
        window->unsetCursor();
    }
}

void ZuvorWindowWaitQt::finish_with_update()
{
    if (m_finishing)
        return;
    m_finishing = true;
    // With this as the timer's context, the step is dropped if the object dies first.
    QTimer::singleShot(0, this, [this] {
        release();
        if (ZQDBManagerQt* window = m_window)
            error_show(window->update_now(), ZQSevSerious);
        deleteLater();
    });
}

bool ZuvorWindowWaitQt::eventFilter(QObject* watched, QEvent* event)
{
    // What the user does now would act on half of the action.
    if (ZQWindowHoldQt::is_user_input(*event))
        return !m_released;
    return QObject::eventFilter(watched, event);
}

} // namespace ZQTarvel
