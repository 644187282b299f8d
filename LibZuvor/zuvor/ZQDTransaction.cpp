/*
 * Gives the dated entry a class name of its own and adds no data: copying, assignment, storing and
 * dumping all pass straight to ZQDEntry.
 */
#include "zuvor/ZQDTransaction.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"

namespace ZQTarvel {

namespace {
struct RegisterTransaction {
    RegisterTransaction() { zq_register_class("ZQDTransaction", &ZQDTransaction::create); }
} g_registerTransaction;
} // namespace

ZQDTransaction::ZQDTransaction()
{
    // A virtual call in a constructor runs this class's version, so the name registered here is
    // ZQDTransaction even while a derived object is being built.
    register_class();
}

ZQDTransaction::ZQDTransaction(const ZQDTransaction& other) : ZQDEntry(other)
{
    register_class();
}

ZQDTransaction& ZQDTransaction::operator=(const ZQDTransaction& other)
{
    ZQDEntry::operator=(other);
    return *this;
}

ZQDTransaction::~ZQDTransaction() {}

void ZQDTransaction::register_class()
{
    ZQObject::register_class("ZQDTransaction", &ZQDTransaction::create);
}

int ZQDTransaction::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDTransaction>(out, source, "ZQDTransaction");
}

int ZQDTransaction::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The entry part goes under the fixed prefix "D"; the prefix passed by the caller plays no
    // part.
    ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
    return ZQErrC_ok;
}

std::ostream& ZQDTransaction::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDTransaction", stream, indent);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
