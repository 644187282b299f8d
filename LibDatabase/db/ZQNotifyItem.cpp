/*
 * Writes a notification item's message, id, priority and number as labelled dump entries, the id
 * in its text form.
 */
#include "db/ZQNotifyItem.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

std::ostream& ZQNotifyItem::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyItem", stream, indent);
    d.add("m_message", m_message);
    d.add("m_id", m_id.to_text());
    d.add_value("m_priority", m_priority);
    d.add_value("m_number", m_number);
    return stream;
}

} // namespace ZQTarvel
