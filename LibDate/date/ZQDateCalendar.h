#pragma once
// Gregorian calendar rules (astronomical years, 0-based months and days) and
// the boundaries of minutes, hours, days, weeks, months and years.
#include "LibDate/date/ZQDate.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ZQTarvel {

// Division rounding towards minus infinity (day and second counts before 1970).
inline std::int64_t date_floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int date_days_in_year(int year);
// A month outside 0-11 moves into the neighbouring years first.
int date_days_in_month(int month, int year);
// Day of year (any value) to calendar day; outputs may alias nothing.
void date_day_of_year_to_ymd(int dayOfYear, int year, int& outYear, int& outMonth, int& outMday);
// Calendar day (month and day carried) to year and day of year.
void date_ymd_to_day_of_year(int year, int month, int mday, int& outYear, int& outDayOfYear);

// Days from 1970-01-01 to 1 January of the year (closed form, any year).
std::int64_t date_days_before_year(int year);
// The year holding a day counted from 1970-01-01, and the day within it.
void date_year_of_epoch_day(std::int64_t epochDay, int& outYear, int& outDayOfYear);
// Weekday (0 = Sunday) of a day counted from 1970-01-01.
int date_weekday_of_epoch_day(std::int64_t epochDay);

// Boundaries in the date's own zone; a date that is not valid comes back unchanged.
ZQDate date_start_of_minute(const ZQDate& date);
ZQDate date_start_of_hour(const ZQDate& date);
ZQDate date_start_of_day(const ZQDate& date);
ZQDate date_start_of_week(const ZQDate& date);
ZQDate date_start_of_month(const ZQDate& date);
ZQDate date_start_of_year(const ZQDate& date);
ZQDate date_end_of_day(const ZQDate& date);
ZQDate date_end_of_week(const ZQDate& date);
ZQDate date_end_of_year(const ZQDate& date);
ZQDate date_start_of_time();
ZQDate date_end_of_time();

enum ZQDateRangeKind { DateRangeDays = 0, DateRangeWeeks = 1, DateRangeMonths = 2 };

// Whole days, weeks or months (each as start, end with end at 23:59:59 of the
// period's last day) covering from up to to; the last may end after to.
std::vector<std::pair<ZQDate, ZQDate>> date_split_range(const ZQDate& from, const ZQDate& to, int kind);

} // namespace ZQTarvel
