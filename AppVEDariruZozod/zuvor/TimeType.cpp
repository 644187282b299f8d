/*
 * Defines the stored object that gives a time type its name, with its class registration, change
 * tracking, reading and writing, and a lookup by id. The factory is registered under the class
 * name at static initialisation, and the constructors pass on the same pair.
 */
#include "AppVEDariruZozod/zuvor/TimeType.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"

namespace ZQTarvel {

const char* const TimeTypeBlockingName = "<Blocking>";
const char* const TimeTypeFreeName = "<Free>";

namespace {
struct RegisterTimeType {
    RegisterTimeType() { zq_register_class("TimeType", &TimeType::create); }
} g_registerTimeType;
} // namespace

TimeType::TimeType()
{
    register_class();
}

TimeType::TimeType(const TimeType& other) : ZQDBObject(other), m_name(other.m_name)
{
    register_class();
}

TimeType& TimeType::operator=(const TimeType& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        m_name = other.m_name;
    }
    return *this;
}

TimeType::~TimeType() {}

void TimeType::register_class()
{
    ZQObject::register_class("TimeType", &TimeType::create);
}

int TimeType::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<TimeType>(out, source, "TimeType");
}

void TimeType::set_name(const std::string& name)
{
    // Setting the same name again doesn't mark the object as modified.
    if (name == m_name)
        return;
    m_name = name;
    mark_modified(ZQ_HERE, true);
}

// Files of data version 9 and older kept the stored-object part under "D"
// and the time types in the container "T".
int TimeType::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags argument carries the data version, which selects the tag in both directions.
    const int version = flags;
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(ZQDBObject::serialise(in, out, version <= 9 ? "D" : "d", flags));
    // Done only when reading, and after the base part has been read.
    if (in && version <= 9)
        rename_container_tag("T", "h");
    return ZQErrC_ok;
}

std::ostream& TimeType::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TimeType", stream, indent);
    d.add("m_name", m_name);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

TimeType* time_type_find(const ZQDatabase* database, int id)
{
    if (!database || id < 0)
        return nullptr;
    // The cast gives null for an object of another class as well as for a null result, so callers
    // have one case to test.
    TimeType* type = dynamic_cast<TimeType*>(database->find_object(id));
    if (!type || type->state() == 'D')
        return nullptr;
    return type;
}

} // namespace ZQTarvel
