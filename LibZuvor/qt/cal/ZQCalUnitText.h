#pragma once
// The unit of a calorie target as the screens label it.
#include "LibCore/maths/ZQUnits.h"

#include <QComboBox>
#include <QString>

#include <string>

namespace ZQTarvel {

// The stored abbreviation reads "kj"; a label writes the kilojoule as kJ.
inline std::string cal_unit_label(int unit)
{
    const std::string text = ZQUnits::units_abbreviation(unit);
    return text == "kj" ? std::string("kJ") : text;
}

// The same in a filled choice of units: the entries keep their unit codes.
inline void cal_label_unit_choices(QComboBox* box)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i) == QLatin1String("kj"))
            box->setItemText(i, QStringLiteral("kJ"));
}

} // namespace ZQTarvel
