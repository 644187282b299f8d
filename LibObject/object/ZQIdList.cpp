#include "LibObject/object/ZQIdList.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQIdList::ZQIdList() {}

ZQIdList::ZQIdList(const ZQIdList& other) : m_entries(other.m_entries) {}

ZQIdList::~ZQIdList() {}

ZQIdList& ZQIdList::operator=(const ZQIdList& other)
{
    assign(other);
    return *this;
}

void ZQIdList::assign(const ZQIdList& other)
{
    if (&other == this)
        return;
    m_entries = other.m_entries;
}

void ZQIdList::clear()
{
    m_entries.clear();
}

const ZQId& ZQIdList::at(int index) const
{
    if (index < 0 || index >= size())
        return ZQId::invalid_id();
    return m_entries[static_cast<size_t>(index)];
}

const ZQId& ZQIdList::first() const
{
    return at(0);
}

int ZQIdList::first_id() const
{
    return m_entries.empty() ? -1 : m_entries.front().m_id;
}

int ZQIdList::first_seq() const
{
    return m_entries.empty() ? -1 : m_entries.front().m_seq;
}

int ZQIdList::seq_at(int index) const
{
    if (index < 0 || index >= size())
        return -1;
    return m_entries[static_cast<size_t>(index)].m_seq;
}

std::vector<int> ZQIdList::ids() const
{
    std::vector<int> out;
    out.reserve(m_entries.size());
    for (const ZQId& e : m_entries)
        out.push_back(e.m_id);
    return out;
}

bool ZQIdList::equals(const ZQIdList& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].equals(other.m_entries[i]))
            return false;
    return true;
}

int ZQIdList::index_of(const ZQId& id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].equals(id))
            return static_cast<int>(i);
    return -1;
}

bool ZQIdList::contains(const ZQId& id) const
{
    // The id numbers first, here: lists are searched once for every row of a view.
    for (const ZQId& e : m_entries)
        if (e.m_id == id.m_id && e.matches(id))
            return true;
    return false;
}

bool ZQIdList::contains_id(int id, int sequence, int group) const
{
    return contains(ZQId(id, sequence, group));
}

void ZQIdList::add(const ZQId& id)
{
    if (!contains(id))
        m_entries.push_back(id);
}

void ZQIdList::add_id(int id, int sequence, int group)
{
    add(ZQId(id, sequence, group));
}

void ZQIdList::add_all(const ZQIdList& other)
{
    // Copied first: adding a list to itself must not walk a growing vector.
    const std::vector<ZQId> incoming = other.m_entries;
    for (const ZQId& e : incoming)
        add(e);
}

ZQId ZQIdList::take_first()
{
    if (m_entries.empty())
        return ZQId();
    ZQId out = m_entries.front();
    m_entries.erase(m_entries.begin());
    return out;
}

void ZQIdList::remove(const ZQId& id)
{
    remove(id.m_id, id.m_seq, id.m_group);
}

void ZQIdList::remove(int id, int sequence, int group)
{
    for (size_t i = m_entries.size(); i-- > 0;) {
        const ZQId& e = m_entries[i];
        if (e.m_id != id)
            continue;
        if (sequence >= 0 && e.m_seq != sequence)
            continue;
        if (group >= 0 && e.m_group != group)
            continue;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ZQIdList::set_ids(const std::vector<int>& ids)
{
    m_entries.clear();
    for (int id : ids) {
        bool present = false;
        for (const ZQId& e : m_entries)
            if (e.m_id == id) {
                present = true;
                break;
            }
        if (!present)
            m_entries.emplace_back(id, -1, -1);
    }
}

std::ostream& ZQIdList::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQIdList", stream, indent);
    for (size_t i = 0; i < m_entries.size(); ++i)
        d.add("m_id", m_entries[i].to_text(), static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
