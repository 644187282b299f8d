/*
 * Keeps a budget's settings, reads and writes them as keyed members, and works out how the current
 * interval is going. The interval is a single number that decode_interval splits into a unit and a
 * count. update_interval uses that split to walk the start to the interval around now, asks the
 * finance manager for net totals and hands them to monitor_state, which turns them into a score.
 * The results stay in the object until the next update, so the header's readers show the figures
 * of the last call.
 */
#include "LibZuvor/zuvor/finance/ZQDBudget.h"

#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBSetField.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "LibZuvor/zuvor/finance/ZQFinanceSrl.h"

#include <algorithm>
#include <sstream>

namespace ZQTarvel {

namespace {
// A static object does the registration, so no caller has to. Both names lead to the same create.
struct RegisterBudget {
    RegisterBudget()
    {
        zq_register_class("Budget", &ZQDBudget::create);
        zq_register_class("ZQDBudget", &ZQDBudget::create);
    }
} g_registerBudget;

// A walk over intervals ends here whatever the start: a daily budget
// reaches more than two thousand years.
const int MaxSteps = 1000000;

// The date moved by sign steps of count units, on its wall clock in its own zone.
ZQDate step_date(const ZQDate& date, int unit, int count, int sign)
{
    ZQDateDetails d(date, ZONE_KEEP);
    switch (unit) {
    case ZQDBudget::Days: d.m_dayMonth += sign * count; break;
    case ZQDBudget::Weeks: d.m_dayMonth += sign * 7 * count; break;
    case ZQDBudget::Months: d.m_month += sign * count; break;
    default: d.m_year += sign * count; break;
    }
    // The fields may be out of range by now, such as a month past December or a negative day, and
    // must be brought back into the calendar before the conversion.
    d.normalise();
    return d.to_date(ZONE_KEEP);
}

} // namespace

ZQDBudget::ZQDBudget()
{
    // A virtual call made in a constructor reaches this class's own version, even while a derived
    // object is being built.
    register_class();
}

ZQDBudget::ZQDBudget(const ZQDBudget& other) : ZQDBObject(other), ZQDTransactionSet(other)
{
    ZQDTransactionSet::operator=(other);
    copy_members(other);
    register_class();
}

ZQDBudget& ZQDBudget::operator=(const ZQDBudget& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        ZQDTransactionSet::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDBudget::~ZQDBudget() {}

// Takes the computed figures along with the settings, so a copy shows the same state without
// another update_interval. A new field has to be added here as well as in dump and, if stored, in
// serialise_members.
void ZQDBudget::copy_members(const ZQDBudget& other)
{
    m_name = other.m_name;
    m_isClosed = other.m_isClosed;
    m_interval = other.m_interval;
    m_start = other.m_start;
    m_limit = other.m_limit;
    m_state = other.m_state;
    m_thisInterval = other.m_thisInterval;
    m_thisBalance = other.m_thisBalance;
    m_order = other.m_order;
    m_lockRange = other.m_lockRange;
    m_futureRange = other.m_futureRange;
}

void ZQDBudget::register_class()
{
    ZQObject::register_class("Budget", &ZQDBudget::create);
    ZQObject::register_class("ZQDBudget", &ZQDBudget::create);
}

int ZQDBudget::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBudget>(out, source, "ZQDBudget");
}

// The members alone: also what turns a plain record of an earlier build
// into this class.
int ZQDBudget::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int /*version*/)
{
    // The chain stops at the first member that fails, so the ones after it are then neither read
    // nor written. The keys are part of the stored format: a respelled key would no longer find
    // its value in existing files.
    if (zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "Name", m_name, false)) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "isClosed", ZQSrlValue<bool>(m_isClosed))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "interval", ZQSrlValue<int>(m_interval))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "start", ZQSrlValue<ZQDate>(m_start))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "limit", ZQSrlValue<double>(m_limit))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "order", ZQSrlValue<bool>(m_order))) ||
        zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "lockRange", m_lockRange, false)) ||
        zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "futureRange", m_futureRange, false)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQDBudget::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (zq_finance_member_failed(serialise_members(in, out, prefix, version)) ||
        zq_finance_member_failed(ZQDBObject::serialise(in, out, "D", flags)))
        return error_add_context(ZQ_HERE);
    // Files before version 10 kept the budgets under "B".
    if (in && version < 10)
        rename_container_tag("B", "b");
    return ZQErrC_ok;
}

// 23 gives count 2 and unit 3, every two months. 27 gives count 2 but unit None, as 7 is no unit.
// 3 gives unit Months with count 0, so callers must test both results.
void ZQDBudget::decode_interval(int value, int& unit, int& count)
{
    count = value / 10;
    unit = value % 10;
    // Division truncates towards zero, so -13 would give count -1 and unit -3; both are reset
    // here.
    if (count < 0) {
        count = 0;
        unit = None;
    } else if (unit < Days || unit > Years)
        unit = None;
}

// Months with count 2 gives 3 + 20 = 23. A count below 1 gives 0, which decodes to no interval.
// The unit is not checked.
int ZQDBudget::encode_interval(int unit, int count)
{
    return count >= 1 ? unit + count * 10 : 0;
}

bool ZQDBudget::has_interval() const
{
    int unit, count;
    decode_interval(m_interval, unit, count);
    return count >= 1 && unit != None;
}

const ZQIdString& ZQDBudget::interval_names()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. A label's position must match its Unit value.
    static const ZQIdString names = [] {
        ZQIdString list;
        const char* labels[] = {"None", "Days", "Weeks", "Months", "Years"};
        for (int i = 0; i < 5; ++i)
            list.add(ZQId(i, -1, -1), labels[i]);
        return list;
    }();
    return names;
}

void ZQDBudget::set_name(const std::string& name)
{
    m_name = name;
    mark_modified(ZQ_HERE, true);
}

void ZQDBudget::set_closed(bool closed)
{
    m_isClosed = closed;
    mark_modified(ZQ_HERE, true);
}

void ZQDBudget::set_interval(int interval)
{
    zq_set_field(*this, m_interval, interval, ZQ_HERE);
}

void ZQDBudget::set_start(const ZQDate& start)
{
    zq_set_field(*this, m_start, start, ZQ_HERE);
}

void ZQDBudget::set_limit(double limit)
{
    zq_set_field(*this, m_limit, limit, ZQ_HERE);
}

void ZQDBudget::set_order(bool order)
{
    zq_set_field_unsuppressed(*this, m_order, order, ZQ_HERE);
}

void ZQDBudget::set_lock_range(const std::string& range)
{
    zq_set_field_unsuppressed(*this, m_lockRange, range, ZQ_HERE);
}

void ZQDBudget::set_future_range(const std::string& range)
{
    zq_set_field_unsuppressed(*this, m_futureRange, range, ZQ_HERE);
}

int ZQDBudget::monitor_state(double limit, double spent, double booked, double elapsed)
{
    // A negative limit marks an income budget. Flipping all three signs lets the rest compare
    // positive figures: limit -1000 with spent -800 becomes 1000 and 800.
    if (limit < 0) {
        limit = -limit;
        spent = -spent;
        booked = -booked;
    } else if (limit == 0.0)
        limit = 1.0;
    if (spent > limit)
        return 100;
    // Extends the spending so far to the whole interval. The floor of 0.2 keeps an early payment
    // from being blown up: 50 spent after a tenth of the interval projects to 250, not 500.
    const double projected = spent / std::max(0.2, elapsed);
    const double worst = std::max(booked, projected);
    // The excess is capped at the limit, which holds the result between 30 and 70. With limit 400
    // and 150 spent after a quarter, the projection is 600, the excess 200, and the state 200 * 40
    // / 400 + 30 = 50.
    if (worst > limit)
        return int(std::min(limit, worst - limit) * 40.0 / limit + 30.0);
    return 0;
}

int ZQDBudget::update_interval(ZQZuvor& zuvor)
{
    // Stands for no interval if the method returns early; the start, interval and balance then
    // keep their earlier values.
    m_state = -1;
    int unit, count;
    decode_interval(m_interval, unit, count);
    if (count < 1 || unit == None)
        return ZQErrC_ok;
    const ZQDate now = date_now();
    // An unset or end-of-time start walks from today, not from the end of time.
    ZQDate current = m_start.is_valid() ? m_start : date_start_of_day(now);
    for (int i = 0; i < MaxSteps && current > now; ++i)
        current = step_date(current, unit, count, -1);
    ZQDate next = step_date(current, unit, count, 1);
    // Ends with next at or after now. For a monthly budget starting 1 January and now 10 March,
    // next passes 1 February and 1 March and stops at 1 April, leaving current at 1 March.
    for (int i = 0; i < MaxSteps && next < now; ++i) {
        current = next;
        next = step_date(current, unit, count, 1);
    }
    // Stamps the budget only when the interval has moved on, so repeated updates within one
    // interval leave it unmodified.
    set_start(current);
    const double length = double(next.to_time_t() - current.to_time_t());
    const double elapsed = double(now.to_time_t() - current.to_time_t());
    m_thisInterval = ZQDateSlot(current, next, true);
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    // Spending is what the budget paid out (expenses charge its from side), so
    // an expense budget's figures are positive against its positive limit and
    // an income budget's negative against its negative one.
    const double spent = -mgr.net_total(-1, id(), 0, 0, ZQDateSlot(current, now, true));
    // Covers the whole interval, so transactions dated later than now count here but not in spent.
    const double booked = -mgr.net_total(-1, id(), 0, 0, m_thisInterval);
    m_thisBalance = booked;
    // An interval without length counts as fully elapsed, which avoids dividing by zero.
    m_state = monitor_state(m_limit, spent, booked, length > 0 ? elapsed / length : 1.0);
    return ZQErrC_ok;
}

std::ostream& ZQDBudget::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Budget", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_isClosed", m_isClosed);
    d.add_value("m_interval", m_interval);
    std::ostringstream start;
    m_start.write_text(start);
    d.add("m_start", start.str());
    d.add_value("m_limit", m_limit);
    d.add_value("m_state", m_state);
    d.add("m_thisInterval", zq_dump_object(m_thisInterval));
    d.add_value("m_thisBalance", m_thisBalance);
    d.add_value("m_order", m_order);
    d.add("m_lockRange", m_lockRange);
    d.add("m_futureRange", m_futureRange);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    ZQDTransactionSet::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
