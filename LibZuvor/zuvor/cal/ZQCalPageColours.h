#pragma once
// The cell colours of the calorie pages: a value against its band.
#include "LibMarkup/markup/ZQColour.h"

namespace ZQTarvel {

inline const ZQColour CalWhite(100, 100, 100, 100);
inline const ZQColour CalGreen(80, 100, 80, 100);
inline const ZQColour CalBlue(80, 80, 100, 100);
inline const ZQColour CalRed(100, 80, 80, 100);
inline const ZQColour CalStrongRed(100, 60, 60, 100);

} // namespace ZQTarvel
