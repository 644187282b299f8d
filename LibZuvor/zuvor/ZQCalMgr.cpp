/*
 * Ties the calorie holder to the base manager by a pointer it never frees, so the holder must
 * outlive the manager.
 */
#include "zuvor/ZQCalMgr.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQCalMgr::ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData) : ZQZuvorMgr(zuvor), m_calData(&calData) {}

ZQCalMgr::~ZQCalMgr() {}

std::ostream& ZQCalMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
