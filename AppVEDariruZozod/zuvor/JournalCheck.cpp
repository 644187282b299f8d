/*
 * Gives a small stored object its registration, copying, reading and writing, and dump. The static
 * registration and the constructors name the same factory, create_object, for the class name. A
 * new member has to be added to the copy constructor, operator=, serialise and dump alike, or the
 * path left out drops it.
 */
#include "AppVEDariruZozod/zuvor/JournalCheck.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterJournalCheck {
    // This runs during static initialisation, so the name is registered without any JournalCheck
    // having been constructed.
    RegisterJournalCheck() { zq_register_class("JournalCheck", &JournalCheck::create_object); }
} g_registerJournalCheck;
} // namespace

// These defaults also stand for any key that is absent when an object is read.
JournalCheck::JournalCheck() : m_enabled(true), m_priority(50.0), m_type(0)
{
    register_class();
}

JournalCheck::JournalCheck(const JournalCheck& other)
    : ZQDBObject(other), m_name(other.m_name), m_enabled(other.m_enabled), m_priority(other.m_priority),
      m_type(other.m_type)
{
    register_class();
}

JournalCheck& JournalCheck::operator=(const JournalCheck& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        m_name = other.m_name;
        m_enabled = other.m_enabled;
        m_priority = other.m_priority;
        m_type = other.m_type;
    }
    return *this;
}

JournalCheck::~JournalCheck() {}

void JournalCheck::register_class()
{
    ZQObject::register_class("JournalCheck", &JournalCheck::create_object);
}

int JournalCheck::create_object(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<JournalCheck>(out, source, "JournalCheck");
}

// Every value is written each time; a key that is missing leaves its member as it was.
int JournalCheck::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The short keys are the stored format: renaming one would make existing data read as if the
    // value were missing. A failure returns at once, with the members read before it already
    // changed.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "n", m_name, false));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<bool>(m_enabled)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "p", ZQSrlValue<double>(m_priority)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "t", ZQSrlValue<std::int32_t>(m_type)));
    ZQ_CHECK(ZQDBObject::serialise(in, out, "D", flags));
    return ZQErrC_ok;
}

std::ostream& JournalCheck::dump(std::ostream& stream, int indent) const
{
    ZQDump d("JournalCheck", stream, indent);
    d.add("m_name", m_name);
    d.add("m_enabled", m_enabled ? "true" : "false");
    d.add_value("m_priority", m_priority);
    d.add_value("m_type", m_type);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
