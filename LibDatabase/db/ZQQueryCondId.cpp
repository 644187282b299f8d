/*
 * Compares the integer at the start of a value text with one stored id. The constructors fix the
 * field name to "ID", so callers choose only the From list, the id and the qualifiers. The number
 * is parsed by hand in test, without a database and without building a substring.
 */
#include "LibDatabase/db/ZQQueryCondId.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

#include <cctype>
#include <climits>

namespace ZQTarvel {

namespace {
struct RegisterId {
    RegisterId() { zq_register_class("ZQQueryCondId", &ZQQueryCondId::create); }
} g_registerId;
} // namespace

ZQQueryCondId::ZQQueryCondId() : ZQQueryCond("", "ID", "")
{
    ZQQueryCondId::register_class();
}

ZQQueryCondId::ZQQueryCondId(const std::string& fromText, int id, const std::string& qualifierText)
    : ZQQueryCond(fromText, "ID", qualifierText), m_id(id)
{
    ZQQueryCondId::register_class();
}

ZQQueryCondId::ZQQueryCondId(const ZQQueryCondId& other) : ZQQueryCond(other), m_id(other.m_id)
{
    ZQQueryCondId::register_class();
}

ZQQueryCondId& ZQQueryCondId::operator=(const ZQQueryCondId& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        m_id = other.m_id;
    }
    return *this;
}

ZQQueryCondId::~ZQQueryCondId() {}

void ZQQueryCondId::register_class()
{
    ZQObject::register_class("ZQQueryCondId", &ZQQueryCondId::create);
}

int ZQQueryCondId::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondId>(out, source, "ZQQueryCondId");
}

int ZQQueryCondId::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "id", ZQSrlValue<int>(m_id)));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondId::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondId", stream, indent);
    d.add_value("m_id", m_id);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

bool ZQQueryCondId::test(const std::string& value, const ZQDatabase* db) const
{
    (void)db;
    // Decided before any parsing, so with this id even an empty or non-numeric text passes.
    if (m_id == -1)
        return true;
    // As atoi reads it: blanks, a sign, digits; clamped instead of overflowing.
    std::size_t i = 0;
    // The cast matters because isspace is undefined for negative arguments, which a plain char
    // above 127 can give.
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i])))
        ++i;
    bool negative = false;
    // At most one sign is taken: "-7" gives -7, while "+-7" stops at the second sign and reads as
    // 0.
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (n <= INT_MAX)
            n = n * 10 + (value[i] - '0');
    return (negative ? -n : n) == m_id;
}

} // namespace ZQTarvel
