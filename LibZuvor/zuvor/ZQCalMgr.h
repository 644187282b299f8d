#pragma once
// The calorie module's manager. It keeps the calorie holder; its stages are
// the base's until the calorie module's defaults and passes join.
#include "zuvor/ZQZuvorMgr.h"

namespace ZQTarvel {

class ZQCalData;

class ZQCalMgr : public ZQZuvorMgr
{
public:
    ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData);
    ~ZQCalMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    ZQCalData& cal_data() const { return *m_calData; }

private:
    ZQCalData* m_calData;
};

} // namespace ZQTarvel
