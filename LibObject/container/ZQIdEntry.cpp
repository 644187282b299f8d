#include "LibObject/container/ZQIdEntry.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQIdEntry::ZQIdEntry(const ZQId& id, const std::string& name) : m_id(id), m_name(name) {}

ZQIdEntry::~ZQIdEntry() {}

std::ostream& ZQIdEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQIdEntry", stream, indent);
    d.add("m_id", m_id.to_text());
    d.add("m_name", m_name);
    return stream;
}

} // namespace ZQTarvel
