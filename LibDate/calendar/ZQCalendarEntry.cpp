#include "LibDate/calendar/ZQCalendarEntry.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

namespace {
struct RegisterCalendarEntry {
    RegisterCalendarEntry() { zq_register_class("ZQCalendarEntry", &ZQCalendarEntry::create); }
} g_registerCalendarEntry;
} // namespace

ZQCalendarEntry::ZQCalendarEntry(const ZQId& id, int dataType, int grouping, const std::string& image,
                                 const std::string& summary, const std::string& details, const ZQDateSlot& time,
                                 const std::string& group, int viewType, int priority, bool highlighted)
    : m_id(id), m_dataType(dataType), m_grouping(grouping), m_image(image), m_summary(summary),
      m_details(details), m_time(time), m_group(group), m_viewType(viewType), m_priority(priority),
      m_highlighted(highlighted)
{
    ZQCalendarEntry::register_class();
}

ZQCalendarEntry::ZQCalendarEntry(const ZQCalendarEntry& other) : ZQObject()
{
    ZQObject::assign(other);
    copy_members(other);
    ZQCalendarEntry::register_class();
}

ZQCalendarEntry& ZQCalendarEntry::operator=(const ZQCalendarEntry& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        copy_members(other);
    }
    return *this;
}

ZQCalendarEntry::~ZQCalendarEntry() {}

void ZQCalendarEntry::copy_members(const ZQCalendarEntry& other)
{
    m_id = other.m_id;
    m_dataType = other.m_dataType;
    m_grouping = other.m_grouping;
    m_image = other.m_image;
    m_summary = other.m_summary;
    m_details = other.m_details;
    m_time = other.m_time;
    m_group = other.m_group;
    m_viewType = other.m_viewType;
    m_priority = other.m_priority;
    m_highlighted = other.m_highlighted;
}

void ZQCalendarEntry::register_class()
{
    ZQObject::register_class("ZQCalendarEntry", &ZQCalendarEntry::create);
}

int ZQCalendarEntry::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQCalendarEntry>(out, source, "ZQCalendarEntry");
}

void ZQCalendarEntry::set_time(const ZQDateSlot& time)
{
    m_time.set_start(time.start());
    m_time.set_end(time.end());
}

int ZQCalendarEntry::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Every member is written every time, defaults and empty texts too.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "i", ZQSrlValue<ZQId>(m_id)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "a", ZQSrlValue<int>(m_dataType)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "gr", ZQSrlValue<int>(m_grouping)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "m", m_image, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "s", m_summary, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "d", m_details, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "t", ZQSrlValue<ZQDateSlot>(m_time)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "g", m_group, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "v", ZQSrlValue<int>(m_viewType)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "p", ZQSrlValue<int>(m_priority)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "h", ZQSrlValue<bool>(m_highlighted)));
    ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
    return ZQErrC_ok;
}

std::ostream& ZQCalendarEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendarEntry", stream, indent);
    d.add("m_id", m_id.to_text());
    d.add_value("m_dataType", m_dataType);
    d.add_value("m_grouping", m_grouping);
    d.add("m_image", m_image);
    d.add("m_summary", m_summary);
    d.add("m_details", m_details);
    d.add("m_time", m_time.key());
    d.add("m_group", m_group);
    d.add_value("m_viewType", m_viewType);
    d.add_value("m_priority", m_priority);
    d.add("m_highlighted", text_bool(m_highlighted));
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
