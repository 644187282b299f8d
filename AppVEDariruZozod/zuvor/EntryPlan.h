#pragma once
// When the entry's work is to be done: the sessions the user fixed (the only
// stored part), the planning engine's predicted sessions, and what the
// engine reports for the entry (predicted dates with their sources, ideal
// and latest start, pre-time, overrun due dates), clashes and two flags.
#include "AppVEDariruZozod/zuvor/SlotTime.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "LibDatabase/db/ZQDBObjectChild.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class EntryPlanList;
class ZQCalendar;
class ZQCalendarEntry;
class ZuvorEntry;

class EntryPlan : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryPlan();
    // A plan is listed with its zuvor by address: it is never copied whole.
    EntryPlan(const EntryPlan&) = delete;
    EntryPlan& operator=(const EntryPlan&) = delete;
    ~EntryPlan() override;

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void reset();
    // What a copy of the entry carries: the planned sessions. Predictions
    // belong to the planning run that made them.
    void copy_planned(const EntryPlan& other);
    int replace_id(int oldId, int newId) { return 0; }

    // Empties the predictions and what the engine reported with them.
    void clear_prediction();
    // One time request's allocation from the planning engine: the earliest
    // dates win, the sessions merge, and an allocation that ends after its
    // due date leaves that due date as a problem date.
    void add_prediction(const ZQDate& plannedStart, const ZQDate& mustStart, const ZQDateSet& sessions,
                        const ZQDate& predStart, int predStartId, const ZQDate& predDue, int predDueId,
                        const ZQDuration& preTime);
    // The predictions of this entry's plan computed in another copy of the
    // zuvor; without one the predictions here stay and count as taken.
    void take_prediction(const EntryPlan* other);
    void add_clash(const std::string& text) { m_clash.push_back(text); }
    void clear_clashes() { m_clash.clear(); }
    void set_must_start(const ZQDate& date) { m_mustStart = date; }
    void set_likely_overdue(bool on) { m_likelyOverdue = on; }
    void set_is_planned(bool on) { m_isPlanned = on; }
    void add_problem_date(const ZQDate& date) { m_problemDate.push_back(date); }

    // Planned sessions. Locking moves predictions into the planned set,
    // unlocking drops planned sessions; a zero-length slot means all of them.
    // Children are handled before the entry itself.
    int lock_session(int subItem);
    [[nodiscard]] int lock_sessions(const ZQDateSlot& slot);
    [[nodiscard]] int unlock_sessions(const ZQDateSlot& slot);
    // Stamps the entry and asks for a new plan: the caller changes the set.
    ZQDateSet& edit_planned();
    // Drops the sessions that ended by the date (all of them for a date that is not valid).
    void drop_planned_until(const ZQDate& date);
    // After time was recorded for the resource: drops its earliest planned
    // sessions that the remaining work no longer needs. Neither stamps nor
    // asks for a new plan.
    void trim_planned(int resource);
    // Takes the planned sessions of the resource (negative: all) out of target.
    void subtract_planned_from(ZQDateSet& target, int resource) const;

    // Once the entry is bound: a plan with planned sessions is listed with
    // the entry's zuvor (and leaves the list of any other).
    void note_bound();

    // Flags the entry's recalculation derives.
    void update_is_planned(bool recalculate);
    void update_likely_overdue();

    // Queries.
    // Whole lengths of the chosen sessions of the resource (negative: all) that overlap the slot.
    ZQDuration session_time_in(const ZQDateSlot& slot, int resource, ZQFlags<SlotTime> count) const;
    // The work still to be planned on the day; a failure to list the day's
    // occurrences stays reported and leaves the planned time in them uncounted.
    ZQDuration unplanned_time_for_day(const ZQDate& day) const;
    ZQDate first_session_start() const;
    bool has_planned_sessions() const;
    bool has_problem_date_in(const ZQDateSlot& slot) const;
    bool should_have_started() const;

    // One item per predicted, then planned, session of the resource that
    // overlaps the window, cut to the window.
    [[nodiscard]] int add_to_calendar(const ZQDateSlot& window, ZQCalendar& calendar, int resource) const;

    const ZQDateSet& get_predicted() const { return m_predicted; }
    const ZQDateSet& get_planned() const { return m_planned; }
    bool is_planned() const { return m_isPlanned; }
    bool is_likely_overdue() const { return m_likelyOverdue; }
    bool has_predictions() const { return m_predictedTrans; }
    const ZQDuration& get_total_plan() const { return m_totalPlan; }
    const std::vector<std::string>& get_clashes() const { return m_clash; }
    const ZQCalcPair<ZQDate>& get_pred_start() const { return m_predStart; }
    const ZQCalcPair<ZQDate>& get_pred_due() const { return m_predDue; }
    const ZQDate& get_planned_start() const { return m_plannedStart; }
    const ZQDate& get_must_start() const { return m_mustStart; }
    const ZQDuration& get_pre_time() const { return m_preTime; }
    const std::vector<ZQDate>& get_problem_dates() const { return m_problemDate; }
    // Whether taking the other's prediction would leave this plan as it is.
    bool same_prediction(const EntryPlan& other) const;

private:
    friend class EntryPlanList;

    // After a change that may have given the set sessions: listed with the
    // entry's zuvor, or with none while the entry is bound to none.
    void list_with_zuvor();
    // Stamps the owning entry (nothing to stamp without one).
    void stamp(const std::string& location);
    // Locking (true) or unlocking (false) on the children, then here.
    [[nodiscard]] int move_sessions(const ZQDateSlot& slot, bool lock);
    // The planned time inside the span from now to the due date; nothing when the due date has passed.
    ZQDuration planned_until(const ZQDate& due) const;

    ZQDateSet m_predicted;
    ZQDateSet m_planned;
    bool m_isPlanned;
    bool m_predictedTrans;
    ZQDuration m_totalPlan;
    std::vector<std::string> m_clash;
    ZQCalcPair<ZQDate> m_predStart;
    ZQCalcPair<ZQDate> m_predDue;
    ZQDate m_plannedStart;
    ZQDate m_mustStart;
    ZQDuration m_preTime;
    bool m_likelyOverdue;
    std::vector<ZQDate> m_problemDate;
    EntryPlanList* m_list = nullptr;
};

// The calendar item of one of the entry's sessions: its kind code ('p'
// planned, 'r' predicted, 's' recorded) and index make the item's sub-item
// id, and the entry gives the texts and the display's grouping and images.
ZQCalendarEntry* zuvor_session_calendar_item(const ZuvorEntry& entry, char code, int index, const ZQDateSlot& time);
// An item for each session of the set with the tag that overlaps the window,
// cut to the window.
void zuvor_add_session_items(const ZuvorEntry& entry, const ZQDateSet& set, char code, const ZQDateSlot& window,
                             int tag, ZQCalendar& calendar);

} // namespace ZQTarvel
