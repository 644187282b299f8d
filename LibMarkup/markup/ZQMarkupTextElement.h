#pragma once
// A run of text.
#include "LibMarkup/markup/ZQMarkupElement.h"

namespace ZQTarvel {

class ZQMarkupTextElement : public ZQMarkupElement
{
public:
    explicit ZQMarkupTextElement(const std::string& text, bool preformatted = false);
    ZQMarkupTextElement(const ZQMarkupTextElement& other) = default;
    ZQMarkupTextElement& operator=(const ZQMarkupTextElement& other) = default;

    ZQMarkupElement* clone() const override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    std::string plain_text() const override { return m_text; }

    const std::string& text() const { return m_text; }
    bool preformatted() const { return m_preformatted; }

private:
    std::string m_text;
    bool m_preformatted = false;
};

} // namespace ZQTarvel
