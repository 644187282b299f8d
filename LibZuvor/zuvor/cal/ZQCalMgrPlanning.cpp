// The calorie manager's meal planning: records and measurements at their
// slots, copies of inputs and records, and the tracker's categories.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <memory>

namespace ZQTarvel {

namespace {
// Records and measurements are placed at times worked out from meal slots. add_to_slot takes its
// time from slot_time, lets raise_record_at look for a record already there, creates one if there
// is none, updates the meal's last update and finally calls move_day_so_far for the two tracker
// meals. That last step keeps exercise from being counted both in the day so far and in the daily
// record. add_measurement_at_slot has its own rules for the time, and copy_object duplicates
// inputs or records, remapping targets when they come from another manager.
const char* const DailyCategory = "Daily";
const char* const DaySoFarCategory = "Day so far";
} // namespace

// The category must be spelled as in meal_wants_record's file, or this answer and the reminders
// would disagree.
bool ZQCalMgr::has_daily_exercise_target() const { return exercise_category_counted(DailyCategory); }

bool ZQCalMgr::has_day_so_far_exercise_target() const { return exercise_category_counted(DaySoFarCategory); }

ZQDate ZQCalMgr::slot_time(const ZQDMeal& meal, const ZQDate& date) const
{
    const ZQDate day = date_start_of_day(date);
    if (meal.time_now()) {
        // Today only: a day ahead keeps the slot's time, or its record would land on today.
        const ZQDate today = date_start_of_day(date_now());
        ZQDate tomorrow = today;
        tomorrow.add(1, 0, 0);
        // The range is half open: midnight tomorrow already belongs to the next day and gets the
        // slot's time.
        if (today <= date && date < tomorrow)
            return date_now();
    }
    return day + meal.time();
}

// Only a record whose slot starts and ends at exactly this moment matches, so one with a duration
// is left alone. Each match gains 1 and the last is returned; null tells add_to_slot to create a
// record.
ZQDRecord* ZQCalMgr::raise_record_at(const ZQDate& when, int mealId, int inputId)
{
    ZQDRecord* found = nullptr;
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        ZQDRecord* r = records.get(i);
        if (!r || r->state() == 'D' || r->meal_id() != mealId || r->input_id() != inputId)
            continue;
        const ZQDateSlot& slot = r->time_slot();
        if (slot.start() == when && slot.end() == when) {
            r->set_quantity(r->quantity() + 1);
            found = r;
        }
    }
    return found;
}

void ZQCalMgr::move_day_so_far(ZQDRecord& record, const ZQDate& date)
{
    ZQDInput* own = record.one_off_input();
    // Amounts are moved between one-off inputs only; a record without its own has nothing to fill.
    if (!own)
        return;
    const bool food = own->food();
    ZQPtrArray<ZQDCalTarget> targets;
    sorted_targets(targets);
    if (record.meal_id() == day_meal_id()) {
        // A new day so far starts from nothing: the tracker fills it in.
        bool changed = false;
        // Amounts already at 0 are skipped, so a record that needs no clearing is not stamped.
        for (const ZQDCalTarget* t : targets)
            if (t->state() != 'D' && t->applies_to(zq_cal_side(food), DaySoFarCategory) &&
                own->target_amount(t->id()) != 0) {
                own->set_target_amount(t->id(), 0, *this, false);
                changed = true;
            }
        if (changed)
            record.mark_modified(ZQ_HERE, true);
        return;
    }
    ZQPtrArray<ZQDRecord> sofar;
    records_in_range(sofar, ZQDateSlot(date_start_of_day(date), date_end_of_day(date), false), day_meal_id());
    ZQDRecord* first = sofar.count() > 0 ? sofar.get(0) : nullptr;
    ZQDInput* from = first && first != &record ? first->one_off_input() : nullptr;
    if (!from)
        return;
    bool moved = false;
    for (const ZQDCalTarget* t : targets) {
        // Both categories must count the target, otherwise moving the amount would take it from or
        // to a record where it does not apply.
        if (t->state() == 'D' || !t->applies_to(zq_cal_side(food), DailyCategory) ||
            !t->applies_to(zq_cal_side(food), DaySoFarCategory))
            continue;
        const double v = from->target_total(t->id());
        // A total of 0 or less is not moved, so it cannot overwrite an amount the daily record
        // already has.
        if (v > 0) {
            own->set_target_amount(t->id(), v, *this, false);
            // Clearing the source keeps the day's sum: 300 in the day so far becomes 300 in the
            // daily record, not 600 over both.
            from->set_target_amount(t->id(), 0, *this, false);
            moved = true;
        }
    }
    // The one-off inputs are no stored objects: their records carry the change.
    if (moved) {
        record.mark_modified(ZQ_HERE, true);
        first->mark_modified(ZQ_HERE, true);
    }
}

// oneOff is given up only when a record is created. If an existing record is raised instead, it
// stays with the caller. out remains null on every failure.
int ZQCalMgr::add_to_slot(const ZQDate& date, int mealId, int inputId, bool planned,
                          std::unique_ptr<ZQDInput>& oneOff, ZQDRecord*& out)
{
    out = nullptr;
    ZQDMeal* meal = find_meal(mealId);
    if (!meal)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: meal != nullptr");
    const ZQDate t = slot_time(*meal, date);

    ZQDRecord* record = raise_record_at(t, mealId, inputId);
    const bool created = !record;
    if (created) {
        record = new ZQDRecord(t, mealId, inputId, 1, oneOff.get(), planned);
        // Released only after the record has been built with the pointer, so the input has an
        // owner if the allocation fails.
        oneOff.release();
        std::unique_ptr<ZQDBObject> object(record);
        ZQ_CHECK(add_new(object, "x"));
    }

    if (mealId == daily_meal_id()) {
        meal->set_last_update(date_end_of_day(date));
    } else if (mealId == day_meal_id()) {
        meal->set_last_update(t);
    } else {
        // An ordinary meal's last update is set before the day begins, so meal_due with
        // AlsoUnchecked goes on to look for records: the slot is not due while one is found.
        ZQDate before = date_start_of_day(date);
        before.add(0, -1, 0);
        meal->set_last_update(before);
    }

    // A record found again keeps its raised quantity and its own input.
    if (created)
        if (const ZQDInput* input = find_input(inputId)) {
            if (input->edit_mode() != 0 && !record->one_off_input())
                record->set_one_off_input(*input);
            // The new record is left out by its id, or its starting quantity of 1 would count
            // among the earlier uses.
            record->set_quantity(suggested_quantity(inputId, mealId, record->id()));
        }

    // This comes after the one-off input has been set above, because move_day_so_far returns at
    // once for a record without one.
    if (mealId == daily_meal_id() || mealId == day_meal_id())
        move_day_so_far(*record, date);
    out = record;
    return ZQErrC_ok;
}

int ZQCalMgr::add_measurement_at_slot(const ZQDate& date, int targetId, double value, ZQDMeasurement*& out)
{
    out = nullptr;
    ZQDMeal* slot = nullptr;
    for (int i = 0; i < meal_count() && !slot; ++i) {
        ZQDMeal* m = meal_at(i);
        if (m && m->state() != 'D' && m->measurement_id() == targetId)
            slot = m;
    }
    const ZQDate now = date_start_of_minute(date_now());
    ZQDate when = now;
    // Only past days use the slot. For a date two days ago at 15:00 and a slot at 08:00, the
    // measurement lands at 08:00 that day, or at 15:00 without a slot. Today and later days get
    // the current minute.
    if (date < date_start_of_day(now))
        when = slot ? date_start_of_day(date) + slot->time() : date;
    if (slot)
        slot->advance_last_update(when);

    ZQDMeasurement* m = new ZQDMeasurement();
    std::unique_ptr<ZQDBObject> object(m);
    ZQ_CHECK(add_new(object, "v"));
    m->set_time_slot(ZQDateSlot(when));
    m->set_target_id(targetId);
    m->set_value(value);
    out = m;
    return ZQErrC_ok;
}

int ZQCalMgr::copy_object(int id, ZQCalMgr* source, int& newId)
{
    newId = -1;
    if (source) {
        const ZQDInput* input = source->find_input(id);
        // An unknown id is no error: the result is ZQErrC_ok with newId still -1, so callers must
        // look at newId too. From another manager only inputs are copied, not records.
        if (!input)
            return ZQErrC_ok;
        ZQDInput copy(*input);
        copy.remap_targets(*source, *this);
        if (error_is_failure(add_input_copy(copy, newId)))
            return error_add_context(ZQ_HERE);
        return ZQErrC_ok;
    }
    // Within one manager the target ids already fit, so no remap is needed. Inputs are tried
    // before records.
    if (const ZQDInput* input = find_input(id)) {
        if (error_is_failure(add_input_copy(*input, newId)))
            return error_add_context(ZQ_HERE);
        return ZQErrC_ok;
    }
    if (const ZQDRecord* record = find_record(id)) {
        ZQDRecord* copy = new ZQDRecord(*record);
        std::unique_ptr<ZQDBObject> object(copy);
        ZQ_CHECK(add_new(object, "x"));
        newId = copy->id();
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
