/*
 * Tells whether the desktop has a system tray and whether it can show messages, and hands the
 * second answer to the notification schemes as a callback. Both answers go through one replaceable
 * function pointer, s_trayCheck.
 */
#include "LibGui/qt/ZQNotifyTrayQt.h"

#include "LibGui/base/ZQNotifyScheme.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <atomic>

namespace ZQTarvel {

namespace {

bool has_gui()
{
    // The cast gives null before an application object exists and also in a console-only program.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool desktop_has_tray()
{
    return has_gui() && QSystemTrayIcon::isSystemTrayAvailable();
}

std::atomic<ZQNotifyTrayQt::TrayCheck> s_trayCheck{&desktop_has_tray};

} // namespace

void ZQNotifyTrayQt::install()
{
    ZQNotifyScheme::set_tray_messages_check(&ZQNotifyTrayQt::supports_messages);
}

bool ZQNotifyTrayQt::tray_available()
{
    return s_trayCheck.load()();
}

void ZQNotifyTrayQt::set_tray_check(TrayCheck check)
{
    s_trayCheck.store(check ? check : &desktop_has_tray);
}

bool ZQNotifyTrayQt::supports_messages()
{
    if (!has_gui() || !tray_available())
        return false;
    return QSystemTrayIcon::supportsMessages();
}

} // namespace ZQTarvel
