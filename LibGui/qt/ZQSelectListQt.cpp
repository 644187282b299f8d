#include "LibGui/qt/ZQSelectListQt.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQSelectListQt::ZQSelectListQt(QWidget* parent) : ZQTreeWidgetQt(parent)
{
    // The tick and the text from the start: a refill sets the columns'
    // resize modes by the count it finds, and a lone column would stretch.
    setColumnCount(2);
    set_mode(2, 0);
    // Columns without a rule of their own take their wanted width.
    m_colSpec.set_mode(1);
}

std::ostream& ZQSelectListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSelectListQt", stream, indent);
    d.section("Base Class");
    ZQTreeWidgetQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

void ZQSelectListQt::add_choice(const ZQId& id, const std::string& text, bool ticked)
{
    setColumnCount(2);
    if (ticked)
        m_ticked.add_id(id.m_id, -1, -1);
    add_item_selected(id, false, std::string(), text);
}

void ZQSelectListQt::set_ticked(const std::vector<int>& numbers)
{
    m_ticked.assign_numbers(numbers);
    update_tick_icons();
}

} // namespace ZQTarvel
