#pragma once
// The prayer module's manager. Of its stages only the upgrade of files
// older than version 10 is taken part in here: such files receive the
// zuvor's default entry-type specs.
#include "zuvor/ZQZuvorMgr.h"

namespace ZQTarvel {

class ZQPersonData;
class ZQPrayerData;

class ZQPrayerMgr : public ZQZuvorMgr
{
public:
    ZQPrayerMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData);
    ~ZQPrayerMgr() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int upgrade_step() override;

    ZQPrayerData& prayer_data() const { return *m_prayerData; }

private:
    ZQPersonData* m_personData;
    ZQPrayerData* m_prayerData;
};

} // namespace ZQTarvel
