#pragma once
// The user's fitness tracker: whether one is worn and when, which daily
// figures it records, and where the day's total energy comes from. A plain
// value embedded in the calorie holder; the setters check nothing and
// sanitise makes the settings agree.
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDTracker : public ZQObject
{
public:
    // How the day's total energy is obtained.
    enum Calc {
        CalcUnset = 0,       // treated as CalcProgram
        CalcProgram = 1,     // exercise plus the program's resting energy
        CalcActive = 2,      // the tracker's active energy plus the program's resting energy
        CalcTrackerTotal = 3 // the tracker's own total
    };

    ZQDTracker();
    ZQDTracker(const ZQDTracker& other);
    ZQDTracker& operator=(const ZQDTracker& other);
    ~ZQDTracker() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    bool operator==(const ZQDTracker& other) const;
    bool operator!=(const ZQDTracker& other) const { return !(*this == other); }

    // With dropRetained the entries no member claimed go too.
    void reset(bool dropRetained);
    int sanitise();
    std::string energy_formula() const;

    bool use_tracker() const { return m_useTracker; }
    void set_use_tracker(bool on) { m_useTracker = on; }
    int calc() const { return m_calc; }
    void set_calc(int mode) { m_calc = mode; }
    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }
    bool all_day() const { return m_allDay; }
    void set_all_day(bool on) { m_allDay = on; }
    bool record_steps() const { return m_recordSteps; }
    void set_record_steps(bool on) { m_recordSteps = on; }
    bool record_total() const { return m_recordTotal; }
    void set_record_total(bool on) { m_recordTotal = on; }
    bool record_active() const { return m_recordActive; }
    void set_record_active(bool on) { m_recordActive = on; }
    bool record_sleep() const { return m_recordSleep; }
    void set_record_sleep(bool on) { m_recordSleep = on; }
    bool record_hr() const { return m_recordHR; }
    void set_record_hr(bool on) { m_recordHR = on; }
    bool record_floors() const { return m_recordFloors; }
    void set_record_floors(bool on) { m_recordFloors = on; }
    bool record_atime() const { return m_recordATime; }
    void set_record_atime(bool on) { m_recordATime = on; }
    bool record_vo2max() const { return m_recordVO2Max; }
    void set_record_vo2max(bool on) { m_recordVO2Max = on; }
    bool record_blood_ox() const { return m_recordBloodOX; }
    void set_record_blood_ox(bool on) { m_recordBloodOX = on; }

private:
    void copy_members(const ZQDTracker& other);
    void clear_record_flags();

    bool m_useTracker;
    int m_calc;
    std::string m_name;
    bool m_allDay;
    bool m_recordSteps;
    bool m_recordTotal;
    bool m_recordActive;
    bool m_recordSleep;
    bool m_recordHR;
    bool m_recordFloors;
    bool m_recordATime;
    bool m_recordVO2Max;
    bool m_recordBloodOX;
};

} // namespace ZQTarvel
