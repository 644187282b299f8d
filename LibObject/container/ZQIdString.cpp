#include "LibObject/container/ZQIdString.h"

#include "LibCore/log/ZQDump.h"

#include <algorithm>

namespace ZQTarvel {

ZQIdString::ZQIdString() {}

ZQIdString::~ZQIdString() {}

void ZQIdString::add(const ZQId& id, const std::string& name)
{
    m_entry.emplace_back(id, name);
}

void ZQIdString::append(const ZQIdString& other)
{
    // Copied first so that appending a list to itself doubles it once.
    const std::vector<ZQIdEntry> incoming = other.m_entry;
    m_entry.insert(m_entry.end(), incoming.begin(), incoming.end());
}

const ZQId& ZQIdString::id_at(int index) const
{
    if (index < 0 || index >= count())
        return ZQId::invalid_id();
    return m_entry[static_cast<size_t>(index)].m_id;
}

std::string ZQIdString::name_at(int index) const
{
    if (index < 0 || index >= count())
        return std::string();
    return m_entry[static_cast<size_t>(index)].m_name;
}

int ZQIdString::index_of(const ZQId& id) const
{
    for (size_t i = 0; i < m_entry.size(); ++i)
        if (m_entry[i].m_id.equals(id))
            return static_cast<int>(i);
    return -1;
}

std::string ZQIdString::name_of(const ZQId& id) const
{
    return name_at(index_of(id));
}

const ZQId& ZQIdString::id_of(const std::string& name) const
{
    for (const ZQIdEntry& e : m_entry)
        if (e.m_name == name)
            return e.m_id;
    return ZQId::invalid_id();
}

void ZQIdString::sort()
{
    std::sort(m_entry.begin(), m_entry.end());
}

std::ostream& ZQIdString::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQIdString", stream, indent);
    for (size_t i = 0; i < m_entry.size(); ++i) {
        d.section("m_entry", static_cast<int>(i));
        m_entry[i].dump(d.stream(), indent + 1);
    }
    return stream;
}

} // namespace ZQTarvel
