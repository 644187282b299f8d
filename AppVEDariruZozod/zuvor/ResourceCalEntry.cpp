/*
 * Holds one dated exception: a span, the id of the day type it brings, the weekdays it applies to
 * and a comment. The day type is only an id, which the calendar owning the exception resolves. The
 * weekday list may be shorter than a week, and both weekday methods treat the absent places as
 * applying.
 */
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/DayType.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"

namespace ZQTarvel {

namespace {
struct RegisterResourceCalEntry {
    RegisterResourceCalEntry() { zq_register_class("ResourceCalEntry", &ResourceCalEntry::create); }
} g_registerResourceCalEntry;

} // namespace

ResourceCalEntry::ResourceCalEntry()
{
    // False leaves the retained entries alone; the call is here for the starting values and the
    // class registration.
    reset(false);
}

ResourceCalEntry::ResourceCalEntry(const ResourceCalEntry& other)
    : ZQObject(other), m_date(other.m_date), m_dayType(other.m_dayType), m_dayApplic(other.m_dayApplic),
      m_comment(other.m_comment)
{
    // The copy constructor does not go through reset, so it has to register the class itself.
    register_class();
}

ResourceCalEntry& ResourceCalEntry::operator=(const ResourceCalEntry& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_date = other.m_date;
        m_dayType = other.m_dayType;
        m_dayApplic = other.m_dayApplic;
        m_comment = other.m_comment;
    }
    return *this;
}

ResourceCalEntry::~ResourceCalEntry() {}

void ResourceCalEntry::register_class()
{
    ZQObject::register_class("ResourceCalEntry", &ResourceCalEntry::create);
}

int ResourceCalEntry::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ResourceCalEntry>(out, source, "ResourceCalEntry");
}

void ResourceCalEntry::reset(bool forget)
{
    if (forget)
        retained_entries().clear();
    m_date = ZQDateSlot::END_OF_TIME;
    // An id of -1 matches no day type, so until one is set the exception gives the day nothing and
    // the calendar's lookup moves on.
    m_dayType = -1;
    // A new exception applies on the whole week; weekdays are then switched off one by one.
    m_dayApplic.assign(kWeekDays, true);
    m_comment.clear();
    register_class();
}

bool ResourceCalEntry::applies_on(int weekday) const
{
    if (weekday < 0 || weekday >= static_cast<int>(m_dayApplic.size()))
        return true;
    return m_dayApplic[static_cast<size_t>(weekday)];
}

void ResourceCalEntry::set_applies_on(int weekday, bool on)
{
    // Filling up with true keeps the answers applies_on gave for the absent places. Starting from
    // an empty list, switching off weekday 2 leaves seven places with only that one false.
    if (m_dayApplic.size() < kWeekDays)
        m_dayApplic.resize(kWeekDays, true);
    if (weekday >= 0 && weekday < kWeekDays)
        m_dayApplic[static_cast<size_t>(weekday)] = on;
}

int ResourceCalEntry::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "date", ZQSrlValue<ZQDateSlot>(m_date)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "dayType", ZQSrlValue<int>(m_dayType)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "dayApplic", ZQSrlValueVector<bool>(m_dayApplic)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "comment", m_comment, false));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

std::ostream& ResourceCalEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ResourceCalEntry", stream, indent);
    d.add("m_date", m_date.key());
    d.add_value("m_dayType", m_dayType);
    for (size_t i = 0; i < m_dayApplic.size(); ++i)
        d.add_value("m_dayApplic", int(m_dayApplic[i]), static_cast<int>(i));
    d.add("m_comment", m_comment);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

int calendar_entry_start_order(ResourceCalEntry* a, ResourceCalEntry* b)
{
    // Equal starts give 0, as does the right order, so entries that start together have no order
    // of their own here.
    return a->date().start() > b->date().start() ? 1 : 0;
}

} // namespace ZQTarvel
