/*
 * Holds one ingredient reference and makes it copyable, comparable, storable and printable. The
 * two class names lead to the same create function, so stored data may use either. One serialise
 * routine serves both directions, with the flags choosing between short and long keys. Changes
 * here stamp nothing; the owner has to act on what replace_id answers.
 */
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/cal/ZQCalVersion.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

namespace ZQTarvel {

namespace {
// Registers during static initialisation, before any link has been constructed; the constructor's
// own registration needs an object first.
struct RegisterInputLink {
    RegisterInputLink()
    {
        zq_register_class("InputLink", &ZQDInputLink::create);
        zq_register_class("ZQDInputLink", &ZQDInputLink::create);
    }
} g_registerInputLink;
} // namespace

ZQDInputLink::ZQDInputLink() : m_id(-1), m_amount(1)
{
    register_class();
}

ZQDInputLink::ZQDInputLink(const ZQDInputLink& other)
    : ZQObject(other), m_id(other.m_id), m_amount(other.m_amount), m_units(other.m_units)
{
}

ZQDInputLink& ZQDInputLink::operator=(const ZQDInputLink& other)
{
    if (&other != this) {
        assign(other);
        m_id = other.m_id;
        m_amount = other.m_amount;
        m_units = other.m_units;
    }
    return *this;
}

ZQDInputLink::~ZQDInputLink() {}

void ZQDInputLink::register_class()
{
    ZQObject::register_class("InputLink", &ZQDInputLink::create);
    ZQObject::register_class("ZQDInputLink", &ZQDInputLink::create);
}

int ZQDInputLink::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDInputLink>(out, source, "ZQDInputLink");
}

bool ZQDInputLink::operator==(const ZQDInputLink& other) const
{
    // Amounts are compared exactly, so 0.1 + 0.2 and 0.3 count as different.
    return equals(other) && m_id == other.m_id && m_amount == other.m_amount && m_units == other.m_units;
}

bool ZQDInputLink::replace_id(int oldId, int newId)
{
    // The new id is taken unchecked: -1 puts the link back to the id a fresh one starts with.
    if (m_id != oldId)
        return false;
    m_id = newId;
    return true;
}

int ZQDInputLink::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Reading needs the flags used for writing, since an amount stored under "a" is not found
    // under "amount".
    const bool shortKeys = cal_short_keys(flags);
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, shortKeys ? "i" : "id", ZQSrlValue<int>(m_id)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, shortKeys ? "a" : "amount", ZQSrlCalNumber(m_amount)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, shortKeys ? "u" : "units", m_units, false));
    ZQ_CHECK(ZQObject::serialise(in, out, shortKeys ? "D" : "ZQObject", flags));
    return ZQErrC_ok;
}

std::ostream& ZQDInputLink::dump(std::ostream& stream, int indent) const
{
    ZQDump d("InputLink", stream, indent);
    d.add_value("m_id", m_id);
    d.add_value("m_amount", m_amount);
    d.add("m_units", m_units);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
