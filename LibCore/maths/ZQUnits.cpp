/*
 * Converts quantities by way of one base unit for each kind, and reads and writes them as text.
 * The constant table kUnits holds the conversions, and the number functions look up their row
 * through find_unit. Typed text goes through units_parse_value, which gets the unit from
 * units_parse and ends in units_to_base; units_format_value goes the other way through
 * units_from_base. Code 404 leaves this path, as ZQDuration reads and writes its text. Nothing
 * here changes after it is built, so calls may come in any order.
 */
#include "LibCore/maths/ZQUnits.h"

#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ZQTarvel {

namespace {

// The two conversions must undo each other, and units of one kind must share a base: 2 lb give 2 *
// 453.592 = 907.184 g, and dividing by 453.592 gives 2 again. A base unit is one whose conversions
// return their argument, so kj and not cal is the base of kind 0.
struct UnitRow {
    int code;
    int kind;
    const char* abbreviation;
    double (*to_base)(double);
    double (*from_base)(double);
};

// Each conversion keeps the order of its steps: the last bits of the result depend on it.
const UnitRow kUnits[] = {
    {0, 0, "cal", [](double x) { return x * 4.1858; }, [](double b) { return b / 4.1858; }},
    {1, 0, "kj", [](double x) { return x; }, [](double b) { return b; }},
    {100, 1, "g", [](double x) { return x; }, [](double b) { return b; }},
    {101, 1, "mg", [](double x) { return x / 1000; }, [](double b) { return b * 1000; }},
    {102, 1, "ug", [](double x) { return x / 1000000; }, [](double b) { return b * 1000000; }},
    {103, 1, "kg", [](double x) { return x * 1000; }, [](double b) { return b / 1000; }},
    {104, 1, "lb", [](double x) { return x * 453.592; }, [](double b) { return b / 453.592; }},
    {105, 1, "oz", [](double x) { return x * 453.592 * 0.0625; }, [](double b) { return b / 453.592 * 16; }},
    {200, 2, "l", [](double x) { return x; }, [](double b) { return b; }},
    {201, 2, "cl", [](double x) { return x / 100; }, [](double b) { return b * 100; }},
    {202, 2, "ml", [](double x) { return x / 1000; }, [](double b) { return b * 1000; }},
    {203, 2, "qt", [](double x) { return x / 1.759753 * 2; }, [](double b) { return b * 1.759753 * 0.5; }},
    {204, 2, "gl", [](double x) { return x / 0.264172; }, [](double b) { return b * 0.264172; }},
    {205, 2, "pt", [](double x) { return x / 1.759753; }, [](double b) { return b * 1.759753; }},
    {300, 3, "m", [](double x) { return x; }, [](double b) { return b; }},
    {301, 3, "cm", [](double x) { return x / 100; }, [](double b) { return b * 100; }},
    {302, 3, "mm", [](double x) { return x / 1000; }, [](double b) { return b * 1000; }},
    {303, 3, "km", [](double x) { return x * 1000; }, [](double b) { return b / 1000; }},
    {310, 3, "ft", [](double x) { return x * 0.0254 * 12; }, [](double b) { return b / 0.0254 / 12; }},
    {311, 3, "in", [](double x) { return x * 0.0254; }, [](double b) { return b / 0.0254; }},
    {312, 3, "mi", [](double x) { return x * 1609.344; }, [](double b) { return b / 1609.344; }},
    {400, 4, "s", [](double x) { return x; }, [](double b) { return b; }},
    {401, 4, "min", [](double x) { return x * 60; }, [](double b) { return b / 60; }},
    {402, 4, "hr", [](double x) { return x * 3600; }, [](double b) { return b / 3600; }},
    {403, 4, "day", [](double x) { return x * 86400; }, [](double b) { return b / 86400; }},
    {404, 4, "hms", [](double x) { return x; }, [](double b) { return b; }},
    {500, 5, "ms", [](double x) { return x; }, [](double b) { return b; }},
    {501, 5, "kmh", [](double x) { return x / 3600 * 1000; }, [](double b) { return b * 3600 / 1000; }},
    {502, 5, "mih", [](double x) { return x * 1609.344 / 3600; }, [](double b) { return b / 1609.344 * 3600; }},
    {600, 6, "count", [](double x) { return x; }, [](double b) { return b; }},
    {601, 6, "avg", [](double x) { return x; }, [](double b) { return b; }},
    {700, 7, "%", [](double x) { return x; }, [](double b) { return b; }},
    {800, 8, "Pa", [](double x) { return x; }, [](double b) { return b; }},
    {801, 8, "KPa", [](double x) { return x * 1000; }, [](double b) { return b / 1000; }},
    {802, 8, "MMHg", [](double x) { return x * 133.322; }, [](double b) { return b / 133.322; }},
};

// The result points into the constant table and is not to be freed. Null means an unknown code,
// which the callers turn into a neutral answer: the number unchanged, kind -1 or an empty
// abbreviation.
const UnitRow* find_unit(int code)
{
    for (const UnitRow& row : kUnits)
        if (row.code == code)
            return &row;
    return nullptr;
}

// How unit words are read, in the order they are tried: a word that begins
// with the prefix (when there is one) or equals one of the exact words.
struct WordRule {
    // Null for rules that take exact words alone. Prefixes and exact words must be in capitals,
    // because units_parse compares them with capitals.
    const char* prefix;
    std::vector<const char*> exact;
    int code;
};

// The first rule that fits wins, so a short prefix must not stand above a longer one that begins
// with it: "MI" as a prefix above "MIN" would read minutes as miles.
const std::vector<WordRule>& word_rules()
{
    // Codes 404, 600 and 601 have no words here, so they can be passed as codes but not typed.
    static const std::vector<WordRule> rules = {
        {"CAL", {}, 0},
        {"KILOJOULE", {"KJ"}, 1},
        {"GRAM", {"G"}, 100},
        {"MILLIGRAM", {"MG"}, 101},
        {"KILOGRAM", {"KG"}, 103},
        {"POUND", {"LB"}, 104},
        {"OUNCE", {"OZ"}, 105},
        {"MICROGRAM", {"UG"}, 102},
        {"LITRE", {"L"}, 200},
        {"CENTILITRE", {"CL"}, 201},
        {"MILLILITRE", {"ML"}, 202},
        {"QUART", {"QT"}, 203},
        {"GALLON", {"GL"}, 204},
        {"PINT", {"PT"}, 205},
        {"METER", {"M"}, 300},
        {"CENTIMETER", {"CM"}, 301},
        {"MILLIMETER", {"MM"}, 302},
        {"KILOMETER", {"KM"}, 303},
        {"FOOT", {"FT"}, 310},
        {"INCH", {"IN"}, 311},
        {"MILE", {"MI"}, 312},
        {"SEC", {"S"}, 400},
        {"MIN", {}, 401},
        {"HOUR", {"H", "HR"}, 402},
        {"DAY", {"DY", "D"}, 403},
        {nullptr, {"MS", "M/S"}, 500},
        {nullptr, {"KMH", "KM/H", "KMPH"}, 501},
        {nullptr, {"MIH", "MI/H", "M/H", "MPH"}, 502},
        {nullptr, {"%", "PER", "PERCENT"}, 700},
        {nullptr, {"PA", "PASCAL"}, 800},
        {nullptr, {"KPA", "KILOPASCAL"}, 801},
        {nullptr, {"MMHG"}, 802},
    };
    return rules;
}

// Plain range checks do not depend on the C locale and are false for bytes outside ASCII.
bool unit_is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The locale's number forms (typed values and display).
double locale_parse_double(const std::string& text)
{
    return ZQLocale::instance()->parse_double(text);
}

std::string locale_format_number(double x, const char* pattern)
{
    return ZQLocale::instance()->format_number(x, pattern);
}

} // namespace

ZQIdString* ZQUnits::units_kind_names(int kind)
{
    ZQIdString* list = new ZQIdString();
    // A kind above 8 gives an empty list, not null, so the caller still has a list to free. A new
    // kind in kUnits needs this bound raised, or its units would be left out.
    if (kind < 0)
        list->add(ZQId(-1, -1, -1), "---");
    else if (kind > 8)
        return list;
    for (const UnitRow& row : kUnits)
        if (kind < 0 || row.kind == kind)
            list->add(ZQId(row.code, -1, -1), row.abbreviation);
    return list;
}

std::ostream& ZQUnits::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQUnits", stream, indent);
    return stream;
}

double ZQUnits::units_to_base(double value, int unit)
{
    // An unknown code leaves the value as it is; units_format_value relies on this when it rounds
    // with unit -1.
    const UnitRow* row = find_unit(unit);
    return row ? row->to_base(value) : value;
}

double ZQUnits::units_from_base(double baseValue, int unit)
{
    const UnitRow* row = find_unit(unit);
    return row ? row->from_base(baseValue) : baseValue;
}

int ZQUnits::units_kind(int unit)
{
    const UnitRow* row = find_unit(unit);
    return row ? row->kind : -1;
}

std::string ZQUnits::units_abbreviation(int unit)
{
    const UnitRow* row = find_unit(unit);
    return row ? row->abbreviation : "";
}

// ASCII case does not matter: "Pounds" becomes "POUNDS", fits the prefix "POUND" and gives 104.
int ZQUnits::units_parse(const std::string& unitText)
{
    std::string up = unitText;
    for (char& c : up)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const WordRule& rule : word_rules()) {
        // compare stops at the end of the word, so a word shorter than the prefix simply differs.
        if (rule.prefix && up.compare(0, std::string::traits_type::length(rule.prefix), rule.prefix) == 0)
            return rule.code;
        for (const char* w : rule.exact)
            if (up == w)
                return rule.code;
    }
    return -1;
}

double ZQUnits::units_parse_value(const std::string& text, int defaultUnit, ZQFlags<ZQParse> parse)
{
    const bool emptyGivesMinusOne = parse.has(ZQParse::EmptyIsMinusOne);
    const bool localeFree = parse.has(ZQParse::LocaleFree);
    const std::vector<std::string> words = text_split(text, ' ');
    std::string number;
    std::string unitText;
    if (words.empty()) {
        // Returned without conversion, so the result is -1 whatever the default unit is.
        if (emptyGivesMinusOne)
            return -1;
    } else if (words.size() >= 2) {
        // Words after the second are ignored.
        number = words[0];
        unitText = words[1];
    } else {
        // Without a space the first ASCII letter starts the unit: "12.5kg" splits into "12.5" and
        // "kg" and gives 12500 g.
        const std::string& w = words[0];
        size_t i = 0;
        while (i < w.size() && !unit_is_ascii_letter(w[i]))
            ++i;
        number = w.substr(0, i);
        unitText = w.substr(i);
    }
    // A missing word and an unknown one both give -1 and so take the default unit.
    int unit = units_parse(unitText);
    if (unit == -1)
        unit = defaultUnit;
    // units_parse does not yield 404, so this applies only when 404 is the default and no known
    // unit was typed: "5 min" still gives 300 seconds.
    if (unit == 404) {
        ZQDuration typed;
        typed.parse(number);
        return typed.total_seconds();
    }
    double x;
    if (localeFree)
        x = text_to_double(number, 0.0);
    else
        x = locale_parse_double(number);
    return units_to_base(x, unit);
}

double ZQUnits::units_round(double baseValue, int unit, int precision, bool negativesToo)
{
    if (!negativesToo && baseValue < 0)
        return baseValue;
    const double x = units_from_base(baseValue, unit);
    const double a = std::fabs(x);
    const double d = std::pow(10.0, precision - 2);
    double r;
    if (a < d)
        r = std::floor(a * d + 0.5) / d;
    else
        r = std::floor(a + 0.5);
    // The magnitude was rounded, so halves move away from zero: with precision 2, -2.5 becomes -3.
    if (x < 0)
        r = -r;
    return units_to_base(r, unit);
}

std::string ZQUnits::units_format_value(double baseValue, int unit, int precision, ZQFlags<ZQUnitText> text)
{
    const bool blankWhenNegative = text.has(ZQUnitText::BlankNegative);
    const bool withUnitText = text.has(ZQUnitText::WithUnit);
    // Tested before the 404 branch, so negative durations are blanked too.
    if (baseValue < 0 && blankWhenNegative)
        return std::string();
    if (unit == 404) {
        // Whole seconds towards zero, held to what a duration can count.
        double secs = std::trunc(baseValue);
        // A NaN would otherwise come out of the limits below as INT_MAX.
        if (std::isnan(secs))
            secs = 0;
        // Limited while still a double, because casting a value that int cannot hold is undefined.
        secs = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), secs));
        return ZQDuration(static_cast<int>(secs)).to_hms_text(true);
    }
    std::string suffix;
    if (withUnitText && unit != 600)
        suffix = " " + units_abbreviation(unit);
    double x = units_from_base(baseValue, unit);
    // x is already in the unit to be shown, so unit -1 keeps units_round from converting it a
    // second time.
    if (precision > 0)
        x = units_round(x, -1, precision, true);
    return locale_format_number(x, "%g") + suffix;
}

} // namespace ZQTarvel
