#include "zuvor/EntryProperties.h"

#include "date/ZQDate.h"
#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryProperties::EntryProperties() : m_report(false) {}

EntryProperties::~EntryProperties() {}

EntryProperties& EntryProperties::operator=(const EntryProperties& other)
{
    // The pairs travel with the dated-entry base.
    m_report = other.m_report;
    return *this;
}

void EntryProperties::clear()
{
    m_report = false;
}

int EntryProperties::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    if (in && version < 10) {
        // Stamps and a text the first files kept here: the stored-object part has its own now.
        ZQDate created = ZQDate::UNSET;
        ZQDate modified = ZQDate::UNSET;
        std::string text;
        ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "c", ZQSrlValue<ZQDate>(created, ZQDate::UNSET)));
        ZQ_CHECK(zq_srl_value(*entry, in, nullptr, prefix, "m", ZQSrlValue<ZQDate>(modified, ZQDate::UNSET)));
        ZQ_CHECK(zq_srl_string(*entry, in, nullptr, prefix, "sr", text, true));
    }
    if (version <= 10) {
        ZQ_CHECK(entry->person_pair().serialise(*entry, in, out, prefix, "re", -2, true));
        ZQ_CHECK(entry->time_type_pair().serialise(*entry, in, out, prefix, "tt", -2, true));
    }
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "rz", ZQSrlValue<bool>(m_report, false)));
    return ZQErrC_ok;
}

std::ostream& EntryProperties::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryProperties", stream, indent);
    d.add_value("m_report", m_report ? 1 : 0);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

void EntryProperties::set_report(bool on)
{
    if (on == m_report)
        return;
    m_report = on;
    mark_modified(ZQ_HERE);
}

int EntryProperties::get_resource_id() const
{
    return get_parent() ? get_parent()->person_pair().calc : -2;
}

int EntryProperties::get_resource_id_orig() const
{
    return get_parent() ? get_parent()->person_pair().orig : -2;
}

int EntryProperties::get_time_type_id() const
{
    return get_parent() ? get_parent()->time_type_pair().calc : -2;
}

int EntryProperties::get_time_type_id_orig() const
{
    return get_parent() ? get_parent()->time_type_pair().orig : -2;
}

void EntryProperties::set_resource_id(int id)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || id == entry->person_pair().orig)
        return;
    entry->person_pair().orig = id;
    if (id == -2) {
        ZuvorEntry* parent = entry->parent_entry();
        entry->person_pair().calc = parent ? parent->person_pair().calc : -2;
    } else {
        entry->person_pair().calc = id;
    }
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryProperties::set_time_type_id(int id)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || id == entry->time_type_pair().orig)
        return;
    // The inherited value waits for the next recalculation.
    entry->time_type_pair().orig = id;
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

int EntryProperties::inherit_resource_id(int fromAbove)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return fromAbove;
    ZQCalcPair<int>& pair = entry->person_pair();
    pair.calc = pair.orig == -2 ? fromAbove : pair.orig;
    return pair.calc;
}

int EntryProperties::inherit_time_type_id(int fromAbove)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return fromAbove;
    if (apply_kind_rule(entry->kind_letter()))
        mark_modified(ZQ_HERE);
    ZQCalcPair<int>& pair = entry->time_type_pair();
    pair.calc = pair.orig == -2 ? fromAbove : pair.orig;
    return pair.calc;
}

void EntryProperties::adjust_time_type_for_kind(char kind)
{
    apply_kind_rule(kind);
}

bool EntryProperties::apply_kind_rule(char kind)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return false;
    int& type = entry->time_type_pair().orig;
    if (kind == 'A' && (type == -1 || type == -2 || type == -3)) {
        type = -4;
        return true;
    }
    if (kind != 'A' && (type == -4 || type == -5)) {
        type = -2;
        return true;
    }
    return false;
}

void EntryProperties::get_ancestor_ids(const ZuvorEntry& entry, std::vector<int>& ids)
{
    // Bounded by the tree's depth; a store never links an entry under itself.
    for (const ZuvorEntry* e = &entry; e; e = e->parent_entry())
        ids.push_back(e->id());
}

} // namespace ZQTarvel
