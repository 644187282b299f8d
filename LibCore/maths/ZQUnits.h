#pragma once
// The table of physical units. Quantities are kept in the base unit of their
// kind and converted only when typed or shown.
#include "LibCore/ptrarray/ZQFlags.h"
#include <ostream>
#include <string>

namespace ZQTarvel {

// How a typed value is read: an empty text gives -1, and the text
// is a stored one (a decimal point, no grouping) rather than the locale's.
enum class ZQParse { EmptyIsMinusOne = 1, LocaleFree = 2 };
ZQ_FLAGS(ZQParse)

class ZQIdString;

// A value written blank when negative, and followed by its unit's text.
enum class ZQUnitText { BlankNegative = 1, WithUnit = 2 };
ZQ_FLAGS(ZQUnitText)

class ZQUnits
{
public:
    ZQUnits() = default;
    virtual ~ZQUnits() = default;

    // No state to show: writes the class name only.
    std::ostream& dump(std::ostream& stream, int indent) const;

    static double units_to_base(double value, int unit);
    static double units_from_base(double baseValue, int unit);
    static int units_kind(int unit);
    static std::string units_abbreviation(int unit);
    // A new list (the caller owns it) of the kind's units: id = unit code,
    // name = abbreviation. A negative kind lists "---" and then every unit.
    static ZQIdString* units_kind_names(int kind);

    // Unit code of a unit word, -1 when the word names no unit.
    static int units_parse(const std::string& unitText);
    // A typed value with an optional unit word, in the base unit. With
    // localeFree the number is read with a decimal point and no grouping
    // (for stored texts); otherwise by the locale's conventions.
    static double units_parse_value(const std::string& text, int defaultUnit,
                                    ZQFlags<ZQParse> parse = ZQFlags<ZQParse>());
    static double units_round(double baseValue, int unit, int precision, bool negativesToo);
    static std::string units_format_value(double baseValue, int unit, int precision, ZQFlags<ZQUnitText> text);
};

} // namespace ZQTarvel
