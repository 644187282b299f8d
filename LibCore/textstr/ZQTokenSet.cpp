/*
 * Cuts a text into tokens kept in one deque, with the line of each token at the same index of a
 * second one. The scanning calls append at the back and hand the next position to the caller,
 * whose loop picks the following call; parsing then takes tokens from the front, or from the back
 * when it wants the last one. Tokens are added, cleared and removed in both deques together, which
 * keeps them the same length. Blank tokens stay stored until a consuming call passes over them.
 */
#include "LibCore/textstr/ZQTokenSet.h"

#include "LibCore/log/ZQDump.h"

#include <cctype>

namespace ZQTarvel {

namespace {

bool is_word_char(char c)
{
    // Plain ASCII ranges, independent of the locale: a byte of a multi-byte UTF-8 letter is no
    // word character and ends the word.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A position inside the text, or the text's length for one that is not.
size_t clamp_start(const std::string& text, int position)
{
    // A negative or too large position becomes the length, so the scanning loops stop at once and
    // never index outside the text.
    if (position < 0)
        return text.size();
    return static_cast<size_t>(position) < text.size() ? static_cast<size_t>(position) : text.size();
}

} // namespace

ZQTokenSet::ZQTokenSet() {}

ZQTokenSet::~ZQTokenSet() {}

int ZQTokenSet::read_run(const std::string& text, int position, bool digits, bool upperCase, int line)
{
    size_t i = clamp_start(text, position);
    std::string token;
    while (i < text.size() && (is_word_char(text[i]) || (digits && is_digit(text[i])))) {
        char c = text[i];
        token += upperCase ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        ++i;
    }
    // Added even when nothing was read, so each call yields exactly one token; a caller looping on
    // the returned position must move on by itself when it comes back unchanged.
    add_token(token, line);
    return token.empty() ? position : static_cast<int>(i);
}

int ZQTokenSet::read_word(const std::string& text, int position, bool upperCase, int line)
{
    return read_run(text, position, false, upperCase, line);
}

int ZQTokenSet::read_identifier(const std::string& text, int position, bool upperCase, int line)
{
    return read_run(text, position, true, upperCase, line);
}

int ZQTokenSet::read_number(const std::string& text, int position, int line)
{
    size_t i = clamp_start(text, position);
    const size_t start = i;
    // The minus counts only as the first character and needs no digit after it: "-12a" read from 0
    // gives "-12" and position 3, a lone "-" gives "-" and 1.
    if (i < text.size() && text[i] == '-')
        ++i;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    add_token(text.substr(start, i - start), line);
    return i == start ? position : static_cast<int>(i);
}

int ZQTokenSet::read_blanks(const std::string& text, int position, int& line)
{
    size_t i = clamp_start(text, position);
    const size_t start = i;
    for (; i < text.size() && is_space(text[i]); ++i)
        if (text[i] == '\n')
            ++line;
    // Unlike the other scans, an empty run appends no token.
    if (i == start)
        return position;
    add_char(' ', line);
    return static_cast<int>(i);
}

int ZQTokenSet::read_blank_run(const std::string& text, int position)
{
    int lineFeeds = 0;
    return read_blanks(text, position, lineFeeds);
}

void ZQTokenSet::add_token(const std::string& text, int line)
{
    m_token.push_back(text);
    m_lineNo.push_back(line);
}

void ZQTokenSet::add_char(char c, int line)
{
    add_token(std::string(1, c), line);
}

void ZQTokenSet::clear()
{
    m_token.clear();
    m_lineNo.clear();
}

void ZQTokenSet::pop_front()
{
    if (!m_token.empty())
        m_token.pop_front();
    if (!m_lineNo.empty())
        m_lineNo.pop_front();
}

void ZQTokenSet::pop_back()
{
    if (!m_token.empty())
        m_token.pop_back();
    if (!m_lineNo.empty())
        m_lineNo.pop_back();
}

// The result has one blank for each token skipped, not the width of the white space in the text.
std::string ZQTokenSet::skip_blanks()
{
    std::string skipped;
    while (!m_token.empty() && is_blank_token(m_token.front())) {
        skipped += ' ';
        pop_front();
    }
    return skipped;
}

std::string ZQTokenSet::next()
{
    skip_blanks();
    if (m_token.empty())
        return std::string();
    std::string token = m_token.front();
    pop_front();
    return token;
}

bool ZQTokenSet::expect(const std::string& text)
{
    // Blanks in front are gone even when the answer is false; the other tokens stay.
    skip_blanks();
    std::string joined;
    size_t used = 0;
    // Only whole tokens are joined. With "<" and "=" in front, "<=" uses two tokens and matches;
    // with a blank token between them the joined text is "< " and fails, as inner blanks are not
    // skipped. A single token "<=" does not satisfy "<" either.
    while (joined.size() < text.size() && used < m_token.size())
        joined += m_token[used++];
    if (joined != text)
        return false;
    for (size_t i = 0; i < used; ++i)
        pop_front();
    return true;
}

bool ZQTokenSet::take_char(char c)
{
    // A blank can never be taken this way, because those in front are dropped before the
    // comparison.
    skip_blanks();
    if (m_token.empty() || m_token.front().size() != 1 || m_token.front()[0] != c)
        return false;
    next();
    return true;
}

std::string ZQTokenSet::first() const
{
    return m_token.empty() ? std::string() : m_token.front();
}

int ZQTokenSet::line_number()
{
    // Dropping the blanks makes the line that of the next real token, which is why this query
    // changes the list; 0 means no token is left.
    skip_blanks();
    return m_token.empty() || m_lineNo.empty() ? 0 : m_lineNo.front();
}

bool ZQTokenSet::first_is_alpha() const
{
    if (m_token.empty())
        return false;
    // The cast matters: isalpha takes the values of an unsigned char, and a byte of a UTF-8 letter
    // may be negative as a plain char.
    for (char c : m_token.front())
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool ZQTokenSet::first_is_integer() const
{
    if (m_token.empty())
        return false;
    const std::string& t = m_token.front();
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == 0 && t[i] == '-')
            continue;
        if (!is_digit(t[i]))
            return false;
    }
    return true;
}

std::string ZQTokenSet::last_non_blank() const
{
    // Searches without removing; pop_last is the call that takes the token, together with the
    // blanks behind it.
    for (auto it = m_token.rbegin(); it != m_token.rend(); ++it)
        if (!is_blank_token(*it))
            return *it;
    return std::string();
}

void ZQTokenSet::drop_trailing_blanks()
{
    while (!m_token.empty() && is_blank_token(m_token.back()))
        pop_back();
}

std::string ZQTokenSet::pop_last()
{
    drop_trailing_blanks();
    if (m_token.empty())
        return std::string();
    std::string token = m_token.back();
    pop_back();
    return token;
}

std::ostream& ZQTokenSet::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTokenSet", stream, indent);
    for (size_t i = 0; i < m_token.size(); ++i)
        d.add("m_token", m_token[i], static_cast<int>(i));
    for (size_t i = 0; i < m_lineNo.size(); ++i)
        d.add_value("m_lineNo", m_lineNo[i], static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
