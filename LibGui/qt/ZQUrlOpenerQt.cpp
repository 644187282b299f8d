/*
 * Registers a handler with the URL opener that passes a URL to the desktop, at once on the GUI
 * thread and queued from any other.
 */
#include "LibGui/qt/ZQUrlOpenerQt.h"

#include "LibGui/base/ZQUrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

namespace ZQTarvel {

void ZQUrlOpenerQt::install()
{
    ZQUrlOpener::install(&ZQUrlOpenerQt::open);
}

bool ZQUrlOpenerQt::open(const std::string& url)
{
    // The cast also fails for a plain QCoreApplication, so a console program gets false here.
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (QThread::currentThread() == app->thread())
        return QDesktopServices::openUrl(target);
    // The desktop services belong to the GUI thread; the outcome is not awaited.
    return QMetaObject::invokeMethod(app, [target] { QDesktopServices::openUrl(target); }, Qt::QueuedConnection);
}

} // namespace ZQTarvel
