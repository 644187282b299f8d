// The stored text form of a repeat rule: "T=3@N=2@D=1,3@A=32400@W=1;", and
// the typed function forms REPEAT_DAYS(...) and its siblings.
#include "LibDate/date/ZQDateRepeat.h"

#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <sstream>

namespace ZQTarvel {

namespace {

// The longest interval a text may hold: far past any useful rule, and far
// enough inside 32 bits that the steps built from it never overflow.
const long long MaxInterval = 999999999;

// Converts a repeat rule to its compact keyed text and back. For reading, tokenise cuts the text
// into words, numbers, quoted strings and single characters, and Reader steps through them while
// parse handles one key at a time and stores its value straight into the rule. For writing,
// to_text emits the items that matter for the rule's type and closes with a semicolon. The stream
// functions wrap these two, using that semicolon to find where a rule ends.
struct Token {
    enum Kind { Word, Number, Quoted, Other };
    Kind kind;
    std::string text;
};

// Direct comparison keeps the answer independent of the C locale, and a char with a negative value
// is simply no digit.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Words are put in capitals, so keys may be typed in either case. A word and a number split
// without a separator between them: "T3" gives the word T and the number 3.
std::vector<Token> tokenise(const std::string& text)
{
    std::vector<Token> out;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (is_letter(c)) {
            std::string w;
            while (i < n && (is_letter(text[i]) || text[i] == '_'))
                w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
            out.push_back({Token::Word, w});
        } else if (is_digit(c) || c == '-') {
            // A stored date key carries the zone after its digits, with a minus
            // sign west of UTC: that sign stays inside the token.
            std::string v(1, c);
            ++i;
            // A minus is kept only between two digits, so "12-5" is one token while "12,-5" is
            // two. Looking at text[i - 1] is within bounds because the first character has already
            // been passed.
            while (i < n && (is_digit(text[i]) || (text[i] == '-' && is_digit(text[i - 1]) && i + 1 < n &&
                                                   is_digit(text[i + 1]))))
                v += text[i++];
            out.push_back({Token::Number, v});
        } else if (c == '"') {
            // There is no escape character: the next quote closes the string, and without one the
            // string runs to the end of the text.
            const size_t close = text.find('"', i + 1);
            const size_t end = close == std::string::npos ? n : close;
            out.push_back({Token::Quoted, text.substr(i + 1, end - i - 1)});
            i = close == std::string::npos ? n : close + 1;
        } else if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n') {
            // Commas vanish like blanks, so lists may use either. The semicolon vanishes too: it
            // does not stop parse, and cutting a stream into rules is left to read_text.
            ++i;
        } else {
            out.push_back({Token::Other, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

// Digits with at most a leading "-"; an empty token counts.
bool is_number_text(const std::string& t)
{
    // A minus further in, as in a date key with a western zone, makes the token no number.
    for (size_t i = 0; i < t.size(); ++i)
        if (!is_digit(t[i]) && !(i == 0 && t[i] == '-'))
            return false;
    return true;
}

// The value of a number token, held at +-10^12 so that any run of digits
// reads without overflow (and lies outside every item's range).
long long number_of(const std::string& t)
{
    const long long cap = 1000000000000LL;
    long long v = 0;
    // The loop stops once v reaches the cap, so the largest magnitude is 9999999999999, well
    // inside 64 bits, and any further digits are ignored.
    for (size_t i = t.empty() || t[0] != '-' ? 0 : 1; i < t.size() && v < cap; ++i)
        v = v * 10 + (t[i] - '0');
    return !t.empty() && t[0] == '-' ? -v : v;
}

// The day codes some rule type gives a meaning (weekdays are month-day codes too).
bool is_month_day_code(long long c)
{
    // The last-digit test keeps the weekday in 0 to 6: 63 passes, 67 does not.
    return (c >= -5 && c <= 30) || (c >= 40 && c <= 96 && c % 10 <= 6);
}

bool is_day_code(long long c)
{
    if (is_month_day_code(c))
        return true;
    // The upper bound 5526 is week index 52 with weekday 6, the last pair the packing allows.
    // Below 5000, 315 unpacks to month 1 and month-day code 15, and 299 to month 1 and code -1.
    if (c >= 5000)
        return c <= 5526 && c % 10 <= 6;
    // month x 200 + 100 + a month-day code, months 0 to 11
    return c >= 0 && c / 200 <= 11 && is_month_day_code(c % 200 - 100);
}

// A stored date key: digits and minus signs.
bool is_date_key(const std::string& t)
{
    // An empty token passes as a number but not as a date key.
    if (t.empty())
        return false;
    for (char c : t)
        if (!is_digit(c) && c != '-')
            return false;
    return true;
}

// A forward-only cursor over the tokens, holding its own copy of the text. A failed expect or
// take_number leaves the position alone, so the caller can try another form or report the error.
class Reader
{
public:
    Reader(const std::string& text) : m_text(text), m_token(tokenise(text)) {}

    bool at_end() const { return m_pos >= m_token.size(); }
    // Neither peek nor take checks for the end, so at_end must have been false just before the
    // call.
    const Token& peek() const { return m_token[m_pos]; }
    Token take() { return m_token[m_pos++]; }
    bool expect(const char* text)
    {
        // A quoted token never matches, so a quoted "=" or ")" cannot stand in for punctuation.
        if (at_end() || peek().kind == Token::Quoted || peek().text != text)
            return false;
        ++m_pos;
        return true;
    }
    bool next_is_number() const
    {
        // An empty quoted string counts as a number here, which is how the N item can be given
        // without a value.
        return !at_end() && (peek().kind == Token::Number || (peek().kind == Token::Quoted && peek().text.empty()));
    }
    bool next_is_date_key() const { return !at_end() && peek().kind == Token::Number && is_date_key(peek().text); }
    // A number token whose value lies in [lo, hi] is taken into value;
    // one outside is left where it is and answers OutOfRange, so that a
    // damaged or foreign text cannot carry a number past what its item means.
    enum Number { NoNumber, InRange, OutOfRange };
    Number take_number(long long& value, long long lo, long long hi)
    {
        if (!next_is_number() || !is_number_text(peek().text))
            return NoNumber;
        const long long v = number_of(peek().text);
        if (v < lo || v > hi)
            return OutOfRange;
        ++m_pos;
        value = v;
        return InRange;
    }
    // Narrows the bounds to the int range first, so the cast cannot lose digits. The value stays
    // untouched unless the answer is InRange.
    Number take_number(int& value, long long lo, long long hi)
    {
        long long v = 0;
        // Passing a long long selects the other overload; with an int this would call itself.
        const Number n = take_number(v, std::max<long long>(lo, INT_MIN), std::min<long long>(hi, INT_MAX));
        if (n == InRange)
            value = static_cast<int>(v);
        return n;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::vector<Token> m_token;
    size_t m_pos = 0;
};

// The format needs exactly three %s: the key twice, then "=". For key D the result reads: D should
// be of the form "D=D[,D]".
[[nodiscard]] int form_error(const std::string& key, const char* format)
{
    return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, format, key.c_str(), key.c_str(), "=");
}

// Here the format needs two %s, both filled with the function name.
[[nodiscard]] int function_error(const std::string& name, const char* format)
{
    return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, format, name.c_str(), name.c_str());
}

// Text that is no date key gives a default-constructed date and reports no error.
ZQDate read_date_key(const std::string& text)
{
    ZQDate d;
    if (!is_date_key(text))
        return d;
    std::istringstream in(text);
    d.read_text(in);
    return d;
}

void write_date(std::ostream& out, const ZQDate& d)
{
    d.write_text(out);
}

} // namespace

// Writes an item only if it is set and the type uses it. Parts marked fixed are left out too,
// except that the day, time and interval items have no such mark to test.
std::string ZQDateRepeat::to_text() const
{
    std::ostringstream out;
    out << "T=" << m_type;
    // These range tests depend on the order of the type enumerators. Their numeric values are also
    // what is stored after "T=", so renumbering them would change the meaning of existing texts.
    const bool intervalTypes = m_type >= HMS && m_type <= Years;
    const bool workTypes = intervalTypes || m_type == SetDates;
    const bool rangeTypes = m_type >= HMS && m_type <= Expression;
    if (m_interval != 0 && intervalTypes)
        out << "@N=" << m_interval;
    if (!m_days.empty() && m_type >= Weeks && m_type <= Years) {
        out << "@D=";
        for (size_t i = 0; i < m_days.size(); ++i)
            out << (i ? "," : "") << m_days[i];
    }
    if (!m_at.empty() && m_type >= Days && m_type <= Years) {
        out << "@A=";
        for (size_t i = 0; i < m_at.size(); ++i)
            out << (i ? "," : "") << m_at[i].total_seconds();
    }
    if (!m_set.empty() && m_type == SetDates) {
        out << "@S=";
        for (size_t i = 0; i < m_set.size(); ++i) {
            if (i)
                out << ",";
            write_date(out, m_set[i]);
        }
    }
    // An offset is stored only in work modes 2 and 3, the modes in which the occurrence code
    // applies it.
    if (m_offset != 0 && (work_mode() == 2 || work_mode() == 3) && workTypes)
        out << "@O=" << m_offset;
    if (m_begin.is_valid() && !is_fixed_part(FixedBegin) && rangeTypes) {
        out << "@B=";
        write_date(out, m_begin);
    }
    if (m_work != 0 && workTypes)
        out << "@W=" << m_work;
    if (m_end.is_valid() && !is_fixed_part(FixedEnd) && rangeTypes) {
        out << "@E=";
        write_date(out, m_end);
    }
    if (!m_exp.empty() && !is_fixed_part(FixedExp) && m_type == Expression)
        out << "@Y=\"" << m_exp << "\"";
    // Outside Expression rules the offset text is written only when m_offset is exactly 1.
    if (!m_offsetExp.empty() && !is_fixed_part(FixedOffsetExp) &&
        (m_type == Expression || (workTypes && m_offset == 1)))
        out << "@Z=\"" << m_offsetExp << "\"";
    if (m_exclude.count() > 0 && !is_fixed_part(FixedExclude) && rangeTypes) {
        out << "@X=";
        for (int i = 0; i < m_exclude.count(); ++i)
            out << (i ? "," : "") << m_exclude.entry(i)->slot().to_compact_text();
    }
    // Written even when nothing follows the type, because read_text reads on until it meets this
    // character.
    out << ";";
    return out.str();
}

// Items take effect as they are read. An error returns at once and leaves the earlier items in
// place, so a caller who must keep the old rule on failure should parse into a separate object.
// Items may come in any number, and a repeated list item replaces the earlier list.
int ZQDateRepeat::parse(const std::string& text)
{
    clear_slots();
    Reader r(text);
    const ZQLocale* locale = ZQLocale::instance();
    while (!r.at_end()) {
        const Token t = r.take();
        // The "@" is skipped wherever an item could start, so it separates items but is not
        // required.
        if (t.kind == Token::Other && t.text == "@")
            continue;
        // A token that is not a word gets an empty key, matches no branch and ends in the error at
        // the bottom.
        const std::string key = t.kind == Token::Word ? t.text : std::string();
        int value = 0;
        if (key == "T") {
            // Any other number, however long, is no repeat type.
            long long type = 0;
            if (!r.expect("=") || r.take_number(type, LLONG_MIN, LLONG_MAX) != Reader::InRange)
                return form_error(key, "%s should be of the form \"%s%s[0-6]\"");
            // Numbers 1 to 8 are passed on as the type; everything else becomes 0.
            set_type(type >= 1 && type <= 8 ? static_cast<int>(type) : 0);
        } else if (key == "C") {
            // The C item must be well formed, but its number is discarded.
            long long dropped = 0;
            if (!r.expect("=") || r.take_number(dropped, LLONG_MIN, LLONG_MAX) != Reader::InRange)
                return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "%s should be of the form \"C=\"",
                                            key.c_str());
        } else if (key == "N") {
            if (!r.expect("=") || !r.next_is_number())
                return form_error(key, "%s should be of the form \"%s%sN\"");
            // The text is copied before take_number moves past it, because an empty quoted value
            // and a plain 0 both read as 0: the first means interval 1, the second stays 0.
            const std::string v = r.peek().text;
            if (r.take_number(value, 0, MaxInterval) != Reader::InRange)
                return form_error(key, "%s should be of the form \"%s%sN\"");
            m_interval = v.empty() ? 1 : value;
        } else if (key == "D" || key == "A") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%sD[,D]\"");
            if (key == "D")
                m_days.clear();
            else
                m_at.clear();
            for (;;) {
                // The list ends at the first token that is no number, usually the next "@". The
                // bounds alone would let gaps through, so day codes are checked again: 35 lies
                // between -5 and 5526 but is no day code and is refused. Times are seconds within
                // one day, 0 to 86399.
                const Reader::Number n = r.take_number(value, key == "D" ? -5 : 0, key == "D" ? 5526 : 86399);
                if (n == Reader::NoNumber)
                    break;
                if (n == Reader::OutOfRange || (key == "D" && !is_day_code(value)))
                    return form_error(key, "%s should be of the form \"%s%sD[,D]\"");
                if (key == "D")
                    m_days.push_back(value);
                else
                    m_at.push_back(ZQDuration(value));
            }
        } else if (key == "S") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%sD[,D]\"");
            m_set.clear();
            while (r.next_is_date_key())
                m_set.push_back(read_date_key(r.take().text));
        } else if (key == "O" || key == "W") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%sD\"");
            int& member = key == "O" ? m_offset : m_work;
            // Reset before the number is checked, so an item that fails to read leaves 0 and not
            // the old value.
            member = 0;
            // Work-day codes pack a calendar id of at most nine digits.
            const long long lo = key == "O" ? INT_MIN : -999999999LL;
            const long long hi = key == "O" ? INT_MAX : 1999999999LL;
            if (r.take_number(value, lo, hi) != Reader::InRange)
                return form_error(key, "%s should be of the form \"%s%sD\"");
            member = value;
        } else if (key == "B" || key == "E") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%s\"DATE\"\"");
            // The next token is consumed whatever its kind, which lets the date be quoted. One
            // that is no date key gives a default date, not an error.
            const ZQDate d = r.at_end() ? ZQDate() : read_date_key(r.take().text);
            (key == "B" ? m_begin : m_end) = d;
        } else if (key == "Y" || key == "Z") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%s\"EXPRESSION\"\"");
            // Quotes matter here: unquoted input supplies just one token, and a word among them
            // arrives in capitals.
            const std::string v = r.at_end() ? std::string() : r.take().text;
            (key == "Y" ? m_exp : m_offsetExp) = v;
        } else if (key == "X") {
            if (!r.expect("="))
                return form_error(key, "%s should be of the form \"%s%sE[,E]\"");
            m_exclude.clear();
            while (r.next_is_number() && is_number_text(r.peek().text)) {
                ZQDateSlot span;
                // A span that parse_compact refuses is passed over and the list goes on.
                if (span.parse_compact(r.take().text))
                    m_exclude.insert(span, 0);
            }
        } else if (key == "REPEAT_DAYS") {
            // The whole form is checked before reset_rule runs, so a malformed REPEAT_DAYS leaves
            // the rule as it was.
            if (!r.expect("(") || r.take_number(value, 0, MaxInterval) != Reader::InRange || !r.expect(")"))
                return function_error(key, "%s should be of the form \"%s(D)\"");
            reset_rule();
            // 9999 is no interval: it selects the Choice type and sets the interval to 0.
            if (value == 9999) {
                m_type = Choice;
                m_interval = 0;
            } else {
                m_type = Days;
                m_interval = value;
            }
        } else if (key == "REPEAT_WEEKDAY" || key == "REPEAT_MONTHDAY" || key == "REPEAT_YEARDAY") {
            const char* format = key == "REPEAT_WEEKDAY"    ? "%s should be of the form \"%s(mon tue wed)\""
                                 : key == "REPEAT_MONTHDAY" ? "%s should be of the form \"%s(1 2 4 12)\""
                                                            : "%s should be of the form \"%s(3 Jun 12 Sep)\"";
            if (!r.expect("("))
                return function_error(key, format);
            // The list forms reset the rule before their items are read, so an error inside the
            // brackets leaves the rule cleared and partly filled. Type and interval are set only
            // after the closing bracket.
            reset_rule();
            for (;;) {
                // Tested on each round because take does not check for the end; a missing ")" is
                // reported here.
                if (r.at_end())
                    return function_error(key, format);
                if (r.expect(")"))
                    break;
                const Token item = r.take();
                if (key == "REPEAT_WEEKDAY") {
                    const int day = item.kind == Token::Word ? locale->find_weekday(item.text) : -1;
                    if (day < 0)
                        return function_error(key, format);
                    m_days.push_back(day);
                    continue;
                }
                // Anything that is not a plain number becomes 0, which the range check below then
                // refuses.
                const int day = item.kind == Token::Number && is_number_text(item.text) && !item.text.empty()
                                    ? text_to_int(item.text, 0)
                                    : 0;
                if (day < 1 || day > 31)
                    return function_error(key, format);
                if (key == "REPEAT_MONTHDAY") {
                    // Typed days count from 1 and stored codes from 0, so 12 is stored as 11.
                    m_days.push_back(day - 1);
                    continue;
                }
                if (r.at_end() || r.peek().kind != Token::Word)
                    return function_error(key, format);
                const int month = locale->find_month(r.take().text);
                if (month < 0 || month > 11)
                    return function_error(key, format);
                // Packs month x 200 + 100 + (day - 1). Day 3 of month 5 gives 1102, which
                // year_day_text unpacks as month 5, remainder 102 and day 3.
                m_days.push_back(month * 200 + day + 99);
            }
            m_type = key == "REPEAT_WEEKDAY" ? Weeks : key == "REPEAT_MONTHDAY" ? Months : Years;
            m_interval = 1;
        } else {
            return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "I do not understand %s in %s",
                                        t.text.c_str(), text.c_str());
        }
    }
    return ZQErrC_ok;
}

std::ostream& ZQDateRepeat::write_text(std::ostream& stream, const ZQDateRepeat& rule)
{
    stream << rule.to_text();
    return stream;
}

// Reads up to and including the first semicolon outside quotes, or to the end of the stream, so
// rules written one after another can be read in turn. Empty input holds no items and does not set
// failbit here.
std::istream& ZQDateRepeat::read_text(std::istream& stream, ZQDateRepeat& rule)
{
    typedef std::char_traits<char> traits;
    std::string text;
    bool quoted = false;
    // A ";" inside a quoted expression belongs to the expression.
    while (stream.good()) {
        // Held as an int so that the end-of-file value stays distinct from every character.
        const int c = stream.peek();
        if (c == traits::eof())
            break;
        stream.get();
        text += static_cast<char>(c);
        // Each quote flips the state, which agrees with tokenise, where quotes have no escape
        // either.
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            break;
    }
    // A rule that does not read fails the stream, as any extraction does.
    if (rule.parse(text) != ZQErrC_ok)
        stream.setstate(std::ios::failbit);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const ZQDateRepeat& rule)
{
    return ZQDateRepeat::write_text(stream, rule);
}

std::istream& operator>>(std::istream& stream, ZQDateRepeat& rule)
{
    return ZQDateRepeat::read_text(stream, rule);
}

} // namespace ZQTarvel
