#pragma once
// One cell of a markup table: its own colours colour the whole cell, its
// paragraph holds the content.
#include "LibMarkup/markup/ZQMarkupParagraph.h"

namespace ZQTarvel {

class ZQMarkupTableCell : public ZQMarkupElement
{
public:
    ZQMarkupTableCell();
    // A deep copy of the style and the paragraph.
    ZQMarkupTableCell(const ZQMarkupTableCell& other);
    // Paragraph assignment appends, so a member-wise assignment would merge contents.
    ZQMarkupTableCell& operator=(const ZQMarkupTableCell& other) = delete;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    bool has_content() const { return m_paragraph.element_count() > 0; }
    ZQMarkupParagraph& paragraph() { return m_paragraph; }
    const ZQMarkupParagraph& paragraph() const { return m_paragraph; }

private:
    ZQMarkupParagraph m_paragraph;
};

} // namespace ZQTarvel
