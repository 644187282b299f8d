#include "zuvor/ZQPrayerMgr.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "zuvor/ZQZuvor.h"

namespace ZQTarvel {

ZQPrayerMgr::ZQPrayerMgr(ZQZuvor& zuvor, ZQPersonData& personData, ZQPrayerData& prayerData)
    : ZQZuvorMgr(zuvor), m_personData(&personData), m_prayerData(&prayerData)
{
}

ZQPrayerMgr::~ZQPrayerMgr() {}

// Runs while the header still holds the version the file was written with.
int ZQPrayerMgr::upgrade_step()
{
    if (m_zuvor->app_file_version() >= 10)
        return ZQErrC_ok;
    ZQ_CHECK(m_zuvor->write_entry_type_scripts());
    return ZQErrC_ok;
}

std::ostream& ZQPrayerMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPrayerMgr", stream, indent);
    ZQZuvorMgr::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
