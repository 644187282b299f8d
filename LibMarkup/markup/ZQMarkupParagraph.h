#pragma once
// A paragraph or heading: an owned list of elements, a header level and an indent level.
#include "LibMarkup/markup/ZQMarkupElement.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

class ZQMarkupParagraph : public ZQMarkupElement
{
public:
    // Holds one text element with the text, also when the text is empty.
    ZQMarkupParagraph(const std::string& text, int headerLevel, int indentLevel);
    ZQMarkupParagraph();
    ZQMarkupParagraph(const ZQMarkupParagraph& other);
    // Copies style and levels and appends clones of the other's elements after
    // the elements already held.
    ZQMarkupParagraph& operator=(const ZQMarkupParagraph& other);

    ZQMarkupElement* clone() const override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    std::string plain_text() const override;

    // The paragraph takes ownership.
    void add_element(ZQMarkupElement* element);
    [[nodiscard]] int insert_element(ZQMarkupElement* element, int position);

    // Null outside 0 to the count minus 1.
    ZQMarkupElement* element(int position) const { return m_element.get(position); }
    int element_count() const { return m_element.count(); }
    int header_level() const { return m_headerLevel; }
    int indent_level() const { return m_indentLevel; }

private:
    void append_clones(const ZQMarkupParagraph& other);

    ZQPtrArray<ZQMarkupElement> m_element;
    int m_headerLevel = 0;
    int m_indentLevel = 0;
};

// Writes the paragraph's dump at indent level 1.
std::ostream& operator<<(std::ostream& stream, const ZQMarkupParagraph& paragraph);

} // namespace ZQTarvel
