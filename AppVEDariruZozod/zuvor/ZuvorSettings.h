#pragma once
// The planner's settings of one data file, written inside the zuvor's own
// object block, together with the planner's per-user preferences, which live
// in the parameter store.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <optional>
#include <string>

namespace ZQTarvel {

class Zuvor;

class ZuvorSettings : public ZQDBObjectChild<Zuvor>
{
public:
    // Feature bits.
    static constexpr std::uint32_t FeatureTasks = 1;
    static constexpr std::uint32_t FeatureJournal = 2;
    static constexpr std::uint32_t FeatureMultiplePeople = 4;

    // The values that come from the per-user parameters. A recalculation copy
    // is handed these from the live zuvor, so the worker thread never reads
    // the parameter store while the main thread may be writing it.
    struct UserValues {
        int reminderTime = 15;
        int planDays = 7;
        bool editPasteAs = true;
        bool displaySlots = false;
        bool displayPlans = false;
        bool futureWarnings = false;
        int recalcActivity = 300;
        int recalcIdle = 1800;
    };

    ZuvorSettings();
    ZuvorSettings(const ZuvorSettings& other);
    // Copies the sixteen settings; the owner and the tie to the parameter store stay.
    ZuvorSettings& operator=(const ZuvorSettings& other);
    ~ZuvorSettings() override;

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void set_defaults();
    int load_user_parameters();

    // The per-user values as held now.
    UserValues user_values() const;
    // From now on the per-user values are these and the parameter store is
    // neither read nor written (for a copy that works on another thread).
    void use_fixed_user_values(const UserValues& values);
    bool uses_parameter_store() const { return !m_fixedUserValues; }

    // The look-ahead window around now (or from now).
    void get_lookahead_slot(ZQDateSlot& slot, bool fromNow) const;
    // The planning page's period.
    ZQDateSlot plan_slot() const;

    // As typed; empty means a year.
    const std::string& lookahead() const { return m_lookahead; }
    double work_hours() const { return m_workHours; }
    int sort_order() const { return m_sortOrder; }
    int day_sort_order() const { return m_daySortOrder; }
    int summary_sort_order() const { return m_summarySortOrder; }
    int reminder_time() const { return m_reminderTime; }
    ZQDate plan_date() const { return m_planDate; }
    int plan_days() const { return m_planDays; }
    bool edit_paste_as() const { return m_editPasteAs; }
    bool display_slots() const { return m_displaySlots; }
    bool display_plans() const { return m_displayPlans; }
    bool future_warnings() const { return m_futureWarnings; }
    int recalc_activity() const { return m_recalcActivity; }
    int recalc_idle() const { return m_recalcIdle; }
    bool is_set_up() const { return m_isSetUp; }
    std::uint32_t features() const { return m_features; }

    bool has_feature(std::uint32_t mask) const { return (m_features & mask) > 0; }
    bool has_multiple_people() const { return has_feature(FeatureMultiplePeople); }

    // Each setter stamps the owner only when the value changes.
    void set_lookahead(const std::string& period);
    void set_work_hours(double hours);
    void set_sort_order(int order);
    void set_day_sort_order(int order);
    void set_summary_sort_order(int order);
    void set_plan_date(const ZQDate& date);
    void set_is_set_up(bool on);
    void set_feature(std::uint32_t mask, bool on);
    // A file that names no features (a new one) gets the variant's, as reading does.
    void set_default_features();

private:
    void copy_settings(const ZuvorSettings& other);
    void apply_user_values(const UserValues& values);
    void read_recalc_limits();
    void write_recalc_limits();

    std::string m_lookahead;
    double m_workHours;
    int m_sortOrder;
    int m_daySortOrder;
    int m_summarySortOrder;
    int m_reminderTime;
    ZQDate m_planDate;
    int m_planDays;
    bool m_editPasteAs;
    bool m_displaySlots;
    bool m_displayPlans;
    bool m_futureWarnings;
    int m_recalcActivity;
    int m_recalcIdle;
    // The stored texts these were read from (none before the first read).
    std::optional<std::string> m_recalcActivityRead;
    std::optional<std::string> m_recalcIdleRead;
    bool m_isSetUp;
    std::uint32_t m_features;

    bool m_fixedUserValues;
    UserValues m_userValues;
};

} // namespace ZQTarvel
