#pragma once
// The user's weight goal: whether it is on, the weight to reach, the normal
// and the largest daily rate of change, how many weeks a lag behind the plan
// may take to make up, and the plan itself, dated steps of planned weights a
// week apart. Weights are grams, rates grams per day. A plain value embedded
// in the calorie holder.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQZuvor;

class ZQDWeightGoal : public ZQObject
{
public:
    ZQDWeightGoal();
    ZQDWeightGoal(const ZQDWeightGoal& other);
    ZQDWeightGoal& operator=(const ZQDWeightGoal& other);
    ~ZQDWeightGoal() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDWeightGoal& other) const;
    bool operator!=(const ZQDWeightGoal& other) const { return !(*this == other); }

    // With dropRetained the entries no member claimed go too.
    void reset(bool dropRetained);

    bool enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }
    double final_weight() const { return m_finalWeight; }
    void set_final_weight(double grams) { m_finalWeight = grams; }
    double max_rate() const { return m_maxRate; }
    void set_max_rate(double gramsPerDay) { m_maxRate = gramsPerDay; }
    double reaction() const { return m_reaction; }
    void set_reaction(double weeks) { m_reaction = weeks; }
    double target_rate() const { return m_targetRate; }
    void set_target_rate(double gramsPerDay) { m_targetRate = gramsPerDay; }
    int unit() const { return m_unit; }

    int step_count() const { return static_cast<int>(m_date.size()); }
    // End of time outside the plan.
    const ZQDate& step_date(int index) const;
    // 0 outside the plan.
    double step_weight(int index) const;
    // 00:00 of the date's day; an index outside the plan is ignored.
    void set_step_date(int index, const ZQDate& date);
    void set_step_weight(int index, double grams);
    // The planned loss over the step (from the one before); 0 for step 0 and outside.
    double step_change(int index) const;
    // The planned weight at the step's start minus the weight.
    double offset_from_plan(int index, double grams) const;
    // The last planned weight above the first; fewer than two weights lose.
    bool is_gaining() const;

    // A new plan (fromStep negative), or steps after fromStep rebuilt, from
    // the weight measured at the start of this week towards the final weight.
    int build_plan(ZQZuvor& zuvor, bool resetRates, int fromStep);
    // Builds the plan when it has fewer than two steps or its lists differ in length.
    int ensure_plan(ZQZuvor& zuvor);
    [[nodiscard]] int insert_step(ZQZuvor& zuvor, int index, bool shift);
    [[nodiscard]] int remove_step(ZQZuvor& zuvor, int index, bool shift);
    [[nodiscard]] int reset_step_date(ZQZuvor& zuvor, int index);
    [[nodiscard]] int reset_step_weight(ZQZuvor& zuvor, int index, bool gaining);

    // The daily change needed now to be back on the plan within the reaction
    // time, between the target and the largest rate; 0 when the goal is off,
    // has no plan or no final weight, or the weight is already past it.
    double required_rate(double grams) const;
    // The suggested energy range of the target rate (or the largest) in the plan's direction.
    std::pair<double, double> energy_range(ZQZuvor& zuvor, bool useMaximum) const;

private:
    void copy_members(const ZQDWeightGoal& other);
    bool is_complete() const;
    void move_steps(size_t from, const ZQDuration& by, bool later);

    bool m_enabled;
    std::vector<ZQDate> m_date;
    std::vector<double> m_weight;
    int m_unit;
    double m_targetRate;
    double m_maxRate;
    double m_finalWeight;
    double m_reaction;
};

} // namespace ZQTarvel
