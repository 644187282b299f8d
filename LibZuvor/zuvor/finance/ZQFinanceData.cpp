#include "zuvor/finance/ZQFinanceData.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQFinanceData::ZQFinanceData() : m_accounts("c"), m_budgets("b"), m_transactions("n") {}

ZQFinanceData& ZQFinanceData::operator=(const ZQFinanceData&)
{
    return *this;
}

ZQFinanceData::~ZQFinanceData() {}

void ZQFinanceData::reset(bool) {}

// The finance view settings are not read here yet: their entries stay with
// the zuvor's block as read and are written back unchanged.
int ZQFinanceData::serialise(ZQZuvor&, std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

std::ostream& ZQFinanceData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinanceData", stream, indent);
    return stream;
}

} // namespace ZQTarvel
