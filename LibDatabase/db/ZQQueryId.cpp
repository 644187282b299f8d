/*
 * Holds the ids of one result row as a plain vector around which the usual object services are
 * built: registration under the class name, creation, streaming and dump. The bounds check sits in
 * id_at, so callers may pass an index they have not tested.
 */
#include "LibDatabase/db/ZQQueryId.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValueVector.h"

namespace ZQTarvel {

namespace {
// The constructor of this static object registers the class at program start, before the first
// ZQQueryId is built.
struct RegisterQueryId {
    RegisterQueryId() { zq_register_class("ZQQueryId", &ZQQueryId::create); }
} g_registerQueryId;
} // namespace

ZQQueryId::ZQQueryId()
{
    ZQQueryId::register_class();
}

ZQQueryId::ZQQueryId(const ZQQueryId& other) : ZQObject(other), m_id(other.m_id)
{
    ZQQueryId::register_class();
}

ZQQueryId& ZQQueryId::operator=(const ZQQueryId& other)
{
    if (&other != this) {
        ZQObject::operator=(other);
        m_id = other.m_id;
    }
    return *this;
}

ZQQueryId::~ZQQueryId() {}

void ZQQueryId::register_class()
{
    ZQObject::register_class("ZQQueryId", &ZQQueryId::create);
}

int ZQQueryId::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryId>(out, source, "ZQQueryId");
}

ZQId ZQQueryId::id_at(int index) const
{
    // With three ids, 0 to 2 are valid, while -1 and 3 give the unset id. The test must come
    // before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= count())
        return ZQId(-1, -1, -1);
    return m_id[static_cast<std::size_t>(index)];
}

int ZQQueryId::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Reading and writing share these calls, so their order is the order in the stream.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "i", ZQSrlValueVector<ZQId>(m_id)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryId::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryId", stream, indent);
    for (int i = 0; i < count(); ++i)
        m_id[static_cast<std::size_t>(i)].dump(d.section("m_id", i), indent + 1);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
