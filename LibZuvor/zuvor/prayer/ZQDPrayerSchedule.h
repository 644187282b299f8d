#pragma once
// How often a prayer comes up again: an urgency in days with its change per
// prayer, or a repeat rule. A plain value embedded in prayers, prayer types
// and groups, stored as an object block of its owner.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibObject/object/ZQObject.h"

namespace ZQTarvel {

class ZQDPrayerSchedule : public ZQObject, public ZQRepeatConfig
{
public:
    ZQDPrayerSchedule();
    ZQDPrayerSchedule(const ZQDPrayerSchedule& other);
    // The next occurrence stays: it belongs to this schedule's own computation.
    ZQDPrayerSchedule& operator=(const ZQDPrayerSchedule& other);
    ~ZQDPrayerSchedule() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    int capabilities() const override;

    static int create(ZQObject** out, const ZQObject* source);
    [[nodiscard]] int reset(bool alsoBase);

    double urgency() const { return m_urgency; }
    void set_urgency(double urgency) { m_urgency = urgency; }
    double decrement() const { return m_decrement; }
    void set_decrement(double decrement) { m_decrement = decrement; }
    bool event() const { return m_event; }
    void set_event(bool on) { m_event = on; }
    const ZQDateRepeat& repeat() const { return m_repeat; }
    ZQDateRepeat& repeat() { return m_repeat; }
    const ZQDate& next_repeat() const { return m_nextRepeat; }

    // The rule's next occurrence after base (after this time yesterday when
    // base is no date); end of time when the rule does not repeat.
    int compute_next_repeat(const ZQDate& base);
    // Raises the urgency towards maxScore as the event comes closer.
    int plan_for_event(const ZQDate& eventDate, double maxScore);
    // About how many days pass between two prayers.
    double interval_days(double maxScore) const;
    std::string kind_name() const;
    std::string describe() const;

    bool operator==(const ZQDPrayerSchedule& other) const;
    bool operator!=(const ZQDPrayerSchedule& other) const { return !(*this == other); }

private:
    double m_urgency;
    double m_decrement;
    bool m_event;
    ZQDateRepeat m_repeat;
    ZQDate m_nextRepeat;
};

} // namespace ZQTarvel
