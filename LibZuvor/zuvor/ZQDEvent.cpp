#include "LibZuvor/zuvor/ZQDEvent.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterDEvent {
    RegisterDEvent() { zq_register_class("ZQDEvent", &ZQDEvent::create); }
} g_registerDEvent;

// The start of the local day of the date.
ZQDate day_start(const ZQDate& date)
{
    return ZQDateSlot::for_day(date).start();
}

ZQDate moved(const ZQDate& date, std::int64_t seconds)
{
    ZQDate d = date;
    d.add(0, seconds, 0);
    return d;
}
} // namespace

ZQDEvent::ZQDEvent()
{
    register_class();
    m_repeat.clear();
    // A cleared rule always prepares.
    (void)m_repeat.set_config(this);
}

ZQDEvent::ZQDEvent(const ZQDEvent& other) : ZQDEntry(other), m_repeat(other.m_repeat)
{
    register_class();
    // The copy was prepared for an owner of this same kind.
    (void)m_repeat.set_config(this);
}

ZQDEvent& ZQDEvent::operator=(const ZQDEvent& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        m_repeat = other.m_repeat;
        // The copy was prepared for an owner of this same kind.
        (void)m_repeat.set_config(this);
    }
    return *this;
}

ZQDEvent::~ZQDEvent() {}

void ZQDEvent::register_class()
{
    ZQObject::register_class("ZQDEvent", &ZQDEvent::create);
}

int ZQDEvent::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDEvent>(out, source, "ZQDEvent");
}

int ZQDEvent::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // A rule that does not read is reported and the entry part still comes in:
    // only a severe failure stops here.
    const int pendingBefore = ZQError::instance()->pending_count();
    const int status = zq_srl_value(*this, in, out, prefix, "rp",
                                    ZQSrlValue<ZQDateRepeat>(m_repeat, ZQDateRepeat::default_rule()));
    if (error_is_severe(status))
        return error_add_context(ZQ_HERE);
    if (error_is_failure(status) || ZQError::instance()->pending_count() > pendingBefore)
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
    ZQ_CHECK(ZQDEntry::serialise(in, out, "E", flags));
    if (in)
        // A stored expression that does not compile is reported and kept as stored; the rest loads.
        (void)m_repeat.set_config(this);
    return ZQErrC_ok;
}

int ZQDEvent::mark_done(const ZQDate& completion)
{
    ZQ_CHECK(ZQDEntry::mark_done(completion));
    if (!m_repeat.is_repeating())
        return ZQErrC_ok;
    m_repeat.clear_slots();
    ZQDate next = m_repeat.next_occurrence(completion, this);
    // Done before it began, the event itself is the first occurrence after the
    // completion: it moves on to the one after it.
    const ZQDateSlot& current = m_time.orig;
    if (next.is_valid() && (next == current.start() || next == current.end()))
        next = m_repeat.next_occurrence(current.end().is_valid() ? current.end() : current.start(), this);
    if (!next.is_valid())
        return ZQErrC_ok;
    set_time_slot(m_repeat.occurrence_slot(completion, next, m_time.orig.end(), this));
    m_duration.orig.set_percent(0.0);
    return ZQErrC_ok;
}

bool ZQDEvent::is_acknowledged() const
{
    const ZQDate& start = m_time.orig.start();
    const ZQDate& end = m_time.orig.end();
    if (!start.is_valid())
        return true;
    const ZQDate now = date_now();
    const auto covered = [this](const ZQDate& moment) { return m_ackTime.is_valid() && !(m_ackTime < moment); };
    const ZQDate thresholds[] = {day_start(moved(start, -86400)), day_start(start), moved(start, -3600), start};
    for (const ZQDate& moment : thresholds)
        if (now >= moment && !covered(moment))
            return false;
    // Once over, an event is never taken for acknowledged.
    if (end.is_valid() && now >= end)
        return false;
    if (!(now > start))
        return true;
    return end.is_valid();
}

bool ZQDEvent::is_past() const
{
    const ZQDateSlot& slot = m_time.orig;
    const ZQDate& moment = slot.end().is_valid() ? slot.end() : slot.start();
    if (!moment.is_valid())
        return true;
    return date_now() > moment;
}

std::ostream& ZQDEvent::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEvent", stream, indent);
    d.add("m_repeat", zq_dump_object(m_repeat));
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
