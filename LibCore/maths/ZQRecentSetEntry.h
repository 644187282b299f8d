#pragma once
// One value of a recent set with the dates of its uses and its last score.
#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQDump.h"

#include <QString>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ZQTarvel {

// The text a set's dump shows for a value.
template <class T>
std::string zq_value_dump_text(const T& value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}
inline std::string zq_value_dump_text(const QString& value)
{
    return value.toStdString();
}

template <class T>
class ZQRecentSetEntry
{
public:
    ZQRecentSetEntry(const T& value, const ZQDate& date) : m_value(value), m_date{date} {}
    // A value not used yet.
    explicit ZQRecentSetEntry(const T& value) : m_value(value) {}
    virtual ~ZQRecentSetEntry() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQRecentSetEntry", stream, indent);
        d.add("m_value", zq_value_dump_text(m_value));
        for (size_t i = 0; i < m_date.size(); ++i)
            d.add("m_date", m_date[i].utc_text(), static_cast<int>(i));
        d.add_value("m_score", m_score);
        return stream;
    }

    T m_value;
    std::vector<ZQDate> m_date;
    double m_score = 0;
};

} // namespace ZQTarvel
