#pragma once
// Engine colours (percent per channel) as toolkit colours, and the text
// colour that reads on a background.
#include <QColor>

namespace ZQTarvel {

class ZQColour;

// Each channel's percentage times 255 / 100, truncated; always opaque: the
// engine's opacity plays no part on screen.
QColor zq_qcolour_from(const ZQColour& colour);
// Black, or white on dark backgrounds, through the engine's own rule on the
// channels in whole percent.
QColor zq_text_colour_for(const QColor& background);

} // namespace ZQTarvel
