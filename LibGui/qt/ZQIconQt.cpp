#include "qt/ZQIconQt.h"

#include <QHash>

namespace ZQTarvel {

QString ZQIconQt::theme_name(const QString& path)
{
    static const QHash<QString, QString> names = {
        {":/LibGui/images/16/Close.png", "window-close"},
        {":/LibGui/images/32/Expand.png", "go-down"},
    };
    return names.value(path);
}

QIcon ZQIconQt::icon(const QString& path)
{
    const QString name = theme_name(path);
    if (name.isEmpty())
        return QIcon(path);
    return QIcon::fromTheme(name, QIcon(path));
}

QIcon ZQIconQt::icon(const std::string& path)
{
    return icon(QString::fromUtf8(path.data(), static_cast<int>(path.size())));
}

} // namespace ZQTarvel
