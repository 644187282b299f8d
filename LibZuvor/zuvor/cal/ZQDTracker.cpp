/*
 * Holds the tracker settings, brings them into agreement on request, and words the energy sum that
 * follows from them. The switches form a chain: wearing a tracker permits all-day wear, that
 * permits the recorded figures, and those permit the energy modes that rely on them. The setters
 * let any combination stand, so sanitise belongs after a group of changes and before
 * energy_formula, which looks only at the mode and the name. A new recorded figure has to be added
 * to copy_members, operator==, clear_record_flags, serialise and dump alike.
 */
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterTracker {
    RegisterTracker()
    {
        zq_register_class("Tracker", &ZQDTracker::create);
        zq_register_class("ZQDTracker", &ZQDTracker::create);
    }
} g_registerTracker;
} // namespace

ZQDTracker::ZQDTracker()
{
    // The members have no initialisers, so reset gives each its first value, and it registers the
    // class names too.
    reset(false);
}

// Does not pass through reset: a member left out of copy_members would hold an indeterminate value
// in the copy.
ZQDTracker::ZQDTracker(const ZQDTracker& other) : ZQObject(other)
{
    copy_members(other);
}

ZQDTracker& ZQDTracker::operator=(const ZQDTracker& other)
{
    if (&other != this) {
        assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDTracker::~ZQDTracker() {}

void ZQDTracker::copy_members(const ZQDTracker& other)
{
    m_useTracker = other.m_useTracker;
    m_calc = other.m_calc;
    m_name = other.m_name;
    m_allDay = other.m_allDay;
    m_recordSteps = other.m_recordSteps;
    m_recordTotal = other.m_recordTotal;
    m_recordActive = other.m_recordActive;
    m_recordSleep = other.m_recordSleep;
    m_recordHR = other.m_recordHR;
    m_recordFloors = other.m_recordFloors;
    m_recordATime = other.m_recordATime;
    m_recordVO2Max = other.m_recordVO2Max;
    m_recordBloodOX = other.m_recordBloodOX;
}

void ZQDTracker::register_class()
{
    ZQObject::register_class("Tracker", &ZQDTracker::create);
    ZQObject::register_class("ZQDTracker", &ZQDTracker::create);
}

int ZQDTracker::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDTracker>(out, source, "ZQDTracker");
}

// Includes the base part through equals, so two trackers with the same settings can still differ.
bool ZQDTracker::operator==(const ZQDTracker& other) const
{
    return equals(other) && m_useTracker == other.m_useTracker && m_calc == other.m_calc &&
           m_name == other.m_name && m_allDay == other.m_allDay && m_recordSteps == other.m_recordSteps &&
           m_recordTotal == other.m_recordTotal && m_recordActive == other.m_recordActive &&
           m_recordSleep == other.m_recordSleep && m_recordHR == other.m_recordHR &&
           m_recordFloors == other.m_recordFloors && m_recordATime == other.m_recordATime &&
           m_recordVO2Max == other.m_recordVO2Max && m_recordBloodOX == other.m_recordBloodOX;
}

void ZQDTracker::clear_record_flags()
{
    m_recordSteps = m_recordTotal = m_recordActive = m_recordSleep = m_recordHR = false;
    m_recordFloors = m_recordATime = m_recordVO2Max = m_recordBloodOX = false;
}

void ZQDTracker::reset(bool dropRetained)
{
    if (dropRetained)
        retained_entries().clear();
    m_useTracker = false;
    m_calc = CalcUnset;
    m_name.clear();
    m_allDay = false;
    clear_record_flags();
    register_class();
}

// The tests run from the outermost switch inwards, each relying on the one before. With the
// tracker off but all-day wear, the total and CalcTrackerTotal still set, all-day wear goes first,
// then the figures, and the mode falls back to CalcProgram. In the reverse order the mode would be
// checked against a total about to be cleared. CalcUnset stays as it is.
int ZQDTracker::sanitise()
{
    if (!m_useTracker)
        m_allDay = false;
    if (!m_allDay)
        clear_record_flags();
    if (m_calc == CalcTrackerTotal && !m_recordTotal)
        m_calc = CalcProgram;
    // This mode needs the total as well as the active figure; with either one missing it falls
    // back.
    if (m_calc == CalcActive && (!m_recordTotal || !m_recordActive))
        m_calc = CalcProgram;
    return ZQErrC_ok;
}

std::string ZQDTracker::energy_formula() const
{
    const std::string n = m_name.empty() ? std::string("tracker") : m_name;
    if (m_calc == CalcActive)
        return "Total Energy =\nActive Energy (from " + n + ") +\nResting Energy (from ZQTarvel Mealwise).";
    if (m_calc == CalcTrackerTotal)
        return "Total Energy =\nActive Energy (from " + n + ") +\nResting Energy (from " + n + ").";
    // Reached by CalcProgram, by CalcUnset and by any number outside the enum, which set_calc lets
    // through.
    return "Total Energy =\nActive Energy (from Exercise) +\nResting Energy (from ZQTarvel Mealwise).";
}

int ZQDTracker::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    // Flags at their defaults are left out, and a missing one reads as its default.
    auto flag = [&](const char* key, bool& member) {
        return zq_srl_value(*this, in, out, prefix, key, ZQSrlValue<bool>(member, false));
    };
    // The keys are the stored names, so they must stay the same even if a member is renamed. The
    // chain stops at the first failure: members after that point keep their old values, and a
    // failed read can leave the tracker partly filled.
    if (error_is_failure(flag("ut", m_useTracker)) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "c", ZQSrlValue<int>(m_calc, int(CalcUnset)))) ||
        error_is_failure(zq_srl_string(*this, in, out, prefix, "n", m_name, false)) ||
        error_is_failure(flag("a", m_allDay)) || error_is_failure(flag("rs", m_recordSteps)) ||
        error_is_failure(flag("rt", m_recordTotal)) || error_is_failure(flag("ra", m_recordActive)) ||
        error_is_failure(flag("rz", m_recordSleep)) || error_is_failure(flag("rh", m_recordHR)) ||
        error_is_failure(flag("rf", m_recordFloors)) || error_is_failure(flag("rc", m_recordATime)) ||
        error_is_failure(flag("vo", m_recordVO2Max)) || error_is_failure(flag("bo", m_recordBloodOX)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& ZQDTracker::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Tracker", stream, indent);
    d.add_value("m_useTracker", m_useTracker);
    d.add_value("m_calc", m_calc);
    d.add("m_name", m_name);
    d.add_value("m_allDay", m_allDay);
    d.add_value("m_recordSteps", m_recordSteps);
    d.add_value("m_recordTotal", m_recordTotal);
    d.add_value("m_recordActive", m_recordActive);
    d.add_value("m_recordSleep", m_recordSleep);
    d.add_value("m_recordHR", m_recordHR);
    d.add_value("m_recordFloors", m_recordFloors);
    d.add_value("m_recordATime", m_recordATime);
    d.add_value("m_recordVO2Max", m_recordVO2Max);
    d.add_value("m_recordBloodOX", m_recordBloodOX);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
