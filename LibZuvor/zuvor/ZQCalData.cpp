#include "zuvor/ZQCalData.h"

#include "log/ZQDump.h"

namespace ZQTarvel {

ZQCalData::ZQCalData() : m_targets("q"), m_meals("m"), m_inputs("i"), m_records("x"), m_measurements("v") {}

ZQCalData& ZQCalData::operator=(const ZQCalData&)
{
    return *this;
}

ZQCalData::~ZQCalData() {}

void ZQCalData::reset(bool) {}

// The calorie settings are not read here yet: their entries stay with the
// zuvor's block as read and are written back unchanged.
int ZQCalData::serialise(ZQZuvor&, std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

std::ostream& ZQCalData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalData", stream, indent);
    return stream;
}

} // namespace ZQTarvel
