/*
 * Builds, edits and evaluates a weight plan held as two parallel lists, where entry i of m_date
 * belongs to entry i of m_weight. Each insertion or removal must therefore touch both. The editing
 * methods first call ensure_plan, which builds a plan when there is none to work on, while
 * required_rate is const and returns 0 if the lists are unusable. Rates are grams per day without
 * a sign; the direction comes from comparing weights and is added where a rate is applied.
 */
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZQTarvel {

namespace {
struct RegisterWeightGoal {
    RegisterWeightGoal()
    {
        zq_register_class("WeightGoal", &ZQDWeightGoal::create);
        zq_register_class("ZQDWeightGoal", &ZQDWeightGoal::create);
    }
} g_registerWeightGoal;

// The two constants share a value but not a meaning: one selects the target, the other a unit for
// conversion, so neither can replace the other.
const int GoalWeightKind = 100;
const int UnitGram = 100;
// However small the rate, a plan ends within ten years of its base.
const std::int64_t MaxPlanDays = 3650;

// Half a kilogram a week as a daily rate, about 71.4 g; the maximum below is twice that, about
// 142.9 g.
double default_target_rate() { return ZQUnits::units_to_base(500, UnitGram) / 7; }
double default_max_rate() { return ZQUnits::units_to_base(1000, UnitGram) / 7; }

// The seconds are added before the cut to the start of the day. With two extra seconds, a date at
// 23:59:59 lands on the following day instead of falling back to the start of its own.
ZQDate day_start_after(const ZQDate& date, std::int64_t days, std::int64_t seconds = 0)
{
    ZQDate d = date;
    d.add(days, seconds, 0);
    return date_start_of_day(d);
}
} // namespace

ZQDWeightGoal::ZQDWeightGoal()
{
    reset(false);
}

ZQDWeightGoal::ZQDWeightGoal(const ZQDWeightGoal& other) : ZQObject(other)
{
    copy_members(other);
}

ZQDWeightGoal& ZQDWeightGoal::operator=(const ZQDWeightGoal& other)
{
    if (&other != this) {
        assign(other);
        copy_members(other);
    }
    return *this;
}

ZQDWeightGoal::~ZQDWeightGoal() {}

void ZQDWeightGoal::copy_members(const ZQDWeightGoal& other)
{
    m_enabled = other.m_enabled;
    m_date = other.m_date;
    m_weight = other.m_weight;
    m_unit = other.m_unit;
    m_targetRate = other.m_targetRate;
    m_maxRate = other.m_maxRate;
    m_finalWeight = other.m_finalWeight;
    m_reaction = other.m_reaction;
}

void ZQDWeightGoal::register_class()
{
    ZQObject::register_class("WeightGoal", &ZQDWeightGoal::create);
    ZQObject::register_class("ZQDWeightGoal", &ZQDWeightGoal::create);
}

int ZQDWeightGoal::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDWeightGoal>(out, source, "ZQDWeightGoal");
}

bool ZQDWeightGoal::operator==(const ZQDWeightGoal& other) const
{
    return equals(other) && m_enabled == other.m_enabled && m_date == other.m_date &&
           m_weight == other.m_weight && m_unit == other.m_unit && m_targetRate == other.m_targetRate &&
           m_maxRate == other.m_maxRate && m_finalWeight == other.m_finalWeight &&
           m_reaction == other.m_reaction;
}

void ZQDWeightGoal::reset(bool dropRetained)
{
    if (dropRetained)
        retained_entries().clear();
    register_class();
    m_enabled = false;
    m_date.clear();
    m_weight.clear();
    m_unit = -1;
    m_targetRate = default_target_rate();
    m_maxRate = default_max_rate();
    // Zero stands for no goal yet: build_plan then tries to derive one, and required_rate returns
    // 0.
    m_finalWeight = 0;
    // Counted in weeks; required_rate turns 3.0 into a horizon 21 days ahead.
    m_reaction = 3.0;
}

// Every member is written; a missing key leaves its member as it was.
int ZQDWeightGoal::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    if (error_is_failure(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<bool>(m_enabled))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "d", ZQSrlValueVector<ZQDate>(m_date))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "w", ZQSrlValueVector<double>(m_weight))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "u", ZQSrlValue<int>(m_unit))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "t", ZQSrlCalNumber(m_targetRate))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "m", ZQSrlCalNumber(m_maxRate))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "f", ZQSrlCalNumber(m_finalWeight))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "r", ZQSrlCalNumber(m_reaction))))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// An index outside the plan gives the end of time, which sorts after real steps. The reference for
// a valid index points into the vector, so it must not be kept across an insertion, a removal or a
// rebuild.
const ZQDate& ZQDWeightGoal::step_date(int index) const
{
    if (index < 0 || index >= step_count())
        return ZQDate::END_OF_TIME;
    return m_date[size_t(index)];
}

double ZQDWeightGoal::step_weight(int index) const
{
    if (index < 0 || size_t(index) >= m_weight.size())
        return 0.0;
    return m_weight[size_t(index)];
}

void ZQDWeightGoal::set_step_date(int index, const ZQDate& date)
{
    // The neighbours are not compared, so keeping the dates ascending is up to the caller;
    // required_rate relies on that order.
    if (index >= 0 && index < step_count())
        m_date[size_t(index)] = date_start_of_day(date);
}

void ZQDWeightGoal::set_step_weight(int index, double grams)
{
    if (index >= 0 && size_t(index) < m_weight.size())
        m_weight[size_t(index)] = grams;
}

double ZQDWeightGoal::step_change(int index) const
{
    if (index < 1 || size_t(index) >= m_weight.size())
        return 0.0;
    // Positive for a loss: from 80000 to 79500 the change is 500. The first step has no
    // predecessor and gives 0.
    return m_weight[size_t(index) - 1] - m_weight[size_t(index)];
}

double ZQDWeightGoal::offset_from_plan(int index, double grams) const
{
    if (index == 0 && !m_weight.empty())
        return m_weight[0] - grams;
    // From index 1 on, the weight is held against the step before, where that stretch of the plan
    // begins. With steps of 80000 and 79500, a weight of 79800 at index 1 gives 200, meaning 200 g
    // below that level.
    if (index >= 1 && size_t(index) < m_weight.size())
        return m_weight[size_t(index) - 1] - grams;
    return 0.0;
}

bool ZQDWeightGoal::is_gaining() const
{
    // Compares only the two ends, so a plan that rises in between and ends lower counts as losing,
    // as does a flat or missing one.
    return m_weight.size() >= 2 && m_weight.back() > m_weight.front();
}

bool ZQDWeightGoal::is_complete() const
{
    return m_date.size() >= 2 && m_date.size() == m_weight.size();
}

// A negative fromStep discards the plan. Otherwise steps 0 to fromStep are kept, so 2 keeps the
// first three, and weekly steps are laid from the last kept one to the final weight.
int ZQDWeightGoal::build_plan(ZQZuvor& zuvor, bool resetRates, int fromStep)
{
    const ZQCalMgr& mgr = zuvor.cal_mgr();
    const ZQDCalTarget* weightTarget = mgr.target_by_kind(GoalWeightKind);
    m_unit = weightTarget ? mgr.target_units(weightTarget->id()) : -1;
    if (resetRates) {
        m_targetRate = default_target_rate();
        m_maxRate = default_max_rate();
    }
    const ZQDate weekStart = date_start_of_week(date_now());
    const double measured = mgr.measured_value(weekStart, GoalWeightKind);
    // The start lies one week's change behind the measured weight.
    const bool wasGaining = is_gaining();
    // The direction comes from the old plan, so it has to be read before the lists are cut below.
    // At 500 g a week, a loser measured at 80000 g starts from 80500.
    const double s = wasGaining ? measured - 7 * m_targetRate : measured + 7 * m_targetRate;
    const double inUnits = ZQUnits::units_from_base(s, m_unit);
    // Rounds to a whole display unit away from the goal, up when losing and down when gaining. In
    // units of 1000 g, 80.5 becomes 81 when losing.
    const double startWeight = ZQUnits::units_to_base(wasGaining ? std::floor(inUnits) : std::ceil(inUnits), m_unit);

    // Lists of different lengths, as a damaged record may hold, start afresh.
    if (fromStep < 0 || m_date.size() != m_weight.size()) {
        m_date.clear();
        m_weight.clear();
    } else {
        const size_t keep = size_t(fromStep) + 1;
        if (m_date.size() > keep)
            m_date.resize(keep);
        if (m_weight.size() > keep)
            m_weight.resize(keep);
    }
    // Each list gets a first entry only if it is empty, so a kept first step is never replaced by
    // the newly measured start.
    if (m_date.empty())
        m_date.push_back(weekStart);
    if (m_weight.empty())
        m_weight.push_back(startWeight);
    const ZQDate baseDate = m_date.back();
    const double baseWeight = m_weight.back();

    double final = m_finalWeight;
    // This one-year end stands only if the target rate is not positive, since the division below
    // then gives no usable duration.
    ZQDate endDate = day_start_after(baseDate, 365);
    // With no final weight set, the middle of the target's bounds serves: 70000 and 74000 give
    // 72000. It is stored, so later builds start from it even if the bounds move.
    if (final <= 0 && weightTarget && weightTarget->minimum() >= 0 && weightTarget->maximum() >= 0) {
        // Stored bounds are grams whatever the target shows them in.
        final = 0.5 * weightTarget->minimum() + 0.5 * weightTarget->maximum();
        m_finalWeight = final;
    }
    if (m_targetRate > 0) {
        const double n = std::ceil(std::fabs(baseWeight - final) / m_targetRate);
        // The limit is compared as a double before the conversion, because converting a value
        // beyond the integer's range is undefined. Going from 81000 to 78000 at 70 g a day takes
        // 42.86 days, rounded up to 43.
        endDate = day_start_after(baseDate, n < double(MaxPlanDays) ? std::int64_t(n) : MaxPlanDays);
    }
    const bool gaining = final > baseWeight;
    const double sign = gaining ? 1.0 : -1.0;
    // Steps fall strictly before the end, so the last stretch may be shorter than a week. In the
    // 43-day case they run from 80510 on day 7 to 78060 on day 42, and the final 78000 follows one
    // day later.
    for (ZQDate d = day_start_after(baseDate, 7); d < endDate; d.add(7, 0, 0)) {
        const double days = (d - m_date.back()).in_days();
        m_weight.push_back(m_weight.back() + sign * days * m_targetRate);
        m_date.push_back(d);
    }
    // Added even if the base already has the final weight, so the plan has the second step that
    // is_complete asks for.
    m_date.push_back(endDate);
    m_weight.push_back(final);
    return ZQErrC_ok;
}

int ZQDWeightGoal::ensure_plan(ZQZuvor& zuvor)
{
    // Step 0 survives if both lists have the same length. Afterwards each list holds at least two
    // entries, which the callers need before they use front, back or a neighbouring index.
    if (!is_complete())
        return build_plan(zuvor, false, 0);
    return ZQErrC_ok;
}

void ZQDWeightGoal::move_steps(size_t from, const ZQDuration& by, bool later)
{
    for (size_t i = from; i < m_date.size(); ++i)
        m_date[i] = later ? m_date[i] + by : m_date[i] - by;
}

// Inserts after index; a negative index doubles the first step, and the last index or beyond
// doubles the last. Take 80000 on day 0, 79500 on day 7 and 79000 on day 14, with index 0. Without
// shift the new step is halfway, at day 3.5 with 79750. With shift it takes day 7 with 80000, and
// the old days 7 and 14 become 14 and 21.
int ZQDWeightGoal::insert_step(ZQZuvor& zuvor, int index, bool shift)
{
    ZQ_CHECK(ensure_plan(zuvor));
    const int count = step_count();
    if (index < 0) {
        m_date.insert(m_date.begin(), m_date.front());
        m_weight.insert(m_weight.begin(), m_weight.front());
        return ZQErrC_ok;
    }
    if (index >= count - 1) {
        m_date.push_back(m_date.back());
        m_weight.push_back(m_weight.back());
        return ZQErrC_ok;
    }
    const size_t i = size_t(index);
    // Both dates are copied and the gap is taken now, because the insertion moves the elements and
    // puts the new step at i + 1.
    const ZQDate a = m_date[i];
    const ZQDate b = m_date[i + 1];
    const ZQDuration gap = b - a;
    ZQDate date = b;
    double weight = m_weight[i];
    if (!shift) {
        // Half the gap in whole seconds.
        const std::int64_t seconds = std::int64_t(b.to_time_t() - a.to_time_t()) / 2;
        date = a;
        date.add(0, seconds, 0);
        weight = (m_weight[i] + m_weight[i + 1]) / 2;
    }
    m_date.insert(m_date.begin() + std::ptrdiff_t(i + 1), date);
    m_weight.insert(m_weight.begin() + std::ptrdiff_t(i + 1), weight);
    if (shift)
        move_steps(i + 2, gap, true);
    return ZQErrC_ok;
}

int ZQDWeightGoal::remove_step(ZQZuvor& zuvor, int index, bool shift)
{
    ZQ_CHECK(ensure_plan(zuvor));
    const int count = step_count();
    // At least two steps must remain for the plan to stay complete, so a request on a two-step
    // plan is ignored and still reports success.
    if (count < 3 || index < 0 || index >= count)
        return ZQErrC_ok;
    const size_t i = size_t(index);
    m_date.erase(m_date.begin() + std::ptrdiff_t(i));
    m_weight.erase(m_weight.begin() + std::ptrdiff_t(i));
    if (shift && i + 1 < m_date.size()) {
        const ZQDuration gap = m_date[i + 1] - m_date[i];
        move_steps(i, gap, false);
    }
    return ZQErrC_ok;
}

int ZQDWeightGoal::reset_step_date(ZQZuvor& zuvor, int index)
{
    ZQ_CHECK(ensure_plan(zuvor));
    // Only this one date changes and later steps stay where they are. The first step goes to
    // today, any other to a week after its predecessor.
    if (index == 0)
        m_date[0] = date_start_of_day(date_now());
    else if (index > 0 && size_t(index) < m_weight.size())
        m_date[size_t(index)] = day_start_after(m_date[size_t(index) - 1], 7, 2);
    return ZQErrC_ok;
}

int ZQDWeightGoal::reset_step_weight(ZQZuvor& zuvor, int index, bool gaining)
{
    ZQ_CHECK(ensure_plan(zuvor));
    if (index == 0) {
        m_weight[0] = zuvor.cal_mgr().measured_value(date_now(), GoalWeightKind);
    } else if (index > 0 && size_t(index) < m_weight.size()) {
        const size_t i = size_t(index);
        const double days = (m_date[i] - m_date[i - 1]).in_days();
        // The direction is the caller's choice, not that of the plan. Seven days after 80000 at 70
        // g a day, a losing step becomes 79510.
        m_weight[i] = m_weight[i - 1] + (gaining ? 1.0 : -1.0) * days * m_targetRate;
    }
    return ZQErrC_ok;
}

// Looks for the first step at or after the reaction horizon and returns the daily change that
// would reach its weight from grams. With that step 24 days away at 78000, a weight of 80400 needs
// 100 g a day. From 79000 it would be 41.7, which is raised to the target rate. The maximum is
// applied last, so it wins if it is the smaller of the two.
double ZQDWeightGoal::required_rate(double grams) const
{
    // Without a final weight the plan leads nowhere.
    if (!m_enabled || m_date.empty() || m_date.size() != m_weight.size() || m_finalWeight <= 0)
        return 0.0;
    const ZQDate now = date_now();
    // A stored reaction time can be anything: keep the horizon within reach of a date.
    const double reactionSeconds = std::max(-1e10, std::min(1e10, 86400.0 * m_reaction * 7));
    ZQDate horizon = now;
    horizon.add(0, std::int64_t(std::isnan(reactionSeconds) ? 0.0 : reactionSeconds), 0);
    double aim = m_weight.back();
    double days = 0;
    bool found = false;
    for (size_t i = 0; i < m_date.size(); ++i) {
        if (horizon <= m_date[i]) {
            aim = m_weight[i];
            days = (m_date[i] - now).in_days();
            found = true;
            break;
        }
    }
    // The plan ends before the horizon: the aim stays the last step's weight, to be reached within
    // the whole days of the reaction time.
    if (!found)
        days = std::trunc(reactionSeconds / 86400.0);
    // Keeps the divisor from being zero or negative, as with a reaction time of 0 and a step later
    // today.
    days = std::max(1.0, days);
    // The goal is already reached or passed. The negated comparisons also send a weight that is
    // not a number to 0.
    if (is_gaining() ? !(grams < m_finalWeight) : !(grams > m_finalWeight))
        return 0.0;
    const double rate = std::fabs(aim - grams) / days;
    return std::min(m_maxRate, std::max(m_targetRate, rate));
}

std::pair<double, double> ZQDWeightGoal::energy_range(ZQZuvor& zuvor, bool useMaximum) const
{
    const double rate = useMaximum ? m_maxRate : m_targetRate;
    // Here the unsigned rate gets its direction: a losing plan at 71.4 asks for the range at
    // -71.4.
    return zuvor.cal_mgr().suggested_energy_range(is_gaining() ? rate : -rate);
}

std::ostream& ZQDWeightGoal::dump(std::ostream& stream, int indent) const
{
    ZQDump d("WeightGoal", stream, indent);
    d.add_value("m_enabled", m_enabled);
    // Two separate loops, since the lists may differ in length and neither size is valid for the
    // other.
    for (size_t i = 0; i < m_date.size(); ++i)
        d.add_value("m_date", m_date[i], int(i));
    for (size_t i = 0; i < m_weight.size(); ++i)
        d.add_value("m_weight", m_weight[i], int(i));
    d.add_value("m_unit", m_unit);
    d.add_value("m_targetRate", m_targetRate);
    d.add_value("m_maxRate", m_maxRate);
    d.add_value("m_finalWeight", m_finalWeight);
    d.add_value("m_reaction", m_reaction);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
