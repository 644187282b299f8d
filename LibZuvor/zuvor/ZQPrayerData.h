#pragma once
// The prayer module's objects under the zuvor: prayers, prayer types and
// shortcuts, indexed in that order.
#include "db/ZQDBContainer.h"
#include "zuvor/ZQDPrayer.h"
#include "zuvor/prayer/ZQDPrayerShortcut.h"
#include "zuvor/prayer/ZQDPrayerType.h"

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
    virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                          int version);
    virtual void reset(bool all);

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
};

} // namespace ZQTarvel
