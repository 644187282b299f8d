#pragma once
// The calorie module's manager. It keeps the calorie holder and answers the
// module's look-ups; its stages are the base's until the calorie module's
// defaults and passes join.
#include "container/ZQIdString.h"
#include "zuvor/ZQZuvorMgr.h"

namespace ZQTarvel {

class ZQCalData;
class ZQDCalTarget;
class ZQDCalValue;

class ZQCalMgr : public ZQZuvorMgr
{
public:
    ZQCalMgr(ZQZuvor& zuvor, ZQCalData& calData);
    ~ZQCalMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    ZQCalData& cal_data() const { return *m_calData; }

    // The target of the id; none when no object has it, it is no target or it was deleted.
    ZQDCalTarget* find_target(int id) const;

    // The value kind of the code; none for a code the table does not hold.
    const ZQDCalValue* value_kind(int code) const;
    // "---" under the unset id, then every kind (code, name) in table order.
    ZQIdString value_kind_list() const;
    // The units of the kind's units kind; every unit, led by "---", for an unknown code.
    ZQIdString value_units(int code) const;

private:
    ZQCalData* m_calData;
};

} // namespace ZQTarvel
