/*
 * Computes calorie values, totals, bounds and daily figures from the shared ZQCalData, and creates
 * its default targets, inputs and meals. A record leads to its input, the input to an amount for
 * one target, and those amounts are summed by time slot, compared mostly as wall-clock time. The
 * day figures build on these totals and on the period limits, and are written back into the
 * targets, so the bounds have to be calculated before the allowances. Deleted objects remain in
 * the containers with state 'D', so a null test alone does not prove an object live. The default
 * stages run in rising order of level, since later ones look up targets by kind and rework what
 * earlier ones left.
 */
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateTable.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibZuvor/zuvor/cal/ZQCalCalc.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace ZQTarvel {

namespace {

// A target on neither the food nor the exercise side gets its series from measurements, not from
// records.
bool is_measurement_target(const ZQDCalTarget& t) { return !t.food() && !t.exercise(); }

// The periods of the kind that cover the slot, both ends in wall-clock time.
std::vector<ZQDateSlot> wall_clock_periods(const ZQDateSlot& slot, int kind)
{
    // The split is made on the slot's own times and only the ends are converted afterwards.
    // measurement_series relies on this: it makes the same split unconverted and uses one index
    // for both lists.
    std::vector<ZQDateSlot> out;
    for (const auto& p : date_split_range(slot.start(), slot.end(), kind))
        out.emplace_back(date_to_wall_clock(p.first), date_to_wall_clock(p.second), false);
    return out;
}

// Days of 0 or less between two measured days step evenly from the value
// before to the value after; days after the last measured one keep it.
void fill_gaps(std::vector<double>& days)
{
    // Works in place. With 70, 0, 0, 73 the gap runs from k = 1 to l = 3, the step is (73 - 70) /
    // 3 = 1, and the days become 70, 71, 72, 73. A gap at the very start climbs from 0, which is
    // why measurement_series seeds the first day before calling this.
    const size_t n = days.size();
    double last = 0;
    size_t k = 0;
    while (k < n) {
        if (days[k] > 0) {
            last = days[k++];
            continue;
        }
        size_t l = k + 1;
        while (l < n && days[l] <= 0)
            ++l;
        // The divisor is the number of empty days plus one, because the last step has to land on
        // days[l]. With no measured day after the gap the step is 0, which repeats the last value
        // to the end.
        const double step = l < n ? (days[l] - last) / double(l - k + 1) : 0.0;
        for (size_t j = k; j < l; ++j)
            days[j] = last + double(j - k + 1) * step;
        if (l >= n)
            break;
        last = days[l];
        k = l + 1;
    }
}

} // namespace

// Only the address of the data is kept and the destructor frees nothing, so the ZQCalData must
// outlive the manager.
ZQCalMgr::ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData) : ZQZuvorMgr(zuvor), m_calData(&calData) {}

ZQCalMgr::~ZQCalMgr() {}

// The dynamic cast makes an id of another class come back as null, so a meal's id given to
// find_input finds nothing instead of a wrongly typed object.
template <class T>
T* ZQCalMgr::find_as(int id) const
{
    // A deleted object stays in the database, marked, until the file is cleaned.
    T* object = dynamic_cast<T*>(m_zuvor->find_object(id));
    return object && object->state() != 'D' ? object : nullptr;
}

ZQDCalTarget* ZQCalMgr::find_target(int id) const { return find_as<ZQDCalTarget>(id); }
ZQDInput* ZQCalMgr::find_input(int id) const { return find_as<ZQDInput>(id); }
ZQDMeal* ZQCalMgr::find_meal(int id) const { return find_as<ZQDMeal>(id); }
ZQDMeasurement* ZQCalMgr::find_measurement(int id) const { return find_as<ZQDMeasurement>(id); }
ZQDRecord* ZQCalMgr::find_record(int id) const { return find_as<ZQDRecord>(id); }

// Gives -1 when the id finds no live target.
int ZQCalMgr::target_units(int id) const
{
    const ZQDCalTarget* t = find_target(id);
    return t ? t->units() : -1;
}

// When several live targets share a kind, the first in container order wins. The pointer is not
// const although the method is, because callers such as update_day_figures write into the target.
ZQDCalTarget* ZQCalMgr::target_by_kind(int code) const
{
    const ZQDBContainer<ZQDCalTarget>& targets = m_calData->targets();
    for (int i = 0; i < targets.count(); ++i) {
        ZQDCalTarget* t = targets.get(i);
        if (t && t->state() != 'D' && t->value_kind() == code)
            return t;
    }
    return nullptr;
}

int ZQCalMgr::target_id_by_kind(int code) const
{
    const ZQDCalTarget* t = target_by_kind(code);
    return t ? t->id() : -1;
}

int ZQCalMgr::target_count() const { return m_calData->targets().count(); }

// An index out of range gives null, but a deleted target is returned like any other, so a caller
// that needs live ones tests the state itself.
ZQDCalTarget* ZQCalMgr::target_at(int index) const
{
    return index >= 0 && index < target_count() ? m_calData->targets().get(index) : nullptr;
}

int ZQCalMgr::meal_count() const { return m_calData->meals().count(); }

ZQDMeal* ZQCalMgr::meal_at(int index) const
{
    return index >= 0 && index < meal_count() ? m_calData->meals().get(index) : nullptr;
}

// The ids come in container order. A side holding both flags is put to applies_to as one question
// about food and exercise together, not as two separate ones.
std::vector<int> ZQCalMgr::target_ids_applying(ZQFlags<ZQCalSide> side, const std::string& category) const
{
    const bool food = side.has(ZQCalSide::Food);
    const bool exercise = side.has(ZQCalSide::Exercise);
    std::vector<int> ids;
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->applies_to(zq_flag_if(food, ZQCalSide::Food) | zq_flag_if(exercise, ZQCalSide::Exercise), category))
            ids.push_back(t->id());
    }
    return ids;
}

// The 0 returned when nothing was measured cannot be told from a measured 0; callers that need a
// real value test for more than 0.
double ZQCalMgr::target_measurement_at(const ZQDate& when, int targetId) const
{
    double value = 0;
    values_in_force(when, &targetId, &value, 1);
    return value;
}

// One pass over the measurements serves all the ids. Each id gets its latest measurement at or
// before the moment, else its earliest one after it, else 0. With 70 on the 1st and 72 on the
// 10th, the 5th gives 70, and so does any day before the 1st. A negative id gives 0. The ids must
// differ from each other, since a measurement is credited to the first match only.
void ZQCalMgr::values_in_force(const ZQDate& when, const int* ids, double* values, int count) const
{
    std::vector<const ZQDMeasurement*> before(size_t(count), nullptr);
    std::vector<const ZQDMeasurement*> after(size_t(count), nullptr);
    const ZQDBContainer<ZQDMeasurement>& all = m_calData->measurements();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDMeasurement* m = all.get(i);
        if (!m)
            continue;
        // The target first: the state lives apart from the object and costs a fetch.
        int k = 0;
        while (k < count && (ids[k] < 0 || ids[k] != m->target_id()))
            ++k;
        if (k == count || m->state() == 'D')
            continue;
        // A measurement taken exactly at the moment asked for counts as before it, and so takes
        // precedence over later ones.
        const ZQDateSlot& slot = m->time_slot();
        if (slot.start() <= when) {
            // Equal slots: the first in container order stays.
            if (!before[size_t(k)] || slot > before[size_t(k)]->time_slot())
                before[size_t(k)] = m;
        } else if (!after[size_t(k)] || slot < after[size_t(k)]->time_slot()) {
            after[size_t(k)] = m;
        }
    }
    for (size_t k = 0; k < size_t(count); ++k) {
        const ZQDMeasurement* m = before[k] ? before[k] : after[k];
        values[k] = m ? m->value() : 0.0;
    }
}

// Takes the last match in container order, where target_by_kind takes the first, and passes over
// targets on the food or exercise side.
int ZQCalMgr::measurement_target_id(int valueKind) const
{
    const ZQDCalTarget* last = nullptr;
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->value_kind() == valueKind && !t->food() && !t->exercise())
            last = t;
    }
    return last ? last->id() : -1;
}

// Returns 0 both when no measurement target has the kind and when that target has no measurement.
double ZQCalMgr::measured_value(const ZQDate& when, int valueKind) const
{
    const int id = measurement_target_id(valueKind);
    return id >= 0 ? target_measurement_at(when, id) : 0.0;
}

// The three ids go through values_in_force together, so the measurements are walked once instead
// of three times. The order of ids fixes the indexes used below: height, weight, body fat.
void ZQCalMgr::body_measures(const ZQDate& when, double& height, double& weight, double& bodyFat) const
{
    const int ids[3] = {measurement_target_id(101), measurement_target_id(100), measurement_target_id(102)};
    double values[3];
    values_in_force(when, ids, values, 3);
    // Height and weight fall back to fixed defaults, so the energy formulas are not fed a 0 for
    // either. Body fat has no default: 0 goes on to the callers as it is.
    height = values[0] > 0 ? values[0] : ZQUnits::units_to_base(160, 301);
    weight = values[1] > 0 ? values[1] : ZQUnits::units_to_base(50, 103);
    bodyFat = values[2];
}

// Uses the body as measured around the given moment, not as it is today, so the resting share of
// an old record follows the weight of that time.
double ZQCalMgr::resting_energy(const ZQDate& when, int seconds) const
{
    double height, weight, fat;
    body_measures(when, height, weight, fat);
    return ZQCalCalc::cal_energy_need(male(), height, weight, age_at(when), fat, 0, 0, seconds, bmr_method());
}

// The stage is found by counting days from the due date, at the current moment. 100 days before it
// lies between -189 and -98, which gives 2; 30 days after it gives 4, and from 182 days after it
// the result is 0 again. The tests run in time order, so a moment shared by two stages belongs to
// the earlier one, and the due moment itself is still stage 3.
int ZQCalMgr::pregnancy_stage() const
{
    const ZQDate& due = pregnant_due();
    if (!due.is_valid())
        return 0;
    // Moments, not day numbers: a stage ends at the due date's own time of day.
    const ZQDate now = date_now();
    // Works on a copy, because add changes the date it is called on and due refers to the stored
    // profile.
    auto from_due = [&due](int days) {
        ZQDate d = due;
        d.add(days, 0, 0);
        return d;
    };
    if (from_due(-280) <= now && now <= from_due(-189))
        return 1;
    if (from_due(-189) <= now && now <= from_due(-98))
        return 2;
    if (from_due(-98) <= now && now <= due)
        return 3;
    if (due <= now && now < from_due(182))
        return 4;
    return 0;
}

double ZQCalMgr::weight_change_energy(double massChange)
{
    // The factor is worked out on the first call and kept for the life of the process. The result
    // is linear and keeps the sign, so a planned loss gives negative energy.
    static const double perMass = ZQUnits::units_to_base(7000, 0) / ZQUnits::units_to_base(1, 103);
    return perMass * massChange;
}

// Looked up once and then handed to input_value for each record, which spares a search through the
// targets per record. Any of the three may be null, and input_value tests them before use.
ZQCalMgr::ValueTargets ZQCalMgr::value_targets() const
{
    ValueTargets kinds;
    kinds.foodEnergy = target_by_kind(145);
    kinds.exerciseEnergy = target_by_kind(150);
    kinds.time = target_by_kind(130);
    return kinds;
}

// The record's own one-off copy wins over the stored input for values; record_name prefers them
// the other way round. The result may be null when the record has no copy and its input is gone.
const ZQDInput* ZQCalMgr::record_input(const ZQDRecord& record) const
{
    const ZQDInput* input = record.one_off_input();
    return input ? input : find_input(record.input_id());
}

// A missing target or input counts as 0. Loops over many records call input_value directly, so
// that the target and the value targets are not looked up again each time.
double ZQCalMgr::record_value(const ZQDRecord& record, int targetId, ZQFlags<ZQRecordValue> value) const
{
    const ZQDCalTarget* target = find_target(targetId);
    const ZQDInput* input = target ? record_input(record) : nullptr;
    if (!input)
        return 0.0;
    return input_value(record, *input, *target, value_targets(), value);
}

// Takes the input's total times the quantity, then applies the energy rules, then the sign. An
// exercise of 300 with quantity 2 gives 600; if resting energy over its duration is 100, that
// leaves 500; with Signed and a target that applies to both sides, the result is -500. Without
// Signed the result is never negative.
double ZQCalMgr::input_value(const ZQDRecord& record, const ZQDInput& input, const ZQDCalTarget& target,
                             const ValueTargets& kinds, ZQFlags<ZQRecordValue> value) const
{
    const bool signedValue = value.has(ZQRecordValue::Signed);
    const bool subtractResting = value.has(ZQRecordValue::SubtractResting);
    const double quantity = record.quantity();
    double v = input.target_total(target.id()) * quantity;
    if (target.value_kind() == 0) {
        // An input may hold its energy only under the food or exercise energy target, as it does
        // after defaults_stage_two moves the entries. This fallback keeps such inputs in the
        // overall energy total.
        if (v <= 0) {
            const ZQDCalTarget* own = input.food() ? kinds.foodEnergy : kinds.exerciseEnergy;
            if (own)
                v = input.target_total(own->id()) * quantity;
        }
        const ZQDCalTarget* time = subtractResting ? kinds.time : nullptr;
        // Only exercises flagged as including the resting energy are reduced, and only if their
        // duration is known from the time target.
        if (!input.food() && v > 0 && input.include_bmr() && time) {
            // A stored duration can be anything: keep the seconds within an int.
            const double t = std::min(input.target_amount(time->id()) * quantity, double(INT_MAX));
            if (t > 0) {
                const double r = resting_energy(record.time_slot().start(), int(t));
                // The subtraction happens only while something is left over: 600 less 100 gives
                // 500, but 80 against a resting 90 stays 80.
                if (v > r)
                    v -= r;
            }
        }
    }
    if (v <= 0)
        return 0.0;
    // An exercise offsets food only in a target that takes both sides. In a target for exercise
    // alone the same value stays positive.
    if (signedValue && !input.food() && target.applies_to(ZQCalSide::Food | ZQCalSide::Exercise, std::string()))
        return -v;
    return v;
}

// Adds up the records whose start lies in the slot. A mealId of 0 or more limits the sum to that
// meal, -99 leaves out the two whole-day meals, and any other negative value takes all meals.
// Without Planned in the flags, planned records are passed over. An unknown target gives 0.
double ZQCalMgr::target_total(const ZQDateSlot& slot, ZQFlags<ZQCount> count, int mealId, int targetId) const
{
    const bool countPositive = count.has(ZQCount::Positive);
    const bool countNegative = count.has(ZQCount::Negative);
    const bool includePlanned = count.has(ZQCount::Planned);
    const ZQDCalTarget* target = find_target(targetId);
    if (!target)
        return 0.0;
    const ValueTargets kinds = value_targets();
    ZQDateSlot wall = slot;
    wall.to_wall_clock();
    // No zone moves a reading a day or more from its instant, so records
    // two UTC days or more outside are passed over before their reading is
    // worked out. The day is compared as (year, day) inline: it runs for
    // every record.
    std::int64_t nearDay = INT64_MIN;
    std::int64_t farDay = INT64_MAX;
    // With an invalid slot the two day keys stay at the extremes, so the day filter below lets
    // every record through to the exact test.
    if (wall.is_valid()) {
        ZQDate near = wall.start();
        near.add(-2, 0, 0);
        ZQDate far = wall.end();
        far.add(2, 0, 0);
        nearDay = utc_day_key(near);
        farDay = utc_day_key(far);
    }
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    std::vector<int> nearby;
    const bool indexed = wall.is_valid() && record_positions_between(nearDay, farDay, nearby);
    // When record_positions_between returns false the loop runs over the whole container. The
    // tests below are the same on both paths, so the list of nearby positions only narrows the
    // candidates and does not decide the result.
    const int candidates = indexed ? int(nearby.size()) : all.count();
    double sum = 0;
    int counted = 0;
    for (int k = 0; k < candidates; ++k) {
        const ZQDRecord* r = all.get(indexed ? nearby[size_t(k)] : k);
        if (!r)
            continue;
        const ZQDate& stored = r->time_slot().start();
        const std::int64_t storedDay = utc_day_key(stored);
        if (storedDay < nearDay || storedDay > farDay)
            continue;
        const ZQDate start = date_to_wall_clock(stored);
        // Both ends are included, so a caller that wants to stop before a day has to end its slot
        // ahead of that day's first moment, as day_allowance does.
        if (!(wall.start() <= start && start <= wall.end()))
            continue;
        // The state is read only after the date tests, because fetching it costs more than
        // comparing days.
        if (r->state() == 'D' || (r->is_planned() && !includePlanned))
            continue;
        if (mealId >= 0 ? r->meal_id() != mealId
                        : mealId == -99 && (r->meal_id() == day_meal_id() || r->meal_id() == daily_meal_id()))
            continue;
        const ZQDInput* input = record_input(*r);
        if (!input)
            continue;
        // A meal slot's total counts every value as it is, whatever the signs asked for.
        const double v = input_value(*r, *input, *target, kinds,
                                     zq_flag_if(mealId < 0, ZQRecordValue::Signed) | ZQRecordValue::SubtractResting);
        // For a meal every value other than 0 counts. Otherwise the flags choose by sign: with
        // Positive alone, exercise that offsets food is left out. A 0 is not counted in either
        // case, so it does not pull down the average below.
        if (mealId >= 0 ? v != 0 : (v > 0 && countPositive) || (v < 0 && countNegative)) {
            sum += v;
            ++counted;
        }
    }
    // This kind is an average over the counted records, not a sum: values of 4 and 8 give 6. With
    // nothing counted the result is 0 instead of a division by 0.
    if (target->value_kind() == 120)
        return counted > 0 ? sum / counted : 0.0;
    return sum;
}

std::string ZQCalMgr::record_name(const ZQDRecord& record, bool withServing) const
{
    // The stored input names the record first; the one-off copy only stands in.
    const ZQDInput* input = find_input(record.input_id());
    if (!input)
        input = record.one_off_input();
    std::string name;
    if (input) {
        name = input->name();
        if (withServing && !input->serving_name().empty())
            name += " (" + input->serving_name() + ")";
    }
    // The time is appended only when it tells something the meal does not. For a meal set at
    // 12:00, a record at 12:00 keeps the plain name and one at 12:30 gets its time added. Without
    // a live meal or a valid slot no time is shown.
    const ZQDateSlot& slot = record.time_slot();
    const ZQDMeal* meal = find_meal(record.meal_id());
    if (meal && slot.is_valid() && slot.start() - date_start_of_day(slot.start()) != meal->time())
        name += slot.format(" %i");
    return name;
}

// Works out the energy bounds for a supposed daily weight change and stores nothing, so it can be
// called for trial values. Without an energy target the pair is 0, 0. A missing weight target is
// passed on as -1 for both of its bounds.
std::pair<double, double> ZQCalMgr::suggested_energy_range(double dailyChange) const
{
    const ZQDCalTarget* energy = target_by_kind(0);
    if (!energy)
        return std::make_pair(0.0, 0.0);
    const ZQDate now = date_now();
    const double age = age_at(now);
    double height, weight, fat;
    body_measures(now, height, weight, fat);
    const ZQDCalTarget* w = target_by_kind(100);
    const double wMin = w ? w->minimum() : -1.0;
    const double wMax = w ? w->maximum() : -1.0;
    const double e = weight_change_energy(dailyChange);
    const int stage = pregnancy_stage();
    const double lo = ZQCalCalc::cal_intake_minimum(energy->value_kind(), age, male(), stage, activity(), height,
                                                    weight, wMin, wMax, fat, -1, -1, e, bmr_method());
    const double hi = ZQCalCalc::cal_intake_maximum(energy->value_kind(), age, male(), stage, activity(), height,
                                                    weight, wMin, wMax, fat, -1, -1, e, bmr_method());
    return std::make_pair(ZQUnits::units_round(lo, energy->units(), 3, false),
                          ZQUnits::units_round(hi, energy->units(), 3, false));
}

// Day figures.

namespace {
// For these periods day_allowance spreads what is left of the week, month or year over the
// remaining days; for the others it returns the period's own limits.
bool is_balanced(int period)
{
    return period == ZQDCalTarget::DailyBalancedWeekly || period == ZQDCalTarget::DailyBalancedMonthly ||
           period == ZQDCalTarget::DailyBalancedYearly;
}

double slot_days(const ZQDateSlot& slot) { return (slot.end() - slot.start()).in_days(); }
} // namespace

// The result is a mass per day, positive for gaining. An enabled goal decides alone, with the sign
// taken from its direction. Otherwise the weight target's band does: below it the change is one
// step up, above it one step down, within it 0. A band with a missing or zero bound gives 0.
double ZQCalMgr::planned_weight_change() const
{
    const ZQDate now = date_now();
    const double measured = measured_value(now, 100);
    const ZQDWeightGoal& goal = weight_goal();
    if (goal.enabled()) {
        const double rate = goal.required_rate(measured);
        return goal.is_gaining() ? rate : -rate;
    }
    const double weight = measured > 0 ? measured : ZQUnits::units_to_base(50, 103);
    const ZQDCalTarget* band = target_by_kind(100);
    if (!band || band->minimum() <= 0 || band->maximum() <= 0)
        return 0.0;
    // A weekly amount spread over the seven days: 250 / 7 is about 35.7 a day in that unit.
    const double step = ZQUnits::units_to_base(250, 100) / 7;
    if (weight < band->minimum())
        return step;
    if (weight > band->maximum())
        return -step;
    return 0.0;
}

// Changes only targets marked as calculated, so bounds entered by hand stay. A missing weight or
// food target is passed on as -1 for its bounds. The results are rounded in the target's own units
// before they are stored.
void ZQCalMgr::calculate_bounds(ZQDCalTarget& target, const BodyFigures& body, const ZQDCalTarget* weightTarget,
                                const ZQDCalTarget* foodTarget) const
{
    if (!target.calculated())
        return;
    const double wMin = weightTarget ? weightTarget->minimum() : -1.0;
    const double wMax = weightTarget ? weightTarget->maximum() : -1.0;
    const double fMin = foodTarget ? foodTarget->minimum() : -1.0;
    const double fMax = foodTarget ? foodTarget->maximum() : -1.0;
    const int kind = target.value_kind();
    const double lo = ZQCalCalc::cal_intake_minimum(kind, body.age, male(), body.stage, activity(), body.height,
                                                    body.weight, wMin, wMax, body.bodyFat, fMin, fMax,
                                                    body.changeEnergy, bmr_method());
    const double hi = ZQCalCalc::cal_intake_maximum(kind, body.age, male(), body.stage, activity(), body.height,
                                                    body.weight, wMin, wMax, body.bodyFat, fMin, fMax,
                                                    body.changeEnergy, bmr_method());
    target.set_calculated_bounds(ZQUnits::units_round(lo, target.units(), 3, false),
                                 ZQUnits::units_round(hi, target.units(), 3, false));
}

// Refreshes the bounds, then the fasting ratios, then the week and day figures, and last the links
// between energy, food and exercise. Each part reads what the one before it wrote, so the order
// must stay. An error from the fasting ratios ends the work with the bounds already renewed and
// the figures not yet.
int ZQCalMgr::update_day_figures(const ZQDate& date)
{
    RecordDaysScope byDay(*this);
    BodyFigures body;
    body.age = age_at(date);
    body_measures(date, body.height, body.weight, body.bodyFat);
    body.stage = pregnancy_stage();
    body.changeEnergy = weight_change_energy(planned_weight_change());

    ZQDCalTarget* weight = target_by_kind(100);
    ZQDCalTarget* food = target_by_kind(145);
    // Weight comes first because the food bounds are worked out from it, and the loop then needs
    // both. The loop passes over weight and food again, this time with both sets of bounds at
    // hand.
    if (weight)
        calculate_bounds(*weight, body, nullptr, nullptr);
    if (food)
        calculate_bounds(*food, body, weight, nullptr);
    for (int i = 0; i < target_count(); ++i)
        if (ZQDCalTarget* t = target_at(i))
            if (t->state() != 'D')
                calculate_bounds(*t, body, weight, food);

    // Must come before the first day_allowance below, which calls adjust_limits on the same
    // fasting object.
    if (error_is_failure(m_calData->fast().update_ratios(*this, date)))
        return error_add_context(ZQ_HERE);

    for (int i = 0; i < target_count(); ++i) {
        ZQDCalTarget* t = target_at(i);
        if (!t || t->state() == 'D')
            continue;
        // The target is switched to a weekly period for a moment, because the allowance and the
        // total both read the period from the target itself. It has to be put back before the day
        // figures are computed; an early exit between the two set_period calls would leave the
        // target weekly.
        const int period = t->period();
        t->set_period(ZQDCalTarget::Weekly, true);
        std::pair<double, double> week = day_allowance(date, *t, true);
        t->set_week_figures(period_total_to_date(date, *t), week.first, week.second, expected_so_far(*t, date));
        t->set_period(period, true);
        const std::pair<double, double> day = day_allowance(date, *t, true);
        t->set_day_figures(period_total_to_date(date, *t), day.first, day.second, expected_so_far(*t, date));
    }

    ZQDCalTarget* e = target_by_kind(0);
    if (!e)
        return ZQErrC_ok;
    ZQDCalTarget* x = target_by_kind(150);
    ZQDCalTarget* f = target_by_kind(145);
    // Eating above the energy maximum raises the exercise minimum. With a net total of 2300, a
    // maximum of 2000 and 100 of exercise already done, need is 300 + 100 = 400. The exercise done
    // is added because the net total already has it subtracted. The minimum is only ever raised
    // here.
    if (x && e->day_total() > e->day_maximum()) {
        const double need = e->day_total() - e->day_maximum() + x->day_total();
        if (need > x->day_minimum())
            x->set_day_minimum(need);
    }
    if (f && x) {
        // Exercise makes room for more food. With 400 of exercise done, a food minimum of 1800
        // becomes 2200, and with an energy maximum of 2000 the food maximum is raised to at least
        // 2400. This has to follow the step above, since the exercise minimum it reads may just
        // have been raised.
        f->set_day_minimum(f->day_minimum() + x->day_total());
        const double raised = std::max(x->day_total(), x->day_minimum()) + e->day_maximum();
        if (raised > f->day_maximum())
            f->set_day_maximum(raised);
        // The food minimum is kept from falling below the energy minimum.
        if (e->day_minimum() > f->day_minimum())
            f->set_day_minimum(e->day_minimum());
    }
    return ZQErrC_ok;
}

// Returns the lowest and highest amount for the day. Periods that are not balanced return their
// own limits at once, without the fasting adjustment. For a balanced one, the figures depend on
// whether the period has begun. A low of -1 means no minimum is left to reach, a high of -1 no
// maximum, and a high of -999 that the maximum was already passed before the day.
std::pair<double, double> ZQCalMgr::day_allowance(const ZQDate& date, const ZQDCalTarget& target,
                                                  bool applyFasting) const
{
    const double pmin = target.minimum_for_period();
    const double pmax = target.maximum_for_period();
    if (!is_balanced(target.period()))
        return std::make_pair(pmin, pmax);
    const ZQDateSlot slot = target.period_slot(date);
    const double days = slot_days(slot);
    const double all = target_total(slot, ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, target.id());
    const ZQDate now = date_now();
    double lo, hi;
    // The period lies ahead, so only planned records can weigh on it, as an average per day. With
    // a maximum of 2000 and 2300 planned per day, the high becomes 2 * 2000 - 2300 = 1700; with
    // 500 planned it stays 2000. The minimum drops by the planned average, but not below 0.
    if (now < slot.start()) {
        lo = target.minimum();
        hi = target.maximum();
        if (all != 0 && days > 0) {
            const double perDay = all / days;
            if (lo > 0)
                lo = std::max(0.0, target.minimum() - perDay);
            if (perDay > hi)
                hi = std::max(0.0, 2 * target.maximum() - perDay);
        }
    } else {
        // For a day still to come, the share is counted from today, because the days between are
        // also free to take up what is left.
        ZQDateSlot day = ZQDateSlot::for_day(date);
        bool ahead = false;
        if (now < day.start()) {
            day = ZQDateSlot::for_day(now);
            ahead = true;
        }
        // One second before the day starts, because target_total includes the end of its slot and
        // would otherwise take in a record at the first moment of the day.
        ZQDate lastBefore = day.start();
        lastBefore.add(0, -1, 0);
        const double before = target_total(ZQDateSlot(slot.start(), lastBefore, false),
                                           ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1, target.id());
        // At least one day, so the divisions below cannot blow up at the end of the period. With a
        // maximum of 14000, 8000 used before the day and three days left, the high is 6000 / 3 =
        // 2000.
        const double left = std::max(1.0, (slot.end() - day.start()).in_days());
        lo = -1;
        // The low stays at -1 once the period's total, planned records included, reaches the
        // minimum. For a day ahead, what is left is measured against that whole total; otherwise
        // only against what came before the day.
        if (pmin > all && pmin > 0)
            lo = ((ahead ? pmin - all : pmin - before)) / left;
        if (pmax < 0)
            hi = -1;
        else if (before > pmax)
            hi = -999;
        else
            hi = (pmax - before) / left;
    }
    if (applyFasting)
        m_calData->fast().adjust_limits(target, lo, hi, date);
    return std::make_pair(lo, hi);
}

// Tells how far the period has come, as a share up to 1. A period of several days is measured by
// the calendar, a single day by its meal slots: with four slots and the latest record in the
// second, the result is 2 / 4 = 0.5. Records outside the plain meal slots do not move it.
double ZQCalMgr::meal_progress(const ZQDate& date, const ZQDCalTarget& target) const
{
    ZQPtrArray<ZQDMeal> meals;
    meal_slots(meals, ZQSlotKinds::Meals);
    const int n = meals.count();
    if (target.is_whole_period()) {
        // Without a meal slot the day counts as one slot.
        const double per = std::max(1, n);
        const ZQDateSlot whole = target.whole_period_slot(date);
        // Counts whole days before the date, in slots. With four slots a day, the third day of a
        // week gives 8 / 28, about 0.29. The first day counts as one slot, 1 / 28, so the result
        // is above 0 and expected_so_far can divide by it.
        const double elapsed = (date_start_of_day(date) - whole.start()).in_days();
        const double length = slot_days(whole);
        if (length <= 0)
            return 1.0;
        return std::min(1.0, std::max(1.0, elapsed * per) / (length * per));
    }
    if (n == 0)
        return 0.0;
    ZQPtrArray<ZQDRecord> records;
    records_in_range(records, ZQDateSlot::for_day(date), -1);
    int k = -1;
    for (int i = 0; i < records.count(); ++i) {
        const int meal = records.get(i)->meal_id();
        // Searches only above the best slot found so far, so records may come in any order and an
        // earlier slot does not lower the result. The slots must be sorted by time, as meal_slots
        // leaves them.
        for (int j = n - 1; j > k; --j)
            if (meals.get(j)->id() == meal) {
                k = j;
                break;
            }
    }
    return k < 0 ? 0.0 : double(k + 1) / n;
}

// Projects the total so far to the end of the period and fits it to the allowance. A projection
// above the maximum is returned as it is, which shows the excess; below that, the limits mostly
// decide.
double ZQCalMgr::expected_so_far(const ZQDCalTarget& target, const ZQDate& date) const
{
    const double total = period_total_to_date(date, target);
    const std::pair<double, double> allowed = day_allowance(date, target, true);
    const double lo = allowed.first;
    const double hi = allowed.second;
    const bool whole = target.is_whole_period();
    const double e = meal_progress(date, target);
    // With no progress there is nothing to project, so the answer is the maximum, else a minimum
    // above 0, else the plain total.
    if (!(e > 0))
        return hi >= 0 ? hi : lo > 0 ? lo : total;
    const double g = total / e;
    // For a single day h is a generous projection that shrinks to g as the day fills. With 300 at
    // half the day, g is 600 and h is 600 * 3^0.5, about 1039. Against a minimum of 1500 even h
    // falls short, so 1039 is returned; with 600 so far h is about 2078 and a maximum of 2000 is
    // returned instead.
    const double h = whole ? g : g * std::pow(3.0, 1 - e);
    // Too early in a day for a low projection to mean much, so the minimum is given.
    if (e < 0.4 && !whole && lo > h)
        return lo;
    if (hi < 0 || !(g > hi)) {
        if (lo >= 0 && lo > h)
            return h;
        if (hi >= 0)
            return hi;
        if (lo >= 0)
            return lo;
    }
    return g;
}

double ZQCalMgr::period_total_to_date(const ZQDate& date, const ZQDCalTarget& target) const
{
    return target_total(target.period_to_date_slot(date), ZQCount::Positive | ZQCount::Negative | ZQCount::Planned, -1,
                        target.id());
}

// A slot with a length is averaged over the series, so days without a measurement count with their
// filled-in value. An empty slot, or a kind with no series, falls back to the value in force at
// the start. The series owns its objects and frees them when it goes out of scope.
double ZQCalMgr::average_measurement(const ZQDateSlot& slot, int valueKind) const
{
    if (slot.end() - slot.start() > ZQDuration(0)) {
        ZQPtrArray<ZQDMeasurement> series;
        measurement_series(series, slot, 0, valueKind);
        if (series.count() > 0) {
            double sum = 0;
            for (int i = 0; i < series.count(); ++i)
                sum += series.get(i)->value();
            return sum / series.count();
        }
    }
    return target_measurement_at(slot.start(), target_id_by_kind(valueKind));
}

// The pointers are borrowed from the zuvor: out must not delete them.
void ZQCalMgr::sorted_targets(ZQPtrArray<ZQDCalTarget>& out) const
{
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    for (int i = 0; i < target_count(); ++i) {
        ZQDCalTarget* t = target_at(i);
        // A deleted target stays in its container until the file is cleaned.
        if (!t || t->state() == 'D')
            continue;
        t->order();
        out.add(t);
    }
    (void)out.sort(ZQDCalTarget::target_order_after); // The whole array: no bound to fail on.
}

void ZQCalMgr::meal_slots(ZQPtrArray<ZQDMeal>& out, ZQFlags<ZQSlotKinds> kinds) const
{
    const bool meals = kinds.has(ZQSlotKinds::Meals);
    const bool exercise = kinds.has(ZQSlotKinds::Exercise);
    const bool wholeDay = kinds.has(ZQSlotKinds::WholeDay);
    const bool measurement = kinds.has(ZQSlotKinds::Measurement);
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    for (int i = 0; i < meal_count(); ++i) {
        ZQDMeal* m = meal_at(i);
        if (!m || m->state() == 'D')
            continue;
        // A negative value tells the kind of slot, -2 for a meal and -3 for exercise, while 0 or
        // more marks a measurement slot. The two whole-day meals are created with -3, so they
        // appear only when both Exercise and WholeDay are asked for.
        const int kind = m->measurement_id();
        if ((kind == -2 && meals) || (kind == -3 && exercise)) {
            if ((m->id() == daily_meal_id() || m->id() == day_meal_id()) && !wholeDay)
                continue;
            out.add(m);
        } else if (kind >= 0 && measurement) {
            out.add(m);
        }
    }
    (void)out.sort(ZQDMeal::time_after); // The whole array: no bound to fail on.
}

// Gives the live records of the slot in time order, as borrowed pointers. A negative mealId takes
// any meal, and an invalid slot any time, but a record whose own slot is invalid is left out even
// then.
void ZQCalMgr::records_in_range(ZQPtrArray<ZQDRecord>& out, const ZQDateSlot& slot, int mealId) const
{
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    ZQDateSlot wall = slot;
    wall.to_wall_clock();
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    // A zone moves a reading less than a day from its instant: two days either side hold every match.
    std::vector<int> nearby;
    const bool indexed = slot.is_valid() && wall.is_valid() &&
                         record_positions_between(utc_day_key(wall.start()) - 2, utc_day_key(wall.end()) + 2, nearby);
    const int candidates = indexed ? int(nearby.size()) : all.count();
    for (int k = 0; k < candidates; ++k) {
        ZQDRecord* r = all.get(indexed ? nearby[size_t(k)] : k);
        if (!r || r->state() == 'D' || !r->time_slot().is_valid() || (mealId >= 0 && r->meal_id() != mealId))
            continue;
        const ZQDate& start = r->time_slot().start();
        if (slot.is_valid()) {
            // Within one zone the stored times compare directly. Across zones both sides are read
            // as wall-clock time, so a breakfast recorded at 08:00 abroad still belongs to the
            // local day it was eaten on.
            const bool kept = start.zone_code() == slot.start().zone_code() ? slot.contains(start)
                                                                             : wall.contains(date_to_wall_clock(start));
            if (!kept)
                continue;
        }
        out.add(r);
    }
    (void)out.sort(ZQDMeasurement::time_after<ZQDRecord>); // The whole array: no bound to fail on.
}

// An invalid slot lifts the time limit and a negative targetId the target limit, so both together
// give every live measurement in time order.
void ZQCalMgr::measurements_in_range(ZQPtrArray<ZQDMeasurement>& out, const ZQDateSlot& slot, int targetId) const
{
    out.clear();
    (void)out.set_manage_deletion(false); // It cannot fail.
    const ZQDBContainer<ZQDMeasurement>& all = m_calData->measurements();
    for (int i = 0; i < all.count(); ++i) {
        ZQDMeasurement* m = all.get(i);
        if (!m || m->state() == 'D' || (targetId >= 0 && m->target_id() != targetId))
            continue;
        if (slot.is_valid() && !slot.contains(m->time_slot().start()))
            continue;
        out.add(m);
    }
    (void)out.sort(ZQDMeasurement::time_after<ZQDMeasurement>); // The whole array: no bound to fail on.
}

// Builds one new measurement per target and period, holding the average of the period's days. The
// path is: a table of days by target, gaps filled between measured days, then days averaged into
// periods. A negative valueKind takes all live measurement targets. The result is empty when no
// target or no day fits.
void ZQCalMgr::measurement_series(ZQPtrArray<ZQDMeasurement>& out, const ZQDateSlot& slot, int periodKind,
                                  int valueKind) const
{
    // The measurements are made here and belong to out, unlike in measurements_in_range, where
    // they are borrowed. Callers must not keep a pointer beyond the life of out.
    out.clear();
    (void)out.set_manage_deletion(true); // It cannot fail.
    std::vector<int> ids;
    if (valueKind >= 0) {
        const ZQDCalTarget* t = target_by_kind(valueKind);
        if (t && is_measurement_target(*t))
            ids.push_back(t->id());
    } else {
        for (int i = 0; i < target_count(); ++i) {
            const ZQDCalTarget* t = target_at(i);
            if (t && t->state() != 'D' && is_measurement_target(*t))
                ids.push_back(t->id());
        }
    }
    const std::vector<ZQDateSlot> days = wall_clock_periods(slot, DateRangeDays);
    if (ids.empty() || days.empty())
        return;
    // Each target's first day starts with the value in force at that time, so a slot without early
    // measurements does not climb from 0 in fill_gaps.
    ZQDateTable table;
    table.setup(days, ids);
    for (size_t r = 0; r < ids.size(); ++r)
        table.set_value(0, int(r), target_measurement_at(days.front().start(), ids[r]));
    ZQDateSlot wall = slot;
    wall.to_wall_clock();
    const ZQDBContainer<ZQDMeasurement>& all = m_calData->measurements();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDMeasurement* m = all.get(i);
        if (!m || m->state() == 'D')
            continue;
        const ZQDate start = date_to_wall_clock(m->time_slot().start());
        if (wall.contains(start))
            table.set_value_for_id(start, m->target_id(), m->value());
    }

    // Each day's value goes to the period that holds its first second.
    const std::vector<std::pair<ZQDate, ZQDate>> periods = date_split_range(slot.start(), slot.end(), periodKind);
    const std::vector<ZQDateSlot> wallPeriods = wall_clock_periods(slot, periodKind);
    // Days and periods both rise in time, so p only moves forward and one walk matches them all. A
    // day that lies in no period keeps -1 and is left out of the averages.
    std::vector<int> periodOfDay(days.size(), -1);
    size_t p = 0;
    for (size_t d = 0; d < days.size(); ++d) {
        // One second into the day, so that a day starting exactly where one period ends is not
        // taken by that earlier period.
        ZQDate key = days[d].start();
        key.add(0, 1, 0);
        while (p < wallPeriods.size() && wallPeriods[p].end() < key)
            ++p;
        if (p < wallPeriods.size() && wallPeriods[p].contains(key))
            periodOfDay[d] = int(p);
    }

    std::vector<double> values(days.size());
    for (size_t r = 0; r < ids.size(); ++r) {
        for (size_t d = 0; d < days.size(); ++d)
            values[d] = table.value(int(d), int(r));
        fill_gaps(values);
        std::vector<double> sum(periods.size(), 0.0);
        std::vector<int> count(periods.size(), 0);
        for (size_t d = 0; d < days.size(); ++d) {
            if (periodOfDay[d] < 0)
                continue;
            sum[size_t(periodOfDay[d])] += values[d];
            ++count[size_t(periodOfDay[d])];
        }
        for (size_t q = 0; q < periods.size(); ++q) {
            ZQDMeasurement* m = new ZQDMeasurement();
            m->set_target_id(ids[r]);
            // Stamped with the end of the period, as a single moment. fill_totals_table looks for
            // the column by this moment.
            m->set_time_slot(ZQDateSlot(periods[q].second));
            // Three days of 70, 71 and 72 give 71. A period without any day gives 0, as the
            // divisor is at least 1.
            m->set_value(sum[q] / std::max(1, count[q]));
            out.add(m);
        }
    }
}

// Spans from the start of the first column to the end of the last, which takes the columns to be
// in time order. Without columns it returns false and leaves range untouched.
bool ZQCalMgr::table_range(const ZQDateTable& table, ZQDateSlot& range)
{
    if (table.column_count() == 0)
        return false;
    range = ZQDateSlot(date_to_wall_clock(table.header(0).start()),
                       date_to_wall_clock(table.header(table.column_count() - 1).end()), false);
    return true;
}

// Planned records are included. The pointers are borrowed from the container and hold only while
// the records in it do.
std::vector<const ZQDRecord*> ZQCalMgr::records_starting_in(const ZQDateSlot& range) const
{
    std::vector<const ZQDRecord*> out;
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDRecord* r = all.get(i);
        if (r && r->state() != 'D' && r->time_slot().is_valid() && range.contains(r->time_slot().start()))
            out.push_back(r);
    }
    return out;
}

// Fills the table in two passes: records are added up into the column of their start, then
// measurement targets get their averages set. A table without columns is left as it is and counts
// as success.
int ZQCalMgr::fill_totals_table(ZQDateTable& table, int periodKind) const
{
    ZQDateSlot range;
    if (!table_range(table, range))
        return ZQErrC_ok;
    // The rows' targets are looked up once, ahead of the loop over the records. An id that finds
    // no live target leaves a null here, and its row gets 0 from each record.
    std::vector<const ZQDCalTarget*> rows;
    for (int row = 0; row < table.row_count(); ++row)
        rows.push_back(find_target(table.row_id(row)));
    const ValueTargets kinds = value_targets();
    std::vector<double> values(rows.size());
    for (const ZQDRecord* r : records_starting_in(range)) {
        const ZQDInput* input = record_input(*r);
        if (!input)
            continue;
        for (size_t row = 0; row < rows.size(); ++row)
            values[row] = rows[row] ? input_value(*r, *input, *rows[row], kinds,
                                                  ZQRecordValue::Signed | ZQRecordValue::SubtractResting)
                                    : 0.0;
        if (error_is_failure(table.add_values(date_to_wall_clock(r->time_slot().start()), values)))
            return error_add_context(ZQ_HERE);
    }
    ZQPtrArray<ZQDMeasurement> series;
    measurement_series(series, range, periodKind, -1);
    for (int i = 0; i < series.count(); ++i) {
        const ZQDMeasurement* m = series.get(i);
        table.set_value_for_id(date_to_wall_clock(m->time_slot().start()), m->target_id(), m->value());
    }
    return ZQErrC_ok;
}

// Fills each cell with a count that depends on the row's kind: the length of the column in days,
// the number of records with a value, or the number of days that have any record. Rows without a
// live target are skipped.
int ZQCalMgr::fill_day_counts_table(ZQDateTable& table) const
{
    ZQDateSlot range;
    if (!table_range(table, range))
        return ZQErrC_ok;
    const std::vector<const ZQDRecord*> records = records_starting_in(range);
    // The columns of the days that have any record, found once for every row that counts days.
    std::vector<double> recordedDays(size_t(table.column_count()), 0.0);
    bool daysCounted = false;
    for (int row = 0; row < table.row_count(); ++row) {
        const ZQDCalTarget* target = find_target(table.row_id(row));
        if (!target)
            continue;
        const int kind = target->value_kind();
        if (kind == 110 || kind == 130 || kind == 140) {
            // These kinds count each day of the column whether or not anything was recorded, so a
            // week's column gets 7.
            for (int c = 0; c < table.column_count(); ++c) {
                const ZQDateSlot span = table.header(c);
                table.set_value(c, row, (span.end() - span.start()).in_days());
            }
        } else if (kind == 120) {
            // Counts records, not days, which matches target_total, where this kind is averaged
            // over its records.
            const ValueTargets kinds = value_targets();
            for (const ZQDRecord* r : records) {
                const ZQDInput* input = record_input(*r);
                if (input && input_value(*r, *input, *target, kinds, ZQFlags<ZQRecordValue>()) > 0)
                    table.add_value(date_to_wall_clock(r->time_slot().start()), row, 1);
            }
        } else {
            // The marks table has one column per day and a single row. Setting a 1 instead of
            // adding it makes ten records on one day count once, so a week with records on three
            // days gives 3. The result does not depend on the row's target, so it is worked out
            // for the first such row and reused.
            if (!daysCounted) {
                const std::vector<ZQDateSlot> days = wall_clock_periods(range, DateRangeDays);
                ZQDateTable marks;
                marks.setup(days, std::vector<int>(1, 0));
                for (const ZQDRecord* r : records)
                    marks.set_value_at(date_to_wall_clock(r->time_slot().start()), 0, 1);
                for (size_t d = 0; d < days.size(); ++d) {
                    // A day that falls outside the columns gives a negative index and is dropped.
                    const int c = table.column_of(days[d].start());
                    if (c >= 0)
                        recordedDays[size_t(c)] += marks.value(int(d), 0);
                }
                daysCounted = true;
            }
            for (int c = 0; c < table.column_count(); ++c)
                table.set_value(c, row, recordedDays[size_t(c)]);
        }
    }
    return ZQErrC_ok;
}

ZQIdString ZQCalMgr::bmr_method_names()
{
    // The numbers are what the profile keeps as its method, so they must not be renumbered. 0 is
    // absent here because it means that no method has been chosen yet; defaults_special_objects
    // then picks 1 or 3.
    ZQIdString names;
    names.add(ZQId(1), "Harris Benedict");
    names.add(ZQId(2), "Revised Harris Benedict");
    names.add(ZQId(3), "Mifflin StJeor");
    names.add(ZQId(4), "Katch McArdle");
    return names;
}

double ZQCalMgr::age_at(const ZQDate& when) const
{
    const ZQDate& birth = m_calData->birth_date();
    if (!birth.is_valid())
        return 0.0;
    // Back by the days of the birth year before the birthday, so that the
    // year turns on the birthday itself (the day of the year counts from 0).
    ZQDate d = when;
    // For a birthday on 1 March the day of the year is 59. From 1 March 2021 that leads back to 1
    // January 2021, and a birth year of 1990 gives 31. From 28 February it leads to 31 December
    // 2020, which gives 30 + 365 / 366, still under 31. Dividing by 366 keeps the fraction below 1
    // in leap years too.
    d.add(-std::int64_t(birth.day_of_year()), 0, 0);
    const double age = (d.year() - birth.year()) + d.day_of_year() / 366.0;
    // A moment before the birth gives 0, not a negative age.
    return std::max(0.0, age);
}

int ZQCalMgr::daily_meal_id() const { return m_calData->daily_meal(); }
int ZQCalMgr::day_meal_id() const { return m_calData->day_meal(); }
int ZQCalMgr::daily_input_id() const { return m_calData->daily_input(); }
int ZQCalMgr::day_input_id() const { return m_calData->day_input(); }
const std::string& ZQCalMgr::name() const { return m_calData->name(); }
bool ZQCalMgr::male() const { return m_calData->male(); }
const ZQDate& ZQCalMgr::birth_date() const { return m_calData->birth_date(); }
const ZQDate& ZQCalMgr::pregnant_due() const { return m_calData->pregnant_due(); }
int ZQCalMgr::activity() const { return m_calData->activity(); }
int ZQCalMgr::bmr_method() const { return m_calData->bmr_method(); }
const ZQDTracker& ZQCalMgr::tracker() const { return m_calData->tracker(); }
const ZQDWeightGoal& ZQCalMgr::weight_goal() const { return m_calData->goal(); }
const ZQDCalFast& ZQCalMgr::fast() const { return m_calData->fast(); }
const ZQDuration& ZQCalMgr::day_period() const { return m_calData->day_period(); }
int ZQCalMgr::home_days() const { return m_calData->home_days(); }
int ZQCalMgr::main_home() const { return m_calData->main_home(); }
bool ZQCalMgr::target_goals() const { return m_calData->target_goals(); }
int ZQCalMgr::suggest_count() const { return m_calData->suggest_count(); }
bool ZQCalMgr::has_data() const { return m_calData->is_set_up(); }
const std::string& ZQCalMgr::external_path() const { return m_calData->external(); }

// Creating stored objects.

int ZQCalMgr::add_new(std::unique_ptr<ZQDBObject>& object, const std::string& tag)
{
    if (error_is_failure(m_zuvor->add_object(object, m_zuvor, tag, std::string(), -1, std::string())))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// The input has to be in the container before update_input_targets runs, or it would get no target
// list, and the list has to exist before the applying amounts are set to 0.
int ZQCalMgr::add_input(ZQDInput*& out, bool food)
{
    // The raw pointer is given out before the add has succeeded. After a failure it may point to
    // an object already freed, so callers use it only when the result is ZQErrC_ok.
    std::unique_ptr<ZQDBObject> object(out = new ZQDInput(food));
    ZQ_CHECK(add_new(object, "i"));
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    out->zero_applying_amounts(*this);
    return ZQErrC_ok;
}

int ZQCalMgr::add_meal(ZQDMeal*& out)
{
    std::unique_ptr<ZQDBObject> object(out = new ZQDMeal());
    return add_new(object, "m");
}

// A new target can apply to inputs that already exist, so their target lists are rebuilt once it
// is in its container.
int ZQCalMgr::add_target(ZQDCalTarget*& out)
{
    std::unique_ptr<ZQDBObject> object(out = new ZQDCalTarget());
    ZQ_CHECK(add_new(object, "q"));
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Covers the stored inputs and also the one-off copies held by records, which are in no container
// of their own and would otherwise miss a new target.
int ZQCalMgr::update_input_targets()
{
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (ZQDInput* input = inputs.get(i))
            input->set_target_list(target_ids_applying(zq_cal_side(input->food()), input->category()));
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i)
        if (ZQDRecord* r = records.get(i))
            if (ZQDInput* oneOff = r->one_off_input())
                oneOff->set_target_list(target_ids_applying(zq_cal_side(oneOff->food()), oneOff->category()));
    return ZQErrC_ok;
}

// Swaps the order values of the target and its neighbour. With orders 10, 20 and 30, moving the
// third up gives it 20 and the second 30. A target already at the end, or an unknown id, changes
// nothing and still counts as success.
int ZQCalMgr::move_target(int id, bool up)
{
    ZQPtrArray<ZQDCalTarget> sorted;
    (void)sorted.set_manage_deletion(false); // the zuvor's
    for (int i = 0; i < target_count(); ++i)
        if (ZQDCalTarget* t = target_at(i))
            sorted.add(t);                                // It cannot fail.
    (void)sorted.sort(&ZQDCalTarget::target_order_after); // The whole array: no bound to fail on.
    for (int i = 0; i < sorted.count(); ++i) {
        if (sorted.get(i)->id() != id)
            continue;
        const int j = up ? i - 1 : i + 1;
        if (j < 0 || j >= sorted.count())
            return ZQErrC_ok;
        ZQDCalTarget* a = sorted.get(i);
        ZQDCalTarget* b = sorted.get(j);
        const int orderA = a->order();
        a->set_order(b->order());
        b->set_order(orderA);
        return ZQErrC_ok;
    }
    return ZQErrC_ok;
}

// Setting the same method again returns early, so the file is not marked as modified for nothing.
void ZQCalMgr::set_bmr_method(int code)
{
    if (m_calData->bmr_method() == code)
        return;
    m_calData->set_bmr_method(code);
    m_zuvor->mark_modified(ZQ_HERE, true);
}

// Default data.

namespace {
struct DefaultExercise {
    const char* name;
    double mets;
};

// Each row becomes one exercise in defaults_stage_one, in this order. Nothing checks for an
// exercise of the same name, so only the level given to init_defaults keeps the list from being
// added twice.
const DefaultExercise DefaultExercises[] = {
    {"Aerobics", 8},
    {"Bicycling (< 15 km/h)", 4},
    {"Bicycling (15-20 km/h)", 8},
    {"Bicycling (> 20 km/h)", 10},
    {"Dancing (Slow)", 4},
    {"Dancing (Fast)", 5},
    {"Dancing (Vigorous)", 7},
    {"Gardening (Light)", 2},
    {"Gardening (Moderate)", 4},
    {"Gardening (Heavy)", 5},
    {"Gardening (Digging)", 6},
    {"Golf", 3.5},
    {"Gym Workout", 8},
    {"Jogging (< 7 km/h)", 6},
    {"Jogging (7-8 km/h)", 8},
    {"Kayaking (Light)", 3.5},
    {"Kayaking (Vigorous)", 7},
    {"Hiking", 7},
    {"Housework (Light)", 2.5},
    {"Housework (Moderate)", 3},
    {"Office Work (Light)", 2},
    {"Physical Work (Light)", 3},
    {"Physical Work (Moderate)", 4},
    {"Physical Work (Heavy)", 5},
    {"Physical Work (Very Heavy)", 6},
    {"Resting", 1},
    {"Rowing", 7},
    {"Running (8-10 km/h)", 10},
    {"Running (10-13 km/h)", 13.5},
    {"Running (13-15 km/h)", 16},
    {"Skating", 6},
    {"Skiing", 8},
    {"Squash", 8},
    {"Stair Climbing", 4},
    {"Studying", 1.8},
    {"Swimming (slow)", 4.5},
    {"Swimming (Laps)", 8},
    {"Tennis (Doubles)", 5},
    {"Tennis (Singles)", 8},
    {"Walking (< 3 km/h)", 2},
    {"Walking (3-4 km/h)", 2.8},
    {"Walking (4-5 km/h)", 3.5},
    {"Walking (5-6 km/h)", 4},
    {"Weight Lifting", 3.5},
    {"Walking (fast >6 km/h)", 5},
};

struct DefaultTarget {
    const char* name;
    bool food;
    int kind;
    int units;
    bool exclude;
};

// The kind is the key: add_default_target leaves a row out when a live target already has it,
// whatever its name. Kinds 145 and 150 have to be here, since the rest of defaults_stage_two moves
// energy amounts to them.
const DefaultTarget StageTwoTargets[] = {
    {"Food Energy", true, 145, 0, false},  {"Exercise Energy", false, 150, 0, false},
    {"Total Energy", false, 152, 0, true}, {"Active Energy", false, 151, 0, true},
    {"Steps", false, 180, 600, true},      {"Sleep", false, 160, 404, true},
    {"Resting HR", false, 170, 600, true}, {"Floors", false, 190, 600, true},
    {"Active Time", false, 200, 404, true},
};

// These texts are stored as category names and compared as text, so changing one would cut
// existing targets off from the inputs that carry it.
const char* const Calculated = "Calculated";
const char* const DailyName = "Daily";
const char* const DaySoFarName = "Day so far";

// The category edits assign directly: the default pass stamps what they change.
void edit_categories(ZQDCalTarget& t, bool include, const std::string& name)
{
    // Both parts are copied before the edit, so the target is marked as modified only if its list
    // or its exclude flag really changed.
    const std::vector<std::string> list = t.categories();
    const bool exclude = t.exclude();
    if (include)
        t.include_category(name);
    else
        t.exclude_category(name);
    if (t.categories() != list || t.exclude() != exclude)
        t.mark_modified(ZQ_HERE, true);
}

// Gives -1 for a null target as well as for one not in the list, so the caller can pass the result
// of a failed lookup.
int place_of(const ZQPtrArray<ZQDCalTarget>& sorted, const ZQDCalTarget* t)
{
    for (int i = 0; t && i < sorted.count(); ++i)
        if (sorted.get(i) == t)
            return i;
    return -1;
}
} // namespace

// The profile and settings are no stored object and have no modified mark of their own, so a
// change to them is marked on the zuvor.
void ZQCalMgr::holder_changed() { m_zuvor->mark_modified(ZQ_HERE, true); }

int ZQCalMgr::add_default_target(const std::string& name, ZQFlags<ZQTargetDefault> target, int valueKind, int units,
                                 const std::string& category)
{
    const bool food = target.has(ZQTargetDefault::Food);
    const bool exclude = target.has(ZQTargetDefault::Exclude);
    // Makes the call repeatable: a live target of the kind is kept with whatever the user has
    // changed. A deleted one does not count, so a new target is created in its place.
    if (target_by_kind(valueKind))
        return ZQErrC_ok;
    ZQDCalTarget* t = nullptr;
    if (error_is_failure(add_target(t)))
        return error_add_context(ZQ_HERE);
    t->set_name(name);
    t->set_value_kind(valueKind);
    t->set_units(units);
    t->set_calculated(true);
    t->set_food(food);
    t->set_exercise(!food);
    if (!category.empty())
        t->set_categories(std::vector<std::string>(1, category));
    t->set_exclude(exclude);
    return ZQErrC_ok;
}

int ZQCalMgr::add_exercise(const std::string& name, double mets)
{
    ZQDInput* input = nullptr;
    if (error_is_failure(add_input(input, false)))
        return error_add_context(ZQ_HERE);
    input->set_mets(mets);
    input->set_name(name);
    // The same category that defaults_stage_one adds to the energy and time targets, so that they
    // apply to these exercises.
    input->set_category(Calculated);
    input->set_serving_name("Session");
    input->set_edit_mode(1);
    return ZQErrC_ok;
}

void ZQCalMgr::defaults_stage_one()
{
    ZQDCalTarget* energy = target_by_kind(0);
    ZQDCalTarget* time = target_by_kind(130);
    // Only a target already limited to certain categories gets the new one; an empty list is left
    // empty. This comes before the exercises, because each one added rebuilds the target lists
    // from these categories.
    if (energy && time) {
        for (ZQDCalTarget* t : {energy, time}) {
            std::vector<std::string> list = t->categories();
            if (!list.empty() && std::find(list.begin(), list.end(), Calculated) == list.end()) {
                list.push_back(Calculated);
                t->set_categories(list);
            }
        }
    }
    // Failures were reported where they happened; the rest still comes.
    for (const DefaultExercise& e : DefaultExercises)
        (void)add_exercise(e.name, e.mets); // Reported where it failed; the other defaults still come.
}

// The order counts: first the new targets, then the energy amounts moved to them, then their place
// in the list. If one of the targets could not be created, the move is skipped as a whole.
void ZQCalMgr::defaults_stage_two()
{
    for (const DefaultTarget& d : StageTwoTargets)
        (void)add_default_target(
            d.name, zq_flag_if(d.food, ZQTargetDefault::Food) | zq_flag_if(d.exclude, ZQTargetDefault::Exclude), d.kind,
            d.units, std::string()); // Reported where it failed; the other defaults still come.
    for (int i = 0; i < target_count(); ++i) {
        ZQDCalTarget* t = target_at(i);
        if (!t || t->state() == 'D')
            continue;
        if (t->applies_to(ZQCalSide::Exercise, DailyName))
            edit_categories(*t, false, DailyName);
        if (t->applies_to(ZQCalSide::Exercise, DaySoFarName))
            edit_categories(*t, false, DaySoFarName);
    }

    const ZQDCalTarget* energy = target_by_kind(0);
    const ZQDCalTarget* exercise = target_by_kind(150);
    const ZQDCalTarget* food = target_by_kind(145);
    if (energy && exercise && food) {
        // Moves an input's energy entry to the food or exercise energy target and tells whether it
        // had one. Inputs without the entry are not marked as modified. A stored input is marked
        // itself, while for a one-off copy the mark goes on the record that holds it.
        auto move = [&](ZQDInput& input) {
            if (!input.target_entry(energy->id()))
                return false;
            input.replace_target_id(energy->id(), input.food() ? food->id() : exercise->id());
            return true;
        };
        const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
        for (int i = 0; i < inputs.count(); ++i)
            if (ZQDInput* input = inputs.get(i))
                if (move(*input))
                    input->mark_modified(ZQ_HERE, true);
        const ZQDBContainer<ZQDRecord>& records = m_calData->records();
        for (int i = 0; i < records.count(); ++i)
            if (ZQDRecord* r = records.get(i))
                if (ZQDInput* oneOff = r->one_off_input())
                    if (move(*oneOff))
                        r->mark_modified(ZQ_HERE, true);
    }

    // Energy, then Food Energy, then Exercise Energy. Each move takes one
    // step up, so twice the targets bound the loop; equal orders in a
    // hand-edited file swap to no effect and would otherwise never end.
    const ZQDCalTarget* head = target_by_kind(0);
    const int bound = 2 * target_count() + 2;
    for (int step = 0; head && step < bound; ++step) {
        // Sorted anew on each round, since the last move changed the orders. With Energy at 0,
        // Food at 3 and Exercise at 5, Food rises to 1 first, and then Exercise to 2. A target
        // that is missing has place -1 and is not moved.
        ZQPtrArray<ZQDCalTarget> sorted;
        sorted_targets(sorted);
        const int e = place_of(sorted, head);
        const int f = place_of(sorted, food);
        const int x = place_of(sorted, exercise);
        if (f >= 0 && f > e + 1)
            move_target(food->id(), true);
        else if (x >= 0 && x > e + 2)
            move_target(exercise->id(), true);
        else
            break;
    }

    // Clears the set-up mark, so has_data reports false until the mark is set again.
    if (m_calData->is_set_up()) {
        m_calData->set_set_up(false);
        holder_changed();
    }
}

// Returns the object of the id if it is still live, so a second call creates nothing. The caller
// has to store the id of a new object, or the next run would create another.
ZQDInput* ZQCalMgr::special_input(int id, bool food, const std::string& name, const std::string& category,
                                  int editMode)
{
    if (ZQDInput* held = find_input(id))
        return held;
    ZQDInput* input = nullptr;
    if (error_is_failure(add_input(input, food)))
        return nullptr; // reported; the id stays unset and the next load tries again
    input->set_name(name);
    input->set_category(category);
    input->set_edit_mode(editMode);
    input->set_mets(0);
    input->fill_unknown_amounts(*this);
    return input;
}

ZQDMeal* ZQCalMgr::special_meal(int id, const std::string& name, int seconds, bool timeNow)
{
    if (ZQDMeal* held = find_meal(id))
        return held;
    ZQDMeal* meal = nullptr;
    if (error_is_failure(add_meal(meal)))
        return nullptr;
    meal->set_name(name);
    // With -3 the slot counts as exercise, which keeps it out of the plain meals that
    // meal_progress counts.
    meal->set_measurement_id(-3);
    meal->set_time(ZQDuration(seconds));
    meal->set_reminder(ZQDuration(seconds));
    meal->set_check(true);
    meal->set_time_now(timeNow);
    return meal;
}

// Runs at each call of init_defaults, whatever the level, so a whole-day object that the user
// deleted is created again. Each new id is written to the settings and the zuvor marked, since the
// settings are the only link to the object.
void ZQCalMgr::defaults_special_objects()
{
    ZQCalData& d = *m_calData;
    const bool steps = d.tracker().record_steps();
    // 86399 seconds is 23:59:59, so this slot sorts at the end of the day, while the slot for the
    // day so far sits at 0.
    if (!find_meal(d.daily_meal()))
        if (ZQDMeal* m = special_meal(d.daily_meal(), DailyName, 86399, true)) {
            d.set_daily_meal(m->id());
            holder_changed();
        }
    if (!find_input(d.daily_input()))
        if (ZQDInput* i = special_input(d.daily_input(), false, DailyName, DailyName, 2)) {
            d.set_daily_input(i->id());
            holder_changed();
            // Only when the tracker records steps do the step targets take the daily category;
            // otherwise the loop ends at once.
            for (int k = 0; steps && k < target_count(); ++k)
                if (ZQDCalTarget* t = target_at(k))
                    if (t->value_kind() == 180)
                        edit_categories(*t, true, DailyName);
        }
    if (!find_meal(d.day_meal()))
        if (ZQDMeal* m = special_meal(d.day_meal(), DaySoFarName, 0, false)) {
            d.set_day_meal(m->id());
            holder_changed();
        }
    if (!find_input(d.day_input()))
        if (ZQDInput* i = special_input(d.day_input(), false, DaySoFarName, DaySoFarName, 2)) {
            d.set_day_input(i->id());
            holder_changed();
            for (int k = 0; k < target_count(); ++k) {
                ZQDCalTarget* t = target_at(k);
                if (!t)
                    continue;
                // Step targets take the category if the tracker records steps and are otherwise
                // left alone. Other targets that would apply to it are made to leave it out.
                if (t->value_kind() == 180) {
                    if (steps)
                        edit_categories(*t, true, DaySoFarName);
                } else if (t->applies_to(ZQCalSide::Exercise, DaySoFarName)) {
                    edit_categories(*t, false, DaySoFarName);
                }
            }
        }
    if (!find_input(d.zero_food()))
        if (ZQDInput* i = special_input(d.zero_food(), true, "Nothing", "Blank Value", 0)) {
            d.set_zero_food(i->id());
            holder_changed();
        }
    // 0 means that no method is set. Data that already holds a live record gets method 1, a fresh
    // start gets 3. Once set, later runs leave the choice alone.
    if (d.bmr_method() == 0) {
        bool anyRecord = false;
        for (int k = 0; !anyRecord && k < d.records().count(); ++k) {
            const ZQDRecord* r = d.records().get(k);
            anyRecord = r && r->state() != 'D';
        }
        set_bmr_method(anyRecord ? 1 : 3);
    }
}

// Brings the data from the given level up to 3 and returns the level to keep. A level of 1 skips
// the exercises and runs the rest; a level of 3 or more only checks the special objects and comes
// back unchanged.
int ZQCalMgr::init_defaults(int level)
{
    if (level < 1)
        defaults_stage_one();
    if (level < 2)
        defaults_stage_two();
    if (level < 3) {
        ZQ_CHECK(add_default_target("VO2 Max", ZQTargetDefault::Exclude, 105, 202, std::string()));
        ZQ_CHECK(add_default_target("Blood Oxygenation", ZQTargetDefault::Exclude, 107, 700, std::string()));
    }
    defaults_special_objects();
    return level < 3 ? 3 : level;
}

const ZQDCalValue* ZQCalMgr::value_kind(int code) const
{
    for (const ZQDCalValue* v : m_calData->value_kinds())
        if (v && v->id() == code)
            return v;
    return nullptr;
}

ZQIdString ZQCalMgr::value_kind_list() const
{
    ZQIdString list;
    // An entry with a default id comes first, so that a list on screen can offer no kind at all.
    list.add(ZQId(), "---");
    for (const ZQDCalValue* v : m_calData->value_kinds())
        if (v)
            list.add(ZQId(v->id()), v->name());
    return list;
}

ZQIdString ZQCalMgr::value_units(int code) const
{
    const ZQDCalValue* kind = value_kind(code);
    // The list returned by units_kind_names is taken over and freed here, after a copy was
    // returned. An unknown code asks for the units of -1, and a null answer gives an empty list.
    std::unique_ptr<ZQIdString> units(ZQUnits::units_kind_names(kind ? kind->unit() : -1));
    return units ? *units : ZQIdString();
}

std::ostream& ZQCalMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
