#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQMarkupTextElement::ZQMarkupTextElement(const std::string& text, bool preformatted)
    : ZQMarkupElement(true), m_text(text), m_preformatted(preformatted)
{
}

ZQMarkupElement* ZQMarkupTextElement::clone() const
{
    return new ZQMarkupTextElement(*this);
}

std::ostream& ZQMarkupTextElement::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupTextElement", stream, indent);
    d.add("m_text", m_text);
    d.add_value("m_preformatted", m_preformatted ? 1 : 0);
    ZQMarkupElement::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
