/*
 * Formats, converts, searches, splits and trims texts as plain bytes, reads and quotes CSV, and
 * makes digests. The formatting functions hold a CLocaleScope while they print and text_to_double
 * reads with the same locale object, so numbers written here read back with a dot as decimal
 * point. That locale is the one piece of shared state, so the functions can be called in any
 * order. Larger jobs are built from smaller ones: text_trim runs text_whitespace on a copy from
 * text_dup, and text_unwrap goes through text_plain_quotes and text_split.
 */
#include "LibCore/textstr/ZQText.h"
#include "LibCore/log/ZQError.h"

#include <QCryptographicHash>
#include <QRegExp>
#include <QString>

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

namespace ZQTarvel {

namespace {

// The "C" numeric form, independent of the desktop locale.
locale_t c_locale()
{
    // Built once, on the first call, and kept until the program ends, since a thread may have it
    // installed at any time. It is null if newlocale fails, so callers test it before use.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the "C" locale for the length of a scope.
class CLocaleScope
{
public:
    // uselocale affects the calling thread alone and returns what was in force before. Without a
    // "C" locale nothing is switched and m_old stays null, which tells the destructor to leave the
    // thread as it is.
    CLocaleScope() : m_old(c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (m_old)
            uselocale(m_old);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};

// Works byte by byte and keeps the length, so a position found in the result is valid in the
// original text too. The cast to unsigned char is needed because toupper is undefined for negative
// values other than EOF.
std::string upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// What the single conversion of a number format takes: 'i' an int, 'l' a
// long, 'f' a double; 0 when the format has none, several, '*' or '%n', so
// it is never handed a value of another kind.
char number_format_kind(const std::string& format)
{
    // Stays 0 until a conversion has been accepted; a second one then makes the whole format
    // unusable. "%5.2f" gives 'f', "%d%%" gives 'i', while "%d %d" and "%lld" give 0.
    char kind = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // Steps onto the character after the percent sign. A second percent sign is literal text
        // and takes no argument, so it does not count as a conversion.
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0'", format[i]))
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        bool isLong = false;
        if (i < format.size() && format[i] == 'l') {
            isLong = true;
            ++i;
        }
        // Either the format ends in the middle of a conversion or this is the second one; both
        // would make printf read beyond the single value passed.
        if (i >= format.size() || kind != 0)
            return 0;
        const char conv = format[i];
        if (std::strchr("diouxXc", conv))
            kind = isLong ? 'l' : 'i';
        else if (!isLong && std::strchr("fFeEgGaA", conv))
            kind = 'f';
        else
            return 0;
    }
    return kind;
}

[[nodiscard]] int bounds_report(const char* message)
{
    // The message goes in as an argument, so a percent sign in it is not taken for a conversion.
    return error_report_internal(ZQErrC_StringBounds, ZQ_HERE, "%s", message);
}

} // namespace

// ---- formatting ----

std::string text_vformat(const char* format, va_list args)
{
    if (!format)
        return std::string();
    CLocaleScope cLocale;
    // 512 bytes hold nearly every message; longer ones take a second pass at
    // the exact size. Each pass formats from its own copy of the arguments.
    size_t size = 512;
    for (int attempt = 0; attempt < 32; ++attempt) {
        std::unique_ptr<char[]> buffer(new char[size]);
        va_list copy;
        va_copy(copy, args);
        const int written = std::vsnprintf(buffer.get(), size, format, copy);
        va_end(copy);
        if (written < 0)
            return std::string(); // an encoding error: no retry can mend it
        // vsnprintf returns the length the full text needs, without the terminator. A result of
        // 600 does not fit in 512, so the next pass takes 601 bytes; a result of exactly 512 also
        // needs another pass, as the terminator has no room.
        if (static_cast<size_t>(written) >= size) {
            size = static_cast<size_t>(written) + 1;
            continue;
        }
        return std::string(buffer.get(), static_cast<size_t>(written));
    }
    return std::string();
}

std::string text_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = text_vformat(format, args);
    va_end(args);
    return out;
}

// Writes the digits at the given place and returns the position after the last one; no terminator
// is added. The caller provides room for the larger of width and the full number, as a number
// wider than width is written whole. The width counts the minus sign: -5 in width 3 becomes "-05".
char* text_put_padded(char* at, long long value, int width)
{
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        // Negating in unsigned arithmetic also works for the smallest long long, whose positive
        // value does not fit the signed type.
        magnitude = 0 - magnitude;
        *at++ = '-';
        --width;
    }
    // The largest 64-bit magnitude has 20 digits. They are produced from the last to the first, so
    // they are copied out in reverse below.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = count; i < width; ++i)
        *at++ = '0';
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// Prints with the caller's format only when it holds one int or long conversion, widening the
// value for the latter; another format falls back to plain "%d". A result over 99 characters is
// cut there by snprintf.
std::string text_format_int(int value, const std::string& format)
{
    char buffer[100];
    CLocaleScope cLocale;
    const char kind = number_format_kind(format);
    if (kind == 'i')
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    else if (kind == 'l')
        std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string text_format_long(int value, const std::string& format)
{
    char buffer[100];
    CLocaleScope cLocale;
    const char kind = number_format_kind(format);
    if (kind == 'i')
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    else if (kind == 'l')
        std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
    return buffer;
}

// The emptyValue marks "no value" and gives an empty text. The comparison is exact, so a value
// that is merely close to it is printed, and a NaN marker matches nothing.
std::string text_format_double(double value, const std::string& format, double emptyValue)
{
    if (value == emptyValue)
        return std::string();
    char buffer[100];
    CLocaleScope cLocale;
    if (number_format_kind(format) == 'f')
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    else
        std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string text_bool(bool value)
{
    return value ? "1" : "0";
}

std::string& text_append_list(std::string& list, const std::string& item)
{
    // The separator depends on the list text, not on a count of items: an empty first item leaves
    // the list empty, so the next item follows without a comma.
    if (!list.empty())
        list += ", ";
    list += item;
    return list;
}

std::string text_quote_csv(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        // A quote inside the text is doubled, which text_read_csv_line turns back into one: a"b is
        // written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// ---- conversions ----

int text_to_int(const std::string& text, int defaultValue)
{
    if (text.empty())
        return defaultValue;
    // The default applies to an empty text only. One without a leading number, such as "abc",
    // gives 0, and "12x" gives 12. Where long is wider than int, the tests below clamp the result
    // instead of letting the cast wrap.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

long text_to_long(const std::string& text, int defaultValue)
{
    if (text.empty())
        return defaultValue;
    return std::strtol(text.c_str(), nullptr, 10);
}

double text_to_double(const std::string& text, double defaultValue)
{
    if (text.empty())
        return defaultValue;
    if (c_locale())
        return strtod_l(text.c_str(), nullptr, c_locale());
    return std::strtod(text.c_str(), nullptr);
}

bool text_to_bool(const std::string& text, bool defaultValue)
{
    if (text.empty())
        return defaultValue;
    // Any non-zero number is true, so "2" and "-1" are; a word such as "yes" converts to 0 and is
    // false.
    return text_to_int(text, 0) != 0;
}

// ---- searching and extracting ----

int text_find_pos(const std::string& text, const std::string& part, int start)
{
    const int length = static_cast<int>(text.size());
    if (start < 0 || start > length) {
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)bounds_report("String position out of bounds.");
        return 0;
    }
    const size_t pos = text.find(part, static_cast<size_t>(start));
    // A part that is not found gives the length of the text, not -1, so the range from start to
    // the result can be used in both cases. A start equal to the length is allowed and also gives
    // the length.
    return pos == std::string::npos ? length : static_cast<int>(pos);
}

// Puts the piece between start and the next part into out and returns where that part begins. With
// "a::b" and "::", start 0 gives "a" and 1; the caller skips the two separator bytes, and start 3
// gives "b" and 4, the length. A loop has to stop at the length, because skipping another
// separator from there is out of bounds.
int text_find_text(const std::string& text, std::string& out, const std::string& part, int start)
{
    const int length = static_cast<int>(text.size());
    if (start < 0 || start > length) {
        out.clear();
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)bounds_report("Position out of bounds.");
        return 0;
    }
    const size_t pos = text.find(part, static_cast<size_t>(start));
    const int end = pos == std::string::npos ? length : static_cast<int>(pos);
    out = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    return end;
}

[[nodiscard]] int text_find(const std::string& text, std::string& out, char c, int start)
{
    const int length = static_cast<int>(text.size());
    if (start < 0 || start > length) {
        out.clear();
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)error_report_internal(ZQErrC_StringBounds, ZQ_HERE, "Position %d out of bounds in \"%s\".", start,
                                    text.c_str());
        return 0;
    }
    const size_t pos = text.find(c, static_cast<size_t>(start));
    const int end = pos == std::string::npos ? length : static_cast<int>(pos);
    out = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    return end;
}

// The part comes first here, the text to search second. Unlike text_find_pos, a miss gives -1; an
// empty part is found at 0.
int text_contains_nocase(const std::string& part, const std::string& text)
{
    const size_t pos = upper(text).find(upper(part));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

bool text_equal_nocase(const std::string& a, const std::string& b)
{
    // Upper-casing keeps the length, so texts of different size are ruled out before two copies
    // are made.
    return a.size() == b.size() && upper(a) == upper(b);
}

// Gives the index of the only entry that matches, or -1 for none and for several. With Prefix,
// "ab" against "ab" and "abc" is ambiguous and gives -1, although one entry is equal to it.
int text_find_unique(const std::string& text, const std::vector<std::string>& list, ZQFlags<ZQMatch> match)
{
    const bool prefix = match.has(ZQMatch::Prefix);
    const bool ignoreCase = match.has(ZQMatch::IgnoreCase);
    const std::string key = ignoreCase ? upper(text) : text;
    int matches = 0;
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string entry = ignoreCase ? upper(list[i]) : list[i];
        // An empty key is a prefix of every entry, so it selects something only in a list of one.
        const bool hit = prefix ? (key.empty() || entry.compare(0, key.size(), key) == 0) : entry == key;
        if (hit) {
            ++matches;
            found = static_cast<int>(i);
        }
    }
    return matches == 1 ? found : -1;
}

bool text_match_pattern(const std::string& pattern, const std::string& text, ZQFlags<ZQPattern> how)
{
    const bool wildcard = how.has(ZQPattern::Wildcard);
    const bool caseSensitive = how.has(ZQPattern::CaseSensitive);
    QRegExp rx(QString::fromStdString(pattern), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
               wildcard ? QRegExp::Wildcard : QRegExp::RegExp);
    // The pattern must cover the whole text, not just a piece of it. An invalid pattern matches
    // nothing.
    return rx.exactMatch(QString::fromStdString(text));
}

// ---- changing and splitting ----

std::string text_replace_all(const std::string& text, const std::string& from, const std::string& to,
                             bool firstOnly)
{
    // An empty from would be found at every position without moving start, and the loop would
    // never end.
    if (from.empty() || from == to)
        return text;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t pos = text.find(from, start);
        if (pos == std::string::npos)
            break;
        out.append(text, start, pos - start);
        out += to;
        // The search goes on in the source after the match, so inserted text is not searched
        // again: replacing "a" by "aa" ends, and "aa" by "b" in "aaa" gives "ba".
        start = pos + from.size();
        if (firstOnly)
            break;
    }
    out.append(text, start, std::string::npos);
    return out;
}

[[nodiscard]] int text_split_into(const std::string& text, char separator, std::vector<std::string>& list)
{
    // The text must not be an element of this list, since clearing destroys it before it is read.
    list.clear();
    size_t start = 0;
    for (;;) {
        const size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            // An empty piece after the last separator is dropped, while empty pieces before it are
            // kept: "a,,b," gives "a", "" and "b", and an empty text gives no pieces.
            if (start < text.size())
                list.push_back(text.substr(start));
            break;
        }
        list.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return ZQErrC_ok;
}

std::vector<std::string> text_split(const std::string& text, char separator)
{
    std::vector<std::string> list;
    // Splitting a text cannot fail.
    (void)text_split_into(text, separator, list);
    return list;
}

// Cuts at the first c only: "k=v=w" at '=' gives "k" and "v=w". Without a separator the whole text
// lands in after, not in before. Since before is written first, it must not be the same string as
// text.
[[nodiscard]] int text_split_at(const std::string& text, char c, std::string& before, std::string& after)
{
    const size_t pos = text.find(c);
    if (pos == std::string::npos) {
        before.clear();
        after = text;
    } else {
        before = text.substr(0, pos);
        after = text.substr(pos + 1);
    }
    return ZQErrC_ok;
}

// Edits the array in place; no step makes it longer, so the caller's buffer is always large
// enough. The steps run in a fixed order, and the trimming at the ends sees tabs already turned
// into spaces and line ends already removed.
[[nodiscard]] int text_whitespace(char* strng, ZQFlags<ZQTrim> trim)
{
    const bool tabs = trim.has(ZQTrim::Tabs);
    const bool lineEnds = trim.has(ZQTrim::LineEnds);
    const bool leading = trim.has(ZQTrim::Leading);
    const bool trailing = trim.has(ZQTrim::Trailing);
    if (!strng)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: ( strng != nullptr )");
    if (tabs)
        for (char* p = strng; *p; ++p)
            if (*p == '\t')
                *p = ' ';
    if (lineEnds) {
        // The write position never passes the read position, so the text can be packed within its
        // own array.
        char* to = strng;
        for (const char* from = strng; *from; ++from)
            if (*from != '\n' && *from != '\r')
                *to++ = *from;
        *to = '\0';
    }
    if (leading) {
        size_t n = 0;
        while (strng[n] == ' ' || strng[n] == '\t' || strng[n] == '\n')
            ++n;
        // Source and target overlap, which memmove allows and memcpy does not; the extra byte
        // carries the terminator along.
        if (n > 0)
            std::memmove(strng, strng + n, std::strlen(strng + n) + 1);
    }
    if (trailing) {
        size_t len = std::strlen(strng);
        while (len > 0 && std::strchr(" \t\n\r", strng[len - 1]))
            --len;
        strng[len] = '\0';
    }
    return ZQErrC_ok;
}

[[nodiscard]] int text_trim(std::string& text, ZQFlags<ZQTrim> trim)
{
    // The copy is NUL-terminated, so a text containing a NUL byte is cut there. The text is
    // assigned only after the check has passed.
    std::unique_ptr<char[]> copy(text_dup(text.c_str()));
    ZQ_CHECK(text_whitespace(copy.get(), trim));
    text = copy.get();
    return ZQErrC_ok;
}

// Works on a range of the original and builds a new text. Unlike text_whitespace, LineEnds turns
// each line end byte into a space instead of removing it, so words on neighbouring lines stay
// apart and CR LF becomes two spaces.
std::string text_clean_whitespace(const std::string& text, ZQFlags<ZQTrim> trim)
{
    const bool tabs = trim.has(ZQTrim::Tabs);
    const bool lineEnds = trim.has(ZQTrim::LineEnds);
    const bool leading = trim.has(ZQTrim::Leading);
    const bool trailing = trim.has(ZQTrim::Trailing);
    static const char* const white = " \n\r\t";
    size_t begin = 0;
    size_t end = text.size();
    if (trailing) {
        const size_t last = text.find_last_not_of(white);
        end = last == std::string::npos ? 0 : last + 1;
    }
    if (leading) {
        const size_t first = text.find_first_not_of(white);
        // A text of white space only gives begin equal to end, so the size computed below cannot
        // underflow and the result is empty.
        begin = first == std::string::npos ? end : std::min(first, end);
    }
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (lineEnds && (c == '\n' || c == '\r'))
            out += ' ';
        else if (tabs && c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string text_plain_quotes(const std::string& text)
{
    // The UTF-8 forms of the curly quotes: their single bytes also occur
    // inside other characters (Cyrillic, Greek, CJK), which must survive.
    std::string out = text_replace_all(text, "\xE2\x80\x98", "'");
    out = text_replace_all(out, "\xE2\x80\x99", "'");
    out = text_replace_all(out, "\xE2\x80\x9C", "\"");
    out = text_replace_all(out, "\xE2\x80\x9D", "\"");
    return out;
}

// Joins the lines of a paragraph with spaces and turns a run of blank lines into one paragraph
// break: "a\nb\n\n\nc" gives "a b \n\nc ". The space after each line stays, also at the very end.
std::string text_unwrap(const std::string& text)
{
    const std::vector<std::string> lines = text_split(text_plain_quotes(text), '\n');
    std::string out;
    bool previousEmpty = false;
    for (std::string line : lines) {
        const size_t last = line.find_last_not_of(" \n\r\t");
        // A line holding only white space becomes empty here and so counts as blank.
        line.erase(last == std::string::npos ? 0 : last + 1);
        for (char& c : line)
            if (c == '\r')
                c = ' ';
        if (!line.empty()) {
            out += line;
            out += ' ';
            previousEmpty = false;
        } else {
            if (!previousEmpty)
                out += "\n\n";
            previousEmpty = true;
        }
    }
    return out;
}

// A null s gives an empty text. The caller owns the array and releases it with delete[]; when var
// is given, *var and the return value are the same array, to be released once. With freeOld, *var
// must be null or come from new[].
char* text_dup(const char* s, char** var, bool freeOld)
{
    const size_t n = s ? std::strlen(s) : 0;
    char* copy = new char[n + 1];
    if (n > 0)
        std::memcpy(copy, s, n);
    copy[n] = '\0';
    if (var) {
        // Copied first, so s may be the variable's own array.
        if (freeOld)
            delete[] *var;
        *var = copy;
    }
    return copy;
}

// ---- CSV ----

std::vector<std::string> text_read_csv_line(std::istream& in)
{
    std::vector<std::string> fields;
    std::string line;
    // CR LF files: the CR before the line end is part of the line end, so a
    // blank line reads as blank in either form.
    const auto next_line = [&] {
        if (!std::getline(in, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    if (!next_line())
        return fields;
    std::string field;
    bool quoted = false;
    bool fieldQuoted = false; // the current field had quotes, so it exists even when empty
    char last = '\0';
    for (;;) {
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            last = c;
            if (quoted) {
                if (c == '"') {
                    // Two quotes in a row inside a quoted field stand for one, and the second is
                    // skipped; a single one ends the quoted part.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else if (c == '\r' || c == '\n') {
                    field += '\n';
                } else {
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
                fieldQuoted = true;
            } else if (c == ',' || c == '\n' || c == '\r') {
                fields.push_back(field);
                field.clear();
                fieldQuoted = false;
            } else {
                field += c;
            }
        }
        if (!quoted)
            break;
        // The line ended inside quotes, so the line end getline removed belongs to the field. If
        // the input stops before the closing quote, what was gathered so far is still returned.
        field += '\n';
        if (!next_line())
            break;
    }
    // The last field has no comma after it to store it. "a," has an empty second field because of
    // the comma, and a line of just two quotes has one empty field; a blank line meets none of the
    // conditions.
    if (!field.empty() || last == ',' || fieldQuoted)
        fields.push_back(field);
    return fields;
}

// ---- digests ----

std::string md5_hex(const std::string& text)
{
    // The size is passed along, so NUL bytes are hashed too. The result is 32 lower-case hex
    // digits.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(text.data(), static_cast<int>(text.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

} // namespace ZQTarvel
