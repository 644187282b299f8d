#include "zuvor/ZQPrayerData.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"

#include <sstream>
#include <typeinfo>

namespace ZQTarvel {

namespace {

template <class T>
int adopt_as(std::unique_ptr<ZQDBObject>& object, int version)
{
    std::unique_ptr<T> typed(new T());
    typed->ZQDBObject::assign(*object);
    typed->register_class(); // the copy took the plain object's class
    // The members claim their entries from the retained ones; nothing is
    // read from the stream itself.
    std::istringstream none;
    const int status = typed->serialise_members(&none, nullptr, std::string(), version);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    object.reset(typed.release());
    return ZQErrC_ok;
}

} // namespace

int ZQPrayerData::adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version)
{
    if (!object || typeid(*object) != typeid(ZQDBObject) || object->parent_id() != zuvorId)
        return ZQErrC_ok;
    const std::string& tag = object->container_tag();
    if (tag == "z")
        return adopt_as<ZQDPrayerType>(object, version);
    if (tag == "s")
        return adopt_as<ZQDPrayerShortcut>(object, version);
    return ZQErrC_ok;
}

ZQPrayerData::ZQPrayerData() : m_prayers("y"), m_types("z"), m_shortcuts("s") {}

ZQPrayerData& ZQPrayerData::operator=(const ZQPrayerData&)
{
    return *this;
}

ZQPrayerData::~ZQPrayerData() {}

void ZQPrayerData::reset(bool) {}

// The prayer settings are not read here yet: their entries stay with the
// zuvor's block as read and are written back unchanged.
int ZQPrayerData::serialise(ZQZuvor&, std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

std::ostream& ZQPrayerData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPrayerData", stream, indent);
    return stream;
}

} // namespace ZQTarvel
