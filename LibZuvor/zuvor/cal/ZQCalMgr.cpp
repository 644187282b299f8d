#include "zuvor/cal/ZQCalMgr.h"

#include "log/ZQDump.h"
#include "maths/ZQUnits.h"
#include "zuvor/ZQZuvor.h"
#include "zuvor/cal/ZQCalData.h"
#include "zuvor/cal/ZQDCalTarget.h"
#include "zuvor/cal/ZQDCalValue.h"

#include <memory>

namespace ZQTarvel {

ZQCalMgr::ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData) : ZQZuvorMgr(zuvor), m_calData(&calData) {}

ZQCalMgr::~ZQCalMgr() {}

ZQDCalTarget* ZQCalMgr::find_target(int id) const
{
    // A deleted object stays in the database, marked, until the file is cleaned.
    ZQDCalTarget* target = dynamic_cast<ZQDCalTarget*>(m_zuvor->find_object(id));
    return target && target->state() != 'D' ? target : nullptr;
}

const ZQDCalValue* ZQCalMgr::value_kind(int code) const
{
    for (const ZQDCalValue* v : m_calData->value_kinds())
        if (v && v->id() == code)
            return v;
    return nullptr;
}

ZQIdString ZQCalMgr::value_kind_list() const
{
    ZQIdString list;
    list.add(ZQId(), "---");
    for (const ZQDCalValue* v : m_calData->value_kinds())
        if (v)
            list.add(ZQId(v->id()), v->name());
    return list;
}

ZQIdString ZQCalMgr::value_units(int code) const
{
    const ZQDCalValue* kind = value_kind(code);
    std::unique_ptr<ZQIdString> units(ZQUnits::units_kind_names(kind ? kind->unit() : -1));
    return units ? *units : ZQIdString();
}

std::ostream& ZQCalMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
