/*
 * Keeps a group's prayer settings, e-mail ids and schedule, copies them and stores them in one of
 * two layouts picked by a version number. The common part, including the name in m_summary, lives
 * in ZQDEntry. Both ways of copying meet in copy_members, and the setters defined here report
 * changes through mark_modified.
 */
#include "LibZuvor/zuvor/ZQDGroup.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObject.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"

namespace ZQTarvel {

namespace {
// The constructor of the global object runs during static initialisation, which ties both class
// names to create without an explicit call.
struct RegisterGroup {
    RegisterGroup()
    {
        zq_register_class("PrayerGroup", &ZQDGroup::create);
        zq_register_class("ZQDGroup", &ZQDGroup::create);
    }
} g_registerGroup;
} // namespace

// A new group is a prayer group; a stored one is only when it says so.
ZQDGroup::ZQDGroup() : m_prayerGroup(true), m_prayerType(-1), m_useSchedule(true)
{
    // A virtual call made while ZQDEntry is being constructed cannot reach this override, so the
    // class names are registered here.
    register_class();
}

ZQDGroup::ZQDGroup(const ZQDGroup& other) : ZQDEntry(other), m_prayerGroup(true), m_prayerType(-1), m_useSchedule(true)
{
    register_class();
    copy_members(other);
}

ZQDGroup& ZQDGroup::operator=(const ZQDGroup& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDGroup::~ZQDGroup() {}

// A new field has to be added here too, or the copy constructor and the assignment would both
// leave it out.
void ZQDGroup::copy_members(const ZQDGroup& other)
{
    m_prayerGroup = other.m_prayerGroup;
    m_prayerType = other.m_prayerType;
    m_email = other.m_email;
    m_useSchedule = other.m_useSchedule;
    m_schedule = other.m_schedule;
}

void ZQDGroup::register_class()
{
    ZQObject::register_class("PrayerGroup", &ZQDGroup::create);
    ZQObject::register_class("ZQDGroup", &ZQDGroup::create);
}

int ZQDGroup::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDGroup>(out, source, "ZQDGroup");
}

int ZQDGroup::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags argument carries the file version. From 10 on the short keys apply, so the ids go
    // under "e"; with version 9 they go under "email".
    const int version = flags;
    const bool v10 = version >= 10;
    if (!v10)
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Name", m_summary, true));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "pg" : "PG", ZQSrlValue<bool>(m_prayerGroup, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "pt" : "prayerType", ZQSrlValue<int>(m_prayerType, -1)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "us" : "useSchedule", ZQSrlValue<bool>(m_useSchedule, true)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, v10 ? "e" : "email", ZQSrlValueVector<int>(m_email)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, v10 ? "sc" : "schedule",
                           ZQSrlObject<ZQDPrayerSchedule>(m_schedule, flags)));
    if (v10) {
        ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
    } else {
        // Below version 10 only the ZQDBObject part follows, not the whole ZQDEntry part, and the
        // name has its own key above.
        ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
        if (in)
            rename_container_tag("G", "g");
    }
    return ZQErrC_ok;
}

ZQDPrayerSchedule& ZQDGroup::edit_schedule()
{
    mark_modified(ZQ_HERE, true);
    return m_schedule;
}

void ZQDGroup::set_email(const std::vector<int>& ids)
{
    // Stamps even when the ids are the same as before, unlike set_use_schedule, which compares
    // first.
    mark_modified(ZQ_HERE, true);
    m_email = ids;
}

void ZQDGroup::set_use_schedule(bool on)
{
    if (on != m_useSchedule) {
        m_useSchedule = on;
        mark_modified(ZQ_HERE, true);
    }
}

std::ostream& ZQDGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerGroup", stream, indent);
    d.add_value("m_prayerGroup", m_prayerGroup);
    d.add_value("m_prayerType", m_prayerType);
    d.add_value("m_useSchedule", m_useSchedule);
    for (size_t i = 0; i < m_email.size(); ++i)
        d.add_value("m_email", m_email[i], static_cast<int>(i));
    m_schedule.dump(d.section("m_schedule"), indent + 1);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
