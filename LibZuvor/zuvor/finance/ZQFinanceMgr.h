#pragma once
// The finance module's manager: it tells whether the zuvor holds finance data.
#include "zuvor/ZQZuvorMgr.h"

namespace ZQTarvel {

class ZQFinanceData;

class ZQFinanceMgr : public ZQZuvorMgr
{
public:
    ZQFinanceMgr(ZQZuvor& zuvor, ZQFinanceData& financeData);
    ~ZQFinanceMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Any account counts.
    bool has_data() const override;

private:
    ZQFinanceData* m_financeData;
};

} // namespace ZQTarvel
