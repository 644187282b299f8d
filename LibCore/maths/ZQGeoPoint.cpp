/*
 * Turns one line of text into a position and a position back into such a line. Reading splits at
 * commas and hands the first two parts to the coordinate parser, which accepts every notation the
 * writer can produce. Writing takes the notation and altitude unit from the locale at each call,
 * so the same point can give different text after the locale changes. A blank flag, not a zero
 * value, marks a point without a position.
 */
#include "LibCore/maths/ZQGeoPoint.h"

#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/textstr/ZQText.h"

#include <cmath>
#include <vector>

namespace ZQTarvel {

namespace {

int locale_notation()
{
    return ZQLocale::instance()->lat_lon_format();
}

int locale_altitude_unit()
{
    return ZQLocale::instance()->altitude_units();
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

ZQGeoPoint::ZQGeoPoint() : m_latitude(0), m_longitude(0), m_altitude(0), m_blank(true)
{
}

ZQGeoPoint::ZQGeoPoint(const std::string& text) : ZQGeoPoint()
{
    read_text(text);
}

ZQGeoPoint::~ZQGeoPoint() = default;

std::ostream& ZQGeoPoint::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQGeoPoint", stream, indent);
    d.add_value("m_latitude", m_latitude);
    d.add_value("m_longitude", m_longitude);
    d.add_value("m_altitude", m_altitude);
    d.add("m_blank", text_bool(m_blank));
    return stream;
}

void ZQGeoPoint::set_text(const std::string& text)
{
    read_text(text);
}

void ZQGeoPoint::read_text(const std::string& text)
{
    const std::vector<std::string> parts = text_split(text, ',');
    // Both coordinates are required; text with no comma, empty text included, makes the point
    // blank.
    if (parts.size() < 2) {
        m_latitude = m_longitude = m_altitude = 0;
        m_blank = true;
        return;
    }
    m_latitude = parse_coordinate(parts[0]);
    m_longitude = parse_coordinate(parts[1]);
    if (parts.size() >= 3) {
        // The stored altitude is locale-free, like the coordinates beside it.
        const std::string alt = text_clean_whitespace(parts[2], ZQTrim::Leading | ZQTrim::Trailing);
        m_altitude = ZQUnits::units_parse_value(alt, locale_altitude_unit(), ZQParse::LocaleFree);
    }
    m_blank = false;
}

void ZQGeoPoint::set_latitude(double value)
{
    // Setting any one value ends the blank state, and the values not set stay as they were.
    m_latitude = value;
    m_blank = false;
}

void ZQGeoPoint::set_longitude(double value)
{
    m_longitude = value;
    m_blank = false;
}

void ZQGeoPoint::set_altitude(double metres)
{
    m_altitude = metres;
    m_blank = false;
}

std::string ZQGeoPoint::to_text() const
{
    if (m_blank)
        return std::string();
    std::string text = coordinate_text(m_latitude, true) + ", " + coordinate_text(m_longitude, false);
    // An altitude of exactly 0 is left out of the text.
    if (!(m_altitude == 0)) {
        const int unit = locale_altitude_unit();
        // Not the locale's number form: a decimal comma or a group separator
        // would split the stored line at the wrong place.
        text += ", " + text_format_double(ZQUnits::units_from_base(m_altitude, unit), "%g", NAN) + " " +
                ZQUnits::units_abbreviation(unit);
    }
    return text;
}

std::string ZQGeoPoint::coordinate_text(double value, bool isLatitude)
{
    return coordinate_text(value, isLatitude, locale_notation());
}

std::string ZQGeoPoint::coordinate_text(double value, bool isLatitude, int notation)
{
    const bool negative = value < 0;
    // The suffix carries the sign in notations 1, 3 and 5, which therefore write the absolute
    // value; 0, 2 and 4 write a signed number and no suffix.
    const char* suffix = isLatitude ? (negative ? " S" : " N") : (negative ? " W" : " E");
    const double sign = negative ? -1.0 : 1.0;
    const double a = std::fabs(value);
    const double degrees = std::floor(a);
    const double fraction = a - degrees;
    switch (notation) {
    case 0:
        return number_text(value, "%.9f");
    case 1:
        return number_text(a, "%.9f") + suffix;
    case 2:
        // The sign is on the degrees alone. For -0.5 they are a negative zero, printed as "-0", so
        // the result "-0 30" keeps its side of the equator or meridian.
        return text_format("%.0f", degrees * sign) + " " + number_text(fraction * 60, "%.6f");
    case 3:
        return text_format("%.0f", degrees) + " " + number_text(fraction * 60, "%.6f") + suffix;
    default:
        break;
    }
    // For latitude -12.51 in notation 5: 12 degrees, 0.51 * 60 = 30.6 gives 30 minutes, 0.6 * 60
    // gives 36 seconds, so the text is "12 30 36 S".
    const double minutesAll = fraction * 60;
    const double minutes = std::floor(minutesAll);
    const double seconds = (minutesAll - minutes) * 60;
    if (notation == 4)
        return text_format("%.0f", degrees * sign) + " " + text_format("%.0f", minutes) + " " +
               number_text(seconds, "%.3f");
    return text_format("%.0f", degrees) + " " + text_format("%.0f", minutes) + " " + number_text(seconds, "%.3f") +
           suffix;
}

std::string ZQGeoPoint::number_text(double value, const char* pattern)
{
    std::string text = text_format_double(value, pattern, NAN);
    // Zeros are cut only after a decimal point, so "100" stays whole while "12.500" becomes "12.5"
    // and "5.000" becomes "5".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

double ZQGeoPoint::parse_coordinate(const std::string& text)
{
    const std::vector<std::string> words = text_split(text, ' ');
    double sign = 1;
    std::vector<std::string> numbers;
    // Words are taken from the last to the first, and each number is put in front of those found,
    // which restores their written order.
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        const std::string word = text_clean_whitespace(*it, ZQTrim::Leading | ZQTrim::Trailing);
        if (word.empty())
            continue;
        // A word starting with a letter is never a number. S or W in either case makes the result
        // negative; other letters are skipped and do not undo a minus sign.
        if (is_ascii_letter(word[0])) {
            if (word[0] == 's' || word[0] == 'S' || word[0] == 'w' || word[0] == 'W')
                sign = -1;
            continue;
        }
        numbers.insert(numbers.begin(), word);
    }
    // Parts not given count as 0, so text without numbers gives 0. Each part is made positive and
    // one shared sign is applied at the end: "-12 S" is -12, as the two marks do not cancel.
    double d = 0, m = 0, c = 0;
    if (!numbers.empty()) {
        const double v = text_to_double(numbers[0], 0.0);
        d = std::fabs(v);
        // "-0 30" is half a degree south or west: the sign sits on a zero.
        if (v < 0 || numbers[0][0] == '-')
            sign = -1;
    }
    if (numbers.size() > 1) {
        const double v = text_to_double(numbers[1], 0.0);
        m = std::fabs(v);
        if (v < 0)
            sign = -1;
    }
    if (numbers.size() > 2) {
        const double v = text_to_double(numbers[2], 0.0);
        c = std::fabs(v);
        if (v < 0)
            sign = -1;
    }
    // "12 30 36 S" gives 30 / 60 + 12 + 36 / 3600 = 12.51, then -12.51.
    return (m / 60 + d + c / 3600) * sign;
}

ZQIdString* ZQGeoPoint::notation_names()
{
    // The position in this table becomes the id and must match the notation numbers that
    // coordinate_text switches on.
    static const char* const names[] = {
        "+/-D.nnn, +/-D.nnn",         "D.nnn N/S, D.nnn E/W",         "+/-D M.nnn, +/-D M.nnn",
        "D M.nnn N/S, D M.nnn E/W",   "+/-D M S.nnn, +/-D M S.nnn",   "D M S.nnn N/S, D M S.nnn E/W",
    };
    ZQIdString* list = new ZQIdString();
    for (int i = 0; i < 6; ++i)
        list->add(ZQId(i, -1, -1), names[i]);
    return list;
}

} // namespace ZQTarvel
