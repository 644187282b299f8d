#pragma once
// A date broken down into calendar fields in a zone. Callers change fields
// freely; normalise carries them back into range and recomputes the rest.
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <ostream>

namespace ZQTarvel {

class ZQDateDetails
{
public:
    ZQDateDetails();
    ZQDateDetails(const ZQDate& date, int zone);
    ZQDateDetails(const ZQDateDetails&) = default;
    ZQDateDetails& operator=(const ZQDateDetails&) = default;
    virtual ~ZQDateDetails() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Breaks the date down in the zone (ZONE_KEEP: the date's own).
    void set(const ZQDate& date, int zone);
    // Normalises, then gives the date of the fields, shown in the zone.
    ZQDate to_date(int zone);
    void normalise();

    bool is_work_day() const { return m_dayWeek != 0 && m_dayWeek != 6; }
    // Month and day of month of day n counted from 1 January of m_year; no normalise.
    void set_day_of_year(int n);
    // The weekday in the week (from the locale's first day) holding that day.
    void set_weekday_in_week(int weekday, int mday, int month, int year);
    // The n-th weekday (from 0) of the month; n = 5 is the last one.
    void set_nth_weekday(int weekday, int n, int month, int year);

    std::int32_t m_year = 0;
    std::int32_t m_weekYear = 0;
    std::int32_t m_dayYear = 0;
    std::int32_t m_month = 0;
    std::int32_t m_weekMonth = 0;
    std::int32_t m_dayMonth = 0;
    std::int32_t m_dayWeek = 0;
    std::int32_t m_hour = 0;
    std::int32_t m_minute = 0;
    std::int32_t m_second = 0;
    std::int32_t m_micro = 0;
    std::int32_t m_timeZone = 0;
    bool m_isDST = false;
    bool m_forceDST = false;
};

} // namespace ZQTarvel
