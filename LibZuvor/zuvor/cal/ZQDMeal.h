#pragma once
// A slot of the calorie day: an eating slot, a non-eating (exercise or
// whole-day) slot, or the slot at which one target is measured. It keeps its
// usual time of day, a reminder time, whether records are expected at it or
// take the current moment, the input category its choices are limited to and
// the latest date up to which it counts as filled.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQDMeal : public ZQDBObject
{
public:
    // Kind values below 0; 0 or more is the id of the measured target.
    enum Kind { Unresolved = -1, MealSlot = -2, ExerciseSlot = -3 };

    ZQDMeal();
    ZQDMeal(const ZQDMeal& other);
    ZQDMeal& operator=(const ZQDMeal& other);
    ~ZQDMeal() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    bool uses_specs() const override { return false; }

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool full);

    const std::string& name() const { return m_name; }
    const ZQDuration& time() const { return m_time; }
    const ZQDuration& reminder() const { return m_reminder; }
    bool meal() const { return m_meal; }
    int measurement_id() const { return m_measurement; }
    bool is_meal_slot() const { return m_measurement == MealSlot; }
    bool is_exercise_slot() const { return m_measurement == ExerciseSlot; }
    bool is_measurement_slot() const { return m_measurement >= 0; }
    bool check() const { return m_check; }
    bool time_now() const { return m_timeNow; }
    const std::string& category() const { return m_category; }
    // The date up to which the slot counts as filled; last_update() is the change stamp.
    const ZQDate& last_update_date() const { return m_lastUpdate; }

    // Each marks the slot modified only when the value changes, and clears
    // the one-shot suppression of that mark either way.
    void set_name(const std::string& name);
    void set_time(const ZQDuration& time);
    void set_reminder(const ZQDuration& time);
    void set_measurement_id(int kind);
    void set_check(bool on);
    void set_time_now(bool on);
    void set_category(const std::string& category);
    void set_last_update(const ZQDate& when);
    using ZQUpdateCounter::set_last_update;

    // Moves the last update forward only; a special date counts as later than any real one.
    void advance_last_update(const ZQDate& when);
    // Whether the slot's time on that day lies four hours or more ahead of now.
    bool is_in_future(const ZQDate& day) const;

    // "Meal", "Exercise" or the measured target's name; empty for anything else.
    static std::string slot_kind_name(ZQZuvor& zuvor, int kind);
    // Sorting slots by time of day: non-zero when a goes after b.
    static int time_after(ZQDMeal* a, ZQDMeal* b);

private:
    void copy_members(const ZQDMeal& other);

    std::string m_name;
    ZQDuration m_time;
    ZQDuration m_reminder;
    bool m_meal;
    int m_measurement;
    bool m_check;
    bool m_timeNow;
    std::string m_category;
    ZQDate m_lastUpdate;
};

} // namespace ZQTarvel
