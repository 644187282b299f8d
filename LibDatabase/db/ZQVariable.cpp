/*
 * Adds to a definition a value, marks for whether it is current and whether it was given, and a
 * script cache made on demand. Construction from a tag or from another variable makes a new
 * definition record; construction from a definition or a Hold shares the existing one. The
 * initialised mark links the later steps: set_value, mark_prompt_filled and serialise set it, and
 * reset_to_definition uses it to decide whether the value may be replaced.
 */
#include "LibDatabase/db/ZQVariable.h"

#include "LibDatabase/db/ZQDBTaggedValue.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"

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

ZQVariable::ZQVariable(const ZQVarSpec& definition, const std::string& value, bool initialised)
    : ZQVarSpec(Shared(), definition), m_value(value), m_isCached(true), m_isInitialised(initialised)
{
    ZQVariable::register_class();
}

ZQVariable::ZQVariable(const ZQVarSpec::Hold& definition, const std::string& value, bool initialised)
    : ZQVarSpec(Shared(), definition), m_value(value), m_isCached(true), m_isInitialised(initialised)
{
    ZQVariable::register_class();
}

// The script cache is copied as an object of its own, so later results of one variable do not
// reach the other.
ZQVariable::ZQVariable(const ZQVariable& other)
    : ZQVarSpec(other), m_scriptCache(other.m_scriptCache ? new ZQDBScriptCache(*other.m_scriptCache) : nullptr),
      m_value(other.m_value), m_isCached(false),
      m_isInitialised(other.m_isInitialised)
{
    ZQVariable::register_class();
}

ZQVariable& ZQVariable::operator=(const ZQVariable& other)
{
    if (&other == this)
        return *this;
    // Writes into this variable's present definition record, so the other sharers of that record
    // get the new definition as well.
    ZQVarSpec::operator=(other);
    m_scriptCache.reset(other.m_scriptCache ? new ZQDBScriptCache(*other.m_scriptCache) : nullptr);
    m_value = other.m_value;
    m_isInitialised = other.m_isInitialised;
    m_isCached = true;
    return *this;
}

ZQDBScriptCache& ZQVariable::script_cache()
{
    if (!m_scriptCache)
        m_scriptCache.reset(new ZQDBScriptCache);
    return *m_scriptCache;
}

const ZQDBScriptCache& ZQVariable::script_cache() const
{
    // One empty cache stands in for those not yet made, so reading through a const variable
    // creates none.
    static const ZQDBScriptCache none;
    return m_scriptCache ? *m_scriptCache : none;
}

void ZQVariable::register_class()
{
    ZQObject::register_class("ZQVariable", &ZQVariable::create);
}

int ZQVariable::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQVariable>(out, source, "ZQVariable");
}

// Uses the const script_cache, so a variable without a cache compares as if it had an empty one.
// The cached mark is not compared.
bool ZQVariable::equals(const ZQVariable& other) const
{
    return ZQVarSpec::equals(other) && m_value == other.m_value && m_isInitialised == other.m_isInitialised &&
           script_cache() == other.script_cache();
}

void ZQVariable::reset_to_definition()
{
    // With the spec "5" and a given value "7", a plain variable keeps "7", while a derived one
    // goes back to "5" and counts as not given.
    if (!is_derived() && m_isInitialised)
        return;
    m_value = spec();
    m_isCached = true;
    m_isInitialised = false;
}

bool ZQVariable::mark_prompt_filled()
{
    if (!is_prompt() || is_derived())
        return false;
    // The value stays as it is; the mark keeps reset_to_definition from replacing it later.
    m_isInitialised = true;
    return true;
}

int ZQVariable::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "v", m_value));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "i", m_isInitialised));
    // The definition always stands under its own prefix, whatever the caller's.
    ZQ_CHECK(ZQVarSpec::serialise(in, out, "VS", flags));
    // The mark is not stored with the value, so a value just read is taken as current.
    if (in)
        m_isCached = true;
    return ZQErrC_ok;
}

std::ostream& ZQVariable::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQVariable", stream, indent);
    d.add("m_value", m_value);
    d.add_value("m_isCached", m_isCached);
    d.add_value("m_isInitialised", m_isInitialised);
    script_cache().dump(d.section("m_scriptCache"), indent + 1);
    ZQVarSpec::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
