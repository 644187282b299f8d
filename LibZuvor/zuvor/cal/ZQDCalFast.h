#pragma once
// The user's fasting plan: on the chosen weekdays (the fast days) at most a
// fixed energy is eaten, and the other days (the full days) are allowed more
// so that the balancing period's total stays the same. The plan turns that
// into two factors for the day allowances and asks for a weekly review. A
// plain value embedded in the calorie holder; the setters mark nothing.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

// Turning the fasting plan on, and for a man (the larger fast days' energy).
enum class ZQFastPlan { On = 1, Male = 2 };
ZQ_FLAGS(ZQFastPlan)

class ZQCalMgr;
class ZQDCalTarget;

class ZQDCalFast : public ZQObject
{
public:
    ZQDCalFast();
    ZQDCalFast(const ZQDCalFast& other);
    ZQDCalFast& operator=(const ZQDCalFast& other);
    ~ZQDCalFast() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDCalFast& other) const;
    bool operator!=(const ZQDCalFast& other) const { return !(*this == other); }

    // With dropRetained the entries no member claimed go too.
    void reset(bool dropRetained);

    // Weekdays 0 (Sunday) to 6; empty while the plan is off. Other numbers never match a day.
    const std::vector<int>& days() const { return m_days; }
    void set_days(const std::vector<int>& days) { m_days = days; }
    bool enabled() const { return !m_days.empty(); }
    double energy() const { return m_energy; }
    void set_energy(double kJ) { m_energy = kJ; }
    double fast_ratio() const { return m_fastRatio; }
    double full_ratio() const { return m_fullRatio; }
    bool do_review() const { return m_doReview; }
    void set_do_review(bool on) { m_doReview = on; }
    const ZQDate& review() const { return m_review; }

    void mark_reviewed();
    // Due when never reviewed, or last reviewed before noon of the day before this week.
    bool review_due() const;
    // On with no days: Monday and Thursday at 600 kcal (man) or 500 kcal; else off. Answers the energy.
    double set_enabled(ZQFlags<ZQFastPlan> plan);
    // The factors for the date from the energy target's allowance; 1.0 when nothing applies.
    int update_ratios(const ZQCalMgr& mgr, const ZQDate& date);
    // The target's limits for the date under the plan, changed in place.
    void adjust_limits(const ZQDCalTarget& target, double& minimum, double& maximum, const ZQDate& date) const;
    bool is_fast_day(const ZQDate& date) const;

private:
    void copy_members(const ZQDCalFast& other);

    std::vector<int> m_days;
    double m_energy;
    double m_fastRatio;
    double m_fullRatio;
    bool m_doReview;
    ZQDate m_review;
};

} // namespace ZQTarvel
