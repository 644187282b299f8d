/*
 * Holds one entry's recorded and wanted time per day, both equal at first, so a new row counts as
 * unchanged until m_updated is edited.
 */
#include "AppVEDariruZozod/zuvor/TimesheetRow.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// m_updated is copied from m_value, so m_value must stay declared before it.
TimesheetRow::TimesheetRow(const ZQId& id, int days)
    : m_id(id), m_value(static_cast<std::size_t>(days > 0 ? days : 0)), m_updated(m_value)
{
}

bool TimesheetRow::is_changed(int day) const
{
    // Both lengths are checked because the vectors are public and can be resized separately.
    if (day < 0 || day >= static_cast<int>(m_value.size()) || day >= static_cast<int>(m_updated.size()))
        return false;
    return m_updated[static_cast<std::size_t>(day)] != m_value[static_cast<std::size_t>(day)];
}

std::ostream& TimesheetRow::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimesheetRow", stream, indent);
    d.add("m_id", m_id.to_text());
    for (std::size_t i = 0; i < m_value.size(); ++i)
        d.add("m_value", m_value[i].to_hms_text(true), static_cast<int>(i));
    for (std::size_t i = 0; i < m_updated.size(); ++i)
        d.add("m_updated", m_updated[i].to_hms_text(true), static_cast<int>(i));
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
