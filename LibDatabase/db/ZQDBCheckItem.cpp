/*
 * Stores an object's id, an error code and two texts as one self-contained finding, and writes
 * them to a dump stream.
 */
#include "LibDatabase/db/ZQDBCheckItem.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// Nothing but the id is kept of the object, so the finding stays readable after the object is
// deleted.
ZQDBCheckItem::ZQDBCheckItem(const ZQDBObject& object, int errorCode, const std::string& shortMessage,
                             const std::string& message)
    : m_id(object.id()), m_errorCode(errorCode), m_shortMessage(shortMessage), m_message(message)
{
}

ZQDBCheckItem::ZQDBCheckItem(const ZQDBCheckItem& other)
    : m_id(other.m_id), m_errorCode(other.m_errorCode), m_shortMessage(other.m_shortMessage),
      m_message(other.m_message)
{
}

ZQDBCheckItem::~ZQDBCheckItem() {}

std::ostream& ZQDBCheckItem::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBCheckItem", stream, indent);
    d.add_value("m_id", m_id);
    d.add_value("m_errorCode", m_errorCode);
    d.add("m_message", m_message);
    d.add("m_shortMessage", m_shortMessage);
    return stream;
}

} // namespace ZQTarvel
