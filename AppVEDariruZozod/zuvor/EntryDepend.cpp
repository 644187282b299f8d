#include "zuvor/EntryDepend.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "object/ZQSrlValueVector.h"
#include "zuvor/ZuvorEntry.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
void dump_list(ZQDump& d, const std::string& label, const std::vector<int>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        d.add_value(label, list[i], static_cast<int>(i));
}
} // namespace

EntryDepend::EntryDepend()
    : m_preventOthers(false), m_preventDepend(false), m_isExpanded(false), m_activeDepends(0), m_doDebug(false)
{
    clear();
}

EntryDepend::~EntryDepend() {}

void EntryDepend::clear()
{
    m_dependId.clear();
    m_dependTitle.clear();
    m_preventOthers = false;
    m_preventDepend = false;
    m_idBlock.clear();
    m_baseDepend.clear();
    m_baseBlock.clear();
    m_leafNode.clear();
    m_nonExpanded.clear();
    m_isExpanded = false;
    m_fullDepend.clear();
    m_dependOnThis.clear();
    m_activeDepends = 0;
    m_doDebug = false;
    m_debugInfo.clear();
}

void EntryDepend::copy(const EntryDepend& other)
{
    m_dependId = other.m_dependId;
    m_dependTitle = other.m_dependTitle;
    m_preventOthers = other.m_preventOthers;
    m_preventDepend = other.m_preventDepend;
    m_idBlock = other.m_idBlock;
    m_baseDepend = other.m_baseDepend;
    m_baseBlock = other.m_baseBlock;
    m_leafNode = other.m_leafNode;
    m_nonExpanded = other.m_nonExpanded;
    m_isExpanded = other.m_isExpanded;
    m_fullDepend = other.m_fullDepend;
    m_dependOnThis = other.m_dependOnThis;
    m_activeDepends = other.m_activeDepends;
    m_doDebug = other.m_doDebug;
    m_debugInfo = other.m_debugInfo;
}

void EntryDepend::copy_calculated(const EntryDepend& other)
{
    m_fullDepend = other.m_fullDepend;
    m_dependOnThis = other.m_dependOnThis;
    m_debugInfo = other.m_debugInfo;
    m_baseDepend = other.m_baseDepend;
    m_idBlock = other.m_idBlock;
    m_baseBlock = other.m_baseBlock;
}

void EntryDepend::reset_calculated()
{
    m_idBlock.clear();
    m_baseDepend.clear();
    m_baseBlock.clear();
    m_leafNode.clear();
    m_nonExpanded.clear();
    m_fullDepend.clear();
    m_dependOnThis.clear();
    m_isExpanded = false;
    m_debugInfo.clear();
}

int EntryDepend::replace_id(int oldId, int newId)
{
    std::replace(m_dependId.begin(), m_dependId.end(), oldId, newId);
    return ZQErrC_ok;
}

int EntryDepend::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dp", ZQSrlValueVector<int>(m_dependId)));
    ZQ_CHECK(zq_srl_string_vector(*entry, in, out, prefix, "dt", m_dependTitle));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dpo", ZQSrlValue<bool>(m_preventOthers, false)));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dpd", ZQSrlValue<bool>(m_preventDepend, false)));
    return ZQErrC_ok;
}

std::ostream& EntryDepend::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryDepend", stream, indent);
    dump_list(d, "m_dependId", m_dependId);
    for (std::size_t i = 0; i < m_dependTitle.size(); ++i)
        d.add("m_dependTitle", m_dependTitle[i], static_cast<int>(i));
    d.add_value("m_preventOthers", m_preventOthers ? 1 : 0);
    d.add_value("m_preventDepend", m_preventDepend ? 1 : 0);
    dump_list(d, "m_baseDepend", m_baseDepend);
    dump_list(d, "m_idBlock", m_idBlock);
    dump_list(d, "m_baseBlock", m_baseBlock);
    dump_list(d, "m_leafNode", m_leafNode);
    dump_list(d, "m_nonExpanded", m_nonExpanded);
    d.add_value("m_isExpanded", m_isExpanded ? 1 : 0);
    dump_list(d, "m_fullDepend", m_fullDepend);
    dump_list(d, "m_dependOnThis", m_dependOnThis);
    d.add_value("m_activeDepends", m_activeDepends);
    d.add_value("m_doDebug", m_doDebug ? 1 : 0);
    d.add("m_debugInfo", m_debugInfo);
    return stream;
}

void EntryDepend::changed()
{
    mark_modified(ZQ_HERE);
    if (m_object)
        m_object->notify_database();
}

void EntryDepend::add_dependency(int id)
{
    if (std::find(m_dependId.begin(), m_dependId.end(), id) == m_dependId.end())
        m_dependId.push_back(id);
    changed();
}

void EntryDepend::remove_dependency(int id)
{
    m_dependId.erase(std::remove(m_dependId.begin(), m_dependId.end(), id), m_dependId.end());
    changed();
}

void EntryDepend::add_dependency_title(const std::string& name)
{
    if (std::find(m_dependTitle.begin(), m_dependTitle.end(), name) == m_dependTitle.end())
        m_dependTitle.push_back(name);
    changed();
}

void EntryDepend::remove_dependency_title(const std::string& name)
{
    m_dependTitle.erase(std::remove(m_dependTitle.begin(), m_dependTitle.end(), name), m_dependTitle.end());
    changed();
}

void EntryDepend::set_prevent_depend(bool on)
{
    m_preventDepend = on;
    mark_modified(ZQ_HERE);
}

void EntryDepend::set_prevent_others(bool on)
{
    m_preventOthers = on;
    mark_modified(ZQ_HERE);
}

int EntryDepend::get_dependency_id(int index) const
{
    if (index < 0 || index >= dependency_count())
        return -1;
    return m_dependId[static_cast<std::size_t>(index)];
}

std::string EntryDepend::get_dependency_title(int index) const
{
    if (index < 0 || index >= title_count())
        return std::string();
    return m_dependTitle[static_cast<std::size_t>(index)];
}

} // namespace ZQTarvel
