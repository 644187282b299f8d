/*
 * Holds one slot as plain numbers and converts its times to and from text. The setters and the
 * constructor take the values as given, so a reversed slot can exist and duration has to allow for
 * it. Parsing goes through ZQDate and measures the distance from midnight.
 */
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterDayTypeEntry {
    RegisterDayTypeEntry() { zq_register_class("DayTypeEntry", &DayTypeEntry::create); }
} g_registerDayTypeEntry;
} // namespace

DayTypeEntry::DayTypeEntry()
{
    register_class();
}

DayTypeEntry::DayTypeEntry(int start, int end, int timeType, const std::string& comment)
    : m_start(start), m_end(end), m_timeType(timeType), m_comment(comment)
{
    register_class();
}

DayTypeEntry::DayTypeEntry(const DayTypeEntry& other)
    : ZQObject(other), m_start(other.m_start), m_end(other.m_end), m_timeType(other.m_timeType),
      m_comment(other.m_comment)
{
    register_class();
}

DayTypeEntry& DayTypeEntry::operator=(const DayTypeEntry& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_start = other.m_start;
        m_end = other.m_end;
        m_timeType = other.m_timeType;
        m_comment = other.m_comment;
    }
    return *this;
}

DayTypeEntry::~DayTypeEntry() {}

void DayTypeEntry::register_class()
{
    ZQObject::register_class("DayTypeEntry", &DayTypeEntry::create);
}

int DayTypeEntry::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<DayTypeEntry>(out, source, "DayTypeEntry");
}

int DayTypeEntry::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // These keys belong to the stored form and have to stay the same for saved slots to be found
    // again.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "start", ZQSrlValue<int>(m_start)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "end", ZQSrlValue<int>(m_end)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "timeType", ZQSrlValue<int>(m_timeType)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "comment", m_comment, false));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

ZQDuration DayTypeEntry::duration() const
{
    // Slots do not wrap round midnight: 79200 to 21600, or 22:00 to 06:00, counts as zero, not
    // eight hours.
    return m_start < m_end ? ZQDuration(m_end - m_start) : ZQDuration();
}

std::string DayTypeEntry::time_text(int seconds)
{
    return ZQDuration(seconds).to_hms_text(false);
}

int DayTypeEntry::parse_time(const std::string& text)
{
    ZQDate when;
    // An unreadable text leaves no date; the editor compares what it gets,
    // so it must not look like a time of day.
    if (!when.parse(text) || !when.is_valid())
        return -1;
    // Midnight is parsed the same way as the text, so both fall on the same day when the text
    // gives only a time; "9:30AM" then yields 34200.
    ZQDate midnight;
    if (!midnight.parse("12AM") || !midnight.is_valid())
        return -1;
    const int seconds = (when - midnight).seconds();
    // The upper bound is inclusive, so that 86400, the end of the day, is kept as a valid slot
    // end.
    if (seconds < 0 || seconds > ZQDuration::SecondsPerDay)
        return 0;
    return seconds;
}

std::ostream& DayTypeEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DayTypeEntry", stream, indent);
    d.add_value("m_start", m_start);
    d.add_value("m_end", m_end);
    d.add_value("m_timeType", m_timeType);
    d.add("m_comment", m_comment);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

[[nodiscard]] int day_type_entry_start_order(DayTypeEntry* a, DayTypeEntry* b)
{
    // Equal starts give 0, so neither slot is asked to move behind the other.
    return a->start() > b->start() ? 1 : 0;
}

} // namespace ZQTarvel
