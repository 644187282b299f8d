#include "db/ZQQuery.h"

namespace ZQTarvel {

namespace {
struct RegisterQuery {
    RegisterQuery() { zq_register_class("ZQQuery", &ZQQuery::create); }
} g_registerQuery;
} // namespace

ZQQuery::ZQQuery()
{
    ZQQuery::register_class();
}

ZQQuery::ZQQuery(const ZQQuery& other) : ZQDBObject(other), m_name(other.m_name), m_text(other.m_text)
{
    ZQQuery::register_class();
}

ZQQuery::~ZQQuery() {}

void ZQQuery::register_class()
{
    ZQObject::register_class("ZQQuery", &ZQQuery::create);
}

int ZQQuery::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQuery>(out, source, "ZQQuery");
}

} // namespace ZQTarvel
