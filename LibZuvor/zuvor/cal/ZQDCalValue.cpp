/*
 * Writes the code, name, units kind and default unit of a tracked quantity to a stream for
 * diagnostics.
 */
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQDCalValue::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Value", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_name", m_name);
    d.add_value("m_unit", m_unit);
    d.add_value("m_defaultUnit", m_defaultUnit);
    return stream;
}

} // namespace ZQTarvel
