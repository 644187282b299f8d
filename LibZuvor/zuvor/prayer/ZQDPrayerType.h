#pragma once
// A kind of prayer: its name, the schedule its prayers start with, how many
// of its prayers the daily selection picks for prayer and for review, the
// score at which they are due, the shortcuts they offer and the time of day
// of the type's reminder.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDPrayerType : public ZQDBObject
{
public:
    ZQDPrayerType();
    ZQDPrayerType(const ZQDPrayerType& other);
    ZQDPrayerType& operator=(const ZQDPrayerType& other);
    ~ZQDPrayerType() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;

    static int create(ZQObject** out, const ZQObject* source);
    void reset(bool alsoBase);
    // The members alone, for a record whose stored-object part is read already.
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);

    std::string name() const { return m_name; }
    const ZQDPrayerSchedule& schedule() const { return m_schedule; }
    int review_count() const { return m_reviewCount; }
    const ZQDate& last_review() const { return m_lastReview; }
    int prayer_count() const { return m_prayerCount; }
    double max_score() const { return m_maxScore; }
    int pray_per_day() const { return m_prayPerDay; }
    bool focus() const { return m_focus; }
    const std::vector<int>& shortcuts() const { return m_shortcut; }
    const ZQDuration& reminder() const { return m_reminder; }

    // Each stamps the type only when the value changes; no ranges are checked.
    void set_name(const std::string& name);
    void set_review_count(int count);
    void set_prayer_count(int count);
    void set_max_score(double score);
    void set_pray_per_day(int count);
    void set_focus(bool on);
    void set_reminder(const ZQDuration& timeOfDay);
    // Stamps the change up front: the caller edits the schedule in place.
    ZQDPrayerSchedule& schedule_for_edit();
    void add_shortcut(int id);
    void remove_shortcut(int id);
    void mark_reviewed();
    // Whether the type's prayers still wait for today's review.
    bool review_due() const;

private:
    void copy_members(const ZQDPrayerType& other);

    std::string m_name;
    ZQDPrayerSchedule m_schedule;
    std::int32_t m_reviewCount;
    ZQDate m_lastReview;
    std::int32_t m_prayerCount;
    double m_maxScore;
    std::int32_t m_prayPerDay;
    bool m_focus;
    std::vector<int> m_shortcut;
    // From midnight; a day or more means no reminder.
    ZQDuration m_reminder;
};

} // namespace ZQTarvel
