/*
 * Keeps a run of owned elements together with a header level and an indent level. Elements come in
 * by pointer and belong to the paragraph from then on, while copying clones them one by one. Copy
 * construction and assignment share append_clones(), which adds to the list and does not empty it
 * first.
 */
#include "LibMarkup/markup/ZQMarkupParagraph.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <memory>

namespace ZQTarvel {

ZQMarkupParagraph::ZQMarkupParagraph(const std::string& text, int headerLevel, int indentLevel)
    : ZQMarkupElement(true), m_headerLevel(headerLevel), m_indentLevel(indentLevel)
{
    m_element.add(new ZQMarkupTextElement(text, false));
}

ZQMarkupParagraph::ZQMarkupParagraph() : ZQMarkupElement(true) {}

ZQMarkupParagraph::ZQMarkupParagraph(const ZQMarkupParagraph& other)
    : ZQMarkupElement(other), m_headerLevel(other.m_headerLevel), m_indentLevel(other.m_indentLevel)
{
    append_clones(other);
}

// A paragraph holding "a" that is assigned one holding "b" ends up with the plain text "ab", but
// with the style and levels of the second.
ZQMarkupParagraph& ZQMarkupParagraph::operator=(const ZQMarkupParagraph& other)
{
    copy_style(other);
    m_headerLevel = other.m_headerLevel;
    m_indentLevel = other.m_indentLevel;
    append_clones(other);
    return *this;
}

void ZQMarkupParagraph::append_clones(const ZQMarkupParagraph& other)
{
    // The count is taken first so that assigning a paragraph to itself ends.
    const int n = other.m_element.count();
    for (int i = 0; i < n; ++i) {
        const ZQMarkupElement* e = other.m_element.get(i);
        m_element.add(e ? e->clone() : nullptr);
    }
}

ZQMarkupElement* ZQMarkupParagraph::clone() const
{
    return new ZQMarkupParagraph(*this);
}

std::ostream& ZQMarkupParagraph::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupParagraph", stream, indent);
    for (int i = 0; i < m_element.count(); ++i) {
        std::ostream& s = d.section("m_element", i);
        if (const ZQMarkupElement* e = m_element.get(i))
            e->dump(s, indent + 1);
    }
    d.add_value("m_headerLevel", m_headerLevel);
    d.add_value("m_indentLevel", m_indentLevel);
    ZQMarkupElement::dump(d.section("Base Class"), indent + 1);
    return stream;
}

std::string ZQMarkupParagraph::plain_text() const
{
    std::string out;
    // The texts are joined without a separator, so any space between two elements has to be part
    // of their text.
    for (const ZQMarkupElement* e : m_element)
        if (e)
            out += e->plain_text();
    return out;
}

void ZQMarkupParagraph::add_element(ZQMarkupElement* element)
{
    m_element.add(element);
}

int ZQMarkupParagraph::insert_element(ZQMarkupElement* element, int position)
{
    // A refused element was handed over all the same: it must not leak.
    std::unique_ptr<ZQMarkupElement> held(element);
    ZQ_CHECK(m_element.insert_at(position, element));
    // Given up only after the insertion succeeded, when the array owns the element. Releasing
    // earlier would leak a refused element, and not releasing would delete one that is in the
    // list.
    held.release();
    return ZQErrC_ok;
}

// The static type picks this overload: the same paragraph streamed through a ZQMarkupElement
// reference starts at indent 0, though the virtual dump() still writes it as a paragraph.
std::ostream& operator<<(std::ostream& stream, const ZQMarkupParagraph& paragraph)
{
    return paragraph.dump(stream, 1);
}

} // namespace ZQTarvel
