#pragma once
// Pictures named by resource path (":/LibGui/images/16/Close.png"): the
// desktop's icon theme first, our own drawings compiled in under that path
// when the theme has none.
#include <QIcon>
#include <string>

namespace ZQTarvel {

class ZQIconQt
{
public:
    static QIcon icon(const QString& path);
    static QIcon icon(const std::string& path);
    // The freedesktop name that stands for the picture, empty when none does.
    static QString theme_name(const QString& path);
};

} // namespace ZQTarvel
