/*
 * Keeps a short text with an activation state and a kind, and stores only the text beside the
 * fields of its base record. Setters of text and kind stamp the object as modified through the
 * base, but only when the value differs.
 */
#include "LibDatabase/db/ZQDBNote.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSrlMembers.h"

namespace ZQTarvel {

namespace {
struct RegisterNote {
    RegisterNote() { zq_register_class("ZQDBNote", &ZQDBNote::create); }
} g_registerNote;
} // namespace

ZQDBNote::ZQDBNote()
{
    // The base constructor's reset() registers the object as a ZQDBObject, because virtual calls
    // there do not reach this class. The note's own name must therefore be set again here.
    ZQDBNote::register_class();
}

ZQDBNote::ZQDBNote(const ZQDBNote& other)
    : ZQDBObject(other), m_text(other.m_text), m_active(other.m_active), m_type(other.m_type)
{
    ZQDBNote::register_class();
}

ZQDBNote::~ZQDBNote() {}

void ZQDBNote::register_class()
{
    ZQObject::register_class("ZQDBNote", &ZQDBNote::create);
}

int ZQDBNote::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBNote>(out, source, "ZQDBNote");
}

int ZQDBNote::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "t", m_text, false));
    ZQ_CHECK(ZQDBObject::serialise(in, out, "ZQDBObject", flags));
    // The record holds neither value, so a note read into again must drop its old ones. They are
    // assigned directly because set_type() would stamp the note as modified.
    if (in) {
        m_active = Inactive;
        m_type = -1;
    }
    return ZQErrC_ok;
}

void ZQDBNote::set_text(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    mark_modified(ZQ_HERE, true);
}

void ZQDBNote::set_type(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    mark_modified(ZQ_HERE, true);
}

std::ostream& ZQDBNote::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBNote", stream, indent);
    o.add("m_text", m_text);
    o.add_value("m_active", m_active);
    o.add_value("m_type", m_type);
    ZQDBObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
