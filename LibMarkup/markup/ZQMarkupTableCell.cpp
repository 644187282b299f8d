#include "LibMarkup/markup/ZQMarkupTableCell.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQMarkupTableCell::ZQMarkupTableCell() : ZQMarkupElement(true) {}

ZQMarkupTableCell::ZQMarkupTableCell(const ZQMarkupTableCell& other) : ZQMarkupElement(other)
{
    m_paragraph = other.m_paragraph;
}

std::ostream& ZQMarkupTableCell::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupTableCell", stream, indent);
    d.add("m_paragraph", zq_dump_object(m_paragraph));
    d.flush();
    return stream;
}

} // namespace ZQTarvel
