// The calorie manager's operations for the profile and settings screens.
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"

#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"

#include <algorithm>

namespace ZQTarvel {

// Marks the holder as changed even when the name is the same as before, as the next two setters do
// for their values; the setters after those compare first and leave the holder unmarked when
// nothing differs.
void ZQCalMgr::set_name(const std::string& name)
{
    m_calData->set_name(name);
    holder_changed();
}

void ZQCalMgr::set_male(bool male)
{
    m_calData->set_male(male);
    holder_changed();
}

void ZQCalMgr::set_birth_date(const ZQDate& when)
{
    m_calData->set_birth_date(when);
    holder_changed();
}

void ZQCalMgr::set_pregnant_due(const ZQDate& when)
{
    if (m_calData->pregnant_due() != when) {
        m_calData->set_pregnant_due(when);
        holder_changed();
    }
    // Stands outside the comparison, so setting the same date again still clears the zuvor's flag;
    // the suggest count and target goals setters do the same.
    m_zuvor->set_suppress_mark(false);
}

void ZQCalMgr::set_activity(int level)
{
    if (m_calData->activity() != level) {
        m_calData->set_activity(level);
        holder_changed();
    }
}

void ZQCalMgr::set_day_period(const ZQDuration& length)
{
    if (m_calData->day_period() != length) {
        m_calData->set_day_period(length);
        holder_changed();
    }
}

void ZQCalMgr::set_home_days(int days)
{
    if (m_calData->home_days() != days) {
        m_calData->set_home_days(days);
        holder_changed();
    }
}

void ZQCalMgr::set_main_home(int id)
{
    if (m_calData->main_home() != id) {
        m_calData->set_main_home(id);
        holder_changed();
    }
}

void ZQCalMgr::set_suggest_count(int count)
{
    if (m_calData->suggest_count() != count) {
        m_calData->set_suggest_count(count);
        holder_changed();
    }
    m_zuvor->set_suppress_mark(false);
}

void ZQCalMgr::set_target_goals(bool on)
{
    if (m_calData->target_goals() != on) {
        m_calData->set_target_goals(on);
        holder_changed();
    }
    m_zuvor->set_suppress_mark(false);
}

int ZQCalMgr::finish_user_details(bool done)
{
    // Marked on a change, so that the commit carries the flag even when
    // nothing else was edited.
    if (m_calData->is_set_up() != done) {
        m_calData->set_set_up(done);
        holder_changed();
    }
    // Runs whether or not the flag changed. If the write fails, the new flag stays in memory and
    // the caller gets the error.
    if (error_is_failure(m_zuvor->write_session("Set User Details")))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// Hands out the live object, whose own setters mark nothing, so the holder is marked beforehand.
// Asking for it just to read therefore counts as a change too.
ZQDCalFast& ZQCalMgr::fast_for_edit()
{
    holder_changed();
    return m_calData->fast();
}

ZQDWeightGoal& ZQCalMgr::weight_goal_for_edit()
{
    holder_changed();
    return m_calData->goal();
}

ZQDTracker& ZQCalMgr::tracker_for_edit()
{
    holder_changed();
    return m_calData->tracker();
}

int ZQCalMgr::show_day(const ZQDate& date)
{
    // The page takes the date before the refresh and keeps it if the refresh fails.
    day_page().set_date(date);
    if (error_is_failure(refresh(0)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQCalMgr::set_target_ranking(int id, int ranking)
{
    if (ZQDCalTarget* t = find_target(id))
        t->set_ranking(ranking);
}

void ZQCalMgr::set_target_value_kind(ZQDCalTarget& target, int code)
{
    target.set_value_kind(code);
    // A code with no known kind is still stored, but the target then keeps its old units.
    if (const ZQDCalValue* kind = value_kind(code))
        target.set_units(kind->default_unit());
}

// Follows links one step in both directions and no further, each id once and the given id first,
// even if no target has it. If 5 relates to 3, 7 to 5 and 9 to 7, asking for 5 gives 5, 3, 7.
std::vector<int> ZQCalMgr::related_target_ids(int id) const
{
    std::vector<int> ids(1, id);
    auto add = [&ids](int other) {
        if (std::find(ids.begin(), ids.end(), other) == ids.end())
            ids.push_back(other);
    };
    if (const ZQDCalTarget* t = find_target(id))
        if (t->related() > 0)
            add(t->related());
    for (int i = 0; i < target_count(); ++i) {
        const ZQDCalTarget* t = target_at(i);
        if (t && t->state() != 'D' && t->related() == id)
            add(t->id());
    }
    return ids;
}

// Applies the whole waiting list, not just the entries for the given target, then answers that
// target's ranking, or 0 if it is not found. Entries run in list order, so with rankings 2 and
// then 5 for one target, 5 stays. Entries that match no target are dropped with the rest.
int ZQCalMgr::apply_achievements(int targetId)
{
    ZQPtrArray<ZQDCalAchievement>& waiting = m_calData->achievements();
    for (const ZQDCalAchievement* a : waiting)
        if (a && a->rank_value() > 0)
            if (ZQDCalTarget* t = find_target(a->rank_target()))
                t->set_ranking(a->rank_value());
    if (waiting.count() > 0) {
        // The list is written with the zuvor: emptied, it must not come back at the next load.
        waiting.clear();
        holder_changed();
    }
    const ZQDCalTarget* target = find_target(targetId);
    return target ? target->ranking() : 0;
}

} // namespace ZQTarvel
