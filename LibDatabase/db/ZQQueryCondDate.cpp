/*
 * Tests a value text as a date against one inclusive bound. The constructor that takes a date text
 * evaluates it once into m_date, and test later evaluates each value text through the same parser
 * with the same default ZQDate, so both sides are read by one set of rules. What serialise stores
 * is that evaluated date, not the expression text it came from.
 */
#include "LibDatabase/db/ZQQueryCondDate.h"

#include "LibDate/date/ZQDateExp.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterDate {
    // Runs while static objects are initialised, so the name is registered before any condition of
    // this class has been built.
    RegisterDate() { zq_register_class("ZQQueryCondDate", &ZQQueryCondDate::create); }
} g_registerDate;
} // namespace

ZQQueryCondDate::ZQQueryCondDate() : ZQQueryCond()
{
    ZQQueryCondDate::register_class();
}

ZQQueryCondDate::ZQQueryCondDate(const std::string& fromText, const std::string& field, const std::string& dateText, bool min,
                    const std::string& qualifierText)
    : ZQQueryCond(fromText, field, qualifierText), m_date(ZQDateExp::parse(dateText).evaluate(ZQDate())), m_min(min)
{
    ZQQueryCondDate::register_class();
}

ZQQueryCondDate::ZQQueryCondDate(const ZQQueryCondDate& other) : ZQQueryCond(other), m_date(other.m_date), m_min(other.m_min)
{
    ZQQueryCondDate::register_class();
}

ZQQueryCondDate& ZQQueryCondDate::operator=(const ZQQueryCondDate& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        m_date = other.m_date;
        m_min = other.m_min;
    }
    return *this;
}

ZQQueryCondDate::~ZQQueryCondDate() {}

void ZQQueryCondDate::register_class()
{
    ZQObject::register_class("ZQQueryCondDate", &ZQQueryCondDate::create);
}

int ZQQueryCondDate::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondDate>(out, source, "ZQQueryCondDate");
}

int ZQQueryCondDate::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // One sequence serves reading and writing, which keeps the tag names and their order the same
    // in both directions.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "date", ZQSrlValue<ZQDate>(m_date)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "min", ZQSrlValue<bool>(m_min)));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondDate::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondDate", stream, indent);
    m_date.dump(d.section("m_date"), indent + 1);
    d.add_value("m_min", m_min);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

bool ZQQueryCondDate::test(const std::string& value, const ZQDatabase* db) const
{
    (void)db;
    const ZQDate v = ZQDateExp::parse(value).evaluate(ZQDate());
    // An unreadable value fails a minimum and a maximum alike. Without this check the comparison
    // below would have to order an invalid date.
    if (!v.is_valid() || !m_date.is_valid())
        return false;
    // Both comparisons include the bound: with a bound on the 5th, the 5th passes either way,
    // while the 4th passes only as a maximum.
    return m_min ? v >= m_date : v <= m_date;
}

} // namespace ZQTarvel
