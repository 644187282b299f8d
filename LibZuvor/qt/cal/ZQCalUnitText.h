#pragma once
// The unit of a calorie target as the screens label it.
#include "LibCore/maths/ZQUnits.h"

#include <string>

namespace ZQTarvel {

// The stored abbreviation reads "kj"; a label writes the kilojoule as kJ.
inline std::string cal_unit_label(int unit)
{
    const std::string text = ZQUnits::units_abbreviation(unit);
    return text == "kj" ? std::string("kJ") : text;
}

} // namespace ZQTarvel
