/*
 * Keeps one measured value and the id of its target on top of the dated entry that supplies the
 * moment. One serialise routine both reads and writes, and the version it receives decides the
 * keys and which base part follows. Later changes go through the setters or replace_id, which
 * leave the modified mark that a direct write to a member would miss.
 */
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibDatabase/db/ZQDBSetField.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

namespace ZQTarvel {

namespace {
// The constructor runs during static initialisation, so both names can be created before any
// measurement exists.
struct RegisterMeasurement {
    RegisterMeasurement()
    {
        zq_register_class("Measurement", &ZQDMeasurement::create);
        zq_register_class("ZQDMeasurement", &ZQDMeasurement::create);
    }
} g_registerMeasurement;
} // namespace

ZQDMeasurement::ZQDMeasurement() : m_targetId(-1), m_value(0.0)
{
    register_class();
}

ZQDMeasurement::ZQDMeasurement(const ZQDMeasurement& other)
    : ZQDEntry(other), m_targetId(other.m_targetId), m_value(other.m_value)
{
    register_class();
}

ZQDMeasurement& ZQDMeasurement::operator=(const ZQDMeasurement& other)
{
    if (&other != this) {
        ZQDEntry::operator=(other);
        m_targetId = other.m_targetId;
        m_value = other.m_value;
    }
    return *this;
}

ZQDMeasurement::~ZQDMeasurement() {}

void ZQDMeasurement::register_class()
{
    // The order counts: the name registered last heads the stored block, here "ZQDMeasurement".
    ZQObject::register_class("Measurement", &ZQDMeasurement::create);
    ZQObject::register_class("ZQDMeasurement", &ZQDMeasurement::create);
}

int ZQDMeasurement::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDMeasurement>(out, source, "ZQDMeasurement");
}

int ZQDMeasurement::replace_id(int oldId, int newId)
{
    ZQ_CHECK(ZQDEntry::replace_id(oldId, newId));
    // If target 12 is renumbered to 40, a measurement of 12 follows it and is marked; one of
    // another target gets no mark here.
    if (m_targetId == oldId) {
        m_targetId = newId;
        mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

// Stored form: from version 10 the time is the entry's; before it the moment
// was one date of its own.
int ZQDMeasurement::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (version >= 10) {
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "i", ZQSrlValue<int>(m_targetId)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "v", ZQSrlCalNumber(m_value)));
        ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
        return ZQErrC_ok;
    }
    const bool longKeys = version < 1;
    // A local stands in because the old form holds a plain date where the entry holds a slot:
    // writing sends the slot's start, reading fills the local and the slot is rebuilt from it
    // below.
    ZQDate moment = m_time.orig.start();
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "targetId" : "i", ZQSrlValue<int>(m_targetId)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "value" : "v", ZQSrlCalNumber(m_value)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, longKeys ? "time" : "t", ZQSrlValue<ZQDate>(moment)));
    // Goes past ZQDEntry on purpose, since the date key above has already dealt with the time.
    ZQ_CHECK(ZQDBObject::serialise(in, out, longKeys ? "ZQDBObject" : "D", flags));
    if (in) {
        m_time.orig = ZQDateSlot(moment);
        rename_container_tag("E", "v");
    }
    return ZQErrC_ok;
}

void ZQDMeasurement::set_target_id(int id)
{
    m_targetId = id;
    mark_modified(ZQ_HERE, true);
    set_suppress_mark(false);
}

void ZQDMeasurement::set_value(double value) { zq_set_field_unsuppressed(*this, m_value, value, ZQ_HERE); }

std::ostream& ZQDMeasurement::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Measurement", stream, indent);
    d.add_value("m_targetId", m_targetId);
    d.add_value("m_value", m_value);
    d.add_value("m_time", m_time.orig);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
