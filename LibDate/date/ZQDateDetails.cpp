/*
 * Breaks an instant into calendar fields in a zone and builds an instant from them again. Setting
 * from a date adds the zone offset to the seconds and leaves the carrying to normalise. Callers
 * may then change the public fields, and to_date normalises again before it reads them in
 * m_timeZone and shows the result in the zone asked for. Day of year, weekday and week numbers are
 * derived, so they are stale after a change until normalise runs. First weekday, local zone and
 * default zone come from the shared ZQLocale.
 */
#include "LibDate/date/ZQDateDetails.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

namespace {

// Carries value into next with base n: x / n truncates, x % n keeps the sign of x.
void carry(std::int32_t& value, std::int32_t& next, int n, int top)
{
    if (value < 0) {
        // Adding 1 before dividing keeps exact multiples right: with base 60, -60 borrows 1 and
        // leaves 0, while -61 borrows 2 and leaves 59.
        next += (value + 1) / n - 1;
        value = (value % n + n) % n;
    } else if (value > top) {
        next += value / n;
        value = value % n;
    }
}

// Days before each month, by 0-based month; the second row is for leap years.
const int kDaysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

} // namespace

ZQDateDetails::ZQDateDetails()
{
    m_timeZone = ZQLocale::instance()->default_zone();
}

ZQDateDetails::ZQDateDetails(const ZQDate& date, int zone) : ZQDateDetails()
{
    set(date, zone);
}

void ZQDateDetails::set(const ZQDate& date, int zone)
{
    int y = 0, m = 0, d = 0;
    date_day_of_year_to_ymd(date.day_of_year(), date.year(), y, m, d);
    m_year = y;
    m_month = m;
    m_dayMonth = d;
    const int secs = date.seconds();
    m_hour = secs / 3600;
    m_minute = (secs % 3600) / 60;
    m_second = secs % 60;
    m_micro = date.micro();
    m_timeZone = date_resolve_zone(zone, date);
    // The offset can push the seconds far outside 0 to 59; normalise spreads it over minutes,
    // hours and days. The zone has to be resolved first, as a symbolic code has no offset of its
    // own.
    m_second += date_zone_offset(m_timeZone, true);
    normalise();
}

void ZQDateDetails::normalise()
{
    // Smallest unit first, since each step may push the next one out of range. The month is
    // carried before the days are checked because the length of the month depends on both month
    // and year.
    carry(m_micro, m_second, 1000000, 999999);
    carry(m_second, m_minute, 60, 59);
    carry(m_minute, m_hour, 60, 59);
    carry(m_hour, m_dayMonth, 24, 23);
    carry(m_month, m_year, 12, 11);

    // Days outside the month: carried in closed form, so a far-off day costs
    // no more than a near one.
    if (m_dayMonth < 0 || m_dayMonth >= date_days_in_month(m_month, m_year)) {
        int y = 0, doy = 0, m = 0, d = 0;
        date_ymd_to_day_of_year(m_year, m_month, m_dayMonth, y, doy);
        date_day_of_year_to_ymd(doy, y, y, m, d);
        m_year = y;
        m_month = m;
        m_dayMonth = d;
    }

    const bool leap = date_days_in_year(m_year) == 366;
    m_dayYear = kDaysBefore[leap ? 1 : 0][m_month] + m_dayMonth;

    // 1 January 1970 was a Thursday.
    m_dayWeek = date_weekday_of_epoch_day(date_days_before_year(m_year) + m_dayYear);

    const ZQLocale* locale = ZQLocale::instance();
    const int first = locale->first_day();
    // Days left until the last day of the week, which makes both week numbers 0-based: the week
    // holding the first of the year or month is 0. If 1 January is a Sunday and weeks start on
    // Monday, that day gives (0 + 0) / 7 = 0 and the next (1 + 6) / 7 = 1.
    const int s = ((6 - m_dayWeek + first) % 7 + 7) % 7;
    m_weekYear = (m_dayYear + s) / 7;
    m_weekMonth = (m_dayMonth + s) / 7;

    // The same standard offset as the machine: the flag follows the local rules of the day.
    const int local = locale->local_zone();
    // Halving makes codes such as 3600 and 3601 equal, so the zones match whatever the flag.
    // m_forceDST keeps the zone as the caller set it.
    if (m_timeZone / 2 == local / 2 && !m_forceDST)
        m_timeZone = date_zone_with_dst(local, date_is_dst(m_dayMonth, m_month, m_year));
}

ZQDate ZQDateDetails::to_date(int zone)
{
    // The daylight rule below looks at day, month and year, so they must be in range first.
    normalise();
    const ZQLocale* locale = ZQLocale::instance();
    auto local_code = [&]() {
        return date_zone_with_dst(locale->local_zone(), date_is_dst(m_dayMonth, m_month, m_year));
    };
    // Stays in force when the zone asked for is neither symbolic nor a real code.
    int target = m_timeZone;
    if (zone == ZONE_LOCAL)
        target = local_code();
    else if (zone == ZONE_KEEP) {
        if (m_timeZone == ZONE_LOCAL)
            target = local_code();
        else if (m_timeZone == ZONE_DEFAULT)
            target = locale->default_zone();
        else
            target = m_timeZone;
    } else if (zone == ZONE_DEFAULT)
        target = locale->default_zone();
    else if (date_zone_is_real(zone))
        target = zone;
    // The fields are read in m_timeZone and only then shown in the target zone, so the change of
    // zone does not move the instant.
    ZQDate out(m_year, m_month, m_dayMonth, m_hour, m_minute, m_second, m_micro, m_timeZone);
    out.set_zone(target);
    return out;
}

void ZQDateDetails::set_day_of_year(int n)
{
    if (n < 0) {
        // A negative day stays relative to 1 January, to be carried by a later normalise.
        m_month = 0;
        m_dayMonth = n;
        return;
    }
    int before = 0;
    for (int i = 0; i < 100; ++i) {
        const int month = i % 12;
        if (i > 0 && month == 0)
            ++m_year;
        const int len = date_days_in_month(month, m_year);
        // Day 59 becomes 1 March in 2023 (31 + 28 = 59) but 29 February in 2024.
        if (n < before + len) {
            m_month = month;
            m_dayMonth = n - before;
            return;
        }
        before += len;
    }
}

void ZQDateDetails::set_weekday_in_week(int weekday, int mday, int month, int year)
{
    // A scratch object with zero time fields finds the weekday of the given day, so an hour out of
    // range in this object cannot shift it.
    ZQDateDetails scratch;
    scratch.m_year = year;
    scratch.m_month = month;
    scratch.m_dayMonth = mday;
    scratch.normalise();
    const int w = scratch.m_dayWeek;
    const int f = ZQLocale::instance()->first_day();
    auto into_week = [f](int day) { return ((day - f) % 7 + 7) % 7; };
    m_year = year;
    m_month = month;
    // With weeks from Monday, going from Sunday the 12th to Wednesday adds 2 - 6 = -4 days, the
    // 8th.
    m_dayMonth = mday + into_week(weekday) - into_week(w);
    normalise();
}

void ZQDateDetails::set_nth_weekday(int weekday, int n, int month, int year)
{
    m_year = year;
    m_month = month;
    m_dayMonth = 0;
    normalise();
    const int k = ((weekday - m_dayWeek) % 7 + 7) % 7;
    if (n == 5) {
        // k is the distance from the 1st to the first such weekday. In a month of 30 days k = 2
        // gives 30, past the end, so the fourth one, day 23, is the last.
        m_dayMonth = k + 28;
        if (m_dayMonth >= date_days_in_month(m_month, m_year))
            m_dayMonth = k + 21;
    } else
        m_dayMonth = k + 7 * n;
    normalise();
}

std::ostream& ZQDateDetails::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateDetails", stream, indent);
    d.add_value("m_year", m_year);
    d.add_value("m_weekYear", m_weekYear);
    d.add_value("m_dayYear", m_dayYear);
    d.add_value("m_month", m_month);
    d.add_value("m_weekMonth", m_weekMonth);
    d.add_value("m_dayMonth", m_dayMonth);
    d.add_value("m_dayWeek", m_dayWeek);
    d.add_value("m_year", m_year);
    d.add_value("m_hour", m_hour);
    d.add_value("m_minute", m_minute);
    d.add_value("m_second", m_second);
    d.add_value("m_micro", m_micro);
    d.add_value("m_timeZone", m_timeZone);
    d.add_value("m_isDST", int(m_isDST));
    d.add_value("m_forceDST", int(m_forceDST));
    return stream;
}

} // namespace ZQTarvel
