#pragma once
// The prayer module's objects under the zuvor: prayers, prayer types and
// shortcuts, indexed in that order.
#include "db/ZQDBContainer.h"
#include "zuvor/ZQDPrayer.h"

#include <istream>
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
    ZQDBContainer<ZQDBObject>& types() { return m_types; }
    ZQDBContainer<ZQDBObject>& shortcuts() { return m_shortcuts; }

private:
    ZQDBContainer<ZQDPrayer> m_prayers;
    // Prayer types and shortcuts keep their stored form as read until the
    // prayer module gives them classes of their own.
    ZQDBContainer<ZQDBObject> m_types;
    ZQDBContainer<ZQDBObject> m_shortcuts;
};

} // namespace ZQTarvel
