/*
 * Carries colours between the engine's percent channels and the toolkit's 0 to 255 range, so that
 * the contrast rule can judge a toolkit colour.
 */
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"

#include "LibMarkup/markup/ZQColour.h"

namespace ZQTarvel {

QColor zq_qcolour_from(const ZQColour& colour)
{
    // 50 percent gives 127.5, stored as 127.
    return QColor(static_cast<int>(colour.red() * 255.0 / 100.0), static_cast<int>(colour.green() * 255.0 / 100.0),
                  static_cast<int>(colour.blue() * 255.0 / 100.0), 255);
}

QColor zq_text_colour_for(const QColor& background)
{
    const ZQColour percent(background.red() * 100 / 255, background.green() * 100 / 255,
                           background.blue() * 100 / 255, 100);
    return zq_qcolour_from(ZQColour::contrast_colour(percent));
}

} // namespace ZQTarvel
