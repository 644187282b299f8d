/*
 * Holds one host and the time of its merged write, with the copying, saving and dumping that
 * ZQExternalDB uses for the records in its list.
 */
#include "LibDatabase/db/ZQExternalDBMerge.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
// Runs at static initialisation, so the class name is registered without a record having been
// constructed first.
struct RegisterMerge {
    RegisterMerge() { zq_register_class("ZQExternalDBMerge", &ZQExternalDBMerge::create); }
} g_registerMerge;
} // namespace

// With the defaults the host is empty, and ZQExternalDB::prune_merges() drops such a record unless
// a read has filled it by then.
ZQExternalDBMerge::ZQExternalDBMerge(const std::string& host, const ZQDate& write) : m_host(host), m_write(write)
{
    ZQExternalDBMerge::register_class();
}

ZQExternalDBMerge::ZQExternalDBMerge(const ZQExternalDBMerge& other)
    : ZQObject(other), m_host(other.m_host), m_write(other.m_write)
{
    ZQExternalDBMerge::register_class();
}

ZQExternalDBMerge& ZQExternalDBMerge::operator=(const ZQExternalDBMerge& other)
{
    if (&other != this) {
        // The base part has to be assigned by hand, as this operator replaces the generated one.
        ZQObject::assign(other);
        m_host = other.m_host;
        m_write = other.m_write;
    }
    return *this;
}

ZQExternalDBMerge::~ZQExternalDBMerge() {}

void ZQExternalDBMerge::register_class()
{
    ZQObject::register_class("ZQExternalDBMerge", &ZQExternalDBMerge::create);
}

int ZQExternalDBMerge::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQExternalDBMerge>(out, source, "ZQExternalDBMerge");
}

// The stored names are host and write; renaming them would cut off records already saved.
int ZQExternalDBMerge::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_TRY
    {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "host", m_host, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "write", ZQSrlValue<ZQDate>(m_write)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

std::ostream& ZQExternalDBMerge::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQExternalDBMerge", stream, indent);
    d.add("m_host", m_host);
    d.add("m_write", m_write.format("%C"));
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
