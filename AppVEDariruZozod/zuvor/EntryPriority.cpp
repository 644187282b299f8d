#include "zuvor/EntryPriority.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryPriority::EntryPriority()
    : m_nonDueEntryPriority(0.0), m_maxChildPriority(0.0), m_displayOrder(0), m_priorityOrder(0.0)
{
}

EntryPriority::~EntryPriority() {}

EntryPriority& EntryPriority::operator=(const EntryPriority& other)
{
    m_nonDueEntryPriority = other.m_nonDueEntryPriority;
    m_maxChildPriority = other.m_maxChildPriority;
    m_displayOrder = other.m_displayOrder;
    m_priorityOrder = other.m_priorityOrder;
    return *this;
}

void EntryPriority::clear()
{
    m_nonDueEntryPriority = 0.0;
    m_maxChildPriority = 0.0;
    m_displayOrder = 0;
    m_priorityOrder = 0.0;
}

// Files up to version 10 kept the entered priority here; from 11 the dated-entry base does.
int EntryPriority::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (version > 10)
        return ZQErrC_ok;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(entry->priority_pair().serialise(*entry, in, out, prefix, "pr", 0.0, true));
    return ZQErrC_ok;
}

std::ostream& EntryPriority::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryPriority", stream, indent);
    d.add_value("m_nonDueEntryPriority", m_nonDueEntryPriority);
    d.add_value("m_maxChildPriority", m_maxChildPriority);
    d.add_value("m_displayOrder", m_displayOrder);
    d.add_value("m_priorityOrder", m_priorityOrder);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

double EntryPriority::get_priority() const
{
    return get_parent() ? get_parent()->priority_pair().calc : 0.0;
}

double EntryPriority::get_priority_orig() const
{
    return get_parent() ? get_parent()->priority_pair().orig : 0.0;
}

int EntryPriority::get_priority_source_id() const
{
    return get_parent() ? get_parent()->priority_pair().id : -1;
}

void EntryPriority::set_priority(double priority)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || priority == entry->priority_pair().orig)
        return;
    entry->priority_pair().set_both(priority);
    entry->notify_database();
    mark_modified(ZQ_HERE);
}

} // namespace ZQTarvel
