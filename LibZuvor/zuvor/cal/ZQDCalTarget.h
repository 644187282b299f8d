#pragma once
// A tracked quantity of the calorie module: a value kind with lower and upper
// bounds per day, the period the bounds are judged over, which records count
// towards it (foods, exercises, narrowed by input categories), its place in
// the list of targets and a few display settings.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBObject.h"

#include <string>
#include <vector>

namespace ZQTarvel {

// What a target counts: foods, exercises (neither: a measurement).
enum class ZQCalSide { Food = 1, Exercise = 2 };
ZQ_FLAGS(ZQCalSide)
// An input's side: a food counts towards foods, anything else towards exercises.
inline ZQFlags<ZQCalSide> zq_cal_side(bool food)
{
    return food ? ZQCalSide::Food : ZQCalSide::Exercise;
}

class ZQDCalTarget : public ZQDBObject
{
public:
    // Period codes. Any other code behaves as Daily.
    enum Period {
        Daily = 0,
        DailyBalancedWeekly = 10,
        DailyBalancedMonthly = 20,
        DailyBalancedYearly = 30,
        Weekly = 100,
        Monthly = 200,
        Yearly = 300
    };

    ZQDCalTarget();
    ZQDCalTarget(const ZQDCalTarget& other);
    ZQDCalTarget& operator=(const ZQDCalTarget& other);
    ~ZQDCalTarget() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool full);

    const std::string& name() const { return m_name; }
    int value_kind() const { return m_value; }
    // The units say only how the bounds are shown and typed: the bounds
    // themselves are per day in the base unit of the kind (grams, kJ, ...).
    int units() const { return m_units; }
    bool calculated() const { return m_calculated; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    bool food() const { return m_food; }
    bool exercise() const { return m_exercise; }
    int related() const { return m_related; }
    const std::vector<std::string>& categories() const { return m_category; }
    bool exclude() const { return m_exclude; }
    int period() const { return m_period; }
    bool show_home() const { return m_showHome; }
    bool show_graph() const { return m_showGraph; }
    int ranking() const { return m_ranking; }
    const ZQDate& dismiss() const { return m_dismiss; }

    // The kind code: food + 2 x exercise (0 a measurement).
    int kind() const { return kind_code(m_food, m_exercise); }
    static int kind_code(bool food, bool exercise) { return (food ? 1 : 0) + (exercise ? 2 : 0); }

    // Each marks the target modified only when the value changes, and then
    // clears the one-shot suppression of that mark.
    void set_name(const std::string& name);
    void set_value_kind(int code);
    void set_units(int units);
    void set_calculated(bool on);
    void set_minimum(double value);
    void set_maximum(double value);
    // A calculated target's bounds, worked out from the profile at every
    // refresh: never stored, so they stamp nothing.
    void set_calculated_bounds(double minimum, double maximum);
    // A total over the period, held as its daily share.
    void set_minimum_for_period(double total);
    void set_maximum_for_period(double total);
    void set_food(bool on);
    void set_exercise(bool on);
    // Both flags from a kind code; marks before it assigns and leaves the suppression alone.
    void set_kind(int code);
    void set_related(int id);
    void set_categories(const std::vector<std::string>& names);
    void set_exclude(bool on);
    // Quiet: only assigns (the day-figure pass swaps the period and back).
    void set_period(int code, bool quiet = false);
    void set_order(int order);
    void set_show_home(bool on);
    void set_show_graph(bool on);
    void set_ranking(int ranking);
    void set_dismiss(const ZQDate& when);

    // The day figures of the last pass over a date, never stored: the total
    // from the period's start to the day's end, the day's allowance (-1 no
    // bound, -999 the maximum already exceeded) and the total expected by
    // the day's end; the week figures are the same worked out as Weekly.
    double day_total() const { return m_dayTotal; }
    double day_minimum() const { return m_dayMinimum; }
    double day_maximum() const { return m_dayMaximum; }
    double day_expected() const { return m_dayExpected; }
    double week_total() const { return m_weekTotal; }
    double week_minimum() const { return m_weekMinimum; }
    double week_maximum() const { return m_weekMaximum; }
    double week_expected() const { return m_weekExpected; }
    void set_day_figures(double total, double minimum, double maximum, double expected);
    void set_week_figures(double total, double minimum, double maximum, double expected);
    void set_day_minimum(double value) { m_dayMinimum = value; }
    void set_day_maximum(double value) { m_dayMaximum = value; }

    // The place in the list; a target without one takes its id, once.
    int order();
    // Sorting the list of targets: non-zero when a goes after b.
    static int target_order_after(ZQDCalTarget* a, ZQDCalTarget* b);

    // Whether a record of an input with those flags and that category counts.
    bool applies_to(ZQFlags<ZQCalSide> side, const std::string& category) const;
    // Edit the category list so that the category counts, or no longer counts.
    void include_category(const std::string& name);
    void exclude_category(const std::string& name);
    // Whether the special categories count; false for an empty list.
    bool counts_daily() const;
    bool counts_day_so_far() const;

    // The bounds over the period that holds today.
    double minimum_for_period() const;
    double maximum_for_period() const;
    bool is_whole_period() const;
    ZQDateSlot period_slot(const ZQDate& date) const;
    ZQDateSlot whole_period_slot(const ZQDate& date) const;
    ZQDateSlot period_to_date_slot(const ZQDate& date) const;
    std::string period_text() const;

    static ZQIdString kind_names();
    static ZQIdString period_names();
    static bool is_energy_kind(int code) { return code == 0; }
    // Totals of an averaged kind are the mean of their entries, not the sum.
    static bool is_averaged_kind(int code) { return code == 120; }

private:
    void copy_members(const ZQDCalTarget& other);
    bool counts_category(const std::string& name) const;
    double period_factor() const;

    std::string m_name;
    int m_value;
    int m_units;
    bool m_calculated;
    double m_minimum;
    double m_maximum;
    bool m_food;
    bool m_exercise;
    int m_related;
    std::vector<std::string> m_category;
    bool m_exclude;
    int m_period;
    int m_order;
    bool m_showHome;
    bool m_showGraph;
    int m_ranking;
    ZQDate m_dismiss;
    double m_dayTotal;
    double m_dayMinimum;
    double m_dayMaximum;
    double m_dayExpected;
    double m_weekTotal;
    double m_weekMinimum;
    double m_weekMaximum;
    double m_weekExpected;
};

} // namespace ZQTarvel
