#include "LibDate/date/ZQDateSlot.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace ZQTarvel {

const ZQDateSlot ZQDateSlot::END_OF_TIME{ZQDate::EndOfTime};

ZQDateSlot::ZQDateSlot(const ZQDate& start, const ZQDate& end, bool order) : m_start(start), m_end(end)
{
    if (order)
        put_in_order();
}

void ZQDateSlot::put_in_order()
{
    if (m_start > m_end)
        std::swap(m_start, m_end);
}

void ZQDateSlot::set(const ZQDate& start, const ZQDate& end, bool order)
{
    m_start = start;
    m_end = end;
    if (order)
        put_in_order();
}

void ZQDateSlot::set_from(const ZQDate& start, const ZQDuration& length, bool order)
{
    set(start, start + length, order);
}

void ZQDateSlot::set_zone(int zone)
{
    m_start.set_zone(zone);
    m_end.set_zone(zone);
}

void ZQDateSlot::to_wall_clock()
{
    m_start = date_to_wall_clock(m_start);
    m_end = date_to_wall_clock(m_end);
}

bool ZQDateSlot::operator<(const ZQDateSlot& o) const
{
    if (m_start == o.m_start)
        return m_end < o.m_end;
    return m_start < o.m_start;
}

bool ZQDateSlot::operator>(const ZQDateSlot& o) const
{
    if (m_start == o.m_start)
        return m_end > o.m_end;
    return m_start > o.m_start;
}

bool ZQDateSlot::overlaps(const ZQDateSlot& other) const
{
    return m_start < other.m_end && m_end > other.m_start;
}

bool ZQDateSlot::contains(const ZQDate& date) const
{
    const bool s = m_start.is_valid();
    const bool e = m_end.is_valid();
    if (s && e)
        return date >= m_start && date <= m_end;
    if (s)
        return date >= m_start;
    if (e)
        return date <= m_end;
    return true;
}

bool ZQDateSlot::complete()
{
    const bool s = m_start.is_valid();
    const bool e = m_end.is_valid();
    if (s && !e)
        m_end = m_start;
    else if (e && !s)
        m_start = m_end;
    return s || e;
}

bool ZQDateSlot::intersect(const ZQDateSlot& other, ZQDateSlot& out) const
{
    out = ZQDateSlot(m_start, m_start, false);
    if (!(m_start < other.m_end) || !(m_end > other.m_start))
        return false;
    if (m_start > other.m_start)
        out = ZQDateSlot(m_start, m_end < other.m_end ? m_end : other.m_end, false);
    else
        out = ZQDateSlot(other.m_start, m_end > other.m_end ? other.m_end : m_end, false);
    out.put_in_order();
    return true;
}

bool ZQDateSlot::join(ZQDateSlot& other, bool keepLengths)
{
    if (m_start > other.m_end || m_end < other.m_start)
        return false;
    if (keepLengths) {
        const ZQDuration length = (m_end - m_start) + (other.m_end - other.m_start);
        if (other.m_start < m_start)
            m_start = other.m_start;
        m_end = m_start + length;
    } else {
        if (other.m_start < m_start)
            m_start = other.m_start;
        if (other.m_end > m_end)
            m_end = other.m_end.is_valid() ? other.m_end : m_start;
    }
    other.m_start = m_end;
    other.m_end = m_end;
    return true;
}

bool ZQDateSlot::split_by(const ZQDateSlot& other, ZQDateSlot& overlap, ZQDateSlot& after)
{
    const ZQDate a = m_start, b = m_end, c = other.m_start, d = other.m_end;
    overlap = ZQDateSlot(c, c, true);
    after = ZQDateSlot(b, b, true);
    if (!(a < d && b > c))
        return false;
    if (c <= a && d >= b) {
        overlap.set(a, b, true);
        set(a, a, true);
    } else if (c <= a) {
        overlap.set(a, d, true);
        set(d, b, true);
    } else if (d >= b) {
        overlap.set(c, b, true);
        set(a, c, true);
    } else {
        overlap.set(c, d, true);
        after.set(d, b, true);
        set(a, c, true);
    }
    return true;
}

namespace {

// Midnight of the date's day in its own zone, with offsets in days.
ZQDateSlot period(const ZQDate& date, int kind)
{
    if (!date.is_valid())
        return ZQDateSlot::END_OF_TIME;
    ZQDateDetails start(date, ZONE_KEEP);
    start.m_hour = start.m_minute = start.m_second = 0;
    ZQDateDetails end = start;
    if (kind == 0) {
        end.m_hour = 23;
        end.m_minute = end.m_second = 59;
    } else if (kind == 1) {
        const int f = ZQLocale::instance()->first_day();
        start.m_dayMonth -= ((start.m_dayWeek - f) % 7 + 7) % 7;
        end = start;
        end.m_dayMonth += 6;
        end.m_hour = 23;
        end.m_minute = end.m_second = 59;
    } else if (kind == 2) {
        start.m_dayMonth = 0;
        end = start;
        end.m_month += 1;
        end.m_dayMonth = -1;
        end.m_hour = 23;
        end.m_minute = end.m_second = 59;
    } else {
        start.m_month = start.m_dayMonth = 0;
        end = start;
        end.m_month = 11;
        end.m_dayMonth = 30;
        end.m_hour = 23;
        end.m_minute = end.m_second = 59;
    }
    return ZQDateSlot(start.to_date(ZONE_KEEP), end.to_date(ZONE_KEEP), true);
}

} // namespace

ZQDateSlot ZQDateSlot::for_day(const ZQDate& date)
{
    return period(date, 0);
}

ZQDateSlot ZQDateSlot::for_week(const ZQDate& date)
{
    return period(date, 1);
}

ZQDateSlot ZQDateSlot::for_month(const ZQDate& date)
{
    return period(date, 2);
}

ZQDateSlot ZQDateSlot::for_year(const ZQDate& date)
{
    return period(date, 3);
}

void ZQDateSlot::write_text(std::ostream& stream) const
{
    m_start.write_text(stream);
    if (m_start == m_end)
        stream << '&';
    else {
        stream << '=';
        m_end.write_text(stream);
    }
}

void ZQDateSlot::read_text(std::istream& stream)
{
    m_start.read_text(stream);
    const int c = stream.get();
    if (c == '=')
        m_end.read_text(stream);
    else if (c == '&')
        m_end = m_start;
    else if (c == '+') {
        long seconds = 0;
        if (stream >> seconds)
            set_from(m_start, ZQDuration(static_cast<int>(seconds)), true);
    } else
        stream.setstate(std::ios::failbit);
}

std::string ZQDateSlot::key() const
{
    std::ostringstream s;
    write_text(s);
    return s.str();
}

std::string ZQDateSlot::to_compact_text() const
{
    if (!m_start.is_valid())
        return m_end.format("%Y%m%d");
    std::string out = m_start.format("%Y%m%d");
    if (m_end.is_valid()) {
        const std::string end = m_end.format("%Y%m%d");
        if (end != out)
            out += end;
    }
    return out;
}

bool ZQDateSlot::parse_compact(const std::string& text)
{
    if (text.size() < 8)
        return false;
    auto field = [&text](size_t from, size_t count) {
        if (from >= text.size())
            return 0;
        return std::atoi(text.substr(from, count).c_str());
    };
    ZQDateDetails start(date_now(), ZONE_KEEP);
    start.m_year = field(0, 4);
    start.m_month = field(4, 2) - 1;
    start.m_dayMonth = field(6, 2) - 1;
    ZQDateDetails end = start;
    if (text.size() == 16) {
        end.m_year = field(8, 4);
        end.m_month = field(12, 2) - 1;
        end.m_dayMonth = field(14, 2) - 1;
    }
    m_start = date_start_of_day(start.to_date(ZONE_KEEP));
    m_end = date_end_of_day(end.to_date(ZONE_KEEP));
    return true;
}

std::string ZQDateSlot::format(const std::string& pattern) const
{
    std::string out = m_start.format(pattern);
    if (m_start == m_end || !m_end.is_valid())
        return out;
    const bool sameDay = date_start_of_day(m_start) == date_start_of_day(m_end);
    if (pattern.find("%O") != std::string::npos && sameDay) {
        if (m_end.format(pattern) != out)
            out += " to " + m_end.format("%t");
        return out;
    }
    if (pattern.find("%C") != std::string::npos && sameDay)
        return out + " to " + m_end.format("%t");
    const std::string end = m_end.format(pattern);
    if (end != out)
        out += " to " + end;
    return out;
}

std::ostream& ZQDateSlot::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateSlot", stream, indent);
    d.add("m_start", m_start.format("%a %d-%b-%Y %H:%M:%S"));
    d.add("m_end", m_end.format("%a %d-%b-%Y %H:%M:%S"));
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const ZQDateSlot& slot)
{
    slot.write_text(stream);
    return stream;
}

std::istream& operator>>(std::istream& stream, ZQDateSlot& slot)
{
    slot.read_text(stream);
    return stream;
}

} // namespace ZQTarvel
