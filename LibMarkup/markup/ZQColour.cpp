/*
 * Keeps a colour as four percentages and turns it into text for markup. The percentages are stored
 * unchecked, so the limits are applied on the way out, when to_hex() passes each component through
 * to_byte(). contrast_colour() works on the raw percentages and does not use the hex form.
 */
#include "LibMarkup/markup/ZQColour.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <cmath>

namespace ZQTarvel {

namespace {

// Percent to a byte, truncated. A value outside 0 to 100 is held to the
// byte's range so that the text stays a valid colour.
int to_byte(double percent)
{
    // For example 50 percent gives 127.5, which the cast at the end cuts to 127, or 7F in hex.
    double v = percent * 255.0 / 100.0;
    // Written as a negated comparison because each comparison with NaN is false; the test then
    // holds and NaN ends here instead of reaching the cast, where its conversion to int would be
    // undefined.
    if (!(v > 0.0)) // also NaN
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<int>(v);
}

} // namespace

ZQColour::ZQColour(double red, double green, double blue, double opacity)
    : m_red(red), m_green(green), m_blue(blue), m_opacity(opacity)
{
}

ZQColour& ZQColour::operator=(const ZQColour& other)
{
    if (&other != this)
        set(other.m_red, other.m_green, other.m_blue, other.m_opacity);
    return *this;
}

void ZQColour::reset()
{
    set(0, 0, 0, 100);
}

void ZQColour::set(double red, double green, double blue, double opacity)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_opacity = opacity;
}

std::string ZQColour::to_hex() const
{
    // Red 100, green 50 and blue 0 give "#FF7F00". The two-digit fields rely on to_byte() staying
    // within 0 to 255.
    return text_format("#%02X%02X%02X", to_byte(m_red), to_byte(m_green), to_byte(m_blue));
}

ZQColour ZQColour::contrast_colour(const ZQColour& background)
{
    ZQColour answer(0, 0, 0, 100);
    // Green is tested first and alone because it adds most to perceived brightness: 0, 80, 0 gets
    // black text although its sum of 80 is below the limit that follows.
    if (background.m_green > 75)
        return answer;
    // The sum runs from 0 to 300 for components in range. Pure blue (0, 0, 100) sums to 100 and
    // gets white, while 100, 60, 0 sums to 160 and keeps black.
    if (background.m_red + background.m_green + background.m_blue < 150)
        answer.set(100, 100, 100, 100);
    return answer;
}

std::ostream& ZQColour::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQColour", stream, indent);
    d.add_value("m_red", m_red);
    d.add_value("m_green", m_green);
    d.add_value("m_blue", m_blue);
    d.add_value("m_opacity", m_opacity);
    d.flush();
    return stream;
}

} // namespace ZQTarvel
