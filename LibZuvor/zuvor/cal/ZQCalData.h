#pragma once
// The calorie module's data under the zuvor: the user's profile, the module's
// settings, the table of value kinds and the five containers of its stored
// objects (targets, meal slots, foods and exercises, records, measurements).
// It is no stored object: the profile and settings are tagged values among
// the zuvor's own entries, and the containers' objects belong to the zuvor.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"
#include "LibZuvor/zuvor/cal/ZQDCalFast.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDCalValue.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"
#include "LibZuvor/zuvor/cal/ZQDWeightGoal.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQObject;

class ZQCalData
{
public:
    ZQCalData();
    ZQCalData(const ZQCalData&) = delete;
    // The profile, settings and value kinds; the containers stay the destination's.
    ZQCalData& operator=(const ZQCalData& other);
    virtual ~ZQCalData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Reads or writes the holder's keys as entries of the owner's block.
    // A plain stored object of an earlier build under the zuvor, kept as a
    // food or a record, becomes an object of its class.
    static int adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version);
    [[nodiscard]] virtual int serialise(ZQObject& owner, std::istream* in, std::ostream* out, const std::string& prefix,
                                        int version);
    // Every member to its default and the value kinds rebuilt; the containers are left alone.
    void reset(bool full);
    // The table of value kinds in its fixed order, with the metric or the other default units.
    void build_value_kinds(bool metric);

    ZQDBContainer<ZQDCalTarget>& targets() { return m_targets; }
    const ZQDBContainer<ZQDCalTarget>& targets() const { return m_targets; }
    ZQDBContainer<ZQDMeal>& meals() { return m_meals; }
    const ZQDBContainer<ZQDMeal>& meals() const { return m_meals; }
    ZQDBContainer<ZQDInput>& inputs() { return m_inputs; }
    const ZQDBContainer<ZQDInput>& inputs() const { return m_inputs; }
    ZQDBContainer<ZQDRecord>& records() { return m_records; }
    const ZQDBContainer<ZQDRecord>& records() const { return m_records; }
    ZQDBContainer<ZQDMeasurement>& measurements() { return m_measurements; }
    const ZQDBContainer<ZQDMeasurement>& measurements() const { return m_measurements; }
    const ZQPtrArray<ZQDCalValue>& value_kinds() const { return m_value; }

    bool metric() const { return m_metric; }
    void set_metric(bool on) { m_metric = on; }
    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }
    bool male() const { return m_male; }
    void set_male(bool on) { m_male = on; }
    const ZQDate& birth_date() const { return m_birthDate; }
    void set_birth_date(const ZQDate& when) { m_birthDate = when; }
    const ZQDate& pregnant_due() const { return m_pregnantDue; }
    void set_pregnant_due(const ZQDate& when) { m_pregnantDue = when; }
    int activity() const { return m_activity; }
    void set_activity(int level) { m_activity = level; }
    int bmr_method() const { return m_bmrMethod; }
    void set_bmr_method(int method) { m_bmrMethod = method; }
    bool is_set_up() const { return m_setUp; }
    void set_set_up(bool done) { m_setUp = done; }
    int daily_meal() const { return m_dailyMeal; }
    void set_daily_meal(int id) { m_dailyMeal = id; }
    int daily_input() const { return m_dailyInput; }
    void set_daily_input(int id) { m_dailyInput = id; }
    int day_meal() const { return m_dayMeal; }
    void set_day_meal(int id) { m_dayMeal = id; }
    int day_input() const { return m_dayInput; }
    void set_day_input(int id) { m_dayInput = id; }
    const ZQDuration& day_period() const { return m_dayPeriod; }
    void set_day_period(const ZQDuration& length) { m_dayPeriod = length; }
    int zero_food() const { return m_zeroFood; }
    void set_zero_food(int id) { m_zeroFood = id; }
    int home_days() const { return m_homeDays; }
    void set_home_days(int days) { m_homeDays = days; }
    int main_home() const { return m_mainHome; }
    void set_main_home(int id) { m_mainHome = id; }
    bool target_goals() const { return m_targetGoals; }
    void set_target_goals(bool on) { m_targetGoals = on; }
    int suggest_count() const { return m_suggestCount; }
    void set_suggest_count(int count) { m_suggestCount = count; }
    const std::string& external() const { return m_external; }
    void set_external(const std::string& path) { m_external = path; }

    ZQDTracker& tracker() { return m_tracker; }
    const ZQDTracker& tracker() const { return m_tracker; }
    ZQDWeightGoal& goal() { return m_goal; }
    const ZQDWeightGoal& goal() const { return m_goal; }
    ZQDCalFast& fast() { return m_fast; }
    const ZQDCalFast& fast() const { return m_fast; }
    // The computed page of the day the screens show; never stored.
    ZQDCalPage& day() { return m_day; }
    const ZQDCalPage& day() const { return m_day; }
    // Waiting until the manager applies them.
    ZQPtrArray<ZQDCalAchievement>& achievements() { return m_achievements; }
    const ZQPtrArray<ZQDCalAchievement>& achievements() const { return m_achievements; }

private:
    ZQDBContainer<ZQDCalTarget> m_targets;
    ZQDBContainer<ZQDMeal> m_meals;
    ZQDBContainer<ZQDInput> m_inputs;
    ZQDBContainer<ZQDRecord> m_records;
    ZQDBContainer<ZQDMeasurement> m_measurements;
    bool m_metric;
    std::string m_name;
    bool m_male;
    ZQDate m_birthDate;
    ZQDate m_pregnantDue;
    int m_activity;
    int m_bmrMethod;
    ZQDTracker m_tracker;
    ZQDWeightGoal m_goal;
    ZQDCalFast m_fast;
    ZQPtrArray<ZQDCalValue> m_value;
    ZQPtrArray<ZQDCalAchievement> m_achievements;
    bool m_setUp;
    int m_dailyMeal;
    int m_dailyInput;
    int m_dayMeal;
    int m_dayInput;
    ZQDuration m_dayPeriod;
    int m_zeroFood;
    int m_homeDays;
    int m_mainHome;
    ZQDCalPage m_day;
    bool m_targetGoals;
    int m_suggestCount;
    // Set at run time, never stored.
    std::string m_external;
};

} // namespace ZQTarvel
