#include "LibGui/qt/ZQIconQt.h"

#include <QCoreApplication>
#include <QHash>

namespace ZQTarvel {

QString ZQIconQt::theme_name(const QString& path)
{
    static const QHash<QString, QString> names = {
        {":/LibGui/images/16/Close.png", "window-close"},
        {":/LibGui/images/32/Close.png", "window-close"},
        {":/LibGui/images/32/Expand.png", "go-down"},
        {":/LibGui/images/32/Help.png", "help-browser"},
        {":/LibGui/images/32/Add.png", "list-add"},
        {":/LibGui/images/32/Edit.png", "document-properties"},
        {":/LibGui/images/32/Delete.png", "edit-delete"},
        {":/LibGui/images/32/Menu.png", "open-menu"},
        {":/LibGui/images/32/Find.png", "edit-find"},
        {":/images/32/Find.png", "edit-find"},
        {":/LibGui/images/32/Home.png", "go-home"},
        {":/LibGui/images/32/Forward.png", "go-next"},
        {":/LibGui/images/32/Back.png", "go-previous"},
        {":/LibGui/images/32/Warning.png", "dialog-warning"},
        {":/LibGui/images/32/Grow.png", "go-down"},
        {":/LibGui/images/32/Collapse.png", "go-up"},
    };
    return names.value(path);
}

namespace {

// Our own compiled-in pictures by path: a form of many fields asks for the
// same few, and each new icon of a file decodes it. A file on disk may change
// and is read each time. Emptied as the application ends, while the pictures
// can still be let go.
QHash<QString, QIcon>* g_files = nullptr;

void drop_files()
{
    delete g_files;
    g_files = nullptr;
}

QIcon file_icon(const QString& path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return QIcon(path);
    if (!g_files) {
        g_files = new QHash<QString, QIcon>;
        qAddPostRoutine(drop_files);
    }
    auto found = g_files->constFind(path);
    if (found == g_files->constEnd())
        found = g_files->insert(path, QIcon(path));
    return *found;
}

} // namespace

QIcon ZQIconQt::icon(const QString& path)
{
    const QString name = theme_name(path);
    if (name.isEmpty())
        return file_icon(path);
    return QIcon::fromTheme(name, file_icon(path));
}

QIcon ZQIconQt::icon(const std::string& path)
{
    return icon(QString::fromUtf8(path.data(), static_cast<int>(path.size())));
}

} // namespace ZQTarvel
