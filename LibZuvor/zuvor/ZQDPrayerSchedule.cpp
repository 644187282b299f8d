/*
 * Keeps an urgency, a decrement, an event flag and a repeat rule as one value that can be copied,
 * compared and stored. The repeat rule works with the schedule as its config, so reset, assignment
 * and reading each end by calling set_config(this). Both constructors go through reset, which also
 * registers the class.
 */
#include "zuvor/ZQDPrayerSchedule.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
const double DefaultUrgency = 5.0;

// Registers during static initialisation, before a schedule has been constructed. Both names lead
// to the same create function, so objects stored under either can be made.
struct RegisterSchedule {
    RegisterSchedule()
    {
        zq_register_class("PrayerSchedule", &ZQDPrayerSchedule::create);
        zq_register_class("ZQDPrayerSchedule", &ZQDPrayerSchedule::create);
    }
} g_registerSchedule;
} // namespace

ZQDPrayerSchedule::ZQDPrayerSchedule() : m_urgency(DefaultUrgency), m_decrement(0.0), m_event(false)
{
    reset(false);
}

ZQDPrayerSchedule::ZQDPrayerSchedule(const ZQDPrayerSchedule& other)
    : ZQObject(other), ZQRepeatConfig(other), m_urgency(DefaultUrgency), m_decrement(0.0), m_event(false)
{
    // Gives the rule and the next date a defined state first. Assignment does not carry
    // m_nextRepeat over, so a copy starts at END_OF_TIME.
    reset(false);
    *this = other;
}

ZQDPrayerSchedule& ZQDPrayerSchedule::operator=(const ZQDPrayerSchedule& other)
{
    if (&other == this)
        return *this;
    ZQObject::assign(other);
    m_urgency = other.m_urgency;
    m_decrement = other.m_decrement;
    m_event = other.m_event;
    m_repeat = other.m_repeat;
    // The rule just came from the other schedule; it has to refer to this one, which may outlive
    // the source.
    m_repeat.set_config(this);
    return *this;
}

ZQDPrayerSchedule::~ZQDPrayerSchedule() {}

// The next date is left out: schedules with the same settings are equal whatever m_nextRepeat
// holds. The numbers are compared exactly, without a tolerance.
bool ZQDPrayerSchedule::operator==(const ZQDPrayerSchedule& other) const
{
    return m_urgency == other.m_urgency && m_decrement == other.m_decrement && m_event == other.m_event &&
           m_repeat == other.m_repeat;
}

void ZQDPrayerSchedule::register_class()
{
    ZQObject::register_class("PrayerSchedule", &ZQDPrayerSchedule::create);
    ZQObject::register_class("ZQDPrayerSchedule", &ZQDPrayerSchedule::create);
}

int ZQDPrayerSchedule::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDPrayerSchedule>(out, source, "ZQDPrayerSchedule");
}

int ZQDPrayerSchedule::capabilities() const
{
    return date_repeat_capabilities(1, 1);
}

// Retained entries are dropped only when alsoBase is set; the constructors pass false. The result
// is that of attaching the rule.
int ZQDPrayerSchedule::reset(bool alsoBase)
{
    if (alsoBase)
        retained_entries().clear();
    m_decrement = 0.0;
    m_urgency = DefaultUrgency;
    m_event = false;
    m_repeat.clear();
    m_nextRepeat = ZQDate::END_OF_TIME;
    register_class();
    return m_repeat.set_config(this);
}

int ZQDPrayerSchedule::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Flags of 10 and above select the one-letter keys: 10 uses "u", 9 uses "urgency".
    const bool current = flags >= 10;
    // An urgency held before the read must not survive a block that has none.
    if (in)
        m_urgency = DefaultUrgency;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "u" : "urgency",
                          ZQSrlValue<double>(m_urgency, DefaultUrgency, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "d" : "decrement",
                          ZQSrlValue<double>(m_decrement, 0.0)));
    const ZQDateRepeat none;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "r" : "repeat", ZQSrlValue<ZQDateRepeat>(m_repeat, none)));
    // With flags below 10 the event flag is neither written nor read, and m_event keeps its value.
    if (current)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<bool>(m_event, false)));
    if (in)
        ZQ_CHECK(m_repeat.set_config(this));
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerSchedule::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerSchedule", stream, indent);
    d.add_value("m_urgency", m_urgency);
    d.add_value("m_decrement", m_decrement);
    d.add_value("m_event", m_event);
    m_repeat.dump(d.section("m_repeat"), indent + 1);
    d.add("m_nextRepeat", m_nextRepeat.utc_text());
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
