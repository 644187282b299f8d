#pragma once
// The prayer module's objects under the zuvor: prayers, prayer types and
// shortcuts, indexed in that order, and the prayer settings of the data file.
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQPrayerData
{
public:
    ZQPrayerData();
    ZQPrayerData(const ZQPrayerData&) = delete;
    ZQPrayerData& operator=(const ZQPrayerData& other);
    virtual ~ZQPrayerData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    [[nodiscard]] virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                                        int version);
    virtual void reset(bool all);
    void reset_settings();
    void assign_settings(const ZQPrayerData& other);

    int delay() const { return m_delay; }
    void set_delay(int seconds) { m_delay = seconds; }
    int default_type() const { return m_defaultType; }
    void set_default_type(int id) { m_defaultType = id; }
    int focus_days() const { return m_focusDays; }
    void set_focus_days(int days) { m_focusDays = days; }
    bool show_prayer() const { return m_showPrayer; }
    void set_show_prayer(bool on) { m_showPrayer = on; }
    bool combine_focus() const { return m_combineFocus; }
    void set_combine_focus(bool on) { m_combineFocus = on; }
    bool event_contact() const { return m_eventContact; }
    void set_event_contact(bool on) { m_eventContact = on; }
    bool initial_update() const { return m_initialUpdate; }
    void set_initial_update(bool on) { m_initialUpdate = on; }

    ZQDBContainer<ZQDPrayer>& prayers() { return m_prayers; }
    const ZQDBContainer<ZQDPrayer>& prayers() const { return m_prayers; }
    ZQDBContainer<ZQDPrayerType>& types() { return m_types; }
    ZQDBContainer<ZQDPrayerShortcut>& shortcuts() { return m_shortcuts; }

    // Earlier builds kept prayer types and shortcuts as plain stored objects
    // under the zuvor: such an object, read from a file, becomes one of the
    // class its container holds, with its stored-object part and the entries
    // that its class reads.
    static int adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version);

private:
    ZQDBContainer<ZQDPrayer> m_prayers;
    ZQDBContainer<ZQDPrayerType> m_types;
    ZQDBContainer<ZQDPrayerShortcut> m_shortcuts;
    int m_delay;
    int m_defaultType;
    int m_focusDays;
    bool m_showPrayer;
    bool m_combineFocus;
    bool m_eventContact;
    bool m_initialUpdate;
};

} // namespace ZQTarvel
