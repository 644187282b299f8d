/*
 * Accepts a value text only if it equals the stored text. The comparison uses neither the database
 * nor the qualifiers, and the From list, field and qualifiers are kept by the base class.
 */
#include "LibDatabase/db/ZQQueryCondText.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"

namespace ZQTarvel {

namespace {
struct RegisterText {
    // The class name is spelled again in register_class and create, so a rename has to change all
    // of them together.
    RegisterText() { zq_register_class("ZQQueryCondText", &ZQQueryCondText::create); }
} g_registerText;
} // namespace

ZQQueryCondText::ZQQueryCondText() : ZQQueryCond()
{
    ZQQueryCondText::register_class();
}

// All four parameters are strings, so a call with text and qualifierText swapped still compiles;
// the order has to be checked by eye.
ZQQueryCondText::ZQQueryCondText(const std::string& fromText, const std::string& field, const std::string& text,
                    const std::string& qualifierText)
    : ZQQueryCond(fromText, field, qualifierText), m_text(text)
{
    ZQQueryCondText::register_class();
}

ZQQueryCondText::ZQQueryCondText(const ZQQueryCondText& other) : ZQQueryCond(other), m_text(other.m_text)
{
    ZQQueryCondText::register_class();
}

ZQQueryCondText& ZQQueryCondText::operator=(const ZQQueryCondText& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        m_text = other.m_text;
    }
    return *this;
}

ZQQueryCondText::~ZQQueryCondText() {}

void ZQQueryCondText::register_class()
{
    ZQObject::register_class("ZQQueryCondText", &ZQQueryCondText::create);
}

int ZQQueryCondText::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondText>(out, source, "ZQQueryCondText");
}

int ZQQueryCondText::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "text", m_text, false));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondText::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondText", stream, indent);
    d.add("m_text", m_text);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

bool ZQQueryCondText::test(const std::string& value, const ZQDatabase* db) const
{
    (void)db;
    // Case, blanks and length all count: a stored "Door" passes neither "door" nor "Door " with a
    // trailing blank.
    return value == m_text;
}

} // namespace ZQTarvel
