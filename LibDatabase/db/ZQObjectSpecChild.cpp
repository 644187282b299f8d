/*
 * Keeps one child definition of an object spec: spec names, member tag, three rule flags and the
 * line it came from. The names and flags go into the stored record, while the numeric spec ids
 * start at -1 and are filled in through setters.
 */
#include "LibDatabase/db/ZQObjectSpecChild.h"

#include "LibDatabase/db/ZQDBTaggedValue.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

namespace {
// Runs during static initialisation and ties the class name to create().
struct RegisterSpecChild {
    RegisterSpecChild() { zq_register_class("ZQObjectSpecChild", &ZQObjectSpecChild::create); }
} g_registerSpecChild;
} // namespace

// Splits the rule set into one bool per rule: Mandatory and Array together (1 + 2 = 3) set
// m_mandatory and m_array and leave m_addCreate false. Both spec ids keep their initial -1.
ZQObjectSpecChild::ZQObjectSpecChild(const std::string& specName, const std::string& defaultSpecName,
                                     const std::string& memberTag, ZQFlags<ZQChildRule> rule, int lineNo)
    : m_specName(specName), m_defaultSpecName(defaultSpecName), m_memberTag(memberTag),
      m_mandatory(rule.has(ZQChildRule::Mandatory)), m_array(rule.has(ZQChildRule::Array)),
      m_addCreate(rule.has(ZQChildRule::AddCreate)), m_lineNo(lineNo)
{
    ZQObjectSpecChild::register_class();
}

ZQObjectSpecChild::ZQObjectSpecChild(const ZQObjectSpecChild& other) : ZQObject(other)
{
    *this = other;
    ZQObjectSpecChild::register_class();
}

// Copies the spec ids too, so a copy refers to the same specs as its source.
ZQObjectSpecChild& ZQObjectSpecChild::operator=(const ZQObjectSpecChild& other)
{
    if (&other == this)
        return *this;
    ZQObject::assign(other);
    m_specId = other.m_specId;
    m_specName = other.m_specName;
    m_defaultSpecId = other.m_defaultSpecId;
    m_defaultSpecName = other.m_defaultSpecName;
    m_memberTag = other.m_memberTag;
    m_mandatory = other.m_mandatory;
    m_array = other.m_array;
    m_addCreate = other.m_addCreate;
    m_lineNo = other.m_lineNo;
    return *this;
}

void ZQObjectSpecChild::register_class()
{
    ZQObject::register_class("ZQObjectSpecChild", &ZQObjectSpecChild::create);
}

int ZQObjectSpecChild::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQObjectSpecChild>(out, source, "ZQObjectSpecChild");
}

// Returns to the state of a default-constructed definition, with -1 for both ids and the line
// number.
void ZQObjectSpecChild::reset()
{
    m_specId = -1;
    m_specName.clear();
    m_defaultSpecId = -1;
    m_defaultSpecName.clear();
    m_memberTag.clear();
    m_mandatory = false;
    m_array = false;
    m_addCreate = false;
    m_lineNo = -1;
    register_class();
}

// The spec ids and the line number are not handled here. A read leaves them as they were, so
// reset() has to come first where old ones must not stay.
int ZQObjectSpecChild::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "N", m_specName));
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "E", m_defaultSpecName));
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "M", m_memberTag));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "D", m_mandatory));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "A", m_array));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "C", m_addCreate));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

std::ostream& ZQObjectSpecChild::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQObjectSpecChild", stream, indent);
    d.add_value("m_specId", m_specId);
    d.add("m_specName", m_specName);
    d.add_value("m_defaultSpecId", m_defaultSpecId);
    d.add("m_defaultSpecName", m_defaultSpecName);
    d.add("m_memberTag", m_memberTag);
    d.add_value("m_mandatory", m_mandatory);
    d.add_value("m_array", m_array);
    d.add_value("m_addCreate", m_addCreate);
    d.add_value("m_lineNo", m_lineNo);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
