#pragma once
// When the entry's work is to be done: the sessions the user fixed (the only
// stored part), the planning engine's predicted sessions, and what the
// engine reports for the entry (predicted dates with their sources, ideal
// and latest start, pre-time, overrun due dates), clashes and two flags.
#include "date/ZQDate.h"
#include "date/ZQDuration.h"
#include "dateset/ZQDateSet.h"
#include "db/ZQDBObjectChild.h"
#include "zuvor/ZQCalcPair.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZuvorEntry;

class EntryPlan : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryPlan();
    ~EntryPlan() override;

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void reset();
    // What a copy of the entry carries: the planned sessions. Predictions
    // belong to the planning run that made them.
    void copy_planned(const EntryPlan& other);
    int replace_id(int oldId, int newId) { return 0; }

    // Empties the predictions and what the engine reported with them.
    void clear_prediction();
    void add_clash(const std::string& text) { m_clash.push_back(text); }
    void clear_clashes() { m_clash.clear(); }
    void set_must_start(const ZQDate& date) { m_mustStart = date; }
    void set_likely_overdue(bool on) { m_likelyOverdue = on; }
    void set_is_planned(bool on) { m_isPlanned = on; }
    void add_problem_date(const ZQDate& date) { m_problemDate.push_back(date); }
    ZQDateSet& edit_planned() { return m_planned; }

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

private:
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
};

} // namespace ZQTarvel
