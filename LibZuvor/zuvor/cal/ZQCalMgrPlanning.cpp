// The calorie manager's meal planning: records and measurements at their
// slots, copies of inputs and records, and the tracker's categories.
#include "zuvor/cal/ZQCalMgr.h"

#include "date/ZQDateCalendar.h"
#include "date/ZQDateNow.h"
#include "zuvor/ZQZuvor.h"
#include "zuvor/cal/ZQCalData.h"
#include "zuvor/cal/ZQDCalTarget.h"
#include "zuvor/cal/ZQDInput.h"
#include "zuvor/cal/ZQDMeal.h"
#include "zuvor/cal/ZQDMeasurement.h"
#include "zuvor/cal/ZQDRecord.h"

#include <memory>

namespace ZQTarvel {

namespace {
const char* const DailyCategory = "Daily";
const char* const DaySoFarCategory = "Day so far";
} // namespace

bool ZQCalMgr::has_daily_exercise_target() const
{
    return !target_ids_applying(false, true, DailyCategory).empty();
}

bool ZQCalMgr::has_day_so_far_exercise_target() const
{
    return !target_ids_applying(false, true, DaySoFarCategory).empty();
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
        if (!input)
            return ZQErrC_ok;
        ZQDInput copy(*input);
        copy.remap_targets(*source, *this);
        if (error_is_failure(add_input_copy(copy, newId)))
            return error_add_context(ZQ_HERE);
        return ZQErrC_ok;
    }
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
