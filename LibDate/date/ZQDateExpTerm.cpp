/*
 * Applies one compiled step to a broken-down date in place, and writes such a step back as text.
 * Adding terms go through a clamped sum and then normalise, while work-day terms share one
 * work-day test. Because each term sees the fields as earlier ones left them, order matters. The
 * text of a term depends on its neighbours' types, so that hour, minute and second join up as
 * 9:05:30.
 */
#include "LibDate/date/ZQDateExpTerm.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ZQTarvel {

namespace {

// Fields stay far inside 32 bits whatever a typed or stored term adds, so the
// carrying in normalise never overflows.
const std::int64_t kFieldLimit = 1000000000;

void add_to(std::int32_t& field, std::int64_t v)
{
    // The sum is formed in 64 bits before clamping, so AddWeeks with 2000000000, or 14000000000
    // days, stops at the limit instead of wrapping.
    std::int64_t r = static_cast<std::int64_t>(field) + v;
    if (r > kFieldLimit)
        r = kFieldLimit;
    if (r < -kFieldLimit)
        r = -kFieldLimit;
    field = static_cast<std::int32_t>(r);
}

ZQDateDetails today_details()
{
    ZQDateDetails t;
    t.set(date_now(), ZONE_KEEP);
    return t;
}

// Moves details by work days: forward for a positive count, back for a
// negative one, to the first work day on or after the day for 0.
void walk_work_days(ZQDateDetails& w, const ZQRepeatConfig* config, const std::string& calendar, int count,
                    long& steps)
{
    // Zero tests the starting day before moving, so a work day stays put.
    if (count == 0) {
        for (int i = 0; i < ZQDateExpTerm::MaxWorkDaySteps; ++i) {
            w.normalise();
            ++steps;
            if (date_exp_is_work_day(w, config, calendar))
                return;
            w.m_dayMonth += 1;
        }
        return;
    }
    const int direction = count > 0 ? 1 : -1;
    const long wanted = std::labs(static_cast<long>(count));
    long found = 0;
    int i = 0;
    // Without a configuration the work days are the weekdays: any seven
    // days in a row hold five, so whole weeks short of the count are taken
    // at once, counted as the days they are (the bound stays the same).
    if (!config) {
        // Taking one off wanted leaves work for the loop below, so that the walk ends on a work
        // day. A count of 12 skips 2 weeks (10 work days) and walks the last 2; a count of 5 from
        // a Saturday skips nothing, since a whole week would land on Saturday again.
        const long weeks = std::min((wanted - 1) / 5, static_cast<long>(ZQDateExpTerm::MaxWorkDaySteps / 7));
        if (weeks > 0) {
            w.m_dayMonth += direction * static_cast<int>(7 * weeks);
            w.normalise();
            steps += 7 * weeks;
            found = 5 * weeks;
            i = static_cast<int>(7 * weeks);
        }
    }
    // The day moves before it is tested, so the starting day is not counted: without a
    // configuration, one work day on from Friday is Monday.
    for (; i < ZQDateExpTerm::MaxWorkDaySteps && found < wanted; ++i) {
        w.m_dayMonth += direction;
        w.normalise();
        ++steps;
        if (date_exp_is_work_day(w, config, calendar))
            ++found;
    }
}

std::string unit_name(int type)
{
    switch (type) {
    case ZQDateExpTerm::AddMicro: return " USecond";
    case ZQDateExpTerm::AddSeconds: return " Second";
    case ZQDateExpTerm::AddMinutes: return " Minute";
    case ZQDateExpTerm::AddHours: return " Hour";
    case ZQDateExpTerm::AddDays: return " Day";
    case ZQDateExpTerm::AddWeeks: return " Week";
    case ZQDateExpTerm::AddMonths: return " Month";
    case ZQDateExpTerm::AddYears: return " Year";
    default: return std::string();
    }
}

} // namespace

bool date_exp_is_work_day(const ZQDateDetails& details, const ZQRepeatConfig* config, const std::string& calendar)
{
    if (config)
        return config->is_work_day(details, calendar);
    return details.is_work_day();
}

ZQDateExpTerm::ZQDateExpTerm(int type, int value, const std::string& tag) : m_type(type), m_value(value), m_tag(tag)
{
}

int ZQDateExpTerm::apply(ZQDateDetails& details, const ZQRepeatConfig* config) const
{
    long steps = 0;
    return apply(details, config, steps);
}

int ZQDateExpTerm::apply(ZQDateDetails& w, const ZQRepeatConfig* config, long& steps) const
{
    const int v = m_value;
    ++steps;
    switch (m_type) {
    case SetMicro: w.m_micro = v; break;
    case SetSecond: w.m_second = v; break;
    case SetMinute: w.m_minute = v; break;
    case SetHour: w.m_hour = v; break;
    // Days count from 0. A negative value counts back from the month's end: -1 in a 30-day month
    // gives 30 - 1 = 29, the 30th.
    case SetDay:
        if (v >= 0)
            w.m_dayMonth = v;
        else {
            w.normalise();
            w.m_dayMonth = date_days_in_month(w.m_month, w.m_year);
            add_to(w.m_dayMonth, v);
        }
        break;
    // Below 10 the value is a weekday in the current week. Otherwise the last digit is the weekday
    // and the rest less 4 the occurrence, counted from 0: 41 is weekday 1, occurrence 0.
    case SetWeekday:
        if (v < 10)
            w.set_weekday_in_week(v, w.m_dayMonth, w.m_month, w.m_year);
        else
            w.set_nth_weekday(v % 10, v / 10 - 4, w.m_month, w.m_year);
        break;
    case SetWeek: {
        w.normalise();
        // Keeps the day's place in its block of seven, counted from the start of the year: day 17
        // leaves 3, so value 1 gives day 10.
        std::int64_t day = w.m_dayYear % 7 + 7 * static_cast<std::int64_t>(v);
        if (day > kFieldLimit)
            day = kFieldLimit;
        if (day < -kFieldLimit)
            day = -kFieldLimit;
        w.set_day_of_year(static_cast<int>(day));
        break;
    }
    case SetMonth: w.m_month = v; break;
    case SetYear: w.m_year = v; break;
    case AddMicro: add_to(w.m_micro, v); w.normalise(); break;
    case AddSeconds: add_to(w.m_second, v); w.normalise(); break;
    case AddMinutes: add_to(w.m_minute, v); w.normalise(); break;
    case AddHours: add_to(w.m_hour, v); w.normalise(); break;
    case AddDays: add_to(w.m_dayMonth, v); w.normalise(); break;
    case AddWeeks: add_to(w.m_dayMonth, 7 * static_cast<std::int64_t>(v)); w.normalise(); break;
    case AddMonths: {
        const int d = w.m_dayMonth;
        // The day is set aside so that normalise cannot carry it into a further month, then cut to
        // the new month's last day: 30 in a 28-day month becomes 27.
        w.m_dayMonth = 0;
        add_to(w.m_month, v);
        w.normalise();
        const int days = date_days_in_month(w.m_month, w.m_year);
        w.m_dayMonth = d >= days ? days - 1 : d;
        break;
    }
    case AddYears: add_to(w.m_year, v); w.normalise(); break;
    case WorkDay: walk_work_days(w, config, m_tag, v, steps); break;
    case Fixed:
        w.normalise();
        // The day is not moved here; the return value leaves it to the caller to run the terms
        // again.
        if (!date_exp_is_work_day(w, config, m_tag))
            return ZQErrC_okNotFinished;
        break;
    case Now: w.set(date_now(), w.m_timeZone); break;
    case Today:
    case Tomorrow:
    case Yesterday: {
        // Only the calendar day is taken from now, so a time of day and zone set earlier stay.
        const ZQDateDetails t = today_details();
        w.m_year = t.m_year;
        w.m_month = t.m_month;
        w.m_dayMonth = t.m_dayMonth + (m_type == Tomorrow ? 1 : m_type == Yesterday ? -1 : 0);
        w.normalise();
        break;
    }
    case Zone: w.m_timeZone = v; break;
    case Dst: {
        // A symbolic zone has no daylight-saving bit of its own (its odd
        // neighbour is another symbol): take the zone it stands for first.
        if (!date_zone_is_real(w.m_timeZone)) {
            // The zone a symbol stands for is resolved for the moment that the fields give so far.
            ZQDateDetails copy = w;
            w.m_timeZone = date_resolve_zone(w.m_timeZone, copy.to_date(ZONE_KEEP));
        }
        w.m_timeZone = date_zone_with_dst(w.m_timeZone, v != 0);
        w.m_forceDST = true;
        break;
    }
    // 12 AM is hour 0, while 12 PM is already hour 12 and outside the range Pm shifts. The hour
    // must be set before either term runs.
    case Am:
        if (v > 0 && w.m_hour == 12)
            w.m_hour = 0;
        break;
    case Pm:
        if (v > 0 && w.m_hour >= 0 && w.m_hour <= 11)
            w.m_hour += 12;
        break;
    case EndOfTime: w.set(ZQDate::END_OF_TIME, ZONE_KEEP); break;
    case Invalid: w.set(ZQDate::UNSET, ZONE_KEEP); break;
    default: break;
    }
    return ZQErrC_ok;
}

std::string ZQDateExpTerm::to_text(int previousType, int nextType) const
{
    const int v = m_value;
    const ZQLocale* locale = ZQLocale::instance();
    switch (m_type) {
    // A zero fraction after seconds is dropped; otherwise leading zeros are kept, so 1500 becomes
    // .001500.
    case SetMicro:
        if (previousType == SetSecond && v >= 0)
            return v == 0 ? std::string() : text_format(".%06d", v);
        return text_format(" uSecond %d", v);
    case SetSecond:
        return previousType == SetMinute ? text_format(":%02d", v) : text_format(" Second %d", v);
    case SetMinute:
        return previousType == SetHour ? text_format(":%02d", v) : text_format(" Minute %d", v);
    case SetHour:
        return nextType == SetMinute ? text_format(" %d", v) : text_format(" Hour %d", v);
    // Value 3 is written as 4 beside a month and as an ordinal elsewhere; negative values keep
    // their number, as they already count from 1.
    case SetDay:
        if (nextType == SetMonth)
            return text_format(" %d", v + 1);
        if (previousType == SetMonth)
            return text_format("/%d", v + 1);
        return " " + ZQLocale::ordinal(v >= 0 ? v + 1 : v, true);
    case SetWeekday: {
        std::string out = " ";
        // The ordinal counts from 1 where apply counts from 0, hence less 3 here: 41 gives ordinal
        // 1.
        if (v >= 40)
            out += ZQLocale::ordinal(v / 10 - 3, false) + " ";
        return out + locale->weekday_name(v % 10, true);
    }
    case SetWeek: return text_format(" Week %d", v + 1);
    case SetMonth:
        return (previousType == SetDay ? "/" : " ") + locale->month_name(v, true);
    case SetYear:
        return text_format(previousType == SetMonth || previousType == SetDay ? "/%d" : " %d", v);
    case AddMicro:
    case AddSeconds:
    case AddMinutes:
    case AddHours:
    case AddDays:
    case AddWeeks:
    case AddMonths:
    case AddYears:
        return text_format(" +%d", v) + unit_name(m_type);
    case WorkDay: {
        // A backward count is written too, so that it reads back as one.
        std::string out = v != 0 ? text_format(" +%d", v) : std::string();
        return out + (m_tag.empty() ? " WorkDay" : " WorkDayFor " + m_tag);
    }
    case Fixed: return m_tag.empty() ? " Fixed" : " FixedFor " + m_tag;
    case Now: return " Now";
    case Today: return " Today";
    case Tomorrow: return " Tomorrow";
    case Yesterday: return " Yesterday";
    case Relative: return " @" + m_tag;
    case Zone: {
        if (v == ZONE_LOCAL)
            return " LOCAL";
        if (v == ZONE_DEFAULT)
            return " DEFAULTZONE";
        std::string out = " UTC";
        if (v != 0) {
            // The sign is written from v, so the offset must lose its own: 19800 seconds gives
            // 5:30.
            const int offset = std::abs(date_zone_offset(v, true));
            out += v < 0 ? "-" : "+";
            out += text_format("%d", offset / 3600);
            const int minutes = (offset % 3600) / 60;
            if (minutes != 0)
                out += text_format(":%d", minutes);
        }
        return out;
    }
    case Dst: return v != 0 ? " DST" : " NODST";
    // No space is needed after the hour, as the tokeniser splits digits from letters.
    case Am: return "AM";
    case Pm: return "PM";
    // Empty text parses to EndOfTime, so this reads back as the same term.
    case EndOfTime: return std::string();
    case GroupOpen: return "(";
    case GroupOr: return "|";
    case GroupClose: return ")";
    case Invalid: return "INVALID";
    default: return std::string();
    }
}

std::ostream& ZQDateExpTerm::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateExpTerm", stream, indent);
    d.add_value("m_type", m_type);
    d.add_value("m_value", m_value);
    d.add("str", to_text(None, None));
    d.add("m_tag", m_tag);
    return stream;
}

} // namespace ZQTarvel
