/*
 * Answers named fields about entries and resources of a zuvor as display text. A lookup goes to
 * the base query first; a name it leaves open is matched against the tables below and passed to
 * project_value or resource_value. Those read the base query's date range and turn their results
 * into text through format_duration or date_text. set_parameters must have run for the field
 * before its value is looked up, since it sets the working hours and time unit that the formatting
 * uses.
 */
#include "AppVEDariruZozod/zuvor/ZuvorQuery.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cctype>
#include <cfloat>
#include <cstring>

namespace ZQTarvel {

namespace {
// The static object registers the class while the program starts, so a query can be created by its
// name before any instance exists.
struct RegisterZuvorQuery {
    RegisterZuvorQuery() { zq_register_class("ZuvorQuery", &ZuvorQuery::create_object); }
} g_registerZuvorQuery;

// Also the fallback of number_pattern for any format it rejects, so it must itself hold exactly
// one floating-point conversion.
const char* const DefaultPattern = "%.1f";
const double DefaultWorkHours = 8.0;

// In the order their texts are tried; the position is the unit's value.
const char* const UnitNames[] = {"DAYS", "HOURS", "MINUTES", "SECONDS", "HMS", "HM"};

// Values of a single entry, and of an entry for one resource.
const char* const EntryValues[] = {"ProjectSpent", "ProjectRemaining", "ProjectDuration", "ProjectStart",
                                   "ProjectEnd",   "ProjectDue",       "ProjectMustStart", "ProjectIdealStart"};
// These names need an entry and a resource. lookup_value sends them to project_value just like the
// single-entry names, and the number of objects decides there which group can be answered.
const char* const PerResourceValues[] = {"ProjectActivityPerResource", "ProjectSpentPerResource",
                                         "ProjectPlannedPerResource"};
const char* const ResourceValues[] = {"ResourceLeave", "ResourceFreeTime", "ResourcePlannedTime",
                                      "ResourceWorkHours"};

// Field names must match exactly, including case, unlike the time units, which are compared
// without regard to case. The array size is deduced, so a table can grow without a change here.
template <std::size_t N>
bool is_one_of(const std::string& name, const char* const (&names)[N])
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// Reads the digits at i; false when they make a number above the cap.
bool digits_within(const std::string& p, std::size_t& i, int cap)
{
    // The cap is tested after each digit, so a long run of digits ends early instead of
    // overflowing. With a cap of 50, "123" goes 1, 12, 123 and stops. No digits at all is fine: i
    // stays put and the result is true.
    long value = 0;
    while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) {
        value = value * 10 + (p[i] - '0');
        if (value > cap)
            return false;
        ++i;
    }
    return true;
}

// An unset or invalid date shows as empty text and not as an error.
std::string date_text(const ZQDate& date)
{
    return date.is_valid() ? date.format("%D") : std::string();
}

} // namespace

ZuvorQuery::ZuvorQuery()
{
    register_class();
}

ZuvorQuery::ZuvorQuery(const ZuvorQuery& other)
    : ZQQuery(other), m_workHours(other.m_workHours), m_timeUnits(other.m_timeUnits)
{
    register_class();
}

ZuvorQuery& ZuvorQuery::operator=(const ZuvorQuery& other)
{
    if (&other != this) {
        ZQQuery::operator=(other);
        m_workHours = other.m_workHours;
        m_timeUnits = other.m_timeUnits;
    }
    return *this;
}

ZuvorQuery::~ZuvorQuery() = default;

void ZuvorQuery::register_class()
{
    ZQObject::register_class("ZuvorQuery", &ZuvorQuery::create_object);
}

int ZuvorQuery::create_object(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZuvorQuery>(out, source, "ZuvorQuery");
}

std::ostream& ZuvorQuery::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorQuery", stream, indent);
    d.add_value("m_workHours", m_workHours);
    d.add_value("m_timeUnits", m_timeUnits);
    ZQQuery::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// The two working values are set again by every field: nothing of this
// class is stored.
int ZuvorQuery::serialise(std::istream* in, std::ostream* out, const std::string& /*prefix*/, int flags)
{
    ZQ_CHECK(ZQQuery::serialise(in, out, "ZQQuery", flags));
    return ZQErrC_ok;
}

int ZuvorQuery::set_parameters(const ZQQueryCond& cond)
{
    ZQ_CHECK(ZQQuery::set_parameters(cond));
    // A working day of no length would make every day count infinite.
    m_workHours = text_to_double(cond.qualifier_value("WorkHours"), DefaultWorkHours);
    // Written as a negated comparison so that a value that is not a number falls back to the
    // default too, along with zero and negative ones.
    if (!(m_workHours > 0.0))
        m_workHours = DefaultWorkHours;
    const std::string units = cond.qualifier_value("TimeUnits");
    if (!units.empty()) {
        // The index found is stored directly as the unit, so UnitNames must stay in the same order
        // as the unit constants that format_duration switches on.
        for (int i = 0; i < static_cast<int>(sizeof UnitNames / sizeof UnitNames[0]); ++i) {
            if (text_equal_nocase(units, UnitNames[i])) {
                m_timeUnits = i;
                break;
            }
        }
    }
    return ZQErrC_ok;
}

// The pattern ends up as a printf format with a single double as its argument, so it is accepted
// only with exactly one floating-point conversion. "%.2f h" and "%5.1f%%" pass unchanged; "%d",
// "%s", "%f %f" and plain "hours" all give the default pattern.
std::string ZuvorQuery::number_pattern(const std::string& pattern)
{
    const std::string& p = pattern;
    int conversions = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%')
            continue;
        // Steps past the percent sign. A doubled one prints a literal percent and uses no
        // argument, so it is not counted.
        ++i;
        if (i < p.size() && p[i] == '%')
            continue;
        while (i < p.size() && std::strchr("-+ #0'", p[i]))
            ++i;
        // Limits the width here and the precision below; a huge number in either would make the
        // formatted text just as long.
        if (!digits_within(p, i, MaxPatternDigits))
            return DefaultPattern;
        if (i < p.size() && p[i] == '.') {
            ++i;
            if (!digits_within(p, i, MaxPatternDigits))
                return DefaultPattern;
        }
        // Anything but a floating-point letter here ("*", a length modifier,
        // "n", "s", a position's "$") reads an argument that is not there.
        if (i >= p.size() || !std::strchr("fFeEgGaA", p[i]))
            return DefaultPattern;
        ++conversions;
    }
    // No conversion would drop the value from the text, and two would read a second argument that
    // is not passed.
    return conversions == 1 ? pattern : DefaultPattern;
}

// Zero and negative durations give empty text, so a field with nothing to report stays blank
// instead of showing 0.0.
std::string ZuvorQuery::format_duration(const ZQDuration& duration) const
{
    if (!(duration > 0))
        return std::string();
    double number = 0.0;
    // The two clock-style units return at once and ignore the number pattern; the others compute a
    // number that is formatted at the end.
    switch (m_timeUnits) {
    case HMS:
        return duration.to_hms_text(true);
    case HM:
        return duration.to_hms_text(false);
    case Hours:
        number = duration.total_seconds() / 3600.0;
        break;
    case Minutes:
        number = duration.total_seconds() / 60.0;
        break;
    case Seconds:
        number = duration.total_seconds();
        break;
    default:
        // Days here are working days, not days of 24 hours. 12 hours are 0.5 days, and 0.5 * 24 /
        // 8 gives 1.5 working days of 8 hours.
        number = duration.in_days() * 24.0 / m_workHours;
        break;
    }
    // The largest double as the empty marker: every real value is written.
    return text_format_double(number, number_pattern(format()), DBL_MAX);
}

int ZuvorQuery::lookup_value(const ZQDatabase& db, const std::vector<ZQDBObject*>& objects, const ZQQueryCond& cond,
                             std::string& value)
{
    const Zuvor* zuvor = dynamic_cast<const Zuvor*>(&db);
    if (!zuvor)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not cast to a Zuvor.");
    // The base query has three outcomes: a failure is passed on with context, ZQErrC_ok means the
    // value is already filled in, and any other status means the name is still open and is tried
    // below.
    const int status = ZQQuery::lookup_value(db, objects, cond, value);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status == ZQErrC_ok)
        return ZQErrC_ok;
    // Drops whatever the base lookup may have left, since several branches below succeed without
    // writing a value.
    value.clear();
    const std::string& name = cond.field();
    const ZQDBObject* first = objects.empty() ? nullptr : objects.front();
    // If the first object is not a resource, the name falls through the tables, which do not list
    // it, and ends as an unknown value.
    if (name == "Resource" && first && first->container_tag() == ZuvorResourceTag) {
        if (const Resource* resource = dynamic_cast<const Resource*>(first)) {
            value = resource->user_name();
            return ZQErrC_ok;
        }
    }
    if (is_one_of(name, PerResourceValues) || is_one_of(name, EntryValues)) {
        ZQ_CHECK(project_value(*zuvor, objects, cond, value));
        return ZQErrC_ok;
    }
    if (is_one_of(name, ResourceValues)) {
        ZQ_CHECK(resource_value(*zuvor, objects, cond, value));
        return ZQErrC_ok;
    }
    return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "Unknown value %s", name.c_str());
}

// Objects are taken by position: the entry first, the resource second, anything further ignored.
// One object selects the single-entry values, two or more the per-resource ones.
int ZuvorQuery::project_value(const Zuvor& /*zuvor*/, const std::vector<ZQDBObject*>& objects,
                              const ZQQueryCond& cond, std::string& value) const
{
    const std::string& name = cond.field();
    const ZQDateSlot& range = date_range();
    if (objects.empty())
        return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "%s needs an Entry and a Resource", name.c_str());
    // The cast may give null; both branches below test it, each with its own message.
    const ZuvorEntry* entry = dynamic_cast<const ZuvorEntry*>(objects[0]);
    if (objects.size() == 1) {
        if (!entry)
            return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "%s needs an Entry", name.c_str());
        // Only the spent time is limited to the query's date range. The remaining time, the
        // duration and the dates are those of the entry as a whole.
        if (name == "ProjectSpent")
            value = format_duration(entry->spent_in_slot(range, -1, false));
        else if (name == "ProjectRemaining")
            value = format_duration(entry->get_due().get_total_remaining());
        else if (name == "ProjectDuration")
            value = format_duration(entry->get_due().get_total_duration());
        else if (name == "ProjectStart")
            value = date_text(entry->get_time().get_calc_time_slot().start());
        else if (name == "ProjectEnd")
            value = date_text(entry->get_time().get_calc_time_slot().end());
        else if (name == "ProjectDue")
            value = date_text(entry->get_due().get_due());
        else if (name == "ProjectMustStart")
            value = date_text(entry->get_plan().get_must_start());
        else if (name == "ProjectIdealStart")
            value = date_text(entry->get_plan().get_planned_start());
        // The per-resource values of an entry alone stay empty.
        return ZQErrC_ok;
    }
    const Resource* resource = dynamic_cast<const Resource*>(objects[1]);
    if (!entry || !resource)
        return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "%s needs an Entry and a Resource", name.c_str());
    const int id = resource->id();
    // Activity is the sum of the other two per-resource values over the same range: 2 hours spent
    // and 3 hours planned or predicted give 5 hours.
    if (name == "ProjectActivityPerResource")
        value = format_duration(entry->spent_in_slot(range, id, false) +
                                entry->planned_time_in_slot(range, id, SlotTime::Planned | SlotTime::Predicted));
    else if (name == "ProjectSpentPerResource")
        value = format_duration(entry->spent_in_slot(range, id, false));
    else if (name == "ProjectPlannedPerResource")
        value = format_duration(entry->planned_time_in_slot(range, id, SlotTime::Planned | SlotTime::Predicted));
    // The single-entry values of an entry with a resource stay empty.
    return ZQErrC_ok;
}

// Only the first object is looked at, and it must be a resource. Each branch fills the same
// duration, so all of these values share one formatting step.
int ZuvorQuery::resource_value(const Zuvor& zuvor, const std::vector<ZQDBObject*>& objects, const ZQQueryCond& cond,
                               std::string& value) const
{
    const std::string& name = cond.field();
    const Resource* resource = objects.empty() ? nullptr : dynamic_cast<const Resource*>(objects[0]);
    if (!resource)
        return error_report_user(ZQErrC_MissingObjectType, ZQ_HERE, "%s needs a Resource", name.c_str());
    const int id = resource->id();
    const ZQDateSlot& range = date_range();
    // Starts at zero, which format_duration turns into empty text if nothing is found in the
    // range.
    ZQDuration time;
    if (name == "ResourceLeave") {
        int days = 0;
        ZQ_CHECK(zuvor.resource_leave_days(range, id, days));
        time = ZQDuration(days, 0, 0);
    } else if (name == "ResourceFreeTime") {
        ZQ_CHECK(zuvor.resource_free_time(range, id, time));
    } else if (name == "ResourcePlannedTime") {
        time = zuvor.resource_planned_time(range, id);
    } else if (name == "ResourceWorkHours") {
        time = zuvor.resource_work_time(range, id);
    }
    value = format_duration(time);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
