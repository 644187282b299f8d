/*
 * Tests a value text as the name of an object spec. Depending on the "Exact" qualifier, test
 * either compares names directly or looks both names up in the database and asks it about
 * inheritance. The constructors fix the field name to "ObjectSpec".
 */
#include "LibDatabase/db/ZQQueryCondSpec.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"

#include "LibDatabase/db/ZQObjectSpec.h"

namespace ZQTarvel {

namespace {
struct RegisterSpec {
    RegisterSpec() { zq_register_class("ZQQueryCondSpec", &ZQQueryCondSpec::create); }
} g_registerSpec;
} // namespace

ZQQueryCondSpec::ZQQueryCondSpec() : ZQQueryCond("", "ObjectSpec", "")
{
    ZQQueryCondSpec::register_class();
}

ZQQueryCondSpec::ZQQueryCondSpec(const std::string& fromText, const std::string& specName, const std::string& qualifierText)
    : ZQQueryCond(fromText, "ObjectSpec", qualifierText), m_spec(specName)
{
    ZQQueryCondSpec::register_class();
}

ZQQueryCondSpec::ZQQueryCondSpec(const ZQQueryCondSpec& other) : ZQQueryCond(other), m_spec(other.m_spec)
{
    ZQQueryCondSpec::register_class();
}

ZQQueryCondSpec& ZQQueryCondSpec::operator=(const ZQQueryCondSpec& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        m_spec = other.m_spec;
    }
    return *this;
}

ZQQueryCondSpec::~ZQQueryCondSpec() {}

void ZQQueryCondSpec::register_class()
{
    ZQObject::register_class("ZQQueryCondSpec", &ZQQueryCondSpec::create);
}

int ZQQueryCondSpec::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondSpec>(out, source, "ZQQueryCondSpec");
}

int ZQQueryCondSpec::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "spec", m_spec, false));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondSpec::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondSpec", stream, indent);
    d.add("m_spec", m_spec);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

bool ZQQueryCondSpec::test(const std::string& value, const ZQDatabase* db) const
{
    // A non-empty value turns on the exact test whatever it says, "Exact=0" included. This path
    // needs no database, so it comes before the null check.
    if (!qualifier_value("Exact").empty())
        return value == m_spec;
    // Inheritance is known only to the database, so without one the condition fails.
    if (!db)
        return false;
    const ZQObjectSpec* spec = db->find_spec_by_name(m_spec);
    const ZQObjectSpec* valueSpec = db->find_spec_by_name(value);
    // Either name may be unknown to the database, and both pointers are used below. An unknown
    // name therefore fails, even if the two texts are equal.
    if (!spec || !valueSpec)
        return false;
    // The argument order carries the meaning: the condition's spec goes first and the value's spec
    // second. Swapped, the call would ask about inheritance in the opposite direction.
    return db->spec_inherits(spec->id(), valueSpec->id());
}

} // namespace ZQTarvel
