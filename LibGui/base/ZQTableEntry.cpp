/*
 * Copies, resets and writes out one table entry; its text, id, colour and unit travel together as
 * plain values.
 */
#include "LibGui/base/ZQTableEntry.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

ZQTableEntry::ZQTableEntry(const std::string& text, const ZQId& id, const ZQColour& colour, int unit)
    : m_text(text), m_id(id), m_colour(colour), m_unit(unit)
{
}

ZQTableEntry::ZQTableEntry(const ZQTableEntry& other)
    : m_text(other.m_text), m_id(other.m_id), m_colour(other.m_colour), m_unit(other.m_unit)
{
}

ZQTableEntry& ZQTableEntry::operator=(const ZQTableEntry& other)
{
    if (&other != this) {
        m_text = other.m_text;
        m_id = other.m_id;
        m_colour = other.m_colour;
        m_unit = other.m_unit;
    }
    return *this;
}

ZQTableEntry::~ZQTableEntry() {}

void ZQTableEntry::set_colour(const ZQColour& colour)
{
    m_colour = colour;
}

void ZQTableEntry::set_id(const ZQId& id)
{
    m_id = id;
}

// This does not bring back a freshly built entry: the constructor's default colour is white, while
// the colour's own reset gives black, so a cleared entry differs from the blank cells a growing
// table adds.
void ZQTableEntry::clear()
{
    m_text.clear();
    m_id.reset();
    m_colour.reset();
    m_unit = -1;
}

// Adds no comma or line end of its own, so whoever writes a whole row has to place the separators.
int ZQTableEntry::write_csv(std::ostream& stream) const
{
    stream << text_quote_csv(m_text);
    return ZQErrC_ok;
}

std::ostream& ZQTableEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTableEntry", stream, indent);
    d.add("m_text", m_text);
    d.add("m_id", m_id.to_text());
    m_colour.dump(d.section("m_colour"), indent + 1);
    d.add_value("m_unit", m_unit);
    return stream;
}

} // namespace ZQTarvel
