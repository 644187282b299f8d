/*
 * Turns typed date text into a list of terms and evaluates that list against a base date. The
 * compiler splits the text into tokens and hands each item to a reader for words, numbers or
 * offsets, which appends terms; a month read before its day waits in m_month until a number or the
 * end of the text uses it. Unreadable text leaves a single Invalid term, while an item cut short
 * ends the reading and keeps the terms so far. Evaluation applies the terms in order to one
 * ZQDateDetails, so their order matters, and calls itself for the choices of a group under a
 * shared step budget.
 */
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDateExp.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"
#include "LibCore/textstr/ZQTokenSet.h"

namespace ZQTarvel {

namespace {

// Typed numbers are cut to this, so that every sum the terms make stays in 32 bits.
const long kNumberLimit = 99999999;

// Plain ASCII ranges, so the answer does not depend on the C locale.
bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The first character alone decides the kind of a token.
bool is_word(const std::string& token)
{
    return !token.empty() && is_letter(token[0]);
}

bool is_number(const std::string& token)
{
    return !token.empty() && is_digit(token[0]);
}

int number_value(const std::string& token)
{
    long v = 0;
    for (char c : token) {
        if (!is_digit(c))
            break;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v never passes 999999999 and cannot overflow even a 32-bit
        // long, however many digits were typed.
        if (v > kNumberLimit)
            return static_cast<int>(kNumberLimit);
    }
    return static_cast<int>(v);
}

bool is_date_separator(const std::string& token)
{
    return token == "-" || token == "/" || token == "." || token == ",";
}

// Two-digit years fall within ten years ahead of now and the ninety before.
int two_digit_year(int year, int digits)
{
    // Goes by the digits typed and not by the value, so 0025 stays the year 25.
    if (digits > 2)
        return year;
    ZQDateDetails now;
    now.set(date_now(), ZONE_KEEP);
    const int current = now.m_year;
    // With 2025 as the current year the century is 2000: 35 becomes 2035, while 36 would be more
    // than ten years ahead and becomes 1936.
    const int century = current - ((current % 100) + 100) % 100;
    int y = year + century;
    if (y > current + 10)
        y -= 100;
    return y;
}

// A time read as an hour alone; its AM or PM required.
enum class TimeRule { HourAlone = 1, Required = 2 };
ZQ_FLAGS(TimeRule)

class ZQDateExpCompiler
{
public:
    ZQDateExpCompiler(ZQDateExp& out) : m_out(out), m_locale(ZQLocale::instance()) {}

    void compile(const std::string& text);

private:
    // Go reads on. Stop ends the reading with the terms made so far, and a month still waiting is
    // not added. Unreadable throws all terms away.
    enum Outcome { Go, Stop, Unreadable };

    // Blanks in front are skipped first, so a take right after a peek gets the token just seen. An
    // empty result means that no tokens are left.
    std::string peek()
    {
        m_tokens.skip_blanks();
        return m_tokens.first();
    }
    std::string take() { return m_tokens.next(); }
    bool take_if(const std::string& token)
    {
        // At the end of the tokens peek gives an empty string; refusing an empty argument keeps
        // that from counting as a match.
        if (peek() != token || token.empty())
            return false;
        take();
        return true;
    }
    void skip_separator()
    {
        if (is_date_separator(peek()))
            take();
    }
    int weekday_of(const std::string& word) const { return is_word(word) ? m_locale->find_weekday(word) : -1; }
    int month_of(const std::string& word) const { return is_word(word) ? m_locale->find_month(word) : -1; }

    void add(int type, int value, const std::string& tag = std::string()) { m_out.add_term(type, value, tag); }

    void tokenise(const std::string& text);
    Outcome read_word(const std::string& word);
    Outcome read_number(const std::string& token);
    Outcome read_date(int n, int digits);
    Outcome read_offset();
    bool time_rule(int h, int m, int s, int u, ZQFlags<TimeRule> rule);

    ZQDateExp& m_out;
    const ZQLocale* m_locale;
    ZQTokenSet m_tokens;
    // A month name read before its day, 0-based; -1 when none is waiting.
    int m_month = -1;
};

void ZQDateExpCompiler::tokenise(const std::string& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        const char c = text[i];
        int next = i;
        if (is_letter(c))
            next = m_tokens.read_word(text, i, true, 0);
        else if (is_digit(c))
            next = m_tokens.read_number(text, i, 0);
        else if (c == ' ' || c == '\t' || c == '\n')
            next = m_tokens.read_blank_run(text, i);
        // A character that no reader took becomes a token of its own. This also guarantees that
        // the loop moves on.
        if (next <= i) {
            m_tokens.add_char(c, 0);
            next = i + 1;
        }
        i = next;
    }
}

void ZQDateExpCompiler::compile(const std::string& source)
{
    std::string text = source;
    // Has to come before the tokens are made, because the readers compare words with fixed English
    // keywords such as NEXT and TODAY.
    if (!m_locale->uses_default_names())
        text = m_locale->to_default_names(text);
    (void)text_trim(text, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                              ZQTrim::Trailing); // It fails only on a null text.
    if (text.empty()) {
        // Blank text is not an error: it stands for the end of time.
        add(ZQDateExpTerm::EndOfTime, 0);
        return;
    }
    tokenise(text);
    // A separator that ends the text separates nothing: "25 DECEMBER 2025."
    // keeps its year and "25.12." is a day and a month.
    while (is_date_separator(m_tokens.last_non_blank()))
        m_tokens.pop_last();

    // Every item takes at least one token, so the loop ends with the tokens.
    while (!peek().empty()) {
        // Taken before it is examined, so the readers below see only what follows it.
        const std::string token = take();
        Outcome outcome = Go;
        if (is_word(token))
            outcome = token.find('_') != std::string::npos ? Unreadable : read_word(token);
        else if (is_number(token))
            outcome = read_number(token);
        else if (token == "+")
            outcome = read_offset();
        else if (token == "@")
            add(ZQDateExpTerm::Relative, 0, take());
        else if (token == "(")
            add(ZQDateExpTerm::GroupOpen, 0);
        else if (token == "|")
            add(ZQDateExpTerm::GroupOr, 0);
        else if (token == ")")
            add(ZQDateExpTerm::GroupClose, 0);
        else if (token == "." || token == ",")
            continue;
        else
            outcome = Unreadable;

        if (outcome == Unreadable) {
            // Terms of the readable part go first, so that Invalid stands alone in the list.
            m_out.clear();
            add(ZQDateExpTerm::Invalid, 0);
            return;
        }
        if (outcome == Stop)
            return;
    }
    // A month that met no day sets the month alone: DECEMBER 2025 gives SetYear 2025 and then
    // SetMonth 11.
    if (m_month >= 0)
        add(ZQDateExpTerm::SetMonth, m_month);
}

// Adds the terms of a time of day with its AM or PM. When the suffix is required and absent it
// adds nothing and returns false, so that read_number can try another meaning.
bool ZQDateExpCompiler::time_rule(int h, int m, int s, int u, ZQFlags<TimeRule> rule)
{
    const bool hourAlone = rule.has(TimeRule::HourAlone);
    const bool required = rule.has(TimeRule::Required);
    const bool am = m_tokens.expect("AM");
    const bool pm = !am && m_tokens.expect("PM");
    if (!am && !pm && required)
        return false;
    add(ZQDateExpTerm::SetHour, h);
    // HOUR 9 leaves minutes and seconds as they are, whereas 9 PM, read without HourAlone, sets
    // them to 0.
    if (!hourAlone) {
        add(ZQDateExpTerm::SetMinute, m);
        add(ZQDateExpTerm::SetSecond, s);
        add(ZQDateExpTerm::SetMicro, u);
    }
    if (am)
        add(ZQDateExpTerm::Am, 1);
    if (pm)
        add(ZQDateExpTerm::Pm, 1);
    return true;
}

ZQDateExpCompiler::Outcome ZQDateExpCompiler::read_word(const std::string& w)
{
    const int weekday = weekday_of(w);
    if (weekday >= 0) {
        add(ZQDateExpTerm::SetWeekday, weekday);
        skip_separator();
        return Go;
    }
    const int month = month_of(w);
    if (month >= 0) {
        // Only remembered here, as the day may follow: in DECEMBER 25 the number adds both terms.
        // A second month name replaces the first.
        m_month = month;
        skip_separator();
        return Go;
    }
    if (w == "NEXT" || w == "LAST") {
        const int sign = w == "NEXT" ? 1 : -1;
        const std::string what = take();
        const int day = weekday_of(what);
        if (day >= 0) {
            // The week is moved before the weekday is set, since terms run in order. LAST with a
            // weekday gives -7 days and then the weekday.
            add(ZQDateExpTerm::AddDays, 7 * sign);
            add(ZQDateExpTerm::SetWeekday, day);
            skip_separator();
        } else if (what == "WEEK")
            add(ZQDateExpTerm::AddDays, 7 * sign);
        else if (what == "MONTH")
            add(ZQDateExpTerm::AddMonths, sign);
        else if (what == "YEAR")
            add(ZQDateExpTerm::AddYears, sign);
        else if (what == "WORKDAY")
            add(ZQDateExpTerm::WorkDay, sign);
        else if (what == "WORKDAYFOR")
            add(ZQDateExpTerm::WorkDay, sign, take());
        else
            return Stop;
        return Go;
    }
    if (w == "NOW")
        add(ZQDateExpTerm::Now, 0);
    else if (w == "TOMORROW" || w == "TOM")
        add(ZQDateExpTerm::Tomorrow, 0);
    else if (w == "YESTERDAY" || w == "YES")
        add(ZQDateExpTerm::Yesterday, 0);
    else if (w == "TODAY" || w == "TOD")
        add(ZQDateExpTerm::Today, 0);
    else if (w == "HOUR" || w == "MINUTE" || w == "SECOND" || w == "USECOND" || w == "WEEK") {
        // A unit word without a number adds no term and is not an error.
        if (!is_number(peek()))
            return Go;
        const int n = number_value(take());
        if (w == "HOUR")
            time_rule(n, 0, 0, 0, TimeRule::HourAlone);
        else if (w == "MINUTE")
            add(ZQDateExpTerm::SetMinute, n);
        else if (w == "SECOND")
            add(ZQDateExpTerm::SetSecond, n);
        else if (w == "USECOND")
            add(ZQDateExpTerm::SetMicro, n);
        else
            add(ZQDateExpTerm::SetWeek, n - 1);
    } else if (w == "GMT" || w == "UTC") {
        // Plain GMT gives offset 0. GMT-5:30 gives -(5 * 3600 + 30 * 60) = -19800, the sign
        // covering hours and minutes alike.
        int sign = 1;
        if (take_if("-"))
            sign = -1;
        else
            take_if("+");
        int h = 0, m = 0;
        if (is_number(peek())) {
            h = number_value(take());
            if (take_if(":")) {
                if (!is_number(peek()))
                    return Stop;
                m = number_value(take());
            }
        }
        const long offset = static_cast<long>(sign) * (static_cast<long>(h) * 3600 + static_cast<long>(m) * 60);
        // More than a day in either direction becomes 86401, one past the largest real zone code,
        // so GMT-25 gives 86401 as well.
        const int bounded = offset > 86400 || offset < -86400 ? 86401 : static_cast<int>(offset);
        add(ZQDateExpTerm::Zone, date_make_zone_code(bounded, ZQFlags<ZQZoneDst>()));
    } else if (w == "DST")
        add(ZQDateExpTerm::Dst, 1);
    else if (w == "NODST")
        add(ZQDateExpTerm::Dst, 0);
    else if (w == "DEFAULTZONE")
        add(ZQDateExpTerm::Zone, ZONE_DEFAULT);
    else if (w == "LOCAL")
        add(ZQDateExpTerm::Zone, ZONE_LOCAL);
    else if (w == "WORKDAY")
        add(ZQDateExpTerm::WorkDay, 0);
    else if (w == "WORKDAYFOR")
        add(ZQDateExpTerm::WorkDay, 0, take());
    else if (w == "FIXED")
        add(ZQDateExpTerm::Fixed, 0);
    else if (w == "FIXEDFOR")
        add(ZQDateExpTerm::Fixed, 0, take());
    else
        return Unreadable;
    return Go;
}

// The token that follows decides what a number means, and the tests run in a fixed order: time,
// date, hour with AM or PM, ordinal, day before a month name, day after one, year. A number
// reaches a later test only when the earlier ones did not match.
ZQDateExpCompiler::Outcome ZQDateExpCompiler::read_number(const std::string& token)
{
    const int n = number_value(token);
    const int digits = static_cast<int>(token.size());
    // A semicolon is accepted in place of the first colon, but not before the seconds.
    if (take_if(":") || take_if(";")) {
        if (!is_number(peek()))
            return Stop;
        const int m = number_value(take());
        int s = 0, u = 0;
        if (take_if(":")) {
            if (!is_number(peek()))
                return Stop;
            s = number_value(take());
            if (take_if(".") && is_number(peek())) {
                // Six digits are microseconds as they stand; other counts a fraction.
                std::string f = take();
                if (f.size() != 6) {
                    // Pads with zeros or cuts to six digits: .25 becomes 250000 microseconds and
                    // .1234567 becomes 123456.
                    f.resize(6, '0');
                }
                u = number_value(f);
            }
        }
        time_rule(n, m, s, u, ZQFlags<TimeRule>());
        return Go;
    }
    if (is_date_separator(peek())) {
        take();
        return read_date(n, digits);
    }
    if (time_rule(n, 0, 0, 0, TimeRule::Required))
        return Go;
    const std::string after = peek();
    if (after == "ST" || after == "ND" || after == "RD" || after == "TH") {
        take();
        const int weekday = weekday_of(peek());
        if (weekday >= 0) {
            take();
            // One value holds both the count and the weekday: the 2nd of weekday 5 gives 40 + 10 +
            // 5 = 55. From the 1st on such values are at least 40, well apart from a plain weekday
            // index.
            add(ZQDateExpTerm::SetWeekday, 40 + 10 * (n - 1) + weekday);
            take_if(".");
        } else
            add(ZQDateExpTerm::SetDay, n - 1);
        return Go;
    }
    const int month = month_of(after);
    if (month >= 0) {
        take();
        add(ZQDateExpTerm::SetDay, n - 1);
        add(ZQDateExpTerm::SetMonth, month);
        take_if(".");
        return Go;
    }
    // Up to 100 the number can only be the day of a month named before it; without one the reading
    // stops. Anything larger is a year.
    if (n <= 100) {
        if (m_month < 0)
            return Stop;
        add(ZQDateExpTerm::SetDay, n - 1);
        add(ZQDateExpTerm::SetMonth, m_month);
        // Cleared because it has been used; otherwise compile would add the month once more at the
        // end.
        m_month = -1;
        return Go;
    }
    add(ZQDateExpTerm::SetYear, n);
    return Go;
}

// Reads a date of two or three parts after its first number and separator. Three or more digits
// mark a part as a year; with short numbers only, the locale's date style decides the order. Days
// and months go from 1-based typing to 0-based terms.
ZQDateExpCompiler::Outcome ZQDateExpCompiler::read_date(int n, int D)
{
    // g and l are the second and third numbers, G and L their digit counts, and M2 a month name in
    // second place; -1 means absent.
    int g = -1, G = -1, M2 = -1;
    const std::string second = peek();
    if (is_word(second)) {
        take();
        M2 = month_of(second);
        // A word that names no month gives no date part to read.
        if (M2 < 0)
            return Stop;
    } else if (is_number(second)) {
        const std::string t = take();
        g = number_value(t);
        G = static_cast<int>(t.size());
    } else
        return Stop;

    int l = -1, L = -1;
    if (is_date_separator(peek())) {
        take();
        if (!is_number(peek()))
            return Stop;
        const std::string t = take();
        l = number_value(t);
        L = static_cast<int>(t.size());
    }

    int M = M2;
    if (m_month >= 0) {
        // A month named before the numbers takes the place of one in the middle. DECEMBER 25, 2025
        // arrives here with 25 and 2025, giving day 24, month 11 and year 2025.
        M = m_month;
        m_month = -1;
    }
    const int order = m_locale->date_style();
    int day = 0, month = 0, year = 0;
    bool hasYear = true;
    if (L < 0) {
        if (M >= 0) {
            day = n - 1;
            month = M;
            // After a known month a second number of three or more digits is a year. Shorter ones
            // are dropped, so the date keeps the year it had.
            hasYear = G >= 3;
            year = g;
        } else {
            hasYear = false;
            // 3/4 is 3 April in style 1 and 4 March in the others.
            if (order == 1) {
                day = n - 1;
                month = g - 1;
            } else {
                day = g - 1;
                month = n - 1;
            }
        }
    } else if (M >= 0) {
        month = M;
        // A long first number puts the year in front, so 2025-DECEMBER-25 reads the last part as
        // the day.
        if (D >= 3) {
            day = l - 1;
            year = n;
        } else if (L <= 2) {
            // Both outer numbers are short here, so only the style can tell the year from the day:
            // style 2 takes the first as the year, the others the last.
            if (order == 2) {
                day = l - 1;
                year = two_digit_year(n, D);
            } else {
                day = n - 1;
                year = two_digit_year(l, L);
            }
        } else {
            day = n - 1;
            year = l;
        }
    } else if (D >= 3) {
        // Year, month, day whatever the style: 2025-12-25 gives day 24 and month 11.
        day = l - 1;
        month = g - 1;
        year = n;
    } else if (L >= 3) {
        year = l;
        // The year is settled by its length, so the style only orders day and month.
        if (order == 1) {
            day = n - 1;
            month = g - 1;
        } else {
            day = g - 1;
            month = n - 1;
        }
    } else if (order == 1) {
        day = n - 1;
        month = g - 1;
        year = two_digit_year(l, L);
    } else if (order == 2) {
        day = l - 1;
        month = g - 1;
        year = two_digit_year(n, D);
    } else {
        day = g - 1;
        month = n - 1;
        year = two_digit_year(l, L);
    }
    add(ZQDateExpTerm::SetDay, day);
    add(ZQDateExpTerm::SetMonth, month);
    // Without a year the term is left out, so evaluation keeps the year already there.
    if (hasYear)
        add(ZQDateExpTerm::SetYear, year);
    return Go;
}

ZQDateExpCompiler::Outcome ZQDateExpCompiler::read_offset()
{
    // The plus sign was taken by compile; a minus straight after it turns the offset negative, so
    // +-2 DAYS moves back two days.
    const int sign = take_if("-") ? -1 : 1;
    if (!is_number(peek()))
        return Stop;
    const int v = sign * number_value(take());
    const std::string unit = take();
    if (unit == ":") {
        // The sign goes to every part: +-2:30 gives -2 hours and -30 minutes.
        add(ZQDateExpTerm::AddHours, v);
        if (is_number(peek())) {
            add(ZQDateExpTerm::AddMinutes, sign * number_value(take()));
            if (take_if(":") && is_number(peek()))
                add(ZQDateExpTerm::AddSeconds, sign * number_value(take()));
        }
        return Go;
    }
    auto starts = [&unit](const char* prefix) { return unit.compare(0, std::string(prefix).size(), prefix) == 0; };
    // A count without a unit word adds no term, and reading goes on.
    if (!is_word(unit))
        return Go;
    // Units match by prefix, so D, DAY and DAYS are the same. Longer prefixes must come first
    // where they overlap: WORKDAYFOR, then WORKDAY, then W for weeks. MI and MO need two letters
    // to tell minutes from months. A word that fits none adds nothing.
    if (starts("US"))
        add(ZQDateExpTerm::AddMicro, v);
    else if (starts("S"))
        add(ZQDateExpTerm::AddSeconds, v);
    else if (starts("MI"))
        add(ZQDateExpTerm::AddMinutes, v);
    else if (starts("H"))
        add(ZQDateExpTerm::AddHours, v);
    else if (starts("D"))
        add(ZQDateExpTerm::AddDays, v);
    else if (starts("WORKDAYFOR"))
        add(ZQDateExpTerm::WorkDay, v, take());
    else if (starts("WORKDAY"))
        add(ZQDateExpTerm::WorkDay, v);
    else if (starts("W"))
        add(ZQDateExpTerm::AddDays, 7 * v);
    else if (starts("MO"))
        add(ZQDateExpTerm::AddMonths, v);
    else if (starts("Y"))
        add(ZQDateExpTerm::AddYears, v);
    return Go;
}

} // namespace

// One budget serves a whole evaluation and is passed by reference into nested groups, so splitting
// the work into groups does not raise the limit. Once exhausted is set, each level returns at
// once.
struct ZQDateExp::Budget
{
    long steps = 0;
    bool exhausted = false;
};

void ZQDateExp::add_term(int type, int value, const std::string& tag)
{
    // The list may hold several Relative terms; m_relative keeps the tag of the last one.
    if (type == ZQDateExpTerm::Relative)
        m_relative = tag;
    m_term.emplace_back(type, value, tag);
}

void ZQDateExp::append(const ZQDateExp& other)
{
    // Adding to m_term while looping over it could reallocate the vector under the loop, so
    // appending to itself works from a copy.
    if (&other == this) {
        const ZQDateExp copy = other;
        append(copy);
        return;
    }
    for (const ZQDateExpTerm& t : other.m_term)
        add_term(t.m_type, t.m_value, t.m_tag);
}

void ZQDateExp::add_time_of_day(const ZQDuration& duration)
{
    // Hours are not cut to a day: 45296 seconds give 12, 34 and 56, while 90000 give hour 25.
    const int s = duration.total_seconds();
    add_term(ZQDateExpTerm::SetHour, s / 3600);
    add_term(ZQDateExpTerm::SetMinute, (s % 3600) / 60);
    add_term(ZQDateExpTerm::SetSecond, s % 60);
}

void ZQDateExp::clear()
{
    m_term.clear();
    m_relative.clear();
}

ZQDateExp ZQDateExp::parse(const std::string& text)
{
    ZQDateExp out;
    ZQDateExpCompiler compiler(out);
    compiler.compile(text);
    return out;
}

std::string ZQDateExp::to_text() const
{
    std::string out;
    const int n = size();
    for (int i = 0; i < n; ++i) {
        // The types on both sides are passed along, with None at either end, so a term can fit its
        // text to its neighbours.
        const int before = i > 0 ? m_term[i - 1].m_type : ZQDateExpTerm::None;
        const int after = i + 1 < n ? m_term[i + 1].m_type : ZQDateExpTerm::None;
        out += m_term[i].to_text(before, after);
    }
    return out;
}

ZQDate ZQDateExp::evaluate(const ZQDate& base, const ZQRepeatConfig* config) const
{
    ZQDateDetails start;
    // A valid base is broken down in its own zone; an unset or end-of-time base is replaced by the
    // current time in the default zone.
    if (base.is_valid())
        start.set(base, ZONE_KEEP);
    else
        start.set(date_now(), ZONE_DEFAULT);
    return evaluate_terms(start, config, 0, size());
}

ZQDate ZQDateExp::evaluate_terms(const ZQDateDetails& details, const ZQRepeatConfig* config, int first,
                                 int last) const
{
    Budget budget;
    const ZQDate result = evaluate_range(details, config, first, last, budget, 0);
    // Running out of budget overrides whatever date was reached, so a half-evaluated result is not
    // returned.
    return budget.exhausted ? ZQDate(ZQDate::Unset) : result;
}

// Applies the terms from first up to but not including last, working on a copy of the details. A
// group calls this again for each choice, one level deeper.
ZQDate ZQDateExp::evaluate_range(const ZQDateDetails& details, const ZQRepeatConfig* config, int first, int last,
                                 Budget& budget, int depth) const
{
    if (first < 0)
        first = 0;
    if (last > size())
        last = size();
    if (depth > MaxGroupDepth) {
        // Nesting that is too deep counts as an exhausted budget, which makes the outer levels
        // give up too instead of trying their next choice.
        budget.exhausted = true;
        return ZQDate(ZQDate::Unset);
    }
    auto as_date = [](const ZQDateDetails& d) {
        // to_date normalises the object it is called on, so it gets a copy and the working fields
        // stay as the terms left them.
        ZQDateDetails copy = d;
        return copy.to_date(ZONE_KEEP);
    };

    ZQDateDetails w = details;
    const ZQDate start = as_date(w);
    for (int runs = 0;;) {
        bool notFinished = false;
        for (int i = first; i < last; ++i) {
            // Tested before each term. apply receives the step counter by name, so the work done
            // inside a term can count towards the same limit.
            if (budget.exhausted || budget.steps > MaxSteps) {
                budget.exhausted = true;
                return ZQDate(ZQDate::Unset);
            }
            const ZQDateExpTerm& term = m_term[i];
            if (term.m_type == ZQDateExpTerm::GroupOpen) {
                std::vector<std::pair<int, int>> choices;
                // Cuts the group into half-open ranges at the bars of its own level; b is where
                // the current choice begins. With an opening term at 0 and single terms around a
                // bar, the choices are 1 to 2 and 3 to 4, and j stops at 4.
                int j = i + 1;
                int b = i + 1;
                for (int level = 0; j < last; ++j) {
                    const int type = m_term[j].m_type;
                    if (type == ZQDateExpTerm::GroupOpen)
                        ++level;
                    else if (type == ZQDateExpTerm::GroupOr && level == 0) {
                        // An empty choice is left out, as it could not move the date.
                        if (b < j)
                            choices.emplace_back(b, j);
                        b = j + 1;
                    } else if (type == ZQDateExpTerm::GroupClose) {
                        if (level == 0)
                            break;
                        --level;
                    }
                }
                // The last choice ends at the closing term or, when that is absent, at the end of
                // the range.
                if (b < j)
                    choices.emplace_back(b, j);
                const ZQDate current = as_date(w);
                for (const auto& choice : choices) {
                    // Each choice starts from the same state w, not from the result of the one
                    // before. The first that lands later than the current date wins, so their
                    // order matters; if none does, the group changes nothing.
                    const ZQDate r = evaluate_range(w, config, choice.first, choice.second, budget, depth + 1);
                    if (budget.exhausted)
                        return ZQDate(ZQDate::Unset);
                    if (r > current) {
                        w.set(r, ZONE_KEEP);
                        break;
                    }
                }
                // The closing term, when there is one, is applied next and does nothing.
                i = j - 1;
                continue;
            }
            const int status = term.apply(w, config, budget.steps);
            // A failing term makes the whole range the end of time, unlike an exhausted budget,
            // which gives unset.
            if (error_is_failure(status))
                return ZQDate(ZQDate::EndOfTime);
            if (status == ZQErrC_okNotFinished) {
                // The terms after this one are skipped for the current run; they get their turn in
                // a later run that gets past it.
                notFinished = true;
                break;
            }
        }
        if (!notFinished)
            return as_date(w);
        // Fixed: run the terms again from where they landed while they move on.
        const ZQDate reached = as_date(w);
        // start stays at the date before the first run, so a result that is not later than it ends
        // the loop at once. MaxFixedRuns bounds the repeats when the date keeps moving on.
        if (!(start < reached) || ++runs >= MaxFixedRuns)
            return reached;
    }
}

std::ostream& ZQDateExp::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateExp", stream, indent);
    d.add("m_relative", m_relative);
    for (size_t i = 0; i < m_term.size(); ++i) {
        d.section("m_term", static_cast<int>(i));
        m_term[i].dump(stream, indent + 1);
    }
    return stream;
}

} // namespace ZQTarvel
