#pragma once
// A named group of people, usually a prayer group: the prayer type and
// schedule that prayers added for the group start with, and the people the
// group's prayer list was last e-mailed to. Its name is the summary.
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <vector>

namespace ZQTarvel {

class ZQDGroup : public ZQDEntry
{
public:
    ZQDGroup();
    ZQDGroup(const ZQDGroup& other);
    ZQDGroup& operator=(const ZQDGroup& other);
    ~ZQDGroup() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    char kind_letter() const override { return ZQKindAddress; }

    static int create(ZQObject** out, const ZQObject* source);

    bool prayer_group() const { return m_prayerGroup; }
    int prayer_type() const { return m_prayerType; }
    bool use_schedule() const { return m_useSchedule; }
    const std::vector<int>& email() const { return m_email; }
    const ZQDPrayerSchedule& schedule() const { return m_schedule; }
    // Stamps the change up front: the caller edits the schedule in place.
    ZQDPrayerSchedule& edit_schedule();
    void set_email(const std::vector<int>& ids);
    void set_use_schedule(bool on);
    // No stamp: the editor sets it right after the schedule flag, which stamps.
    void set_prayer_type(int id) { m_prayerType = id; }

private:
    void copy_members(const ZQDGroup& other);

    bool m_prayerGroup;
    int m_prayerType;
    bool m_useSchedule;
    std::vector<int> m_email;
    ZQDPrayerSchedule m_schedule;
};

} // namespace ZQTarvel
