#include "zuvor/cal/ZQCalMgr.h"

#include "log/ZQDump.h"
#include "maths/ZQUnits.h"
#include "zuvor/ZQZuvor.h"
#include "date/ZQDateNow.h"
#include "date/ZQDateZone.h"
#include "zuvor/cal/ZQCalCalc.h"
#include "zuvor/cal/ZQCalData.h"
#include "zuvor/cal/ZQDCalTarget.h"
#include "zuvor/cal/ZQDCalValue.h"
#include "zuvor/cal/ZQDInput.h"
#include "zuvor/cal/ZQDMeal.h"
#include "zuvor/cal/ZQDMeasurement.h"
#include "zuvor/cal/ZQDRecord.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace ZQTarvel {

ZQCalMgr::ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData) : ZQZuvorMgr(zuvor), m_calData(&calData) {}

ZQCalMgr::~ZQCalMgr() {}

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

int ZQCalMgr::target_units(int id) const
{
    const ZQDCalTarget* t = find_target(id);
    return t ? t->units() : -1;
}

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

ZQDCalTarget* ZQCalMgr::target_at(int index) const
{
    return index >= 0 && index < target_count() ? m_calData->targets().get(index) : nullptr;
}

int ZQCalMgr::meal_count() const { return m_calData->meals().count(); }

ZQDMeal* ZQCalMgr::meal_at(int index) const
{
    return index >= 0 && index < meal_count() ? m_calData->meals().get(index) : nullptr;
}

std::vector<int> ZQCalMgr::target_ids_applying(bool food, bool exercise, const std::string& category) const
{
    std::vector<int> ids;
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->applies_to(food, exercise, category))
            ids.push_back(t->id());
    }
    return ids;
}

double ZQCalMgr::target_measurement_at(const ZQDate& when, int targetId) const
{
    const ZQDBContainer<ZQDMeasurement>& all = m_calData->measurements();
    const ZQDMeasurement* before = nullptr;
    const ZQDMeasurement* after = nullptr;
    for (int i = 0; i < all.count(); ++i) {
        const ZQDMeasurement* m = all.get(i);
        if (!m || m->state() == 'D' || m->target_id() != targetId)
            continue;
        const ZQDateSlot& slot = m->time_slot();
        if (slot.start() <= when) {
            // Equal slots: the first in container order stays.
            if (!before || slot > before->time_slot())
                before = m;
        } else if (!after || slot < after->time_slot()) {
            after = m;
        }
    }
    if (before)
        return before->value();
    return after ? after->value() : 0.0;
}

double ZQCalMgr::measured_value(const ZQDate& when, int valueKind) const
{
    const ZQDCalTarget* last = nullptr;
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->value_kind() == valueKind && !t->food() && !t->exercise())
            last = t;
    }
    return last ? target_measurement_at(when, last->id()) : 0.0;
}

double ZQCalMgr::resting_energy(const ZQDate& when, int seconds) const
{
    double height = measured_value(when, 101);
    if (height <= 0)
        height = ZQUnits::units_to_base(160, 301);
    double weight = measured_value(when, 100);
    if (weight <= 0)
        weight = ZQUnits::units_to_base(50, 103);
    return ZQCalCalc::cal_energy_need(male(), height, weight, age_at(when), measured_value(when, 102), 0, 0,
                                      seconds, bmr_method());
}

int ZQCalMgr::pregnancy_stage() const
{
    const ZQDate& due = pregnant_due();
    if (!due.is_valid())
        return 0;
    // Whole days from the due date to today.
    const std::int64_t d = date_now().days_since_epoch() - due.days_since_epoch();
    if (d >= -280 && d <= -189)
        return 1;
    if (d >= -189 && d <= -98)
        return 2;
    if (d >= -98 && d <= 0)
        return 3;
    if (d >= 0 && d < 182)
        return 4;
    return 0;
}

double ZQCalMgr::weight_change_energy(double massChange)
{
    static const double perMass = ZQUnits::units_to_base(7000, 0) / ZQUnits::units_to_base(1, 103);
    return perMass * massChange;
}

double ZQCalMgr::record_value(const ZQDRecord& record, int targetId, bool signedValue, bool subtractResting) const
{
    const ZQDCalTarget* target = find_target(targetId);
    if (!target)
        return 0.0;
    const ZQDInput* input = record.one_off_input();
    if (!input)
        input = find_input(record.input_id());
    if (!input)
        return 0.0;
    const double quantity = record.quantity();
    double v = input->target_total(targetId) * quantity;
    if (target->value_kind() == 0) {
        if (v <= 0) {
            const ZQDCalTarget* own = target_by_kind(input->food() ? 145 : 150);
            if (own)
                v = input->target_total(own->id()) * quantity;
        }
        const ZQDCalTarget* time = subtractResting ? target_by_kind(130) : nullptr;
        if (!input->food() && v > 0 && input->include_bmr() && time) {
            // A stored duration can be anything: keep the seconds within an int.
            const double t = std::min(input->target_amount(time->id()) * quantity, double(INT_MAX));
            if (t > 0) {
                const double r = resting_energy(record.time_slot().start(), int(t));
                if (v > r)
                    v -= r;
            }
        }
    }
    if (v <= 0)
        return 0.0;
    if (signedValue && !input->food() && target->applies_to(true, true, std::string()))
        return -v;
    return v;
}

double ZQCalMgr::target_total(const ZQDateSlot& slot, bool countPositive, bool countNegative, int mealId,
                              int targetId, bool includePlanned) const
{
    const ZQDCalTarget* target = find_target(targetId);
    if (!target)
        return 0.0;
    ZQDateSlot wall = slot;
    wall.to_wall_clock();
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    double sum = 0;
    int counted = 0;
    for (int i = 0; i < all.count(); ++i) {
        const ZQDRecord* r = all.get(i);
        if (!r || r->state() == 'D' || (r->is_planned() && !includePlanned))
            continue;
        const ZQDate start = date_to_wall_clock(r->time_slot().start());
        if (!(wall.start() <= start && start <= wall.end()))
            continue;
        if (mealId >= 0) {
            if (r->meal_id() != mealId)
                continue;
            const double v = record_value(*r, targetId, false, true);
            if (v != 0) {
                sum += v;
                ++counted;
            }
            continue;
        }
        if (mealId == -99 && (r->meal_id() == day_meal_id() || r->meal_id() == daily_meal_id()))
            continue;
        const double v = record_value(*r, targetId, true, true);
        if ((v > 0 && countPositive) || (v < 0 && countNegative)) {
            sum += v;
            ++counted;
        }
    }
    if (target->value_kind() == 120)
        return counted > 0 ? sum / counted : 0.0;
    return sum;
}

void ZQCalMgr::sorted_targets(ZQPtrArray<ZQDCalTarget>& out) const
{
    out.clear();
    out.set_manage_deletion(false);
    for (int i = 0; i < target_count(); ++i) {
        ZQDCalTarget* t = target_at(i);
        if (!t)
            continue;
        t->order();
        out.add(t);
    }
    out.sort(ZQDCalTarget::target_order_after);
}

void ZQCalMgr::meal_slots(ZQPtrArray<ZQDMeal>& out, bool meals, bool exercise, bool wholeDay, bool measurement) const
{
    out.clear();
    out.set_manage_deletion(false);
    for (int i = 0; i < meal_count(); ++i) {
        ZQDMeal* m = meal_at(i);
        if (!m)
            continue;
        const int kind = m->measurement_id();
        if ((kind == -2 && meals) || (kind == -3 && exercise)) {
            if ((m->id() == daily_meal_id() || m->id() == day_meal_id()) && !wholeDay)
                continue;
            out.add(m);
        } else if (kind >= 0 && measurement) {
            out.add(m);
        }
    }
    out.sort(ZQDMeal::time_after);
}

void ZQCalMgr::records_in_range(ZQPtrArray<ZQDRecord>& out, const ZQDateSlot& slot, int mealId) const
{
    out.clear();
    out.set_manage_deletion(false);
    ZQDateSlot wall = slot;
    wall.to_wall_clock();
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    for (int i = 0; i < all.count(); ++i) {
        ZQDRecord* r = all.get(i);
        if (!r || r->state() == 'D' || !r->time_slot().is_valid() || (mealId >= 0 && r->meal_id() != mealId))
            continue;
        const ZQDate& start = r->time_slot().start();
        if (slot.is_valid()) {
            const bool kept = start.zone_code() == slot.start().zone_code() ? slot.contains(start)
                                                                             : wall.contains(date_to_wall_clock(start));
            if (!kept)
                continue;
        }
        out.add(r);
    }
    out.sort(ZQDMeasurement::time_after<ZQDRecord>);
}

void ZQCalMgr::measurements_in_range(ZQPtrArray<ZQDMeasurement>& out, const ZQDateSlot& slot, int targetId) const
{
    out.clear();
    out.set_manage_deletion(false);
    const ZQDBContainer<ZQDMeasurement>& all = m_calData->measurements();
    for (int i = 0; i < all.count(); ++i) {
        ZQDMeasurement* m = all.get(i);
        if (!m || m->state() == 'D' || (targetId >= 0 && m->target_id() != targetId))
            continue;
        if (slot.is_valid() && !slot.contains(m->time_slot().start()))
            continue;
        out.add(m);
    }
    out.sort(ZQDMeasurement::time_after<ZQDMeasurement>);
}

ZQIdString ZQCalMgr::bmr_method_names()
{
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
    d.add(-std::int64_t(birth.day_of_year()), 0, 0);
    const double age = (d.year() - birth.year()) + d.day_of_year() / 366.0;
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

int ZQCalMgr::add_input(ZQDInput*& out, bool food)
{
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

int ZQCalMgr::add_target(ZQDCalTarget*& out)
{
    std::unique_ptr<ZQDBObject> object(out = new ZQDCalTarget());
    ZQ_CHECK(add_new(object, "q"));
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQCalMgr::update_input_targets()
{
    const ZQDBContainer<ZQDInput>& inputs = m_calData->inputs();
    for (int i = 0; i < inputs.count(); ++i)
        if (ZQDInput* input = inputs.get(i))
            input->set_target_list(target_ids_applying(input->food(), !input->food(), input->category()));
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i)
        if (ZQDRecord* r = records.get(i))
            if (ZQDInput* oneOff = r->one_off_input())
                oneOff->set_target_list(target_ids_applying(oneOff->food(), !oneOff->food(), oneOff->category()));
    return ZQErrC_ok;
}

int ZQCalMgr::move_target(int id, bool up)
{
    ZQPtrArray<ZQDCalTarget> sorted;
    sorted.set_manage_deletion(false); // the zuvor's
    for (int i = 0; i < target_count(); ++i)
        if (ZQDCalTarget* t = target_at(i))
            sorted.add(t);
    sorted.sort(&ZQDCalTarget::target_order_after);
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

void ZQCalMgr::set_bmr_method(int code)
{
    if (m_calData->bmr_method() == code)
        return;
    m_calData->set_bmr_method(code);
    m_zuvor->mark_modified(ZQ_HERE, true);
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
    list.add(ZQId(), "---");
    for (const ZQDCalValue* v : m_calData->value_kinds())
        if (v)
            list.add(ZQId(v->id()), v->name());
    return list;
}

ZQIdString ZQCalMgr::value_units(int code) const
{
    const ZQDCalValue* kind = value_kind(code);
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
