/*
 * Holds the fasting plan and turns it into limits for a day. The chosen weekdays and the fixed
 * energy are the plan itself; update_ratios derives two factors from them and the energy target's
 * allowance, and adjust_limits applies these to a target's limits. The factors belong to the date
 * last given to update_ratios, so it must run before adjust_limits. The review is separate:
 * mark_reviewed stamps the time and review_due compares it with the week.
 */
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
struct RegisterFast {
    RegisterFast() { zq_register_class("ZQDCalFast", &ZQDCalFast::create); }
} g_registerFast;

const double Tiny = 0.00001;

int weekday_of(const ZQDate& date) { return ZQDateDetails(date, ZONE_KEEP).m_dayWeek; }
} // namespace

ZQDCalFast::ZQDCalFast()
{
    reset(false);
}

ZQDCalFast::ZQDCalFast(const ZQDCalFast& other) : ZQObject(other)
{
    copy_members(other);
}

ZQDCalFast& ZQDCalFast::operator=(const ZQDCalFast& other)
{
    if (&other != this) {
        assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDCalFast::~ZQDCalFast() {}

// Shared by the copy constructor and the assignment. A new member has to be added here as well as
// in operator==, reset and, if it is stored, serialise.
void ZQDCalFast::copy_members(const ZQDCalFast& other)
{
    m_days = other.m_days;
    m_energy = other.m_energy;
    m_fastRatio = other.m_fastRatio;
    m_fullRatio = other.m_fullRatio;
    m_doReview = other.m_doReview;
    m_review = other.m_review;
}

void ZQDCalFast::register_class() { ZQObject::register_class("ZQDCalFast", &ZQDCalFast::create); }

int ZQDCalFast::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDCalFast>(out, source, "ZQDCalFast");
}

// The derived factors and the review time count too, so plans with the same days and energy can
// still differ.
bool ZQDCalFast::operator==(const ZQDCalFast& other) const
{
    return equals(other) && m_days == other.m_days && m_energy == other.m_energy &&
           m_fastRatio == other.m_fastRatio && m_fullRatio == other.m_fullRatio &&
           m_doReview == other.m_doReview && m_review == other.m_review;
}

void ZQDCalFast::reset(bool dropRetained)
{
    if (dropRetained)
        retained_entries().clear();
    register_class();
    m_days.clear();
    m_energy = 0;
    m_fastRatio = 1.0;
    m_fullRatio = 1.0;
    m_doReview = false;
    m_review = ZQDate::END_OF_TIME;
}

// A plan at its defaults writes nothing; a missing key reads as its default.
int ZQDCalFast::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    // The two factors are not stored; after a load they have to be worked out again by
    // update_ratios.
    if (error_is_failure(zq_srl_value(*this, in, out, prefix, "d", ZQSrlValueVector<int>(m_days))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "e", ZQSrlCalNumber(m_energy, 0.0))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "m", ZQSrlValue<bool>(m_doReview, false))) ||
        error_is_failure(
            zq_srl_value(*this, in, out, prefix, "r", ZQSrlValue<ZQDate>(m_review, ZQDate::END_OF_TIME))))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQDCalFast::mark_reviewed() { m_review = date_now(); }

bool ZQDCalFast::review_due() const
{
    if (!m_doReview)
        return false;
    if (!m_review.is_valid())
        return true;
    // Shifting now 12 hours ahead and the week's start 12 hours back moves the weekly change to
    // noon of the day before. With weeks starting on Monday, Sunday 13:00 already looks to that
    // Sunday's noon, while Sunday 11:00 still looks to the noon a week earlier.
    ZQDate ahead = date_now();
    ahead.add(0, 43200, 0);
    ZQDate boundary = date_start_of_week(ahead);
    boundary.add(0, -43200, 0);
    return m_review < boundary;
}

double ZQDCalFast::set_enabled(ZQFlags<ZQFastPlan> plan)
{
    const bool on = plan.has(ZQFastPlan::On);
    const bool male = plan.has(ZQFastPlan::Male);
    if (on && m_days.empty()) {
        m_days = {1, 4};
        m_energy = ZQUnits::units_to_base(male ? 600 : 500, 0);
    } else {
        m_days.clear();
        m_energy = 0;
    }
    return m_energy;
}

bool ZQDCalFast::is_fast_day(const ZQDate& date) const
{
    return std::find(m_days.begin(), m_days.end(), weekday_of(date)) != m_days.end();
}

// Both factors start at 1.0, so each early return leaves the limits unscaled rather than keeping
// factors from an earlier date.
int ZQDCalFast::update_ratios(const ZQCalMgr& mgr, const ZQDate& date)
{
    m_fastRatio = 1.0;
    m_fullRatio = 1.0;
    const ZQDCalTarget* energy = mgr.target_by_kind(0);
    if (!energy)
        return ZQErrC_ok;
    const double a = mgr.day_allowance(date, *energy, false).second;
    int f = 0;
    int n = 0;
    const int period = energy->period();
    if (period == ZQDCalTarget::DailyBalancedWeekly || period == ZQDCalTarget::DailyBalancedMonthly ||
        period == ZQDCalTarget::DailyBalancedYearly) {
        const ZQDateSlot slot = energy->period_slot(date);
        const ZQDate now = date_now();
        // In the current period only today and the days still to come are counted, since past days
        // can no longer be balanced.
        ZQDate day = slot.contains(now) ? date_start_of_day(now) : slot.start();
        // Starting an hour into the day keeps the 24-hour steps on the right calendar day when a
        // clock change shifts them by an hour.
        day.add(0, 3600, 0);
        // A balanced period is a year at most: the count is bounded.
        for (int k = 0; day < slot.end() && k < 400; ++k, day.add(0, 86400, 0))
            ++(is_fast_day(day) ? f : n);
    } else {
        f = int(m_days.size());
        n = 7 - f;
    }
    if (f + n == 0 || f == 0)
        return ZQErrC_ok;
    // An allowance already below the fast energy leaves nothing to move to the full days, and one
    // near zero cannot be divided by.
    if (a < m_energy || a <= Tiny)
        return ZQErrC_ok;
    m_fastRatio = m_energy / a;
    if (n > 0) {
        // The full days share what the fast days leave over. With an allowance of 2000, an energy
        // of 500, 2 fast and 5 full days, this is (14000 - 1000) / 5 = 2600, giving factors of
        // 0.25 and 1.3.
        const double full = (double(f + n) * a - double(f) * m_energy) / double(n);
        if (full > Tiny)
            m_fullRatio = full / a;
    }
    return ZQErrC_ok;
}

void ZQDCalFast::adjust_limits(const ZQDCalTarget& target, double& minimum, double& maximum, const ZQDate& date) const
{
    if (m_days.empty())
        return;
    // A negative limit is a marker (none, or already exceeded), no amount to scale.
    auto scale = [](double& v, double ratio) {
        if (v >= 0)
            v *= ratio;
    };
    const bool fast = is_fast_day(date);
    const int kind = target.value_kind();
    if (kind == 0 || kind == 145) {
        if (!fast) {
            scale(minimum, m_fullRatio);
            scale(maximum, m_fullRatio);
        } else if (maximum > m_energy) {
            // The band keeps its width and moves down until its top is the fast energy: 1800 to
            // 2000 becomes 300 to 500 for an energy of 500. The minimum comes first because it
            // needs the old maximum.
            minimum = m_energy - (maximum - minimum);
            maximum = m_energy;
        }
        return;
    }
    // Targets that do not concern food keep their limits on fast and full days alike.
    if (!target.food())
        return;
    const double ratio = fast ? m_fastRatio : m_fullRatio;
    scale(minimum, ratio);
    scale(maximum, ratio);
}

std::ostream& ZQDCalFast::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDCalFast", stream, indent);
    for (size_t i = 0; i < m_days.size(); ++i)
        d.add_value("m_days", m_days[i], int(i));
    d.add_value("m_energy", m_energy);
    d.add_value("m_fastRatio", m_fastRatio);
    d.add_value("m_fullRatio", m_fullRatio);
    d.add_value("m_doReview", m_doReview);
    d.add_value("m_review", m_review);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
