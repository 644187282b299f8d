/*
 * Holds the pace at which something is prayed for again, as an urgency number or as a repeat rule;
 * the rule wins whenever it repeats. The rule works against a configuration, which is the schedule
 * itself, so reset, assignment and reading each finish by binding the rule to this object. The
 * next occurrence is a computed value: it is not saved, assigned or compared, and after a reset it
 * is the end of time until compute_next_repeat runs. plan_for_event rewrites urgency and decrement
 * together from the distance to an event.
 */
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cmath>

namespace ZQTarvel {

namespace {
const double DefaultUrgency = 5.0;
// Decrements closer to zero than this count as none.
const double Threshold = 0.0001;

// The file-level object below registers both names while the program loads, so no schedule has to
// be constructed first.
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
    (void)reset(false); // A cleared rule has no exclusions to prune, so it cannot fail.
}

// The initialiser list copies the bases, reset(false) gives the members a defined state without
// clearing the copied base entries, and the assignment then fills them. The next occurrence of the
// copy stays at the end of time.
ZQDPrayerSchedule::ZQDPrayerSchedule(const ZQDPrayerSchedule& other)
    : ZQObject(other), ZQRepeatConfig(other), m_urgency(DefaultUrgency), m_decrement(0.0), m_event(false)
{
    (void)reset(false); // A cleared rule has no exclusions to prune, so it cannot fail.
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
    // The copy was prepared for an owner of this same kind.
    (void)m_repeat.set_config(this);
    return *this;
}

ZQDPrayerSchedule::~ZQDPrayerSchedule() {}

// The doubles are compared exactly, so a rounding difference counts as a change. The next
// occurrence is left out, so computing it does not make two equal schedules differ.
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
    const bool current = flags >= 10;
    if (in)
        m_urgency = DefaultUrgency;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "u" : "urgency",
                          ZQSrlValue<double>(m_urgency, DefaultUrgency, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "d" : "decrement",
                          ZQSrlValue<double>(m_decrement, 0.0)));
    const ZQDateRepeat none;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, current ? "r" : "repeat", ZQSrlValue<ZQDateRepeat>(m_repeat, none)));
    if (current)
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<bool>(m_event, false)));
    else if (in)
        m_event = false; // older files have no event planning
    if (in) {
        // The binding has to follow the reading of the rule. Only a status that counts as a
        // failure ends the read here.
        const int status = m_repeat.set_config(this);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

int ZQDPrayerSchedule::compute_next_repeat(const ZQDate& base)
{
    if (!m_repeat.is_repeating()) {
        m_nextRepeat = ZQDate::END_OF_TIME;
        return ZQErrC_ok;
    }
    ZQDate start = base;
    // Starting one day back lets an occurrence that fell within the last 24 hours still be found.
    if (!start.is_valid()) {
        start = date_now();
        start.add(0, -ZQDuration::SecondsPerDay, 0);
    }
    m_nextRepeat = m_repeat.next_occurrence(start, this);
    return ZQErrC_ok;
}

// Without a rule the interval is the gap between maxScore and the urgency, but not below 1. With
// maxScore 20, an urgency of 5 gives 15 days, 18.5 gives 1.5, and 19 or more gives 1.
double ZQDPrayerSchedule::interval_days(double maxScore) const
{
    if (m_repeat.is_repeating())
        return m_repeat.average_days();
    return m_urgency < maxScore - 1.0 ? maxScore - m_urgency : 1.0;
}

int ZQDPrayerSchedule::plan_for_event(const ZQDate& eventDate, double maxScore)
{
    if (!m_event || m_repeat.is_repeating())
        return ZQErrC_ok;
    // Cleared before the checks, so that a missing event date leaves no planned step behind from
    // an earlier call; the urgency is kept in that case.
    m_decrement = 0.0;
    if (!eventDate.is_valid() || maxScore <= 1.0)
        return ZQErrC_ok;
    const double away = (eventDate - date_now()).in_days();

    // The urgency a prayer may keep this close to the event: one less for each
    // further day of a growing step. Past 1 nothing changes, so the walk stops
    // there; the steps grow, so it also ends for any distance.
    double keep = maxScore;
    // With maxScore 20 and an event 10 days away, left goes 9, 7, 4, 0 while keep goes 20, 19, 18,
    // 17, so 17 is kept. Within one day the loop does not run and keep stays 20.
    double left = away - 1.0;
    for (double step = 1.0; left > 0.0 && keep > 1.0;) {
        step += 1.0;
        keep -= 1.0;
        left -= step;
    }
    keep = std::max(1.0, keep);

    const double diff = maxScore - m_urgency;
    if (diff >= 1.0) {
        // There is no time for gradual steps under one day, nor for an event already past, so the
        // urgency goes straight to the maximum.
        if (away < 1.0) {
            m_urgency = maxScore;
            return ZQErrC_ok;
        }
        // 1 + diff + (diff - 1) + ... down to the last term of 1 or more, in
        // closed form: counting down by 1 would never end for a large diff.
        const double terms = std::floor(diff);
        // For maxScore 20 and urgency 17, diff is 3 and the sum is 1 + 3 + 2 + 1 = 7. Ten days
        // away this gives a decrement of -0.7, rounded up in size to a tenth.
        const double sum = 1.0 + terms * diff - terms * (terms - 1.0) / 2.0;
        double decrement = -std::ceil(10.0 * sum / away) / 10.0;
        // One step may not overshoot maxScore: at two days the same sum gives -3.5, which is cut
        // to -3. The negated comparison also catches a result that is not a number.
        if (!(decrement >= -diff))
            decrement = -diff;
        m_decrement = decrement;
    } else if (m_urgency > keep) {
        // The urgency is already within 1 of the maximum or above it, but the event is too far off
        // for that. Urgency 20 at ten days falls to 17 and climbs again by 1 per prayer.
        m_urgency = keep;
        m_decrement = -1.0;
    } else {
        // The event is near enough for the full urgency, and the decrement stays at the 0 set
        // above.
        m_urgency = maxScore;
    }
    return ZQErrC_ok;
}

std::string ZQDPrayerSchedule::kind_name() const
{
    return m_repeat.is_repeating() ? "Schedule" : "Urgency";
}

std::string ZQDPrayerSchedule::describe() const
{
    // A negative decrement raises the urgency, so -0.7 reads "(+0.7 next)" there, while beside a
    // repeat rule it reads "(-0.7 next)".
    const double d = m_decrement;
    if (m_repeat.is_repeating()) {
        std::string text = m_repeat.describe(this);
        if (d < -Threshold)
            text += text_format(" (-%g next)", -d);
        else if (d > Threshold)
            text += text_format(" (+%g next)", d);
        return text;
    }
    std::string text = text_format("%.1f", m_urgency);
    if (d < -Threshold)
        text += text_format(m_event ? " (+%g next event)" : " (+%g next)", -d);
    else if (d > Threshold)
        text += text_format(" (-%g next)", d);
    return text;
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
