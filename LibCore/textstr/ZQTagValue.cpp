/*
 * Keeps one value for each tag in a map: set goes through operator[], so a repeated tag replaces
 * its value, and dump hands ZQDump the pairs in tag order.
 */
#include "LibCore/textstr/ZQTagValue.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

void ZQTagValue::set(const std::string& tag, const std::string& value)
{
    m_tags[tag] = value;
}

bool ZQTagValue::get(const std::string& tag, std::string& value) const
{
    auto it = m_tags.find(tag);
    if (it == m_tags.end())
        return false;
    value = it->second;
    return true;
}

std::ostream& ZQTagValue::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTagValue", stream, indent);
    for (const auto& t : m_tags)
        d.add(t.first, t.second);
    return stream;
}

} // namespace ZQTarvel
