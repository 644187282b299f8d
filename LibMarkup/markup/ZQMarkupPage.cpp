/*
 * Builds and copies a document whose body owns its elements through base class pointers. Copying
 * goes through each element's clone(), so the copy shares nothing with the source and keeps the
 * derived types. Text can also be added in bulk, split into plain paragraphs.
 */
#include "LibMarkup/markup/ZQMarkupPage.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"

namespace ZQTarvel {

ZQMarkupPage::ZQMarkupPage(bool use_settings) : ZQMarkupElement(use_settings) {}

ZQMarkupPage::ZQMarkupPage(const ZQMarkupPage& other) : ZQMarkupElement(other), m_title(other.m_title)
{
    const int n = other.m_body.count();
    for (int i = 0; i < n; ++i) {
        const ZQMarkupElement* e = other.m_body.get(i);
        m_body.add(e ? e->clone() : nullptr);
    }
}

ZQMarkupElement* ZQMarkupPage::clone() const
{
    return new ZQMarkupPage(*this);
}

std::ostream& ZQMarkupPage::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupPage", stream, indent);
    d.add("m_title", m_title);
    for (int i = 0; i < m_body.count(); ++i) {
        std::ostream& s = d.section("m_body", i);
        if (const ZQMarkupElement* e = m_body.get(i))
            e->dump(s, indent + 1);
    }
    ZQMarkupElement::dump(d.section("Base Class"), indent + 1);
    return stream;
}

void ZQMarkupPage::add_element(ZQMarkupElement* element)
{
    m_body.add(element);
}

// "a\n\nb" gives three paragraphs, the middle one empty. A final newline adds no empty paragraph,
// and an empty text adds nothing.
int ZQMarkupPage::add_text(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos)
            lf = text.size();
        m_body.add(new ZQMarkupParagraph(text.substr(pos, lf - pos), 0, 0));
        // Steps over the newline. For the last line this lands one past the size, which is why the
        // loop tests with less-than.
        pos = lf + 1;
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
