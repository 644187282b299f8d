/*
 * Keeps one transaction record as a stored object that can be made by class name, copied,
 * serialised under three short tags and dumped. Its own data are the id, the state and the
 * operation name; the ZQObject part is copied by construction and assignment, but not by
 * take_record.
 */
#include "LibDatabase/db/ZQDBTransaction.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterTransaction {
    RegisterTransaction() { zq_register_class("ZQDBTransaction", &ZQDBTransaction::create); }
} g_registerTransaction;
} // namespace

ZQDBTransaction::ZQDBTransaction(int id, const std::string& operation) : m_id(id), m_operation(operation)
{
    // While a base constructor runs, a virtual call cannot reach this override, so both
    // constructors here register the class themselves.
    ZQDBTransaction::register_class();
}

ZQDBTransaction::ZQDBTransaction(const ZQDBTransaction& other)
    : ZQObject(other), m_id(other.m_id), m_status(other.m_status), m_operation(other.m_operation)
{
    ZQDBTransaction::register_class();
}

ZQDBTransaction& ZQDBTransaction::operator=(const ZQDBTransaction& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        m_id = other.m_id;
        m_status = other.m_status;
        m_operation = other.m_operation;
    }
    return *this;
}

ZQDBTransaction::~ZQDBTransaction() {}

void ZQDBTransaction::register_class()
{
    ZQObject::register_class("ZQDBTransaction", &ZQDBTransaction::create);
}

int ZQDBTransaction::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBTransaction>(out, source, "ZQDBTransaction");
}

int ZQDBTransaction::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "id", ZQSrlValue<int>(m_id)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "st", ZQSrlValue<int>(m_status)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "op", m_operation, false));
    return ZQErrC_ok;
}

void ZQDBTransaction::take_record(const ZQDBTransaction& other)
{
    // Unlike assignment this leaves the ZQObject part as it is, so the record keeps its own place
    // as an object and only the three fields change.
    m_id = other.m_id;
    m_status = other.m_status;
    m_operation = other.m_operation;
}

std::string ZQDBTransaction::label() const
{
    // Id 12 with the operation Move gives "12:Move"; a default record gives "-1:".
    return std::to_string(m_id) + ":" + m_operation;
}

std::ostream& ZQDBTransaction::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBTransaction", stream, indent);
    d.add_value("m_id", m_id);
    d.add_value("m_status", m_status);
    d.add("m_operation", m_operation);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
