// The calorie manager's reminders and the questions on missing records that
// the day page shares with them.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <cmath>
#include <vector>

namespace ZQTarvel {

namespace {
// Works out which meal slots lack a record and turns that, with other open matters, into a list of
// notices. reminders draws on first_missing_record for past days, on meal_due for today, on
// inputs_missing_values for incomplete foods and on the period figures for unmet targets.
// meal_wants_record is the common test of whether a slot is asked about: the two tracker meals
// depend on a counted exercise target, other meals on their own check setting. Dates that are
// unset or END_OF_TIME count as not valid and stand for "none" throughout.
const char* const TrackerDailyCategory = "Daily";
const char* const TrackerDaySoFarCategory = "Day so far";
// A slot counts as missed two hours after its time of day.
const int SlotGraceSeconds = 7200;

enum ReminderScheme { SchemeMeal = 800, SchemeValues = 810, SchemeTarget = 820, SchemeFast = 830 };

// The default schedule is END_OF_TIME, which is no valid date; only the reminder for an upcoming
// slot passes a real time.
void notify(ZQPtrArray<ZQNotifyItem>& out, const std::string& message, int scheme, int mealId, double priority,
            const ZQDate& schedule = ZQDate::END_OF_TIME)
{
    // The id is built from scheme and meal, not from the text, so a reworded notice for the same
    // meal keeps its id.
    out.add(new ZQNotifyItem(message, ZQId(scheme, mealId, -1), scheme, priority, schedule));
}

// Midnight in local time of the day that a wall-clock (zone 0) date reads.
ZQDate local_day_start(const ZQDate& wallClock)
{
    int y = 0, m = 0, d = 0;
    date_day_of_year_to_ymd(wallClock.day_of_year(), wallClock.year(), y, m, d);
    // The calendar date is kept and only the zone changes: a wall-clock 5 March becomes local
    // midnight on 5 March, not the instant that zone 0 calls midnight.
    return ZQDate(y, m, d, 0, 0, 0, 0, ZONE_LOCAL);
}
} // namespace

bool ZQCalMgr::exercise_category_counted(const std::string& category) const
{
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->state() != 'D' && t->applies_to(ZQCalSide::Exercise, category))
            return true;
    }
    return false;
}

bool ZQCalMgr::day_so_far_due(const ZQDMeal& meal) const
{
    if (!exercise_category_counted(TrackerDaySoFarCategory))
        return false;
    const ZQDate& last = meal.last_update_date();
    // A slot never updated is due at once. With a period of 3 hours and a last update at 09:00, it
    // is not due at 12:00 sharp but is at 12:01.
    return !last.is_valid() || last < date_now() - m_calData->day_period();
}

// For the tracker meals the meal's own check setting is not consulted. An unknown id wants no
// record.
bool ZQCalMgr::meal_wants_record(int mealId) const
{
    const ZQDMeal* meal = find_meal(mealId);
    if (!meal)
        return false;
    if (mealId == daily_meal_id())
        return exercise_category_counted(TrackerDailyCategory);
    if (mealId == day_meal_id())
        return exercise_category_counted(TrackerDaySoFarCategory);
    return meal->check();
}

bool ZQCalMgr::meal_due(const ZQDateSlot& day, const ZQDMeal& meal, ZQFlags<ZQMealDue> due) const
{
    const bool anyTime = due.has(ZQMealDue::AnyTime);
    const bool alsoUnchecked = due.has(ZQMealDue::AlsoUnchecked);
    // The day so far goes by its age alone; neither the flags nor existing records matter to it.
    if (meal.id() == day_meal_id())
        return day_so_far_due(meal);
    // Without AnyTime, a slot at 12:30 can only be due after 14:30.
    if (!anyTime && !(day.start() + meal.time() < date_now() - ZQDuration(SlotGraceSeconds)))
        return false;
    // AlsoUnchecked lets a meal that wants no record through, provided its last update is older
    // than this day.
    if (!meal_wants_record(meal.id()) && !(alsoUnchecked && meal.last_update_date() < day.start()))
        return false;
    ZQPtrArray<ZQDRecord> records;
    records_in_range(records, day, meal.id());
    return records.empty();
}

// A negative mealId takes in every meal. END_OF_TIME comes back if no record matches, so callers
// test is_valid before using the date.
ZQDate ZQCalMgr::earliest_record_time(int mealId) const
{
    ZQDate earliest = ZQDate::END_OF_TIME;
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDRecord* r = all.get(i);
        if (!r || r->state() == 'D' || (mealId >= 0 && r->meal_id() != mealId))
            continue;
        if (!earliest.is_valid() || r->time_slot() < ZQDateSlot(earliest))
            earliest = r->time_slot().start();
    }
    return earliest;
}

// A negative mealId takes in every meal; the result is an unset date if no record with a valid
// start matches.
ZQDate ZQCalMgr::last_record_date(int mealId) const
{
    ZQDate latest;
    const ZQDBContainer<ZQDRecord>& all = m_calData->records();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDRecord* r = all.get(i);
        if (!r || r->state() == 'D' || (mealId >= 0 && r->meal_id() != mealId) || !r->time_slot().start().is_valid())
            continue;
        if (!latest.is_valid() || latest < r->time_slot().start())
            latest = r->time_slot().start();
    }
    return latest;
}

// mealId is read and written: negative searches all meals, otherwise only that one, and on a find
// it holds the meal concerned. With nothing missing, date is END_OF_TIME and mealId is unchanged.
void ZQCalMgr::first_missing_record(ZQDate& date, int& mealId) const
{
    date = ZQDate::END_OF_TIME;
    const ZQDBContainer<ZQDRecord>& records = m_calData->records();
    bool anyRecord = false;
    for (int i = 0; i < records.count() && !anyRecord; ++i) {
        const ZQDRecord* r = records.get(i);
        anyRecord = r && r->state() != 'D';
    }
    // With no live record at all there is no habit to measure gaps against, so nothing is reported
    // as missing.
    if (!anyRecord)
        return;
    const ZQDate today = date_start_of_day(date_now());
    ZQDate lastMoment = today;
    lastMoment.add(0, -1, 0);
    // The first meal in list order with a gap ends the search, even if a later meal has an earlier
    // gap.
    for (int k = 0; k < meal_count(); ++k) {
        const ZQDMeal* meal = meal_at(k);
        if (!meal || meal->state() == 'D' || (mealId >= 0 && meal->id() != mealId) ||
            !meal_wants_record(meal->id()))
            continue;
        // The day so far has no gaps on past days; it can only be due today.
        if (meal->id() == day_meal_id()) {
            if (day_so_far_due(*meal)) {
                date = today;
                mealId = meal->id();
                return;
            }
            continue;
        }
        const ZQDate earliest = earliest_record_time(meal->id());
        if (!earliest.is_valid())
            continue;
        // Whole days from the wall-clock day of the earliest record up to yesterday.
        const ZQDate first = date_start_of_day(date_to_wall_clock(earliest));
        const double span = (lastMoment - first).in_days();
        // A meal first recorded today has no past day to check. Written this way round, the test
        // also turns away a span that is not a number.
        if (!(span > 0))
            continue;
        // A part of a day counts as a whole one: a span of 2.9 days gives 3 flags.
        const size_t days = static_cast<size_t>(std::ceil(span));
        std::vector<char> marked(days, 0);
        for (int i = 0; i < records.count(); ++i) {
            const ZQDRecord* r = records.get(i);
            if (!r || r->state() == 'D' || r->meal_id() != meal->id() || !r->time_slot().start().is_valid())
                continue;
            const double at = std::floor((date_to_wall_clock(r->time_slot().start()) - first).in_days());
            // Tested while still a double, because converting a negative value to size_t is
            // undefined. A record 0.5 days before the first day floors to -1 and is dropped.
            if (at >= 0 && at < double(days))
                marked[static_cast<size_t>(at)] = 1;
        }
        // A gap is an unmarked day straight after a marked one. Flags 1, 1, 0, 0, 1 give d = 2,
        // the first day of the gap. Starting at 1 keeps d - 1 in range.
        for (size_t d = 1; d < days; ++d)
            if (marked[d - 1] && !marked[d]) {
                ZQDate gap = first;
                gap.add(static_cast<std::int64_t>(d), 0, 0);
                date = local_day_start(gap);
                mealId = meal->id();
                return;
            }
    }
}

// Both lists are emptied first. For a one-off input the id of its record is given, since the input
// is held by that record and not among the stored inputs.
void ZQCalMgr::inputs_missing_values(std::vector<int>& inputs, std::vector<int>& records)
{
    inputs.clear();
    records.clear();
    const ZQDBContainer<ZQDInput>& all = m_calData->inputs();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDInput* in = all.get(i);
        if (in && in->state() != 'D' && in->has_missing_values(*this))
            inputs.push_back(in->id());
    }
    const ZQDBContainer<ZQDRecord>& recs = m_calData->records();
    for (int i = 0; i < recs.count(); ++i) {
        const ZQDRecord* r = recs.get(i);
        const ZQDInput* oneOff = r && r->state() != 'D' ? r->one_off_input() : nullptr;
        if (oneOff && oneOff->has_missing_values(*this))
            records.push_back(r->id());
    }
}

// The caller owns the returned list, which is never null; before the calorie data is set up it is
// empty.
ZQPtrArray<ZQNotifyItem>* ZQCalMgr::reminders()
{
    ZQPtrArray<ZQNotifyItem>* list = new ZQPtrArray<ZQNotifyItem>();
    ZQPtrArray<ZQNotifyItem>& out = *list;
    if (!m_calData->is_set_up())
        return list;
    ZQDateNowScope sameNow;
    // The day index holds positions in the record container, so records must not be added or
    // removed until this scope ends.
    RecordDaysScope byDay(*this);
    const ZQDate now = date_now();
    const ZQDate today = date_start_of_day(now);

    ZQDate missing;
    int missingMeal = -1;
    first_missing_record(missing, missingMeal);
    if (missing.is_valid()) {
        if (const ZQDMeal* meal = find_meal(missingMeal)) {
            // A date of today can only come from the day so far, and the loop over today's slots
            // below reports that one.
            if (missing < today)
                notify(out, "Missing record for " + meal->name() + " on " + missing.format("%F"), SchemeMeal,
                       missingMeal, 60);
        } else {
            notify(out, "Missing record on " + missing.format("%F"), SchemeMeal, -1, 60);
        }
    }

    const ZQDateSlot day(today, date_end_of_day(now), false);
    for (int k = 0; k < meal_count(); ++k) {
        const ZQDMeal* meal = meal_at(k);
        // Both flags are needed: AnyTime lets slots still to come reach the reminder branch, and
        // AlsoUnchecked brings in meals that want no record but may have a reminder.
        if (!meal || meal->state() == 'D' || !meal_due(day, *meal, ZQMealDue::AnyTime | ZQMealDue::AlsoUnchecked))
            continue;
        const ZQDuration& reminder = meal->reminder();
        if (today + meal->time() + ZQDuration(SlotGraceSeconds) < now || meal->id() == day_meal_id()) {
            // An unchecked meal may be reminded of beforehand but is not called missing
            // afterwards.
            if (meal_wants_record(meal->id()))
                notify(out, "Missing " + meal->name() + " record today.", SchemeMeal, meal->id(), 55);
        } else if (!(reminder < 0) && reminder < ZQDuration::SecondsPerDay && today + reminder > now) {
            // The reminder is an offset from midnight and is used only if it lies within the day
            // and still ahead. For a slot at 12:30 with a reminder at 12:00, a run at 11:00
            // schedules 12:00, one at 12:10 adds nothing, and one after 14:30 takes the branch
            // above.
            notify(out, "Reminder: Record " + meal->name() + ".", SchemeMeal, meal->id(), 55, today + reminder);
        }
    }

    std::vector<int> inputs, oneOffs;
    inputs_missing_values(inputs, oneOffs);
    if (!inputs.empty())
        notify(out, "Missing values for some foods/exercise.", SchemeValues, -1, 40);
    if (!oneOffs.empty())
        notify(out, "Missing values for one off foods/exercise.", SchemeValues, -1, 40);

    const ZQDate& shown = m_calData->day().date();
    // Goals are checked only if the day page shows today or a later day, since the notice speaks
    // of what is still needed today.
    if (target_goals() && shown.is_valid() && !(date_start_of_day(shown) < today)) {
        ZQPtrArray<ZQDCalTarget> targets;
        sorted_targets(targets);
        for (const ZQDCalTarget* t : targets) {
            if (t->state() == 'D')
                continue;
            if (t->applies_to(ZQCalSide::Exercise, TrackerDailyCategory) &&
                !t->applies_to(ZQCalSide::Exercise, TrackerDaySoFarCategory))
                continue;
            // An unset or end-of-time date dismisses nothing.
            if (t->dismiss().is_valid() && t->dismiss() >= now)
                continue;
            const double total = period_total_to_date(shown, *t);
            const double lo = day_allowance(shown, *t, true).first;
            bool short_of = false;
            if (t->exercise() && t->applies_to(ZQCalSide::Exercise, std::string()))
                short_of = lo >= 0 && lo > total;
            else if (t->food() && t->applies_to(ZQCalSide::Food, std::string()))
                short_of = lo >= 0 && lo > expected_so_far(*t, shown);
            // Exercise is held against the total reached, food against what is expected for the
            // day, yet the text gives the distance from the total. A food minimum of 2000 with
            // 1800 expected and 900 reached reads 1100 more. A negative minimum raises nothing.
            if (short_of)
                notify(out,
                       "You need " + ZQUnits::units_format_value(lo - total, t->units(), 4, ZQUnitText::WithUnit) +
                           " more " + t->name() + " today.",
                       SchemeTarget, -1, 20);
        }
    }

    // Outside the goals block, so it is raised whichever day the page shows.
    if (m_calData->fast().review_due())
        notify(out, "You need to review your fasting days.", SchemeFast, -1, 50);
    return list;
}

} // namespace ZQTarvel
