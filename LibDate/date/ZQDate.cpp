#include "LibDate/date/ZQDate.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQId.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

const ZQDate ZQDate::UNSET{ZQDate::Unset};
const ZQDate ZQDate::END_OF_TIME{ZQDate::EndOfTime};

ZQDate::ZQDate(int year, int month, int mday, int hour, int minute, int second, int micro, int zone)
    : ZQDate()
{
    // A date under construction has no zone of its own: ZONE_KEEP falls to the default.
    m_timeZone = ZONE_KEEP;
    set(year, month, mday, hour, minute, second, micro, zone);
}

ZQDate::ZQDate(const ZQId& id) : ZQDate()
{
    set_parts(id.m_id, id.m_seq, id.m_group, 0);
    m_timeZone = date_resolve_zone(ZONE_DEFAULT, *this);
}

ZQId ZQDate::to_id() const
{
    return ZQId(m_year, m_day, m_seconds);
}

void ZQDate::set(int year, int month, int mday, int hour, int minute, int second, int micro, int zone)
{
    std::int64_t secs = std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second;
    int y = 0;
    int doy = 0;
    date_ymd_to_day_of_year(year, month, mday, y, doy);
    m_year = y;
    m_day = doy;
    m_seconds = 0;
    m_micro = micro;
    // Still the local calendar day here, which is the day the local rules are asked about.
    m_timeZone = date_resolve_zone(zone, *this);
    secs -= date_zone_offset(m_timeZone, true);
    set_parts(m_year, m_day, secs, micro);
}

void ZQDate::set_zone(int zone)
{
    m_timeZone = date_resolve_zone(zone, *this);
}

void ZQDate::set_from_time_t(std::int64_t seconds, int zone)
{
    std::int64_t epochDay = date_floor_div(seconds, 86400);
    int y = 0;
    int doy = 0;
    date_year_of_epoch_day(epochDay, y, doy);
    m_year = y;
    m_day = doy;
    m_seconds = static_cast<std::int32_t>(seconds - epochDay * 86400);
    m_micro = 0;
    m_timeZone = date_resolve_zone(zone, *this);
}

void ZQDate::set_parts(int year, std::int64_t day, std::int64_t seconds, std::int64_t micro)
{
    std::int64_t carry = date_floor_div(micro, 1000000);
    micro -= carry * 1000000;
    seconds += carry;
    carry = date_floor_div(seconds, 86400);
    seconds -= carry * 86400;
    day += carry;
    m_micro = static_cast<std::int32_t>(micro);
    m_seconds = static_cast<std::int32_t>(seconds);
    if (day >= 0 && day < date_days_in_year(year)) {
        m_year = year;
        m_day = static_cast<std::int32_t>(day);
        return;
    }
    int y = 0;
    int doy = 0;
    date_year_of_epoch_day(date_days_before_year(year) + day, y, doy);
    m_year = y;
    m_day = doy;
}

void ZQDate::normalise()
{
    set_parts(m_year, m_day, m_seconds, m_micro);
}

void ZQDate::add(std::int64_t days, std::int64_t seconds, std::int64_t micro)
{
    set_parts(m_year, m_day + days, m_seconds + seconds, m_micro + micro);
}

void ZQDate::difference(const ZQDate& other, std::int64_t& days, std::int64_t& seconds,
                        std::int64_t& micro) const
{
    days = days_since_epoch() - other.days_since_epoch();
    seconds = std::int64_t(m_seconds) - other.m_seconds;
    micro = std::int64_t(m_micro) - other.m_micro;
}

std::int64_t ZQDate::days_since_epoch() const
{
    return date_days_before_year(m_year) + m_day;
}

std::int64_t ZQDate::to_time_t() const
{
    return days_since_epoch() * 86400 + m_seconds;
}

int ZQDate::compare_fields(const ZQDate& o) const
{
    if (m_year != o.m_year)
        return m_year < o.m_year ? -1 : 1;
    if (m_day != o.m_day)
        return m_day < o.m_day ? -1 : 1;
    if (m_seconds != o.m_seconds)
        return m_seconds < o.m_seconds ? -1 : 1;
    if (m_micro != o.m_micro)
        return m_micro < o.m_micro ? -1 : 1;
    return 0;
}

// Both special values sort after every date; between two of them "before" is false.
bool ZQDate::operator<(const ZQDate& o) const
{
    if (is_special())
        return false;
    if (o.is_special())
        return true;
    return compare_fields(o) < 0;
}

bool ZQDate::operator<=(const ZQDate& o) const
{
    if (is_special())
        return false;
    if (o.is_special())
        return true;
    return compare_fields(o) <= 0;
}

bool ZQDate::operator>(const ZQDate& o) const
{
    if (is_special())
        return true;
    if (o.is_special())
        return false;
    return compare_fields(o) > 0;
}

bool ZQDate::operator>=(const ZQDate& o) const
{
    if (is_special())
        return true;
    if (o.is_special())
        return false;
    return compare_fields(o) >= 0;
}

void ZQDate::take_later(const ZQDate& other)
{
    if (is_special()) {
        *this = other;
        return;
    }
    if (other.is_special())
        return;
    if (other.compare_fields(*this) > 0)
        *this = other;
}

bool ZQDate::is_local_zone() const
{
    int local = ZQLocale::instance()->local_zone();
    if (m_timeZone / 2 != local / 2)
        return false;
    ZQDate wall = date_to_wall_clock(*this);
    int y = 0;
    int m = 0;
    int d = 0;
    date_day_of_year_to_ymd(wall.m_day, wall.m_year, y, m, d);
    bool dstFlag = (m_timeZone % 2) != 0;
    return date_is_dst(d, m, y) == dstFlag;
}

std::string ZQDate::utc_text() const
{
    if (is_special())
        return std::string();
    int y = 0;
    int m = 0;
    int d = 0;
    date_day_of_year_to_ymd(m_day, m_year, y, m, d);
    return text_format("%04d-%02d-%02d %02d:%02d:%02d", y, m + 1, d + 1, m_seconds / 3600,
                       (m_seconds / 60) % 60, m_seconds % 60);
}

std::ostream& ZQDate::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDate", stream, indent);
    d.add("m_date", utc_text());
    d.add_value("m_timeZone", m_timeZone);
    return stream;
}

} // namespace ZQTarvel
