// The sentences that show a repeat rule to the user, and the named choices
// of its day codes.
#include "LibDate/date/ZQDateRepeat.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

namespace {

// Turns a repeat rule into the English text a user reads, such as its interval, days, times,
// work-day condition, offset and date range. The describe method assembles the main sentence from
// fragments made by the helpers, and a fragment that does not apply comes back empty, so it can be
// appended without a test. Fragments that follow other text carry their own leading space. Day
// codes are packed integers, unpacked here for display, and day_choices offers codes of the same
// form as ids with matching names. A time of day is formatted by adding it to the start of today.
std::string time_of_day_text(const ZQDuration& t)
{
    return (date_start_of_day(date_now()) + t).format("%t");
}

std::string join(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string set_dates_text(const std::vector<ZQDate>& dates)
{
    std::vector<std::string> parts;
    for (const ZQDate& d : dates)
        parts.push_back(d.format("%C"));
    return "On " + join(parts, ", ");
}

} // namespace

// Only 1 gives the singular: 1 reads "Every day", while 2 reads "Every 2 days" and 0 reads "Every
// 0 days".
std::string ZQDateRepeat::every_text(int n, const std::string& unit)
{
    if (n == 1)
        return "Every " + unit;
    return "Every " + std::to_string(n) + " " + unit + "s";
}

// The array index relies on Days, Weeks, Months and Years being consecutive enumerators in that
// order. Any type outside them gives an empty string.
std::string ZQDateRepeat::unit_text() const
{
    static const char* const units[] = {"day", "week", "month", "year"};
    if (m_type < Days || m_type > Years)
        return std::string();
    std::string unit = units[m_type - Days];
    if (m_interval != 1)
        unit += "s";
    return unit;
}

// Unpacks a Years code. From 5000 up it holds week x 10 + weekday: 5123 gives weekday 3 and "week
// 13", as weeks are stored from 0. Below that it holds month x 200 + 100 + a month-day code: 315
// gives month 1 and remainder 115, shown as day 16.
std::string ZQDateRepeat::year_day_text(int code)
{
    const ZQLocale* locale = ZQLocale::instance();
    if (code >= 5000) {
        const int weekday = (code - 5000) % 10;
        return locale->weekday_name(weekday, false) + " week " + std::to_string((code - 5000) / 10 + 1);
    }
    const std::string month = locale->month_name(code / 200, true);
    const int b = code % 200;
    // The remainder tells the kinds apart: 140 and up is an n-th weekday, 100 to 139 a numbered
    // day, and below 100 a day counted back from the month's end, so 99 becomes ordinal -1.
    if (b >= 140)
        return month_day_text(b - 100) + " in " + month;
    if (b >= 100)
        return std::to_string(b - 99) + "-" + month;
    return ZQLocale::ordinal(b - 100, true) + " day in " + month;
}

std::string ZQDateRepeat::days_text() const
{
    const ZQLocale* locale = ZQLocale::instance();
    std::vector<std::string> parts;
    switch (m_type) {
    case Weeks:
        // The D item of the stored text accepts codes of every rule type, so a weekly rule can
        // hold codes that are no weekday; those are passed over.
        for (int code : m_days)
            if (code >= 0 && code <= 6)
                parts.push_back(locale->weekday_name(code, true));
        break;
    case Months:
        for (int code : m_days)
            parts.push_back(month_day_text(code));
        break;
    case Years:
        for (int code : m_days)
            parts.push_back(year_day_text(code));
        break;
    case SetDates: return set_dates_text(m_set);
    default: break;
    }
    return join(parts, ", ");
}

// With sentence set the result stands alone; otherwise it is a fragment to append. An id of -1
// means the plain "work" calendar, and other ids are looked up through the owner. Without an owner
// the result is empty, even for -1.
std::string ZQDateRepeat::describe_work_rule(bool sentence, const ZQRepeatConfig* owner) const
{
    int kind = 0;
    int id = -1;
    work_rule(kind, id);
    if (!owner || kind == 0)
        return std::string();
    const std::string name = id == -1 ? std::string("work") : owner->calendar_names().name_of(ZQId(id));
    switch (kind) {
    case 1: return sentence ? "Next " + name + " day." : " on next " + name + " day";
    case 2: return sentence ? "Only on " + name + " days." : " only on " + name + " days";
    case 3: return sentence ? "If " + name + " days available." : " if " + name + " days available";
    default: return std::string();
    }
}

// Order matters to the reading: interval, days, times, then the work rule. A weekly rule with
// interval 2, two weekdays and one time reads "Every 2 weeks on", the two names, "at" and the
// time.
std::string ZQDateRepeat::describe(const ZQRepeatConfig* owner) const
{
    std::string times;
    if (!without_times()) {
        std::vector<std::string> parts;
        for (const ZQDuration& t : m_at)
            parts.push_back(time_of_day_text(t));
        if (!parts.empty())
            times = " at " + join(parts, ", ");
    }
    const std::string work = describe_work_rule(false, owner);
    switch (m_type) {
    case HMS: return "Every " + ZQDuration(m_interval).to_hms_text(false);
    case Days: return every_text(m_interval, "day") + times + work;
    case Weeks:
    case Months:
    case Years: {
        static const char* const units[] = {"week", "month", "year"};
        std::string out = every_text(m_interval, units[m_type - Weeks]);
        if (!m_days.empty())
            out += " on " + days_text();
        return out + times + work;
    }
    case Expression: return m_exp;
    case SetDates: return set_dates_text(m_set);
    case Choice: return "When I Choose.";
    default: return std::string();
    }
}

// An Expression rule answers with its raw offset text before the work mode is looked at. Other
// rules have an offset text only in modes 2 and 3.
std::string ZQDateRepeat::describe_offset() const
{
    if (m_type == NotRepeating || m_type == Choice)
        return std::string();
    if (m_type == Expression)
        return m_offsetExp;
    ZQDuration d;
    int days = 0;
    const int kind = offset_rule(d, days);
    const int mode = work_mode();
    if (mode != 2 && mode != 3)
        return std::string();
    // Mode 3 counts back from the end and mode 2 forward from the start, matching the sign
    // build_expressions gives the offset.
    const bool due = mode == 3;
    switch (kind) {
    case OffsetDuration: return d.to_day_text(false) + (due ? " before end." : " after start.");
    case OffsetDaysAt: {
        const std::string time = time_of_day_text(d);
        if (days <= 0)
            return (due ? "Due date at " : "At ") + time;
        const std::string count = days == 1 ? std::string("1 day ") : std::to_string(days) + " days ";
        return count + (due ? "before at " : "after at ") + time;
    }
    case OffsetNone: return "End of last repeat.";
    case OffsetExpression: return m_offsetExp;
    default: return std::string();
    }
}

std::string ZQDateRepeat::excluded_text() const
{
    std::vector<std::string> parts;
    for (int i = 0; i < m_exclude.count(); ++i) {
        const ZQDateSetEntry* e = m_exclude.entry(i);
        std::string text = e->start().format("%D");
        const std::string end = e->end().format("%D");
        // The two ends are compared as formatted text, so an exclusion whose ends read the same
        // shows one date instead of a range.
        if (end != text)
            text += "-" + end;
        parts.push_back(text);
    }
    return join(parts, ",");
}

// Each part is capitalised only when nothing precedes it: with no begin, the text starts "To" and
// goes on with "excluding".
std::string ZQDateRepeat::describe_range(bool withExclusions) const
{
    std::string out;
    if (m_begin.is_valid())
        out = "From " + m_begin.format("%C");
    if (m_end.is_valid())
        out += (out.empty() ? "To " : " to ") + m_end.format("%C");
    if (withExclusions) {
        const std::string excluded = excluded_text();
        if (!excluded.empty())
            out += (out.empty() ? "Excluding " : " excluding ") + excluded;
    }
    return out;
}

ZQIdString ZQDateRepeat::day_choices(int type, bool weeks) const
{
    const ZQLocale* locale = ZQLocale::instance();
    ZQIdString out;
    switch (type) {
    case Weeks: {
        // The double modulo brings a negative first day into 0 to 6 as well: -1 becomes 6.
        const int first = ((locale->first_day() % 7) + 7) % 7;
        for (int i = 0; i < 7; ++i) {
            const int day = (first + i) % 7;
            out.add(ZQId(day), locale->weekday_name(day, true));
        }
        break;
    }
    case Months:
        for (int id = 0; id <= 30; ++id)
            out.add(ZQId(id), ZQLocale::ordinal(id + 1, true));
        for (int id = -1; id >= -5; --id)
            out.add(ZQId(id), ZQLocale::ordinal(id, true));
        // Codes 40 to 96 hold 40 + 10 x n + weekday, so 63 is n = 2 with weekday 3.
        for (int n = 0; n <= 5; ++n)
            for (int w = 0; w <= 6; ++w)
                out.add(ZQId(40 + 10 * n + w), month_day_text(40 + 10 * n + w));
        break;
    case Years:
        // These ids are bare week indexes from 0 to 52, not day codes; id 12 is "Week 13". Without
        // weeks, only the codes the rule already holds are offered.
        if (weeks) {
            for (int id = 0; id <= 52; ++id)
                out.add(ZQId(id), "Week " + std::to_string(id + 1));
        } else {
            for (int code : m_days)
                out.add(ZQId(code), year_day_text(code));
        }
        break;
    case SetDates:
        for (const ZQDate& d : m_set)
            out.add(d.to_id(), d.format("%C"));
        break;
    default: break;
    }
    return out;
}

} // namespace ZQTarvel
