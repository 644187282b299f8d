#pragma once
// The calorie module's manager. It keeps the calorie holder, answers the
// module's look-ups and figures, makes the module's default objects at the
// defaults stage, repairs them after a load, refreshes the day page and
// gathers the module's reminders at the refresh and reminder stages, and
// takes the settings of another zuvor; its other stages are still the base's.
// It also offers the operations of the calorie screens.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDateTable;
class ZQCalData;
class ZQDCalTarget;
class ZQCalFoodImport;
class ZQDCalFast;
class ZQDCalPage;
class ZQDCalValue;
class ZQDInput;
class ZQDMeal;
class ZQDMeasurement;
class ZQDRecord;
class ZQDTracker;
class ZQDWeightGoal;
class ZQNotifyItem;

// Which records a total counts: the positive ones, the negative ones, planned ones too.
enum class ZQCount { Positive = 1, Negative = 2, Planned = 4 };
ZQ_FLAGS(ZQCount)
// The kinds of meal slot listed.
enum class ZQSlotKinds { Meals = 1, Exercise = 2, WholeDay = 4, Measurement = 8 };
ZQ_FLAGS(ZQSlotKinds)
// A record's value for a target: exercises negative (for targets of food and
// exercise both), and less the resting energy of its time.
enum class ZQRecordValue { Signed = 1, SubtractResting = 2 };
ZQ_FLAGS(ZQRecordValue)
// When a slot counts as due: before its time of day has passed too, and for
// a slot that wants no record but was last confirmed before the day.
enum class ZQMealDue { AnyTime = 1, AlsoUnchecked = 2 };
ZQ_FLAGS(ZQMealDue)
// A default target: of food (else exercise), and excluded from the totals.
enum class ZQTargetDefault { Food = 1, Exclude = 2 };
ZQ_FLAGS(ZQTargetDefault)

class ZQCalMgr : public ZQZuvorMgr
{
public:
    ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData);
    ~ZQCalMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    ZQCalData& cal_data() const { return *m_calData; }

    // The object of the id; none when no object has it, it is of another class or it was deleted.
    ZQDCalTarget* find_target(int id) const;
    ZQDInput* find_input(int id) const;
    ZQDMeal* find_meal(int id) const;
    ZQDMeasurement* find_measurement(int id) const;
    ZQDRecord* find_record(int id) const;
    // -1 without such a target.
    int target_units(int id) const;

    // The first target of the value kind in container order, not display order.
    ZQDCalTarget* target_by_kind(int code) const;
    int target_id_by_kind(int code) const;
    int target_count() const;
    ZQDCalTarget* target_at(int index) const;
    int meal_count() const;
    ZQDMeal* meal_at(int index) const;
    // The targets, in container order, that count an input of that kind and category.
    std::vector<int> target_ids_applying(ZQFlags<ZQCalSide> side, const std::string& category) const;
    // The target's value at the date: the latest measurement at or before it,
    // else the earliest after it; 0 without one.
    double target_measurement_at(const ZQDate& when, int targetId) const;

    // The in-force value of the last measurement target of the value kind; 0 without one.
    double measured_value(const ZQDate& when, int valueKind) const;
    // The profile's resting energy (kJ) over the seconds, from the measurements
    // at the date, with 160 cm and 50 kg standing in for missing ones.
    double resting_energy(const ZQDate& when, int seconds) const;
    // 0 none, 1 to 3 the trimester, 4 breastfeeding, from the due date and today.
    int pregnancy_stage() const;
    // The energy of a body-mass change (both in base units).
    static double weight_change_energy(double massChange);

    // What the record adds to the target, never below 0 (in base units);
    // signed makes exercises negative for targets of food and exercise both.
    double record_value(const ZQDRecord& record, int targetId, ZQFlags<ZQRecordValue> value) const;
    // The sum over the records whose wall-clock start lies in the slot (the
    // mean of the counted ones for Speed). A meal id of 0 or more counts that
    // slot's records unsigned; -1 every slot, -99 all but the two whole-day
    // ones, with the signs chosen by the flags.
    double target_total(const ZQDateSlot& slot, ZQFlags<ZQCount> count, int mealId, int targetId) const;
    // The record's input name (the stored input before the one-off one), the
    // serving name in brackets when asked, and the record's time when it is
    // not its meal slot's time of day. A record whose slot is gone shows no time.
    std::string record_name(const ZQDRecord& record, bool withServing) const;
    // The Energy target's minimum and maximum, rounded in its units, for a
    // daily body-mass change from now; (0, 0) without an Energy target.
    std::pair<double, double> suggested_energy_range(double dailyChange) const;

    // Day figures. The pass over a date recomputes the calculated bounds and
    // the day and week figures of every target; it fails only when the
    // fasting plan's factors cannot be worked out.
    [[nodiscard]] int update_day_figures(const ZQDate& date);
    // The day's (minimum, maximum) of the target: for a balanced period what
    // is left of the period's bounds spread over its days left, -1 for no
    // bound and -999 for a maximum already exceeded.
    std::pair<double, double> day_allowance(const ZQDate& date, const ZQDCalTarget& target, bool applyFasting) const;
    // How far the date's day has gone, between 0 and 1, by the meal slots
    // with records (whole periods by their days).
    double meal_progress(const ZQDate& date, const ZQDCalTarget& target) const;
    // The total the target is likely to reach by the period's end at the day's pace.
    double expected_so_far(const ZQDCalTarget& target, const ZQDate& date) const;
    // From the start of the target's period to the end of the date's day, planned records included.
    double period_total_to_date(const ZQDate& date, const ZQDCalTarget& target) const;
    // The mean over the slot's days of the measured value kind; the value in
    // force at its start for an empty slot or one without measurements.
    double average_measurement(const ZQDateSlot& slot, int valueKind) const;
    // The planned daily body-mass change now (base units): the goal's
    // required rate when it is on, else back towards the weight target's band.
    double planned_weight_change() const;

    // Lists filled into out, which is emptied and made not to own its elements.
    // Every target by display order; a target without an order takes its id.
    void sorted_targets(ZQPtrArray<ZQDCalTarget>& out) const;
    // The chosen kinds of slot by time of day; the two whole-day slots only with wholeDay.
    void meal_slots(ZQPtrArray<ZQDMeal>& out, ZQFlags<ZQSlotKinds> kinds) const;
    // Records of the meal slot (all when negative) with a valid time in the
    // slot (all when it is not valid), by time; a record in another zone than
    // the slot is compared by wall-clock readings.
    void records_in_range(ZQPtrArray<ZQDRecord>& out, const ZQDateSlot& slot, int mealId) const;
    // Measurements of the target (all when negative) starting in the slot, by time.
    void measurements_in_range(ZQPtrArray<ZQDMeasurement>& out, const ZQDateSlot& slot, int targetId) const;

    // New measurements, owned by out and never stored: per measurement target
    // of the value kind (every one when negative) and per period of the kind
    // (0 days, 1 weeks, 2 months), the mean over its days of the measured
    // value, the days between measurements filled by even steps. Each is
    // dated at its period's end.
    void measurement_series(ZQPtrArray<ZQDMeasurement>& out, const ZQDateSlot& slot, int periodKind,
                            int valueKind) const;
    // Adds every record's value for each row's target into the table (by its
    // wall-clock start; the stored start must lie in the table's range), then
    // sets the measurement targets' rows to their measurement series.
    [[nodiscard]] int fill_totals_table(ZQDateTable& table, int periodKind) const;
    // The divisor of each cell of a totals table: the column's length in days
    // for Distance, Time and Count, the records with a value for Speed, and
    // the days with any record for the other targets.
    int fill_day_counts_table(ZQDateTable& table) const;

    static ZQIdString bmr_method_names();
    // The age in years at the date; 0 without a birth date.
    double age_at(const ZQDate& when) const;

    int daily_meal_id() const;
    int day_meal_id() const;
    int daily_input_id() const;
    int day_input_id() const;
    const std::string& name() const;
    bool male() const;
    const ZQDate& birth_date() const;
    const ZQDate& pregnant_due() const;
    int activity() const;
    int bmr_method() const;
    // The holder's own objects.
    const ZQDTracker& tracker() const;
    const ZQDWeightGoal& weight_goal() const;
    const ZQDCalFast& fast() const;
    const ZQDuration& day_period() const;
    int home_days() const;
    int main_home() const;
    bool target_goals() const;
    int suggest_count() const;
    bool has_data() const override;
    const std::string& external_path() const;

    // Each gives the new object to the caller at once and adds it to the zuvor
    // inside the caller's transaction.
    [[nodiscard]] int add_input(ZQDInput*& out, bool food);
    [[nodiscard]] int add_meal(ZQDMeal*& out);
    [[nodiscard]] int add_target(ZQDCalTarget*& out);
    // Every input's and one-off input's entries match the targets that apply to it.
    int update_input_targets();
    // One place up or down in the display order; always succeeds.
    int move_target(int id, bool up);
    // Marks the zuvor only on a change.
    void set_bmr_method(int code);

    // The module's default objects by the file's defaults version (3 is
    // current): exercises, targets, and on every call the special slots and
    // inputs whose ids are unset or name no live object of their class.
    [[nodiscard]] int init_defaults(int level) override;
    // A target of the value kind unless one exists; the category only when not empty.
    [[nodiscard]] int add_default_target(const std::string& name, ZQFlags<ZQTargetDefault> target, int valueKind,
                                         int units, const std::string& category);
    // A calculated exercise of the METs, served by the session.
    [[nodiscard]] int add_exercise(const std::string& name, double mets);

    // The value kind of the code; none for a code the table does not hold.
    const ZQDCalValue* value_kind(int code) const;
    // "---" under the unset id, then every kind (code, name) in table order.
    ZQIdString value_kind_list() const;
    // The units of the kind's units kind; every unit, led by "---", for an unknown code.
    ZQIdString value_units(int code) const;

    // Refresh, day page and reminders.
    // The holder's page of the day the screens show.
    ZQDCalPage& day_page() const;
    // Every input's totals and recent-use score, the day figures for the
    // page's date, every input rated against every target, and the page.
    [[nodiscard]] int refresh(int level) override;
    // The quantity to propose for the input in the meal slot from the
    // quantities entered there before, the record being edited left out; 1
    // without any.
    double suggested_quantity(int inputId, int mealId, int leaveOut) const;
    // Missing records, slots due today, missing amounts, targets still short
    // today and a due fasting review; none before the profile is set up.
    ZQPtrArray<ZQNotifyItem>* reminders() override;
    bool meal_wants_record(int mealId) const;
    // Whether the slot still misses its record in the day slot; anyTime even
    // before its time of day has passed, alsoUnchecked for a slot that wants
    // none but was last confirmed before the day.
    bool meal_due(const ZQDateSlot& day, const ZQDMeal& meal, ZQFlags<ZQMealDue> due) const;
    // The first day, before today, without a record after one with a record,
    // of the slot (of any slot that wants records when -1; the slot found
    // comes back in mealId); end of time when there is none.
    void first_missing_record(ZQDate& date, int& mealId) const;
    // The foods and exercises, and the records with one-off inputs, that lack an amount.
    void inputs_missing_values(std::vector<int>& inputs, std::vector<int>& records);
    // The start of the slot's earliest record (of all records when negative); end of time without one.
    ZQDate earliest_record_time(int mealId) const;
    // The start of the slot's latest record (of all records when negative); unset without one.
    ZQDate last_record_date(int mealId) const;


    // Load-time passes. The repair brings the inputs' entries, the slots'
    // last updates, a long past due date and planned whole-day records back
    // in step; the settings are taken from another zuvor, ids included.
    [[nodiscard]] int repair() override;
    int copy_settings(const ZQZuvor& other) override;
    // The day from which the slot's records are incomplete (a due planned
    // record's time); end of time when they are complete.
    ZQDate last_check_time(const ZQDMeal& meal) const;
    // The first day whose records are still to be looked at; end of time for none.
    ZQDate next_check_time(const ZQDMeal& meal) const;
    // The start of the day on which the slot next needs recording: today, or
    // an earlier day while recording is overdue; unset when nothing is due.
    ZQDate slot_due_date(const ZQDMeal& meal) const;

    // Planning and record operations.
    // The input as a record of the slot on the date's day, at the slot's time
    // (now for a time-now slot from today on). A record of the input already
    // at that moment takes one more serving instead, and the caller keeps
    // the one-off input; a new record takes it over.
    [[nodiscard]] int add_to_slot(const ZQDate& date, int mealId, int inputId, bool planned,
                                  std::unique_ptr<ZQDInput>& oneOff, ZQDRecord*& out);
    // Past days at the target's slot time (the date itself without a slot), else the current minute.
    [[nodiscard]] int add_measurement_at_slot(const ZQDate& date, int targetId, double value, ZQDMeasurement*& out);
    // An input (from the source zuvor's manager when given) or, from this
    // zuvor, a record; newId stays -1 when the id names neither.
    [[nodiscard]] int copy_object(int id, ZQCalMgr* source, int& newId);
    // Whether some target counts the tracker's exercise category.
    bool has_daily_exercise_target() const;
    bool has_day_so_far_exercise_target() const;

    // Merging and deleting; the records that named the object keep their meaning.
    [[nodiscard]] int merge_inputs(const ZQDInput& kept, const ZQDInput& merged);
    [[nodiscard]] int delete_input(int id);
    // Refused while no other slot of its kind takes its records.
    [[nodiscard]] int delete_meal_slot(int id);
    // The records with a valid time that use the input, its stored id or a
    // one-off copy of it, in container order.
    void records_of_input(ZQPtrArray<ZQDRecord>& out, int id) const;

    // Input copies and servings.
    // The input of another zuvor, its amounts moved to this zuvor's targets;
    // the first input of the same external id is reused when its content is the same.
    [[nodiscard]] int import_input(const ZQDInput& source, ZQCalMgr& sourceMgr, int& outId);
    // The external input's amounts of the targets both zuvors have, and its external id.
    int copy_amounts_from_external(ZQDInput& input, const ZQDInput& external, ZQCalMgr& externalMgr);
    // The new serving without rescaling the input; the recipes that use it
    // keep their share (not when the old size is unknown).
    void change_serving(ZQDInput& input, const std::string& units, double oldSize, double newSize);
    // Unknown amounts of every input and one-off input become 0 (never Energy).
    int tidy_input_amounts();
    // The fixed units and every input's, in byte order.
    std::vector<std::string> serving_units_list() const;
    // The best-rated inputs for the target, at most the suggestion count.
    void suggested_inputs(ZQPtrArray<ZQDInput>& out, const ZQDCalTarget& target) const;

    // Profile and settings from the screens. Each marks the zuvor: the
    // holder is no stored object. The name, sex and birth date mark always.
    void set_name(const std::string& name);
    void set_male(bool male);
    void set_birth_date(const ZQDate& when);
    void set_pregnant_due(const ZQDate& when);
    void set_activity(int level);
    void set_day_period(const ZQDuration& length);
    void set_home_days(int days);
    void set_main_home(int id);
    void set_suggest_count(int count);
    void set_target_goals(bool on);
    // Commits the details entered as one transaction.
    [[nodiscard]] int finish_user_details(bool done);
    // The holder's own objects for the caller to change; the zuvor is marked first.
    ZQDCalFast& fast_for_edit();
    ZQDWeightGoal& weight_goal_for_edit();
    ZQDTracker& tracker_for_edit();
    // The day page's date, then a refresh for it.
    [[nodiscard]] int show_day(const ZQDate& date);
    // Ignored for an id that is no target.
    void set_target_ranking(int id, int ranking);
    // The kind's default unit too when the kind is known.
    void set_target_value_kind(ZQDCalTarget& target, int code);
    // The target, its related target and the targets related to it.
    std::vector<int> related_target_ids(int id) const;
    // The waiting rankings go to their targets and the list empties;
    // answers the target's ranking (0 for no target).
    int apply_achievements(int targetId);

    // Food import and the pickers' look-ups.
    // Foods (or exercises) from a CSV file: five fixed columns, then one per
    // value kind named in the header ("Protein,GRAM" with a unit). A line
    // equal to an existing input is skipped; a failing line keeps the inputs
    // added before it. Stops between lines when its thread is asked to stop.
    [[nodiscard]] int import_food_csv(const std::string& fileName, bool food);
    // The same import in steps, for a caller that keeps its thread free
    // between them: begin opens the file and reads its header; each step adds
    // up to that many lines, each new input with its targets' entries, until
    // the import says it has finished. A failing line ends it with the
    // inputs added before it kept.
    [[nodiscard]] int begin_food_import(const std::string& fileName, bool food, ZQCalFoodImport& import);
    [[nodiscard]] int step_food_import(ZQCalFoodImport& import, int lines);
    // The distinct categories of the live foods (or exercises), in byte order.
    std::vector<std::string> input_categories(bool food) const;
    // The inputs of exactly the category whose best rating's bit is set in
    // the mask and, with a search text, whose name or category holds it
    // (ignoring case), by name. out does not own them.
    void inputs_in_category(ZQPtrArray<ZQDInput>& out, const std::string& category, bool food,
                            const std::string& search, int ratingMask) const;
    // The first live input, in container order, of the external id; none without one.
    ZQDInput* find_input_by_ext_id(const std::string& extId) const;

private:
    // Whether some target counts exercises of the category.
    bool exercise_category_counted(const std::string& category) const;
    // Whether the "Day so far" slot is counted and not confirmed within the day period.
    bool day_so_far_due(const ZQDMeal& meal) const;

    // The input's totals after its ingredients', each input once per pass
    // (seen holds those done or under way); depth levels of ingredients down.
    // The ids of the targets that do not count an input of that side (food
    // true) and category, in target order: one refresh asks once for each.
    using NotApplying = std::map<std::pair<bool, std::string>, std::vector<int>>;
    const std::vector<int>& not_applying(NotApplying& known, const ZQDInput& input) const;
    [[nodiscard]] int recalculate_in_order(ZQDInput& input, std::unordered_set<const ZQDInput*>& seen,
                                           NotApplying& known, int depth);

    // The UTC day of a date as one ordered number; special dates come after every real one.
    static std::int64_t utc_day_key(const ZQDate& d) { return std::int64_t(d.year()) * 400 + d.day_of_year(); }
    // While one lives, the records are indexed by the UTC day of their start,
    // so that the many totals of a pass read only the records near their
    // range. Scopes nest; the records must not change meanwhile.
    class RecordDaysScope
    {
    public:
        explicit RecordDaysScope(const ZQCalMgr& mgr);
        ~RecordDaysScope();
        RecordDaysScope(const RecordDaysScope&) = delete;
        RecordDaysScope& operator=(const RecordDaysScope&) = delete;

    private:
        const ZQCalMgr& m_mgr;
    };
    // The positions, in container order, of the records whose stored start
    // lies on the UTC days from fromDay to toDay; false outside a scope, when
    // every record is a candidate.
    bool record_positions_between(std::int64_t fromDay, std::int64_t toDay, std::vector<int>& out) const;

    // (UTC day, position) of every record, by day, while a scope lives.
    mutable std::vector<std::pair<std::int64_t, int>> m_recordDays;
    mutable int m_recordDaysDepth = 0;

private:
    template <class T>
    T* find_as(int id) const;
    [[nodiscard]] int add_new(std::unique_ptr<ZQDBObject>& object, const std::string& tag);
    // A copy of the input added under "i", every input's entries then brought in line.
    [[nodiscard]] int add_input_copy(const ZQDInput& input, int& outId);
    // The moment of a record of the slot on the date's day.
    ZQDate slot_time(const ZQDMeal& meal, const ZQDate& date) const;
    // The last record of the slot and input at the moment, every such one raised by a serving.
    ZQDRecord* raise_record_at(const ZQDate& when, int mealId, int inputId);
    // A whole-day record's tracker figures: the day so far starts at 0, the
    // end of the day takes over what the day so far had.
    void move_day_so_far(ZQDRecord& record, const ZQDate& date);
    // The range of the table's columns in wall-clock time; false without columns.
    // The first targets of the kinds that a record's Energy value falls back on or subtracts by.
    struct ValueTargets {
        const ZQDCalTarget* foodEnergy;
        const ZQDCalTarget* exerciseEnergy;
        const ZQDCalTarget* time;
    };
    ValueTargets value_targets() const;
    // The record's one-off input, else its stored one.
    const ZQDInput* record_input(const ZQDRecord& record) const;
    // record_value with the target, the input and the kinds looked up.
    double input_value(const ZQDRecord& record, const ZQDInput& input, const ZQDCalTarget& target,
                       const ValueTargets& kinds, ZQFlags<ZQRecordValue> value) const;
    // The values in force at the date of count targets, in one pass over the
    // measurements; 0 for a target without one and for a negative id.
    void values_in_force(const ZQDate& when, const int* ids, double* values, int count) const;
    // The last measurement target of the value kind; -1 without one.
    int measurement_target_id(int valueKind) const;
    // Height and weight at the date, 160 cm and 50 kg standing in for
    // missing ones, and body fat.
    void body_measures(const ZQDate& when, double& height, double& weight, double& bodyFat) const;
    // Sets the calculated bounds of the target from the profile figures.
    struct BodyFigures {
        double age, height, weight, bodyFat, changeEnergy;
        int stage;
    };
    void calculate_bounds(ZQDCalTarget& target, const BodyFigures& body, const ZQDCalTarget* weightTarget,
                          const ZQDCalTarget* foodTarget) const;
    void defaults_stage_one();
    void defaults_stage_two();
    void defaults_special_objects();
    // The special input of the id, made anew when the id names none.
    ZQDInput* special_input(int id, bool food, const std::string& name, const std::string& category, int editMode);
    ZQDMeal* special_meal(int id, const std::string& name, int seconds, bool timeNow);
    // Marks the zuvor's own part: the holder is no stored object.
    void holder_changed();
    static bool table_range(const ZQDateTable& table, ZQDateSlot& range);
    // The records, in container order, with a valid time whose stored start lies in the range.
    std::vector<const ZQDRecord*> records_starting_in(const ZQDateSlot& range) const;

    ZQCalData* m_calData;
};

} // namespace ZQTarvel
