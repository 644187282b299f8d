/*
 * Turns text into the one-line form that entry lines use, and back. Each conversion copies runs of
 * plain bytes whole and stops only at the special ones. The string-returning forms wrap the
 * appending ones, while the in-place form compacts the text inside its own buffer.
 */
#include "LibObject/object/ZQSerialisationText.h"

#include <cstring>

namespace ZQTarvel {

void zq_escape_append(std::string& out, const char* data, std::size_t size)
{
    const char* p = data;
    const char* end = data + size;
    out.reserve(out.size() + size + 8);
    while (p < end) {
        // Copy the run of plain bytes in one go.
        const char* q = p;
        while (q < end && *q != '\n' && *q != '\\' && *q != '\r' && *q != '\0')
            ++q;
        out.append(p, static_cast<std::size_t>(q - p));
        if (q == end)
            break;
        if (*q == '\n')
            out.append("\\n", 2);
        else if (*q == '\\')
            out.append("\\\\", 2);
        // Carriage returns and NUL bytes match neither branch above, so stepping past q drops them
        // and unescaping can't bring them back.
        p = q + 1;
    }
}

void zq_unescape_append(std::string& out, const char* data, std::size_t size)
{
    const char* p = data;
    const char* end = data + size;
    out.reserve(out.size() + size);
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
        if (!q) {
            out.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        out.append(p, static_cast<std::size_t>(q - p));
        if (q + 1 == end) {
            out.push_back('\\');
            break;
        }
        // Both bytes of the pair are consumed, so an escaped backslash followed by a plain n stays
        // a backslash and an n, not a line feed.
        out.push_back(q[1] == 'n' ? '\n' : q[1]);
        p = q + 2;
    }
}

void zq_unescape_in_place(std::string& text)
{
    std::size_t r = text.find('\\');
    if (r == std::string::npos)
        return;
    char* s = &text[0];
    const std::size_t n = text.size();
    // w never passes r, since each pair shrinks to one byte, so writes land only on bytes already
    // read. For a, backslash, n, b: r and w start at 1, the pair leaves w=2 and r=3, b moves down,
    // and the size becomes 3.
    std::size_t w = r;
    // At each step s[r] is a backslash: it takes the byte after it (a lone
    // last one stays), and the run of plain bytes up to the next moves in one go.
    while (r < n) {
        if (r + 1 < n) {
            const char e = s[r + 1];
            s[w++] = e == 'n' ? '\n' : e;
            r += 2;
        } else {
            s[w++] = '\\';
            ++r;
        }
        const void* q = r < n ? std::memchr(s + r, '\\', n - r) : nullptr;
        const std::size_t next = q ? static_cast<std::size_t>(static_cast<const char*>(q) - s) : n;
        std::memmove(s + w, s + r, next - r);
        w += next - r;
        r = next;
    }
    text.resize(w);
}

std::string text_escape_newlines(const std::string& text)
{
    std::string out;
    zq_escape_append(out, text);
    return out;
}

std::string text_unescape(const std::string& text)
{
    std::string out;
    zq_unescape_append(out, text.data(), text.size());
    return out;
}

} // namespace ZQTarvel
