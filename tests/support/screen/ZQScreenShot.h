#pragma once
// Saves a picture of a widget into the build folder's screens/ directory, so
// that a person can look at each screen a test builds.
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace ZQTarvel {

inline bool zq_save_screen(QWidget* widget, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
    QDir().mkpath(dir);
    return widget->grab().save(dir + "/" + name + ".png");
}

} // namespace ZQTarvel
