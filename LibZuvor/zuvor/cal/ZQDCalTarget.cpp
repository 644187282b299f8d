/*
 * Holds one target: what it measures, its daily bounds, the inputs and categories it counts, and
 * the period it is judged over. Bounds are kept per day and scaled by the period when asked for.
 * The category list and the exclude flag work as a pair, and their meaning with an empty list
 * differs from that with a filled one, so code that changes one has to look at the other. The day
 * and week figures are worked out elsewhere, set from outside, and are not part of the stored
 * form.
 */
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibDatabase/db/ZQDBSetField.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
// The constructor of the global object below registers the class during static initialisation,
// before any target has been made.
struct RegisterTarget {
    RegisterTarget()
    {
        // Both names lead to the same factory, so an object stored under either can be created.
        zq_register_class("Target", &ZQDCalTarget::create);
        zq_register_class("ZQDCalTarget", &ZQDCalTarget::create);
    }
} g_registerTarget;

// The categories of the two special inputs of the default data.
const char* const DailyCategory = "Daily";
const char* const DaySoFarCategory = "Day so far";

// The bounds are stored in fixed notation with this many decimals.
const int BoundDecimals = 15;

// Runs from the back, so erasing an element does not move those still to be checked. Duplicates go
// too.
void remove_all(std::vector<std::string>& list, const std::string& name)
{
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[i] == name)
            list.erase(list.begin() + i);
}
} // namespace

ZQDCalTarget::ZQDCalTarget()
{
    // The base constructor has already set up the stored-object part, so only this class's fields
    // are reset.
    reset(false);
}

ZQDCalTarget::ZQDCalTarget(const ZQDCalTarget& other) : ZQDBObject(other)
{
    // Passing true here would reset the base part just copied from the other target.
    reset(false);
    copy_members(other);
}

// Copies this class's fields but not the ZQDBObject part, which only the copy constructor takes
// over.
ZQDCalTarget& ZQDCalTarget::operator=(const ZQDCalTarget& other)
{
    if (&other != this)
        copy_members(other);
    return *this;
}

ZQDCalTarget::~ZQDCalTarget() {}

// Shared by the copy constructor and the assignment. A new field has to be added here as well, or
// copies keep their old or default value for it.
void ZQDCalTarget::copy_members(const ZQDCalTarget& other)
{
    m_name = other.m_name;
    m_value = other.m_value;
    m_units = other.m_units;
    m_calculated = other.m_calculated;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_food = other.m_food;
    m_exercise = other.m_exercise;
    m_related = other.m_related;
    m_category = other.m_category;
    m_exclude = other.m_exclude;
    m_period = other.m_period;
    m_order = other.m_order;
    m_showHome = other.m_showHome;
    m_showGraph = other.m_showGraph;
    m_ranking = other.m_ranking;
    m_dismiss = other.m_dismiss;
    m_dayTotal = other.m_dayTotal;
    m_dayMinimum = other.m_dayMinimum;
    m_dayMaximum = other.m_dayMaximum;
    m_dayExpected = other.m_dayExpected;
    m_weekTotal = other.m_weekTotal;
    m_weekMinimum = other.m_weekMinimum;
    m_weekMaximum = other.m_weekMaximum;
    m_weekExpected = other.m_weekExpected;
}

// Plain assignments, since these are computed results. A bound of -1 means none; ZQDCalPage reads
// the four values when it builds the target's row.
void ZQDCalTarget::set_day_figures(double total, double minimum, double maximum, double expected)
{
    m_dayTotal = total;
    m_dayMinimum = minimum;
    m_dayMaximum = maximum;
    m_dayExpected = expected;
}

void ZQDCalTarget::set_week_figures(double total, double minimum, double maximum, double expected)
{
    m_weekTotal = total;
    m_weekMinimum = minimum;
    m_weekMaximum = maximum;
    m_weekExpected = expected;
}

// With full set, the stored-object part is reset too. The defaults describe a daily food target
// with calculated bounds.
void ZQDCalTarget::reset(bool full)
{
    if (full)
        ZQDBObject::reset();
    m_name.clear();
    m_value = -1;
    m_units = -1;
    m_calculated = true;
    m_minimum = 0.0;
    m_maximum = 0.0;
    m_food = true;
    m_exercise = false;
    m_related = -1;
    m_category.clear();
    m_exclude = false;
    m_period = Daily;
    m_order = -1;
    m_showHome = false;
    m_showGraph = false;
    m_ranking = 0;
    // The same default as in serialise, as are -1 for m_related and 0 for m_ranking; change them
    // together.
    m_dismiss = ZQDate::END_OF_TIME;
    // The bounds start as -1, not 0, because 0 would count as a real bound.
    set_day_figures(0, -1, -1, 0);
    set_week_figures(0, -1, -1, 0);
    register_class();
}

void ZQDCalTarget::register_class()
{
    ZQObject::register_class("Target", &ZQDCalTarget::create);
    ZQObject::register_class("ZQDCalTarget", &ZQDCalTarget::create);
}

int ZQDCalTarget::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDCalTarget>(out, source, "ZQDCalTarget");
}

int ZQDCalTarget::replace_id(int oldId, int newId)
{
    // m_related keeps its id: the merge renumbers only the stored-object part.
    return ZQDBObject::replace_id(oldId, newId);
}

// Stored form.

int ZQDCalTarget::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // One function reads and writes, depending on which stream is given, so a field's tag and
    // default are the same in both directions. The flags argument carries the version that selects
    // the layout.
    const int version = flags;
    // The layout with the longer tags. It has no entries for m_related, m_ranking and m_dismiss,
    // so reading it leaves them as they were.
    if (version < 1) {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Name", m_name, false));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "value", ZQSrlValue<int>(m_value)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "units", ZQSrlValue<int>(m_units)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "calculated", ZQSrlValue<bool>(m_calculated)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Minimum",
                              ZQSrlValue<double>(m_minimum, 0.0, false, BoundDecimals)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "Maximum",
                              ZQSrlValue<double>(m_maximum, 0.0, false, BoundDecimals)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "food", ZQSrlValue<bool>(m_food)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "exercise", ZQSrlValue<bool>(m_exercise)));
        ZQ_CHECK(zq_srl_string_vector(*this, in, out, prefix, "category", m_category));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "x", ZQSrlValue<bool>(m_exclude)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "period", ZQSrlValue<int>(m_period)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "order", ZQSrlValue<int>(m_order)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "sh", ZQSrlValue<bool>(m_showHome, false)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "sg", ZQSrlValue<bool>(m_showGraph, false)));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
    } else {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "n", m_name, false));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "v", ZQSrlValue<int>(m_value)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "u", ZQSrlValue<int>(m_units)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "c", ZQSrlValue<bool>(m_calculated)));
        // A calculated target's bounds come from the profile at every refresh.
        if (in || !m_calculated) {
            ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "min",
                                  ZQSrlValue<double>(m_minimum, 0.0, false, BoundDecimals)));
            ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "max",
                                  ZQSrlValue<double>(m_maximum, 0.0, false, BoundDecimals)));
        }
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "f", ZQSrlValue<bool>(m_food)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<bool>(m_exercise)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "r", ZQSrlValue<int>(m_related, -1)));
        ZQ_CHECK(zq_srl_string_vector(*this, in, out, prefix, "ca", m_category));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "x", ZQSrlValue<bool>(m_exclude)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "p", ZQSrlValue<int>(m_period)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "o", ZQSrlValue<int>(m_order)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "sh", ZQSrlValue<bool>(m_showHome, false)));
        // Twice, as stored files have it: a shown graph writes two entries,
        // and a single entry reads as not shown.
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "sg", ZQSrlValue<bool>(m_showGraph, false)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "sg", ZQSrlValue<bool>(m_showGraph, false)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "rk", ZQSrlValue<int>(m_ranking, 0)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "di", ZQSrlValue<ZQDate>(m_dismiss, ZQDate::END_OF_TIME)));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "D", flags));
    }
    // Adjustments after reading. They have to follow the fields above, because they test the
    // values just read.
    if (in) {
        if (version < 10)
            rename_container_tag("T", "q");
        // An energy target that excluded nothing counts every category but the special two.
        if (is_energy_kind(m_value) && m_category.empty() && m_exclude) {
            // With the flag set and an empty list, applies_to would refuse every food and exercise
            // category. With the two names listed, only those two are refused.
            m_category.push_back(DailyCategory);
            m_category.push_back(DaySoFarCategory);
        }
    }
    return ZQErrC_ok;
}

// Setters.

void ZQDCalTarget::set_name(const std::string& name) { zq_set_field_unsuppressed(*this, m_name, name, ZQ_HERE); }
void ZQDCalTarget::set_value_kind(int code) { zq_set_field_unsuppressed(*this, m_value, code, ZQ_HERE); }
void ZQDCalTarget::set_units(int units) { zq_set_field_unsuppressed(*this, m_units, units, ZQ_HERE); }
void ZQDCalTarget::set_calculated(bool on) { zq_set_field_unsuppressed(*this, m_calculated, on, ZQ_HERE); }
void ZQDCalTarget::set_minimum(double value) { zq_set_field_unsuppressed(*this, m_minimum, value, ZQ_HERE); }
void ZQDCalTarget::set_maximum(double value) { zq_set_field_unsuppressed(*this, m_maximum, value, ZQ_HERE); }
// Bypasses the helper that the other setters use. Calculated bounds are not written in the current
// layout, so there is nothing here to store.
void ZQDCalTarget::set_calculated_bounds(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}
// Converts a bound for the whole period into the daily one that is stored: 14000 on a weekly
// target is kept as 2000.
void ZQDCalTarget::set_minimum_for_period(double total) { set_minimum(total / period_factor()); }
void ZQDCalTarget::set_maximum_for_period(double total) { set_maximum(total / period_factor()); }
void ZQDCalTarget::set_food(bool on) { zq_set_field_unsuppressed(*this, m_food, on, ZQ_HERE); }
void ZQDCalTarget::set_exercise(bool on) { zq_set_field_unsuppressed(*this, m_exercise, on, ZQ_HERE); }
void ZQDCalTarget::set_related(int id) { zq_set_field_unsuppressed(*this, m_related, id, ZQ_HERE); }
void ZQDCalTarget::set_categories(const std::vector<std::string>& names) { zq_set_field_unsuppressed(*this, m_category, names, ZQ_HERE); }
void ZQDCalTarget::set_exclude(bool on) { zq_set_field_unsuppressed(*this, m_exclude, on, ZQ_HERE); }
void ZQDCalTarget::set_order(int order) { zq_set_field_unsuppressed(*this, m_order, order, ZQ_HERE); }
void ZQDCalTarget::set_show_home(bool on) { zq_set_field_unsuppressed(*this, m_showHome, on, ZQ_HERE); }
void ZQDCalTarget::set_show_graph(bool on) { zq_set_field_unsuppressed(*this, m_showGraph, on, ZQ_HERE); }
void ZQDCalTarget::set_ranking(int ranking) { zq_set_field_unsuppressed(*this, m_ranking, ranking, ZQ_HERE); }
void ZQDCalTarget::set_dismiss(const ZQDate& when) { zq_set_field_unsuppressed(*this, m_dismiss, when, ZQ_HERE); }

// The code adds 1 for food and 2 for exercise: 0 is a measurement, 1 food, 2 exercise, 3 both.
void ZQDCalTarget::set_kind(int code)
{
    // Compared before the flags change, since afterwards the old kind would be lost.
    if (code != kind())
        mark_modified(ZQ_HERE, true);
    // A negative code has both flags clear: a measurement target.
    m_food = code % 2 == 1;
    // The test above relies on the remainder taking the sign of the code: -1 % 2 is -1, not 1, so
    // food stays off.
    m_exercise = code > 1;
}

// With quiet set, the value is assigned directly, without the helper that the other setters go
// through.
void ZQDCalTarget::set_period(int code, bool quiet)
{
    if (quiet)
        m_period = code;
    else
        zq_set_field_unsuppressed(*this, m_period, code, ZQ_HERE);
}

// Gives a target without a position one on first use, taken from its id: id 12 becomes order 12.
// So reading the order can change the target and mark it modified.
int ZQDCalTarget::order()
{
    if (m_order < 0) {
        m_order = id();
        mark_modified(ZQ_HERE, true);
    }
    return m_order;
}

// Returns 1 when a belongs after b, and 0 otherwise, equal orders included. Through order() the
// comparison may assign missing positions to both.
int ZQDCalTarget::target_order_after(ZQDCalTarget* a, ZQDCalTarget* b)
{
    return a->order() > b->order() ? 1 : 0;
}

// Categories.

bool ZQDCalTarget::applies_to(ZQFlags<ZQCalSide> side, const std::string& category) const
{
    // Checks the side first and the category second. With no side given, the question is whether
    // this is a measurement target, and categories play no part.
    const bool food = side.has(ZQCalSide::Food);
    const bool exercise = side.has(ZQCalSide::Exercise);
    if (!food && !exercise)
        return !m_food && !m_exercise;
    // Asking for both sides needs both flags: a food-only target passes for Food but fails for
    // Food with Exercise.
    if (food) {
        if (!m_food || (exercise && !m_exercise))
            return false;
    } else if (!m_exercise) {
        return false;
    }
    // An empty list means everything counts, or nothing counts when m_exclude is set.
    if (m_category.empty())
        return !m_exclude;
    // No category given, so the caller asks about the side alone; a target with a filled list
    // passes.
    if (category.empty())
        return true;
    return counts_category(category);
}

// Reads the list as the names that count, or with m_exclude as the names that do not. With "Daily"
// listed and m_exclude set, "Daily" gives false and other names true. For an empty list the answer
// is the reverse of applies_to, so the callers here test for that case first.
bool ZQDCalTarget::counts_category(const std::string& name) const
{
    const bool listed = std::find(m_category.begin(), m_category.end(), name) != m_category.end();
    return m_exclude ? !listed : listed;
}

// Makes the name count while leaving the other categories as they are. A measurement target passes
// the first test, since no side is asked for, and so stays unchanged.
void ZQDCalTarget::include_category(const std::string& name)
{
    if (applies_to(zq_flag_if(m_food, ZQCalSide::Food) | zq_flag_if(m_exercise, ZQCalSide::Exercise), name))
        return;
    if (!m_exclude) {
        // The list cannot be empty here, because an empty one without m_exclude counts everything
        // and has returned above.
        m_category.push_back(name);
        return;
    }
    // Nothing counted so far, so the list turns into one of included names, with this as its only
    // entry.
    if (m_category.empty()) {
        m_exclude = false;
        m_category.push_back(name);
        return;
    }
    remove_all(m_category, name);
    // The last excluded name is gone, so everything counts again. Leaving the flag set would turn
    // the empty list into "nothing counts".
    if (m_category.empty())
        m_exclude = false;
}

void ZQDCalTarget::exclude_category(const std::string& name)
{
    if (!applies_to(zq_flag_if(m_food, ZQCalSide::Food) | zq_flag_if(m_exercise, ZQCalSide::Exercise), name))
        return;
    if (m_exclude) {
        if (!m_category.empty())
            m_category.push_back(name);
        return;
    }
    // Everything counted so far, so the list turns into one of excluded names that holds just this
    // one.
    if (m_category.empty()) {
        m_exclude = true;
        m_category.push_back(name);
        return;
    }
    if (m_category.size() == 1) {
        // Whatever the name, nothing is left that counts.
        m_exclude = true;
        // Clearing the list without setting the flag would make every category count instead of
        // none.
        m_category.clear();
        return;
    }
    remove_all(m_category, name);
}

// False for an empty list, even though applies_to then accepts "Daily" on a target without
// m_exclude: the category has to be decided by the list itself.
bool ZQDCalTarget::counts_daily() const
{
    return !m_category.empty() && counts_category(DailyCategory);
}

// Follows the same rule as counts_daily for an empty list.
bool ZQDCalTarget::counts_day_so_far() const
{
    return !m_category.empty() && counts_category(DaySoFarCategory);
}

// Periods.

double ZQDCalTarget::period_factor() const
{
    // The length comes from the current month or year, not from a date the caller is looking at.
    const ZQDateDetails today(date_now(), ZONE_KEEP);
    switch (m_period) {
    case DailyBalancedWeekly:
    case Weekly:
        return 7;
    case DailyBalancedMonthly:
    case Monthly:
        // A daily bound of 100 thus stands for 3100 in a month of 31 days and 3000 in one of 30.
        return date_days_in_month(today.m_month, today.m_year);
    case DailyBalancedYearly:
    case Yearly:
        return date_days_in_year(today.m_year);
    default:
        return 1;
    }
}

// The reverse of set_minimum_for_period, as long as the factor is the same in both calls: a stored
// 2000 on a weekly target gives 14000.
double ZQDCalTarget::minimum_for_period() const { return m_minimum * period_factor(); }
double ZQDCalTarget::maximum_for_period() const { return m_maximum * period_factor(); }

// True for the periods judged as one sum. The balanced ones are judged per day and so are not
// included.
bool ZQDCalTarget::is_whole_period() const
{
    return m_period == Weekly || m_period == Monthly || m_period == Yearly;
}

// Balanced and whole periods share a slot here: both weekly kinds give the week around the date. A
// daily target gets the day alone.
ZQDateSlot ZQDCalTarget::period_slot(const ZQDate& date) const
{
    switch (m_period) {
    case DailyBalancedWeekly:
    case Weekly:
        return ZQDateSlot::for_week(date);
    case DailyBalancedMonthly:
    case Monthly:
        return ZQDateSlot::for_month(date);
    case DailyBalancedYearly:
    case Yearly:
        return ZQDateSlot::for_year(date);
    default:
        return ZQDateSlot::for_day(date);
    }
}

ZQDateSlot ZQDCalTarget::whole_period_slot(const ZQDate& date) const
{
    // The balanced periods judge each day on its own.
    return is_whole_period() ? period_slot(date) : ZQDateSlot::for_day(date);
}

// Runs from the start of the period to the end of the given day. For a monthly target, 10 March
// gives 1 March to the end of 10 March. Balanced periods fall to the default and cover that one
// day.
ZQDateSlot ZQDCalTarget::period_to_date_slot(const ZQDate& date) const
{
    ZQDate start;
    switch (m_period) {
    case Weekly:
        start = date_start_of_week(date);
        break;
    case Monthly:
        start = date_start_of_month(date);
        break;
    case Yearly:
        start = date_start_of_year(date);
        break;
    default:
        start = date_start_of_day(date);
        break;
    }
    return ZQDateSlot(start, date_end_of_day(date), true);
}

// Empty for a daily target; ZQDCalPage then uses the name alone as heading, without a second line.
std::string ZQDCalTarget::period_text() const
{
    switch (m_period) {
    case DailyBalancedWeekly:
        return "per day/wk";
    case DailyBalancedMonthly:
        return "per day/mo";
    case DailyBalancedYearly:
        return "per day/yr";
    case Weekly:
        return "per week";
    case Monthly:
        return "per month";
    case Yearly:
        return "per year";
    default:
        return std::string();
    }
}

// The ids are the codes that set_kind takes, so a chosen id can be passed to it directly.
ZQIdString ZQDCalTarget::kind_names()
{
    ZQIdString names;
    names.add(ZQId(0), "Measurement (such as Weight and Height)");
    names.add(ZQId(2), "Exercise only.");
    names.add(ZQId(1), "Food only.");
    names.add(ZQId(3), "Both food and exercise.");
    return names;
}

// The ids are period codes as m_period holds them.
ZQIdString ZQDCalTarget::period_names()
{
    ZQIdString names;
    names.add(ZQId(Daily), "Daily");
    names.add(ZQId(DailyBalancedWeekly), "Daily balanced Weekly");
    names.add(ZQId(DailyBalancedMonthly), "Daily balanced Monthly");
    names.add(ZQId(Weekly), "Weekly");
    names.add(ZQId(Monthly), "Monthly");
    return names;
}

// Writes the target's own fields first and the stored-object part last, in a section of its own.
// The day and week figures are not written.
std::ostream& ZQDCalTarget::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Target", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_value", m_value);
    d.add_value("m_units", m_units);
    d.add_value("m_calculated", m_calculated);
    d.add_value("m_minimum", m_minimum);
    d.add_value("m_maximum", m_maximum);
    d.add_value("m_food", m_food);
    d.add_value("m_exercise", m_exercise);
    d.add_value("m_related", m_related);
    for (size_t i = 0; i < m_category.size(); ++i)
        d.add("m_category", m_category[i], static_cast<int>(i));
    d.add_value("m_exclude", m_exclude);
    d.add_value("m_period", m_period);
    d.add_value("m_order", m_order);
    d.add_value("m_showHome", m_showHome);
    d.add_value("m_showGraph", m_showGraph);
    d.add_value("m_ranking", m_ranking);
    d.add_value("m_dismiss", m_dismiss);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
