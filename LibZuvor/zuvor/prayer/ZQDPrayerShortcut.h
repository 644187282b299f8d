#pragma once
// A named one-click action on a prayer: another type, a change of urgency or
// schedule, today's manual choice, a prayer count, a focus period, a contact
// mark, and what the prayer view does next.
#include "LibObject/container/ZQIdString.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <cstdint>
#include <string>

namespace ZQTarvel {

class ZQDPrayerShortcut : public ZQDBObject
{
public:
    // How the urgency changes; for Add and Subtract the schedule's urgency is
    // the amount, for Set the whole schedule is given.
    enum UrgencyFunction { NoChange = 0, AddUrgency = 10, SubtractUrgency = 20, SetUrgency = 30 };
    enum ManualChoice { LeaveAutomatic = 0, PrayToday = 1, DontPrayToday = 2 };

    ZQDPrayerShortcut();
    ZQDPrayerShortcut(const ZQDPrayerShortcut& other);
    ZQDPrayerShortcut& operator=(const ZQDPrayerShortcut& other);
    ~ZQDPrayerShortcut() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    // A shortcut never takes a user object spec.
    bool uses_specs() const override { return false; }

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool alsoBase);
    // The members alone, for a record whose stored-object part is read already.
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);

    // The choices of the urgency change and of the manual choice, by value.
    static const ZQIdString& urgency_functions();
    static const ZQIdString& manual_choices();

    const std::string& name() const { return m_name; }
    int new_type() const { return m_newType; }
    int mod_function() const { return m_modFunction; }
    const ZQDPrayerSchedule& schedule() const { return m_schedule; }
    int manual_prayer() const { return m_manualPrayer; }
    bool edit_details() const { return m_editDetails; }
    bool add_update() const { return m_addUpdate; }
    bool go_next() const { return m_goNext; }
    int prayer_count() const { return m_prayerCount; }
    bool focus() const { return m_focus; }
    int focus_days() const { return m_focusDays; }
    bool contact() const { return m_contact; }
    bool contact_once() const { return m_contactOnce; }
    const std::string& description() const { return m_description; }

    // Each stamps the shortcut only when the value changes; no ranges are checked.
    void set_name(const std::string& name);
    void set_new_type(int id);
    void set_mod_function(int function);
    void set_manual_prayer(int choice);
    void set_edit_details(bool on);
    void set_add_update(bool on);
    void set_go_next(bool on);
    void set_prayer_count(int count);
    void set_focus(bool on);
    void set_focus_days(int days);
    void set_contact(bool on);
    void set_contact_once(bool on);
    void set_description(const std::string& text);
    // Stamps the change up front: the caller edits the schedule in place.
    ZQDPrayerSchedule& schedule_for_edit();

private:
    void copy_members(const ZQDPrayerShortcut& other);

    std::string m_name;
    std::int32_t m_newType;
    std::int32_t m_modFunction;
    ZQDPrayerSchedule m_schedule;
    std::int32_t m_manualPrayer;
    bool m_editDetails;
    bool m_addUpdate;
    bool m_goNext;
    std::int32_t m_prayerCount;
    bool m_focus;
    std::int32_t m_focusDays;
    bool m_contact;
    bool m_contactOnce;
    std::string m_description;
};

} // namespace ZQTarvel
