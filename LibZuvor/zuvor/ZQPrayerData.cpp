#include "zuvor/ZQPrayerData.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQPrayerData::ZQPrayerData() : m_prayers("y"), m_types("z"), m_shortcuts("s") {}

ZQPrayerData& ZQPrayerData::operator=(const ZQPrayerData&)
{
    return *this;
}

ZQPrayerData::~ZQPrayerData() {}

void ZQPrayerData::reset(bool) {}

// The prayer settings are not read here yet: their entries stay with the
// zuvor's block as read and are written back unchanged.
int ZQPrayerData::serialise(ZQZuvor&, std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

std::ostream& ZQPrayerData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPrayerData", stream, indent);
    return stream;
}

} // namespace ZQTarvel
