// The calorie manager's load-time passes: the repair that brings derived
// data back in step with the stored objects, the days from which a meal
// slot's records are complete, and the settings taken from another zuvor.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <vector>

namespace ZQTarvel {

namespace {
const int DaySeconds = 86400;
// A slot counts as past two hours after its time.
const int PastMargin = 7200;
// A pregnancy due date this long past is over.
const int DueDays = 182;

ZQDate seconds_later(const ZQDate& date, int seconds)
{
    ZQDate d = date;
    d.add(0, seconds, 0);
    return d;
}

ZQDate start_of_today() { return date_start_of_day(date_now()); }

ZQDate start_of_yesterday()
{
    ZQDate d = start_of_today();
    d.add(-1, 0, 0);
    return date_start_of_day(d);
}

// The start of the day after the date.
ZQDate day_after(const ZQDate& date) { return date_start_of_day(seconds_later(date, DaySeconds)); }

// The calendar day of a wall-clock reading, in local time.
ZQDate local_day(const ZQDate& wallDay) { return ZQDate(wallDay.year(), 0, wallDay.day_of_year(), 0, 0, 0, 0, ZONE_LOCAL); }
} // namespace

int ZQCalMgr::repair()
{
    if (error_is_failure(update_input_targets()))
        return error_add_context(ZQ_HERE);

    const ZQDate now = date_now();
    const ZQDate endOfYesterday = seconds_later(start_of_today(), -1);
    for (int i = 0; i < meal_count(); ++i) {
        ZQDMeal* meal = meal_at(i);
        if (!meal || meal->state() == 'D')
            continue;
        const ZQDate t = meal->check() ? last_check_time(*meal) : ZQDate::END_OF_TIME;
        meal->advance_last_update(t.is_valid() ? seconds_later(t, -DaySeconds) : endOfYesterday);
    }

    ZQDate overdue = now;
    overdue.add(-DueDays, 0, 0);
    if (m_calData->pregnant_due() < overdue) {
        m_calData->set_pregnant_due(ZQDate::END_OF_TIME);
        holder_changed();
    }

    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    for (int i = 0; i < records.count(); ++i) {
        ZQDRecord* r = records.get(i);
        if (r && r->state() != 'D' && r->meal_id() == daily_meal_id() && r->is_planned())
            r->set_planned(false);
    }
    return ZQErrC_ok;
}

ZQDate ZQCalMgr::last_check_time(const ZQDMeal& meal) const
{
    if (!earliest_record_time(-1).is_valid())
        return ZQDate::END_OF_TIME;
    const ZQDate now = date_now();
    const ZQDate today = start_of_today();
    if (meal.id() == day_meal_id())
        return has_day_so_far_exercise_target() ? today : ZQDate::END_OF_TIME;
    const bool past = today + meal.time() - ZQDuration(PastMargin) < now;
    if (!meal_wants_record(meal.id())) {
        const ZQDate& last = meal.last_update_date();
        if (!last.is_valid())
            return today;
        const ZQDate cutOff = past ? today : start_of_yesterday();
        return last < cutOff ? day_after(last) : ZQDate::END_OF_TIME;
    }

    const ZQDate earliest = earliest_record_time(meal.id());
    if (!earliest.is_valid())
        return ZQDate::END_OF_TIME;
    const ZQDate first = date_start_of_day(date_to_wall_clock(earliest));
    const ZQDate endDay = past ? day_after(now) : today;
    const std::vector<std::pair<ZQDate, ZQDate>> days = date_split_range(first, seconds_later(endDay, -1), 0);
    std::vector<bool> marked(days.size(), false);
    auto mark = [&](const ZQDate& when) {
        // Whole days, cut toward zero.
        const long long index = static_cast<long long>((date_to_wall_clock(when) - first).in_days());
        if (index >= 0 && index < static_cast<long long>(marked.size()))
            marked[size_t(index)] = true;
    };

    if (meal.measurement_id() < 0) {
        const ZQDateSlot endOfToday(date_end_of_day(now));
        const ZQDBContainer<ZQDRecord>& records = m_calData->records();
        for (int i = 0; i < records.count(); ++i) {
            const ZQDRecord* r = records.get(i);
            if (!r || r->state() == 'D' || r->meal_id() != meal.id())
                continue;
            if (r->is_planned()) {
                // A planned record that is due is where the checking stops.
                if (r->time_slot() < endOfToday)
                    return r->time_slot().start();
                continue;
            }
            mark(r->time_slot().start());
        }
    } else {
        const ZQDBContainer<ZQDMeasurement>& measurements = m_calData->measurements();
        for (int i = 0; i < measurements.count(); ++i) {
            const ZQDMeasurement* m = measurements.get(i);
            if (m && m->state() != 'D' && m->target_id() == meal.measurement_id())
                mark(m->time_slot().start());
        }
    }

    for (size_t d = 1; d < marked.size(); ++d)
        if (!marked[d] && marked[d - 1])
            return local_day(days[d].first);
    return ZQDate::END_OF_TIME;
}

ZQDate ZQCalMgr::next_check_time(const ZQDMeal& meal) const
{
    const ZQDate now = date_now();
    const ZQDate today = start_of_today();
    const ZQDate& last = meal.last_update_date();
    if (meal.id() == day_meal_id())
        return day_so_far_due(meal) ? today : ZQDate::END_OF_TIME;
    const bool pastToday = today + meal.time() - ZQDuration(PastMargin) < now || today + meal.reminder() < now;
    const ZQDate cutOff = pastToday ? today : start_of_yesterday();
    if (!last.is_valid())
        return today;
    if (last < cutOff)
        return day_after(last);
    return last_check_time(meal);
}

ZQDate ZQCalMgr::slot_due_date(const ZQDMeal& meal) const
{
    const ZQDate next = next_check_time(meal);
    if (!next.is_valid())
        return ZQDate();
    // Nothing after today is due yet.
    const ZQDate day = date_start_of_day(next);
    return day > start_of_today() ? ZQDate() : day;
}

int ZQCalMgr::copy_settings(const ZQZuvor& other)
{
    const ZQCalData& from = other.cal_mgr().cal_data();
    ZQCalData& to = *m_calData;
    if (&from == &to)
        return ZQErrC_ok;
    to.set_metric(from.metric());
    to.set_name(from.name());
    to.set_male(from.male());
    to.set_birth_date(from.birth_date());
    to.set_pregnant_due(from.pregnant_due());
    to.set_activity(from.activity());
    to.tracker() = from.tracker();
    to.goal() = from.goal();
    to.fast() = from.fast();
    // Copies when the list owns its entries, shares them otherwise; empty places stay.
    to.achievements() = from.achievements();
    to.set_set_up(from.is_set_up());
    // Ids of the other zuvor: it is a linked copy of this file, whose ids name the same objects.
    to.set_daily_meal(from.daily_meal());
    to.set_daily_input(from.daily_input());
    to.day() = from.day();
    to.set_home_days(from.home_days());
    to.set_main_home(from.main_home());
    to.set_target_goals(from.target_goals());
    to.set_suggest_count(from.suggest_count());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
