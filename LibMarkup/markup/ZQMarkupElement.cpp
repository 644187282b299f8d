/*
 * Holds the style shared by all markup elements and the copying that the derived classes build on.
 * A new element either starts unstyled or takes its style from the settings singleton, which hands
 * it back through copy_style(). Copy construction and assignment use that same method, so a new
 * style member has to be added there to survive any copy.
 */
#include "LibMarkup/markup/ZQMarkupElement.h"

#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupSettings.h"

namespace ZQTarvel {

ZQMarkupElement::ZQMarkupElement(bool use_settings)
{
    // With false the singleton is not touched at all; the settings depend on this when they create
    // their own default style.
    if (use_settings)
        ZQMarkupSettings::instance()->apply_base_style(*this);
}

ZQMarkupElement::ZQMarkupElement(const ZQMarkupElement& other)
{
    copy_style(other);
}

ZQMarkupElement& ZQMarkupElement::operator=(const ZQMarkupElement& other)
{
    copy_style(other);
    return *this;
}

ZQMarkupElement::~ZQMarkupElement() {}

void ZQMarkupElement::copy_style(const ZQMarkupElement& other)
{
    if (&other == this)
        return;
    m_foregroundColour = other.m_foregroundColour;
    m_backgroundColour = other.m_backgroundColour;
    m_bold = other.m_bold;
    m_italics = other.m_italics;
    m_anchor = other.m_anchor;
}

// Owners of mixed elements copy them through this call, so a derived class has to override it or
// its copies shrink to a bare style.
ZQMarkupElement* ZQMarkupElement::clone() const
{
    return new ZQMarkupElement(*this);
}

std::ostream& ZQMarkupElement::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupElement", stream, indent);
    d.add("m_foregroundColour", m_foregroundColour);
    d.add("m_backgroundColour", m_backgroundColour);
    d.add_value("m_bold", m_bold ? 1 : 0);
    d.add_value("m_italics", m_italics ? 1 : 0);
    d.add("m_anchor", m_anchor);
    d.flush();
    return stream;
}

std::string ZQMarkupElement::plain_text() const
{
    return std::string();
}

std::ostream& operator<<(std::ostream& stream, const ZQMarkupElement& element)
{
    return element.dump(stream, 0);
}

} // namespace ZQTarvel
