/*
 * Converts between civil dates, days of the year and a count of days from 1970-01-01, and moves a
 * date to the edge of its minute, hour, day, week, month or year. Overflowing months and days are
 * not looped over but pass through the day count, which works for years before 1970 too. The edge
 * functions break a valid date into wall-clock fields in its own zone, change a few of them and
 * rebuild the instant through ZQDate::set, which carries fields that left their range. Splitting a
 * range repeats that step, each period starting one second after the previous end.
 */
#include "LibDate/date/ZQDateCalendar.h"

#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"

namespace ZQTarvel {

namespace {

// Days from 1970-01-01 to a civil date (month 1-12, day 1-31), any year.
std::int64_t days_from_civil(std::int64_t y, int m, int d)
{
    // January and February count as months of the year before, so the leap day falls at the end of
    // the shifted year. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    std::int64_t era = date_floor_div(y, 400);
    std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 yields the days before it: 0, 31, 61, 92 and so
    // on.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The civil year of a day counted from 1970-01-01.
std::int64_t year_from_days(std::int64_t z)
{
    z += 719468;
    std::int64_t era = date_floor_div(z, 146097);
    std::int64_t doe = z - era * 146097;
    // The divisions take out the leap days before dividing by 365. On the last day of an era, doe
    // 146096, the result is 145999 / 365 = 399; without the last term it would be 400, one year
    // too far.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March-based year: January and February belong to the next civil year.
    return yoe + era * 400 + (m <= 2);
}

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A date broken down in its own zone.
struct Wall {
    int year = 0;
    int month = 0;
    int mday = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

Wall break_down(const ZQDate& date)
{
    // The weekday below comes from this shifted value, so it is the weekday in the date's zone and
    // not the UTC one.
    ZQDate wall = date_to_wall_clock(date);
    Wall w;
    date_day_of_year_to_ymd(wall.day_of_year(), wall.year(), w.year, w.month, w.mday);
    w.hour = wall.seconds() / 3600;
    w.minute = (wall.seconds() / 60) % 60;
    w.second = wall.seconds() % 60;
    w.weekday = date_weekday_of_epoch_day(wall.days_since_epoch());
    return w;
}

ZQDate rebuild(const ZQDate& date, const Wall& w)
{
    // Starts from a copy because ZONE_KEEP makes set read the fields in the zone the object
    // already has. Micro is taken over from the date.
    ZQDate out = date;
    out.set(w.year, w.month, w.mday, w.hour, w.minute, w.second, date.micro(), ZONE_KEEP);
    return out;
}

// Breaks a valid date down, lets the caller change the wall-clock fields and
// puts it back together; special dates pass through unchanged.
template <class Change>
ZQDate with_wall(const ZQDate& date, Change change)
{
    if (!date.is_valid())
        return date;
    Wall w = break_down(date);
    change(w);
    return rebuild(date, w);
}

// Days since the locale's first weekday, 0 to 6. With first day 1, weekday 0 gives (-1 % 7 + 7) %
// 7 = 6, the last day of that week.
int days_into_week(int weekday)
{
    int first = ZQLocale::instance()->first_day();
    return static_cast<int>(((std::int64_t(weekday) - first) % 7 + 7) % 7);
}

} // namespace

int date_days_in_year(int year)
{
    return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
}

int date_days_in_month(int month, int year)
{
    // Month -1 of 2024 carries -1 and becomes month 11 of 2023.
    std::int64_t carry = date_floor_div(month, 12);
    int m = static_cast<int>(month - carry * 12);
    int y = static_cast<int>(year + carry);
    if (m == 1 && date_days_in_year(y) == 366)
        return 29;
    return kMonthDays[m];
}

std::int64_t date_days_before_year(int year)
{
    return days_from_civil(year, 1, 1);
}

void date_year_of_epoch_day(std::int64_t epochDay, int& outYear, int& outDayOfYear)
{
    std::int64_t y = year_from_days(epochDay);
    outYear = static_cast<int>(y);
    outDayOfYear = static_cast<int>(epochDay - date_days_before_year(outYear));
}

int date_weekday_of_epoch_day(std::int64_t epochDay)
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((epochDay + 4) % 7 + 7) % 7);
}

// Day -1 of 2024 goes through the day count and comes out as 31 December 2023. The month scan
// stops at 11, so December takes whatever is left.
void date_day_of_year_to_ymd(int dayOfYear, int year, int& outYear, int& outMonth, int& outMday)
{
    int y = year;
    int doy = dayOfYear;
    // A day inside its own year, nearly every one, needs no trip through the day count.
    if (dayOfYear < 0 || dayOfYear >= date_days_in_year(year))
        date_year_of_epoch_day(date_days_before_year(year) + dayOfYear, y, doy);
    const bool leap = date_days_in_year(y) == 366;
    int m = 0;
    for (; m < 11; ++m) {
        const int len = m == 1 && leap ? 29 : kMonthDays[m];
        if (doy < len)
            break;
        doy -= len;
    }
    outYear = y;
    outMonth = m;
    outMday = doy;
}

void date_ymd_to_day_of_year(int year, int month, int mday, int& outYear, int& outDayOfYear)
{
    std::int64_t carry = date_floor_div(month, 12);
    int m = static_cast<int>(month - carry * 12);
    std::int64_t y = year + carry;
    // The day is added after the conversion, so it may have any value. Month 1 with day 30 in 2023
    // is 1 February plus 30 days, which is 3 March, day of year 61.
    std::int64_t epochDay = days_from_civil(y, m + 1, 1) + mday;
    date_year_of_epoch_day(epochDay, outYear, outDayOfYear);
}

ZQDate date_start_of_minute(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.second = 0;
    });
}

ZQDate date_start_of_hour(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.minute = w.second = 0;
    });
}

ZQDate date_start_of_day(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = w.minute = w.second = 0;
    });
}

ZQDate date_start_of_week(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = w.minute = w.second = 0;
        // May go below 0 when the week began in the month before; rebuilding carries it back.
        w.mday -= days_into_week(w.weekday);
    });
}

ZQDate date_start_of_month(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = w.minute = w.second = 0;
        w.mday = 0;
    });
}

ZQDate date_start_of_year(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = w.minute = w.second = 0;
        w.month = w.mday = 0;
    });
}

ZQDate date_end_of_day(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = 23;
        w.minute = w.second = 59;
    });
}

ZQDate date_end_of_week(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = 23;
        w.minute = w.second = 59;
        w.mday += 6 - days_into_week(w.weekday);
    });
}

ZQDate date_end_of_year(const ZQDate& date)
{
    return with_wall(date, [](Wall& w) {
        w.hour = 23;
        w.minute = w.second = 59;
        w.month = 11;
        // Days are 0-based, so 30 is the 31st.
        w.mday = 30;
    });
}

ZQDate date_start_of_time()
{
    return ZQDate(ZQDate::StartOfTime);
}

ZQDate date_end_of_time()
{
    return ZQDate(ZQDate::EndOfTime);
}

std::vector<std::pair<ZQDate, ZQDate>> date_split_range(const ZQDate& from, const ZQDate& to, int kind)
{
    std::vector<std::pair<ZQDate, ZQDate>> out;
    // An open end would never be reached.
    if (!to.is_valid())
        return out;
    ZQDate start;
    if (kind == DateRangeDays)
        start = date_start_of_day(from);
    else if (kind == DateRangeWeeks)
        start = date_start_of_week(from);
    else if (kind == DateRangeMonths)
        start = date_start_of_month(from);
    else
        return out;
    while (start < to) {
        // Steps are taken on wall-clock fields so that months of different length come out right.
        // For January, month becomes 1 and second -1 on day 0, which carries back to 31 January
        // 23:59:59.
        Wall w = break_down(start);
        if (kind == DateRangeDays)
            w.mday += 1;
        else if (kind == DateRangeWeeks)
            w.mday += 7;
        else
            w.month += 1;
        w.hour = w.minute = 0;
        w.second = -1;
        ZQDate end = rebuild(start, w);
        if (end < start)
            out.emplace_back(end, start);
        else
            out.emplace_back(start, end);
        start = end;
        start.add(0, 1, 0);
    }
    return out;
}

} // namespace ZQTarvel
