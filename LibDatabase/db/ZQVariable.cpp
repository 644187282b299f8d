#include "db/ZQVariable.h"

#include "log/ZQErrDetails.h"
#include "log/ZQDump.h"

namespace ZQTarvel {

namespace {
struct RegisterVariable {
    RegisterVariable() { zq_register_class("ZQVariable", &ZQVariable::create); }
} g_registerVariable;
} // namespace

ZQVariable::ZQVariable(const std::string& tag, const std::string& value, bool initialised)
    : ZQVarSpec(tag), m_value(value), m_isCached(true), m_isInitialised(initialised)
{
    ZQVariable::register_class();
}

ZQVariable::ZQVariable(const ZQVariable& other)
    : ZQVarSpec(other), m_value(other.m_value), m_isCached(false), m_isInitialised(other.m_isInitialised)
{
    ZQVariable::register_class();
}

ZQVariable& ZQVariable::operator=(const ZQVariable& other)
{
    if (&other == this)
        return *this;
    ZQVarSpec::operator=(other);
    m_value = other.m_value;
    m_isInitialised = other.m_isInitialised;
    m_isCached = true;
    return *this;
}

void ZQVariable::register_class()
{
    ZQObject::register_class("ZQVariable", &ZQVariable::create);
}

int ZQVariable::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQVariable>(out, source, "ZQVariable");
}

std::ostream& ZQVariable::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQVariable", stream, indent);
    d.add("m_value", m_value);
    d.add_value("m_isCached", m_isCached);
    d.add_value("m_isInitialised", m_isInitialised);
    ZQVarSpec::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
