/*
 * Draws the application's logo, loaded through its name, as a square cut to the label's size.
 */
#include "LibGui/qt/ZQLogoFitQt.h"

#include "LibCore/application/ZQApplication.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>

namespace ZQTarvel {

int zq_logo_side(const QSize& size)
{
    // A label of 300 by 40 gives 40, an unlaid one of 0 by 0 gives 10.
    return std::max(10, std::min(256, std::min(size.width(), size.height())));
}

void zq_fit_logo(QLabel* label)
{
    const ZQApplication* app = ZQApplication::instance();
    if (!label || !app)
        return;
    const int side = zq_logo_side(label->size());
    const std::string& logo = app->logo();
    const QPixmap picture(QString::fromUtf8(logo.data(), static_cast<int>(logo.size())));
    // A picture that isn't square is stretched to fill it.
    label->setPixmap(picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace ZQTarvel
