#pragma once
// One run of equal values in a sequence set, with the dates of its uses.
#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQRecentSetEntry.h"

#include <ostream>
#include <vector>

namespace ZQTarvel {

template <class T>
class ZQSequenceSetEntry
{
public:
    ZQSequenceSetEntry(const T& value, const ZQDate& date) : m_value(value), m_date{date} {}
    virtual ~ZQSequenceSetEntry() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQSequenceSetEntry", stream, indent);
        d.add("m_value", zq_value_dump_text(m_value));
        for (size_t i = 0; i < m_date.size(); ++i)
            d.add("m_date", m_date[i].utc_text(), static_cast<int>(i));
        return stream;
    }

    T m_value;
    std::vector<ZQDate> m_date;
};

} // namespace ZQTarvel
