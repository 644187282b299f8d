/*
 * Keeps one prompt of a stored query together with a mark that an answer arrived. set_value raises
 * the mark and take_supplied reads and lowers it, so a form learns of each answer once.
 */
#include "LibDatabase/db/ZQQueryPrompt.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"

namespace ZQTarvel {

namespace {
// Registers the class at program start through the constructor of a static object.
struct RegisterQueryPrompt {
    RegisterQueryPrompt() { zq_register_class("ZQQueryPrompt", &ZQQueryPrompt::create); }
} g_registerQueryPrompt;
} // namespace

ZQQueryPrompt::ZQQueryPrompt(const std::string& title, const std::string& value) : m_title(title), m_value(value)
{
    ZQQueryPrompt::register_class();
}

// The mark is copied too: a copy of a prompt with an unread answer reports that answer once on its
// own.
ZQQueryPrompt::ZQQueryPrompt(const ZQQueryPrompt& other)
    : ZQObject(other), m_title(other.m_title), m_value(other.m_value), m_supplied(other.m_supplied)
{
    ZQQueryPrompt::register_class();
}

ZQQueryPrompt& ZQQueryPrompt::operator=(const ZQQueryPrompt& other)
{
    if (&other != this) {
        ZQObject::operator=(other);
        m_title = other.m_title;
        m_value = other.m_value;
        m_supplied = other.m_supplied;
    }
    return *this;
}

ZQQueryPrompt::~ZQQueryPrompt() {}

void ZQQueryPrompt::register_class()
{
    ZQObject::register_class("ZQQueryPrompt", &ZQQueryPrompt::create);
}

int ZQQueryPrompt::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryPrompt>(out, source, "ZQQueryPrompt");
}

// The mark is raised even when the new value equals the old one, since giving the same answer is
// still an answer.
void ZQQueryPrompt::set_value(const std::string& value)
{
    m_value = value;
    m_supplied = true;
}

// After one set_value the first call returns true and the second false. Two answers before a call
// still count as one.
bool ZQQueryPrompt::take_supplied()
{
    const bool was = m_supplied;
    m_supplied = false;
    return was;
}

int ZQQueryPrompt::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Title comes before value in both directions. The mark is not streamed, so reading leaves it
    // as it was.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Title", m_title, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "Value", m_value, false));
    return ZQErrC_ok;
}

std::ostream& ZQQueryPrompt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryPrompt", stream, indent);
    d.add("m_title", m_title);
    d.add("m_value", m_value);
    d.add_value("m_supplied", m_supplied);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
