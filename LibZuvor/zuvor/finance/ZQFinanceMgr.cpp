#include "zuvor/finance/ZQFinanceMgr.h"

#include "log/ZQDump.h"
#include "zuvor/finance/ZQFinanceData.h"

namespace ZQTarvel {

ZQFinanceMgr::ZQFinanceMgr(ZQZuvor& zuvor, ZQFinanceData& financeData)
    : ZQZuvorMgr(zuvor), m_financeData(&financeData)
{
}

ZQFinanceMgr::~ZQFinanceMgr() {}

bool ZQFinanceMgr::has_data() const
{
    return m_financeData->accounts().count() > 0;
}

std::ostream& ZQFinanceMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinanceMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
