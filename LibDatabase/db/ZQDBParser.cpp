#include "LibDatabase/db/ZQDBParser.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

namespace {

bool is_word_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

int ZQDBParser::tokenise(const std::string& text)
{
    clear();
    int line = 1;
    const size_t n = text.size();
    size_t i = 0;

    // A closed quoted text or raw block is held back with the white space
    // after it: a quoted text that follows continues it.
    bool pending = false;
    std::string pendingText;
    int pendingLine = 0;
    bool pendingBlank = false;
    int pendingBlankLine = 0;
    auto flush = [&] {
        if (pending) {
            add_token(pendingText, pendingLine);
            add_char('"', pendingLine);
        }
        if (pendingBlank)
            add_char(' ', pendingBlankLine);
        pending = false;
        pendingBlank = false;
        pendingText.clear();
    };

    while (i < n) {
        const char c = text[i];
        if (is_space(c)) {
            if (pending) {
                for (; i < n && is_space(text[i]); ++i)
                    if (text[i] == '\n')
                        ++line;
                pendingBlank = true;
                pendingBlankLine = line;
            } else {
                i = static_cast<size_t>(read_blanks(text, static_cast<int>(i), line));
            }
            continue;
        }
        if (c == '"') {
            std::string body;
            if (pending) {
                body = pendingText;
                pending = false;
                pendingBlank = false;
                pendingText.clear();
            } else {
                add_char('"', line);
            }
            size_t j = i + 1;
            bool closed = false;
            bool copiedBackslash = false;
            for (; j < n; ++j) {
                const char ch = text[j];
                const bool afterBackslash = text[j - 1] == '\\';
                if (ch == '"' && !afterBackslash) {
                    closed = true;
                    break;
                }
                if (ch == '\\') {
                    if (afterBackslash) {
                        body += '\\';
                        copiedBackslash = true;
                    } else {
                        copiedBackslash = false;
                    }
                    continue;
                }
                if (ch == 'n' && afterBackslash) {
                    if (copiedBackslash)
                        body.back() = '\n';
                    else
                        body += '\n';
                } else {
                    if (ch == '\n')
                        ++line;
                    body += ch;
                }
                copiedBackslash = false;
            }
            if (closed) {
                pending = true;
                pendingText = body;
                pendingLine = line;
                i = j + 1;
            } else {
                add_token(body, line);
                i = n;
            }
            continue;
        }
        flush();
        if (c == '#') {
            add_char('#', line);
            const size_t end = text.find('\n', i + 1);
            add_token(text.substr(i + 1, (end == std::string::npos ? n : end) - (i + 1)), line);
            if (end == std::string::npos) {
                i = n;
            } else {
                ++line;
                i = end + 1;
            }
        } else if (c == '>' && i + 1 < n && text[i + 1] == '"') {
            add_char('"', line);
            size_t j = i + 2;
            if (j < n && text[j] == '\n') {
                ++line;
                ++j;
            }
            const size_t start = j;
            size_t end = n;
            for (; j < n; ++j) {
                if (text[j] == '"' && j + 1 < n && text[j + 1] == '<' && text[j - 1] != '\\') {
                    end = j;
                    break;
                }
                if (text[j] == '\n')
                    ++line;
            }
            // Held back like a quoted text: a quoted text after it continues it.
            pending = true;
            pendingText = text.substr(start, end - start);
            pendingLine = line;
            i = end == n ? n : end + 2;
        } else if (is_word_char(c)) {
            i = static_cast<size_t>(read_identifier(text, static_cast<int>(i), false, line));
        } else {
            add_char(c, line);
            ++i;
        }
    }
    // A raw block that ran to the end still gets its closing quote mark; a
    // held-back text goes in before the trailing white space.
    flush();
    skip_blanks();
    return ZQErrC_ok;
}

bool ZQDBParser::next_is_name()
{
    skip_blanks();
    const std::string t = first();
    return !t.empty() && is_name(t);
}

std::string ZQDBParser::next_text()
{
    const std::string t = first();
    if (is_blank_token(t)) {
        // A text of one blank; what follows it is a quote mark, or a blank
        // token, which is only a separator.
        skip_blanks();
        return t;
    }
    return next();
}

bool ZQDBParser::is_name(const std::string& text)
{
    for (char c : text)
        if (!is_word_char(c))
            return false;
    return true;
}

std::ostream& ZQDBParser::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBParser", stream, indent);
    ZQTokenSet::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
