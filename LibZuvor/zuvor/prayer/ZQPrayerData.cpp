/*
 * Holds the prayer containers and the settings kept beside them, and treats the two apart:
 * resetting or assigning changes the settings alone. The constructor gives each container its tag,
 * and adopt_plain uses the same tags to choose the class for an older plain object. The default
 * type is held as an id, not a pointer, so it can name a type that the container does not hold.
 */
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"

#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/ZQAdoptPlain.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <sstream>
#include <typeinfo>

namespace ZQTarvel {

// The object is exchanged through the reference, so pointers taken from it before the call must
// not be used afterwards. Tag "z" leads to a prayer type and "s" to a shortcut; with another tag,
// "y" included, the object stays as it is and the result is still ok.
int ZQPrayerData::adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version)
{
    if (!zq_is_plain_child(object, zuvorId))
        return ZQErrC_ok;
    const std::string& tag = object->container_tag();
    if (tag == "z")
        return zq_adopt_as<ZQDPrayerType>(object, version);
    if (tag == "s")
        return zq_adopt_as<ZQDPrayerShortcut>(object, version);
    return ZQErrC_ok;
}

ZQPrayerData::ZQPrayerData()
    : m_prayers("y"), m_types("z"), m_shortcuts("s"), m_delay(0), m_defaultType(0), m_focusDays(1),
      m_showPrayer(false), m_combineFocus(false), m_eventContact(true), m_initialUpdate(false)
{
    // The containers are built before this body runs, which reset_settings needs because it asks
    // m_types for its first entry.
    reset_settings();
}

// The containers stay: they are the zuvor's, filled by its database.
ZQPrayerData& ZQPrayerData::operator=(const ZQPrayerData& other)
{
    assign_settings(other);
    return *this;
}

ZQPrayerData::~ZQPrayerData() {}

void ZQPrayerData::reset(bool)
{
    reset_settings();
}

void ZQPrayerData::reset_settings()
{
    m_delay = 0;
    m_defaultType = 0;
    // Without types, as during construction, the default stays 0; otherwise the first type in
    // container order becomes the default.
    if (m_types.count() > 0)
        if (const ZQDPrayerType* first = m_types.get(0))
            m_defaultType = first->id();
    m_focusDays = 1;
    m_showPrayer = false;
    m_combineFocus = false;
    m_eventContact = true;
    m_initialUpdate = false;
}

// The default type id is taken over unchecked, even if this object's own types do not include it.
void ZQPrayerData::assign_settings(const ZQPrayerData& other)
{
    if (&other == this)
        return;
    m_delay = other.m_delay;
    m_defaultType = other.m_defaultType;
    m_focusDays = other.m_focusDays;
    m_showPrayer = other.m_showPrayer;
    m_combineFocus = other.m_combineFocus;
    m_eventContact = other.m_eventContact;
    m_initialUpdate = other.m_initialUpdate;
}

// Written on every save whatever their values; an absent key keeps the
// setting as it was.
int ZQPrayerData::serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "delay", ZQSrlValue<int>(m_delay)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "default", ZQSrlValue<int>(m_defaultType)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "focusDays", ZQSrlValue<int>(m_focusDays)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "showPrayer", ZQSrlValue<bool>(m_showPrayer)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "combineFocus", ZQSrlValue<bool>(m_combineFocus)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "eventContact", ZQSrlValue<bool>(m_eventContact)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "initialUpdate", ZQSrlValue<bool>(m_initialUpdate)));
    return ZQErrC_ok;
}

std::ostream& ZQPrayerData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPrayerData", stream, indent);
    d.add_value("m_delay", m_delay);
    d.add_value("m_defaultType", m_defaultType);
    d.add_value("m_focusDays", m_focusDays);
    d.add_value("m_showPrayer", m_showPrayer);
    d.add_value("m_combineFocus", m_combineFocus);
    d.add_value("m_eventContact", m_eventContact);
    d.add_value("m_initialUpdate", m_initialUpdate);
    return stream;
}

} // namespace ZQTarvel
