/*
 * Converts dates to text and back along two separate paths. For stored files, write_text puts a
 * date's fields into a fixed-width key of digits, and read_text takes them out through ZQKeyText,
 * or reads a quoted typed text or a short count of seconds instead. For display, format expands a
 * pattern of '%' codes in stages: first the day, time and relative forms, because they bring in
 * further codes, then the single codes. That last stage is tried in one pass by date_codes_at_once
 * and falls back to date_codes_by_steps, so both must write the same text for a code.
 */
#include "LibDate/date/ZQDateText.h"

#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExpEval.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateZone.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ZQTarvel {

// Other characters are dropped before atoi reads the rest, so four characters of "1 2x" give 12. A
// minus sign after the first digit ends the number: "12-3" gives 12.
int key_take_field(std::string& text, int n)
{
    // A negative n takes nothing; cast directly to size_t it would become huge and take the whole
    // text.
    const size_t take = n < 0 ? 0 : std::min(text.size(), static_cast<size_t>(n));
    std::string digits;
    for (size_t i = 0; i < take; ++i)
        if ((text[i] >= '0' && text[i] <= '9') || text[i] == '-')
            digits += text[i];
    text.erase(0, take);
    return std::atoi(digits.c_str());
}

// Leading blanks are not skipped: the stream must already stand on the key. The first character
// that cannot belong to a key stays in the buffer for the caller.
ZQKeyText::ZQKeyText(std::istream& stream)
{
    typedef std::char_traits<char> traits;
    std::streambuf* buffer = stream.rdbuf();
    while (stream.good()) {
        const int c = buffer->sgetc();
        if (c == traits::eof()) {
            // Just eofbit is set, not failbit, so a key that ends with the file still counts as a
            // successful read.
            stream.setstate(std::ios_base::eofbit);
            break;
        }
        if (!((c >= '0' && c <= '9') || c == '-'))
            break;
        buffer->sbumpc();
        // Characters past the 47th are consumed and counted but not stored, so length() reports
        // the true length while text() holds the cut key.
        if (m_length + 1 < sizeof m_text)
            m_text[m_length] = static_cast<char>(c);
        ++m_length;
    }
    m_text[std::min(m_length, sizeof m_text - 1)] = '\0';
}

int ZQKeyText::take_field(int n)
{
    const std::size_t take = n < 0 ? 0 : std::min(left(), static_cast<std::size_t>(n));
    // In an overlong key m_at can move past the stored characters. Capping end there keeps the
    // reads inside m_text, and such a field comes out as 0.
    const std::size_t end = std::min(m_at + take, sizeof m_text - 1);
    // As atoi reads the field: a leading minus, then the digits up to the
    // first other character (a field is at most eight, so it cannot overflow).
    std::size_t i = m_at;
    const bool negative = i < end && m_text[i] == '-';
    if (negative)
        ++i;
    int value = 0;
    for (; i < end && m_text[i] >= '0' && m_text[i] <= '9'; ++i)
        value = value * 10 + (m_text[i] - '0');
    // The position moves by the whole field even when the digits stopped early, so the next field
    // still starts at its fixed place.
    m_at += take;
    return negative ? -value : value;
}

void date_replace_code(std::string& text, const std::string& code, const std::string& replacement)
{
    // An empty code would be found at the same position again and again, and the loop below would
    // not end.
    if (code.empty())
        return;
    size_t pos = text.find(code);
    if (pos == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + replacement.size());
    size_t from = 0;
    while (pos != std::string::npos) {
        out.append(text, from, pos - from);
        out += replacement;
        // The search goes on behind the code in the old text, not in out, so a replacement that
        // contains the code itself cannot cause a loop.
        from = pos + code.size();
        pos = text.find(code, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

// The result of parse is not passed on; callers test the returned date with is_unset().
ZQDate date_from_text(const std::string& text, const ZQRepeatConfig* config, const ZQDate* base)
{
    ZQDate d;
    d.parse(text, config, base);
    return d;
}

ZQDate::ZQDate(const std::string& text, const ZQRepeatConfig* config, const ZQDate* base) : ZQDate()
{
    parse(text, config, base);
}

// Without a base the evaluator is given END_OF_TIME in its place. The date is overwritten whether
// or not the text could be read, so an earlier value does not survive a failed parse.
bool ZQDate::parse(const std::string& text, const ZQRepeatConfig* config, const ZQDate* base)
{
    *this = date_exp_evaluate_text(text, config, base ? *base : ZQDate::END_OF_TIME);
    return !is_unset();
}

// Writes the day and seconds as stored, without applying the zone; the zone code follows as a
// field of its own. Month and day are 0-based in the key. With stored fields of 5 March 2024,
// 14:30:15 and zone code 7200, the key is 153014040202024007200.
void ZQDate::write_text(std::ostream& stream) const
{
    int y = 0, month = 0, mday = 0;
    date_day_of_year_to_ymd(m_day, m_year, y, month, mday);
    const int hour = m_seconds / 3600;
    const int minute = (m_seconds % 3600) / 60;
    const int second = m_seconds % 60;
    // The key's fields as "%06d%02d%02d%02d%02d%02d%05d%06d" (the first only
    // with microseconds), without a format per date: files hold many.
    char key[8 * 21];
    char* end = key;
    // Microseconds lengthen the key from 21 to 27 characters, and read_text tells the two forms
    // apart by that length alone. A change to a field's width therefore has to be made in both
    // methods.
    if (m_micro != 0)
        end = text_put_padded(end, m_micro, 6);
    end = text_put_padded(end, second, 2);
    end = text_put_padded(end, minute, 2);
    end = text_put_padded(end, hour, 2);
    end = text_put_padded(end, mday, 2);
    end = text_put_padded(end, month, 2);
    end = text_put_padded(end, y, 5);
    end = text_put_padded(end, m_timeZone, 6);
    stream.write(key, end - key);
}

// Digits are read before the quote is looked for, and a non-empty quoted text wins over them.
// Empty quotes fall through to the key; with no digits before them that is a count of 0 seconds.
void ZQDate::read_text(std::istream& stream)
{
    typedef std::char_traits<char> traits;
    ZQKeyText key(stream);
    std::string quoted;
    bool isQuoted = false;
    if (stream.good() && stream.peek() == '"') {
        stream.get();
        isQuoted = true;
        // The quoted text ends at the next quote mark or at the end of the input; there is no
        // escape for a quote inside it.
        while (stream.good()) {
            const int q = stream.peek();
            if (q == traits::eof())
                break;
            stream.get();
            if (q == '"')
                break;
            quoted += static_cast<char>(q);
        }
    }

    if (isQuoted && !quoted.empty()) {
        parse(quoted, nullptr, nullptr);
        return;
    }
    // Length decides the meaning: up to 11 characters are a count of seconds, 12 or more are
    // fields. Fields missing at the end of a cut key read as 0.
    if (key.length() >= 12) {
        // The fields must be taken in the order write_text puts them, since each call moves the
        // key's position.
        const int micro = key.length() >= 27 ? key.take_field(6) : 0;
        const int second = key.take_field(2);
        const int minute = key.take_field(2);
        const int hour = key.take_field(2);
        const int mday = key.take_field(2);
        const int month = key.take_field(2);
        const int year = key.take_field(5);
        const int zone = key.take_field(6);
        set(year, month, mday, hour, minute, second, micro, 0);
        // The fields are set under zone code 0 because write_text wrote them unshifted; the stored
        // zone is attached afterwards.
        set_zone(zone);
        return;
    }
    // A short key is seconds since 1970 (read in 64 bits: no wrap after 2038).
    set_from_time_t(std::strtoll(key.text(), nullptr, 10), ZONE_DEFAULT);
    // Daylight saving depends on the calendar day in the date's own zone, so the date is broken
    // down first and the zone code adjusted after. On a summer day code 7200 becomes 7201, the odd
    // value marking daylight saving.
    ZQDateDetails local(*this, ZONE_KEEP);
    const bool dst = date_is_dst(local.m_dayMonth, local.m_month, local.m_year);
    set_zone(date_zone_with_dst(m_timeZone, dst));
}

std::ostream& operator<<(std::ostream& stream, const ZQDate& date)
{
    date.write_text(stream);
    return stream;
}

// Does not skip blanks before the key, unlike the stream operators for numbers, and unreadable
// text is not reported through failbit.
std::istream& operator>>(std::istream& stream, ZQDate& date)
{
    date.read_text(stream);
    return stream;
}

namespace {

// Builds the replacement only when the code is there: formatting is on the
// hot path of every list and page.
template <class F>
void replace_with(std::string& text, const char* code, F&& make)
{
    if (text.find(code) != std::string::npos)
        date_replace_code(text, code, make());
}

// Looks for the code first so that the number is not formatted for a pattern without it. One
// formatted text serves each occurrence.
void replace_int(std::string& text, const char* code, const char* format, int value)
{
    if (text.find(code) != std::string::npos)
        date_replace_code(text, code, text_format(format, value));
}

bool has_any(const std::string& text, std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        if (text.find(c) != std::string::npos)
            return true;
    return false;
}

// Bit (c - '@') for each letter c that follows a '%' somewhere in text.
std::uint64_t code_letters(const std::string& text)
{
    std::uint64_t mask = 0;
    // The search resumes one character on, not two, so in "%%d" the second '%' is seen too and d
    // is recorded.
    for (size_t i = text.find('%'); i != std::string::npos && i + 1 < text.size(); i = text.find('%', i + 1)) {
        const unsigned char c = static_cast<unsigned char>(text[i + 1]);
        // The 64 characters from '@' to 127 fit the mask exactly and cover both cases of letters:
        // 'D' is bit 4, 'z' is bit 58. Digits and '%' lie below '@' and are left out.
        if (c >= '@' && c < '@' + 64)
            mask |= std::uint64_t(1) << (c - '@');
    }
    return mask;
}

// The letter must lie in the range that code_letters records, or the shift would leave the 64
// bits.
bool has_code(std::uint64_t mask, char letter)
{
    return (mask >> (letter - '@')) & 1u;
}

// As printf's "%0<width>d".
void put_zero_padded(std::string& out, long long value, int width)
{
    char buffer[24];
    out.append(buffer, text_put_padded(buffer, value, width));
}

// As printf's "%2d" of a day or an hour (1 to 31).
void put_space_padded(std::string& out, int value)
{
    // The width of two is made by hand here: 5 becomes " 5", while 12 is written as it is.
    if (value >= 0 && value < 10)
        out += ' ';
    put_zero_padded(out, value, 1);
}

// A name joins the text only when it brings no '%': the codes it would form
// are read by the step-by-step replacement alone.
bool put_name(std::string& out, const std::string& name)
{
    if (name.find('%') != std::string::npos)
        return false;
    out += name;
    return true;
}

} // namespace

bool date_codes_at_once(const ZQDate& date, const ZQDateDetails& d, const std::string& text, bool noZone,
                        std::string& out)
{
    // "%%" could join a '%' to the text that a code leaves after it, which
    // the steps would read again.
    if (text.find("%%") != std::string::npos)
        return false;
    const ZQLocale* locale = ZQLocale::instance();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = d.m_hour % 12 == 0 ? 12 : d.m_hour % 12;
    bool zoneKnown = false;
    bool hideZone = false;
    std::string zoneName;
    // Where the last " %z" taken away ended: its space is not taken twice.
    size_t zoneCut = 0;
    out.clear();
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // A '%' at the very end has no letter after it and is copied like ordinary text.
        if (c != '%' || i + 1 == n) {
            out += c;
            continue;
        }
        switch (text[i + 1]) {
        case 'a':
        case 'A':
            if (!put_name(out, locale->weekday_name(d.m_dayWeek, text[i + 1] == 'a')))
                return false;
            break;
        case 'b':
        case 'B':
            if (!put_name(out, locale->month_name(d.m_month, text[i + 1] == 'b')))
                return false;
            break;
        case 'd': put_zero_padded(out, d.m_dayMonth + 1, 2); break;
        case 'e': put_space_padded(out, d.m_dayMonth + 1); break;
        case 'H': put_zero_padded(out, d.m_hour, 2); break;
        case 'I': put_zero_padded(out, hour12, 2); break;
        case 'j': put_zero_padded(out, d.m_dayYear + 1, 3); break;
        case 'k': put_zero_padded(out, d.m_hour, 2); break;
        case 'l': put_space_padded(out, hour12); break;
        case 'm': put_zero_padded(out, d.m_month + 1, 2); break;
        case 'M': put_zero_padded(out, d.m_minute, 2); break;
        // The code itself writes nothing; its effect, hiding the zone, reaches this pass through
        // noZone.
        case 'N': break;
        case 'n': out += '\n'; break;
        case 'p': out += d.m_hour < 12 ? "AM" : "PM"; break;
        case 'P': out += d.m_hour < 12 ? "am" : "pm"; break;
        case 's': put_zero_padded(out, date.to_time_t(), 1); break;
        case 'S': put_zero_padded(out, d.m_second, 2); break;
        // Sunday is day 0 in the details but 7 for "%u"; "%w" keeps the 0.
        case 'u': put_zero_padded(out, d.m_dayWeek == 0 ? 7 : d.m_dayWeek, 1); break;
        case 'U':
            put_zero_padded(out, d.m_second, 2);
            out += '.';
            put_zero_padded(out, d.m_micro, 6);
            break;
        case 'w': put_zero_padded(out, d.m_dayWeek, 1); break;
        case 'W': put_zero_padded(out, d.m_weekYear, 3); break;
        case 'y': put_zero_padded(out, d.m_year % 100, 2); break;
        case 'Y': put_zero_padded(out, d.m_year, 4); break;
        case 'z':
        case 'Z':
            // The zone name is built at the first zone code and kept for later ones, so patterns
            // without a zone do not pay for it.
            if (!zoneKnown) {
                zoneKnown = true;
                zoneName = date_zone_name(date.zone_code(), ZONE_KEEP);
                if (zoneName.find('%') != std::string::npos)
                    return false;
                hideZone = noZone || date.is_local_zone();
            }
            if (text[i + 1] == 'z') {
                if (!hideZone) {
                    out += zoneName;
                } else if (out.size() > zoneCut && out.back() == ' ') {
                    out.pop_back();
                    zoneCut = out.size();
                }
            } else if (!hideZone || !noZone) {
                out += zoneName;
            } else {
                // Under noZone the two characters stay in the text, matching the steps, which do
                // not replace "%Z" then.
                out += "%Z";
            }
            break;
        default:
            // Not a code: the '%' stays and the next character is read as usual.
            out += c;
            continue;
        }
        ++i;
    }
    return true;
}

// The order of the replacements is part of the result: a name that holds a '%' can form a code
// which a later line replaces but an earlier one no longer sees. Reordering lines changes such
// texts.
void date_codes_by_steps(const ZQDate& date, const ZQDateDetails& d, std::string& text, bool noZone)
{
    const ZQLocale* locale = ZQLocale::instance();
    replace_with(text, "%a", [&] { return locale->weekday_name(d.m_dayWeek, true); });
    replace_with(text, "%A", [&] { return locale->weekday_name(d.m_dayWeek, false); });
    replace_with(text, "%b", [&] { return locale->month_name(d.m_month, true); });
    replace_with(text, "%B", [&] { return locale->month_name(d.m_month, false); });
    const int hour12 = d.m_hour % 12 == 0 ? 12 : d.m_hour % 12;
    replace_int(text, "%d", "%02d", d.m_dayMonth + 1);
    replace_int(text, "%e", "%2d", d.m_dayMonth + 1);
    replace_int(text, "%H", "%02d", d.m_hour);
    replace_int(text, "%I", "%02d", hour12);
    replace_int(text, "%j", "%03d", d.m_dayYear + 1);
    replace_int(text, "%k", "%02d", d.m_hour);
    replace_int(text, "%l", "%2d", hour12);
    replace_int(text, "%m", "%02d", d.m_month + 1);
    replace_int(text, "%M", "%02d", d.m_minute);
    date_replace_code(text, "%N", std::string());
    date_replace_code(text, "%n", "\n");
    replace_with(text, "%p", [&] { return std::string(d.m_hour < 12 ? "AM" : "PM"); });
    replace_with(text, "%P", [&] { return std::string(d.m_hour < 12 ? "am" : "pm"); });
    replace_with(text, "%s", [&] { return text_format("%lld", static_cast<long long>(date.to_time_t())); });
    replace_int(text, "%S", "%02d", d.m_second);
    replace_int(text, "%u", "%d", d.m_dayWeek == 0 ? 7 : d.m_dayWeek);
    replace_with(text, "%U", [&] { return text_format("%02d.%06d", d.m_second, d.m_micro); });
    replace_int(text, "%w", "%d", d.m_dayWeek);
    replace_int(text, "%W", "%03d", d.m_weekYear);
    replace_int(text, "%y", "%02d", d.m_year % 100);
    replace_int(text, "%Y", "%04d", d.m_year);

    // Checked once for both codes so that the zone name is not built for nothing.
    if (has_any(text, {"%z", "%Z"})) {
        const std::string name = date_zone_name(date.zone_code(), ZONE_KEEP);
        // "%z" shows the zone only for dates outside the local zone; "%Z" always.
        if (noZone || date.is_local_zone()) {
            // The form with the blank must go first: "%H:%M %z" then leaves no blank at the end.
            // The second call removes codes that have no blank before them.
            date_replace_code(text, " %z", std::string());
            date_replace_code(text, "%z", std::string());
            if (!noZone)
                date_replace_code(text, "%Z", name);
        } else {
            date_replace_code(text, "%z", name);
            date_replace_code(text, "%Z", name);
        }
    }
}

// An invalid date gives an empty text, and an empty pattern stands for the locale's own date and
// time format.
std::string ZQDate::format(const std::string& pattern) const
{
    if (!is_valid())
        return std::string();
    const ZQLocale* locale = ZQLocale::instance();
    const ZQDateDetails d(*this, ZONE_KEEP);
    std::string text = pattern.empty() ? locale->date_time_format() : pattern;
    // Which letters follow a '%': most patterns hold none of the forms below,
    // and the mask says so without a search for each.
    std::uint64_t codes = code_letters(text);
    // Read before any form is expanded, so "%N" counts when it is in the pattern itself, not when
    // a form brings it in.
    const bool noZone = has_code(codes, 'N');
    auto put_form = [&](const char* code, const std::string& form) {
        // Most patterns are the form's code alone.
        if (text == code)
            text = form;
        else
            date_replace_code(text, code, form);
        // The inserted form has codes of its own, so the mask must be rebuilt or the checks that
        // follow would miss them.
        codes = code_letters(text);
    };

    if (has_code(codes, 'D'))
        put_form("%D", locale->date_format(false));
    if (has_code(codes, 'E'))
        put_form("%E", locale->date_format(false) + " " + locale->time_format(false));
    if (has_code(codes, 'T'))
        put_form("%T", locale->time_format(false));

    // One of these letters is enough to work out all the relative forms together, since they share
    // the comparison with the current date.
    if (has_code(codes, 'F') || has_code(codes, 'C') || has_code(codes, 't') || has_code(codes, 'c') ||
        has_code(codes, 'O')) {
        // Relative forms: the nearer the current date, the shorter the text.
        const ZQDateDetails now(date_now(), ZONE_KEEP);
        // Month and day are 0-based, so this holds from 26 December on. During those days, and for
        // dates in week 0, the full date is shown even within the same year.
        const bool lateDecember = now.m_month == 11 && now.m_dayMonth >= 25;
        const std::string fullDay = locale->date_format(false);
        const std::string shortDay = locale->date_format(true);
        const std::string shortTime = locale->time_format(true);
        std::string F, c, O;
        bool sameDay = false;
        if (d.m_year != now.m_year || d.m_weekYear == 0 || lateDecember) {
            F = "%a " + fullDay;
            c = O = fullDay;
        } else if (d.m_weekYear != now.m_weekYear) {
            // Same year but another week: the short date is enough. Within the same week the
            // weekday name replaces it, and on the same day the "%O" form is the time alone.
            F = "%a " + shortDay;
            c = O = shortDay;
        } else if (d.m_dayYear != now.m_dayYear) {
            F = "%a ";
            c = "%a";
            O = "%a " + shortTime;
        } else {
            sameDay = true;
            F = c = "%a";
            O = shortTime;
        }
        // Seconds are shown when they are not zero: 14:30:00 uses the short time format, 14:30:05
        // the long one.
        const std::string t = d.m_second != 0 ? locale->time_format(false) : shortTime;
        const std::string C = sameDay ? t : F + " " + t;
        // The texts put in here still hold codes such as "%a", which the single-code stage below
        // resolves. The mask is not rebuilt because nothing reads it after this branch.
        date_replace_code(text, "%F", F);
        date_replace_code(text, "%C", C);
        date_replace_code(text, "%t", t);
        // "%i" is handled here as well, because the branch for it below is skipped once a relative
        // form is present.
        replace_with(text, "%i", [&] { return shortTime; });
        date_replace_code(text, "%c", c);
        date_replace_code(text, "%O", O);
    } else if (has_code(codes, 'i')) {
        put_form("%i", locale->time_format(true));
    }

    if (text.find('%') == std::string::npos)
        return text;
    std::string out;
    // A false answer leaves out half filled but text untouched, so the steps can start from the
    // same text.
    if (date_codes_at_once(*this, d, text, noZone, out))
        return out;
    date_codes_by_steps(*this, d, text, noZone);
    return text;
}

} // namespace ZQTarvel
