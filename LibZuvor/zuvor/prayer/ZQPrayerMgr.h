#pragma once
// The prayer module's manager: finds, creates and deletes prayers, prayer
// types and shortcuts, picks each day's prayers to pray and to review,
// applies and describes shortcuts, gathers the module's reminders and writes
// a prayer's whole text. Files older than version 10 get their embedded
// updates turned into update entries and the zuvor's default entry-type specs.
#include "LibObject/container/ZQIdString.h"
#include "LibObject/object/ZQIdList.h"
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include <string>

namespace ZQTarvel {

class ZQDate;
class ZQDPrayer;
class ZQDPrayerShortcut;
class ZQDPrayerType;
class ZQPersonData;
class ZQPrayerData;

class ZQPrayerMgr : public ZQZuvorMgr
{
public:
    ZQPrayerMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData);
    ~ZQPrayerMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int refresh(int level) override;
    [[nodiscard]] int upgrade_step() override;
    ZQPtrArray<ZQNotifyItem>* reminders() override;
    int copy_settings(const ZQZuvor& other) override;

    ZQPrayerData& prayer_data() const { return *m_prayerData; }

    // Lookups.
    ZQDPrayer* find_prayer(int id) const;
    ZQDPrayerType* find_prayer_type(int id) const;
    ZQDPrayerShortcut* find_shortcut(int id) const;
    int prayer_count() const;
    ZQDPrayer* prayer_at(int index) const;
    int prayer_type_count() const;
    int type_prayer_count(int typeId) const;
    // A negative type id collects every prayer; the list ends up not owning them.
    int collect_prayers(int typeId, ZQPtrArray<ZQDPrayer>& list) const;
    ZQIdList prayers_to_review(int typeId) const;
    bool type_needs_review(int typeId) const;

    // Creation and deletion; nothing is committed by the adds.
    [[nodiscard]] int new_prayer(ZQDPrayer*& prayer, int typeId);
    [[nodiscard]] int new_prayer_type(ZQDPrayerType*& type);
    [[nodiscard]] int new_shortcut(ZQDPrayerShortcut*& shortcut);
    [[nodiscard]] int delete_prayer(const ZQDPrayer& prayer);
    [[nodiscard]] int delete_shortcut(int shortcutId, int typeId);

    // Selection.
    int select_daily();
    void auto_select(bool selected, ZQDPrayer& prayer);
    void set_pray_today(int choice, ZQDPrayer& prayer);
    // Unforced: only for a selected prayer whose person was not contacted today.
    void request_contact(ZQDPrayer& prayer, bool force);
    void set_contact(bool on, ZQDPrayer& prayer);
    bool asks_for_contact(const ZQDPrayer& prayer) const;

    // Shortcuts.
    int apply_shortcut(ZQDPrayer& prayer, const ZQDPrayerShortcut& shortcut);
    void describe_shortcut(std::string& text, const ZQDPrayerShortcut& shortcut) const;
    void focus_end(ZQDate& date) const;
    int delay() const;
    bool initial_update() const;

    // Texts and choices.
    std::string prayer_text(const ZQDPrayer& prayer, bool html) const;
    std::string prayer_type_name(int typeId) const;
    ZQIdString prayer_type_choices(const std::string& extra) const;
    ZQIdString type_shortcut_choices(int typeId) const;
    ZQIdString prayer_shortcut_choices(int prayerId) const;

private:
    void select_type(ZQDPrayerType& type);

    ZQPersonData* m_personData;
    ZQPrayerData* m_prayerData;
};

// For the screens: marks the prayer prayed; the context is not used.
void prayer_mark_prayed_callback(void* context, double maxScore, ZQDPrayer* prayer);

} // namespace ZQTarvel
