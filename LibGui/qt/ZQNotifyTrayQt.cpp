#include "qt/ZQNotifyTrayQt.h"

#include "base/ZQNotifyScheme.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace ZQTarvel {

void ZQNotifyTrayQt::install()
{
    ZQNotifyScheme::set_tray_messages_check(&ZQNotifyTrayQt::supports_messages);
}

bool ZQNotifyTrayQt::supports_messages()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QSystemTrayIcon::supportsMessages();
}

} // namespace ZQTarvel
