#include "LibObject/object/ZQIdList.h"

#include "LibCore/log/ZQDump.h"

#include <unordered_set>

namespace ZQTarvel {

namespace {
// Below this many entries a walk of the list costs less than the index.
const std::size_t IndexFrom = 32;
} // namespace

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
    m_byId.clear();
    m_indexed = false;
}

void ZQIdList::clear()
{
    m_entries.clear();
    m_byId.clear();
    m_indexed = false;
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

bool ZQIdList::has_match(const ZQId& id)
{
    if (!m_indexed && m_entries.size() >= IndexFrom) {
        m_byId.reserve(m_entries.size() * 2);
        for (const ZQId& e : m_entries)
            m_byId.emplace(e.m_id, std::make_pair(e.m_seq, e.m_group));
        m_indexed = true;
    }
    if (!m_indexed)
        return contains(id);
    const auto range = m_byId.equal_range(id.m_id);
    // As ZQId::matches: a negative sequence or group on either side is any.
    for (auto it = range.first; it != range.second; ++it) {
        const int seq = it->second.first;
        const int group = it->second.second;
        if ((id.m_seq < 0 || seq < 0 || id.m_seq == seq) && (id.m_group < 0 || group < 0 || id.m_group == group))
            return true;
    }
    return false;
}

void ZQIdList::index_add(const ZQId& id)
{
    if (m_indexed)
        m_byId.emplace(id.m_id, std::make_pair(id.m_seq, id.m_group));
}

void ZQIdList::index_remove(const ZQId& id)
{
    if (!m_indexed)
        return;
    const auto range = m_byId.equal_range(id.m_id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.first == id.m_seq && it->second.second == id.m_group) {
            m_byId.erase(it);
            return;
        }
}

void ZQIdList::append(const ZQId& id)
{
    m_entries.push_back(id);
    index_add(id);
}

void ZQIdList::add(const ZQId& id)
{
    if (!has_match(id))
        append(id);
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
    index_remove(out);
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
        index_remove(e);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ZQIdList::set_ids(const std::vector<int>& ids)
{
    clear();
    std::unordered_set<int> seen;
    seen.reserve(ids.size());
    for (int id : ids)
        if (seen.insert(id).second)
            m_entries.emplace_back(id, -1, -1);
}

std::ostream& ZQIdList::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQIdList", stream, indent);
    for (size_t i = 0; i < m_entries.size(); ++i)
        d.add("m_id", m_entries[i].to_text(), static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
