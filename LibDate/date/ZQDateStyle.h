#pragma once
// One row of the locale's table of date styles.
#include <string>

namespace ZQTarvel {

class ZQDateStyle
{
public:
    ZQDateStyle(const char* name, const char* dayFormat, const char* shortDayFormat, int order)
        : m_name(name), m_dayFormat(dayFormat), m_shortDayFormat(shortDayFormat), m_order(order)
    {
    }

    const std::string& name() const { return m_name; }
    const std::string& day_format() const { return m_dayFormat; }
    const std::string& short_day_format() const { return m_shortDayFormat; }
    // Order of typed dates: 0 month, day, year; 1 day, month, year; 2 year, month, day.
    int order() const { return m_order; }

private:
    std::string m_name;
    std::string m_dayFormat;
    std::string m_shortDayFormat;
    int m_order;
};

} // namespace ZQTarvel
