/*
 * Adds to the dated entry a person id, a prayer type id and a prayer group id, all plain numbers
 * that have to be looked up before use, and a schedule held by value. Saving, copying and
 * replacing ids all override the entry's own versions, so a new member has to be considered in
 * each of them.
 */
#pragma once
// One prayer point of the prayer list: a dated item for a person, with its
// prayer type, its own schedule and the bookkeeping of the daily selection.
#include "zuvor/ZQDEntry.h"
#include "zuvor/prayer/ZQDPrayerSchedule.h"

#include <vector>

namespace ZQTarvel {

class ZQDPrayer : public ZQDEntry
{
public:
    ZQDPrayer();
    ZQDPrayer(const ZQDPrayer& other);
    ZQDPrayer& operator=(const ZQDPrayer& other);
    ~ZQDPrayer() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    int replace_id(int oldId, int newId) override;
    char kind_letter() const override { return 'Y'; }

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool base);

    int type_id() const { return m_type; }
    void set_type_id(int id) { m_type = id; }
    int person_id() const { return m_person; }
    void set_person_id(int id) { m_person = id; }
    // ZQPersonMgr::group_members counts a prayer for a member only when both this id and person_id
    // match.
    int prayer_group() const { return m_prayerGroup; }
    void set_prayer_group(int id) { m_prayerGroup = id; }
    const ZQDPrayerSchedule& schedule() const { return m_schedule; }
    ZQDPrayerSchedule& schedule() { return m_schedule; }

private:
    void copy_members(const ZQDPrayer& other);

    int m_type;
    int m_person;
    // Its repeat rule is tied to this very object, so it must be copied through the schedule's own
    // assignment.
    ZQDPrayerSchedule m_schedule;
    std::vector<int> m_email;
    ZQDate m_lastDetails;
    ZQDate m_lastReview;
    ZQDate m_lastPrayer;
    bool m_manualReview;
    int m_manualSelected;
    int m_prayerCount;
    ZQDate m_focus;
    bool m_contact;
    int m_prayerGroup;
};

} // namespace ZQTarvel
