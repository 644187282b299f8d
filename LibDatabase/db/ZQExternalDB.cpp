#include "db/ZQExternalDB.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

namespace {
struct RegisterExternal {
    RegisterExternal() { zq_register_class("ZQExternalDB", &ZQExternalDB::create); }
} g_registerExternal;
} // namespace

ZQExternalDB::ZQExternalDB(std::int32_t type, const std::string& fileName) : m_dbType(type), m_fileName(fileName)
{
    ZQExternalDB::register_class();
}

ZQExternalDB::ZQExternalDB(const ZQExternalDB& other) : ZQObject(other), m_dbType(other.m_dbType)
{
    ZQExternalDB::register_class();
    *this = other;
}

ZQExternalDB& ZQExternalDB::operator=(const ZQExternalDB& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_dbType = other.m_dbType;
        m_dbWarning = other.m_dbWarning;
        m_details = other.m_details;
        m_manual = other.m_manual;
        m_fileName = other.m_fileName;
        m_lastPushTime = other.m_lastPushTime;
        m_lastRepTime = other.m_lastRepTime;
    }
    return *this;
}

ZQExternalDB::~ZQExternalDB() {}

void ZQExternalDB::register_class()
{
    ZQObject::register_class("ZQExternalDB", &ZQExternalDB::create);
}

int ZQExternalDB::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQExternalDB>(out, source, "ZQExternalDB");
}

void ZQExternalDB::set_details(const std::string& details)
{
    if (!details.empty())
        m_details = details;
}

std::string ZQExternalDB::summary() const
{
    return description() + "\n\n" + m_details;
}

std::string ZQExternalDB::history() const
{
    const std::string name = description();
    std::string text;
    if (m_lastRepTime.is_valid())
        text += "Complete reload from " + name + ": " + m_lastRepTime.format("%C") + ".\n";
    else
        text += "No complete reload from " + name + " yet.\n";
    if (m_lastPushTime.is_valid())
        text += "Last write to " + name + ": " + m_lastPushTime.format("%C") + ".\n";
    else
        text += "No write to " + name + " yet.\n";
    text += status_text() + "\n";
    return text;
}

std::ostream& ZQExternalDB::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQExternalDB", stream, indent);
    d.add_value("m_dbType", m_dbType);
    d.add_value("m_manual", m_manual);
    d.add("m_fileName", m_fileName);
    d.add("m_lastPushTime", m_lastPushTime.format("%C"));
    d.add("m_lastRepTime", m_lastRepTime.format("%C"));
    d.add("m_details", m_details);
    d.add_value("m_dbWarning", m_dbWarning);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
