/*
 * Checks each observed cell against the bounds, colours it and updates the running minimum and
 * maximum. The records build up over the handler's whole life, as nothing here resets them.
 */
#include "LibGui/base/ZQDataHandlerRange.h"

#include "LibGui/base/ZQTableEntry.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// The records start the wrong way round so that a first value between -1.0E11 and 1.0E11 replaces
// both. Until then recorded_min is above recorded_max.
ZQDataHandlerRange::ZQDataHandlerRange(double minimum, double maximum)
    : m_minimum(minimum), m_maximum(maximum), m_recordedMin(1.0E11), m_recordedMax(-1.0E11)
{
}

ZQDataHandlerRange::~ZQDataHandlerRange() {}

std::ostream& ZQDataHandlerRange::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDataHandlerRange", stream, indent);
    d.add_value("m_minimum", m_minimum);
    d.add_value("m_maximum", m_maximum);
    d.add_value("m_recordedMin", m_recordedMin);
    d.add_value("m_recordedMax", m_recordedMax);
    ZQDataHandler::dump(d.section("Base Class"), indent + 1);
    return stream;
}

void ZQDataHandlerRange::observe_entry(ZQTableEntry& entry)
{
    const std::string& text = entry.text();
    // Only texts that start like a number are values; labels and notes pass.
    if (text.empty())
        return;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (!(first >= '0' && first <= '9') && first != '-')
        return;
    const double value = ZQLocale::instance()->parse_double(text);
    // The bounds themselves count as inside: with 4 and 7, both 4 and 7 get the third colour,
    // while 3.9 gets the first and 7.1 the second.
    if (m_minimum != NoBound && value < m_minimum)
        entry.set_colour(ZQColour(80, 80, 100, 100));
    else if (m_maximum != NoBound && value > m_maximum)
        entry.set_colour(ZQColour(100, 80, 80, 100));
    else
        entry.set_colour(ZQColour(80, 100, 80, 100));
    if (value > m_recordedMax)
        m_recordedMax = value;
    if (value < m_recordedMin)
        m_recordedMin = value;
}

} // namespace ZQTarvel
