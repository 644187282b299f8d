#pragma once
// Escaping of the line-oriented text serialisation, in forms that append to a
// caller's buffer so the hot read and write paths make no temporaries.
#include <cstddef>
#include <cstring>
#include <string>

namespace ZQTarvel {

// Appends the escape of the bytes: a line feed becomes backslash and n, a
// backslash becomes two, carriage returns and NUL bytes are dropped.
void zq_escape_append(std::string& out, const char* data, std::size_t size);
inline void zq_escape_append(std::string& out, const std::string& text)
{
    zq_escape_append(out, text.data(), text.size());
}

// Appends the unescape of the bytes: backslash and n become a line feed, a
// backslash before any other byte becomes that byte, a trailing backslash stays.
void zq_unescape_append(std::string& out, const char* data, std::size_t size);

// Unescapes a text where it stands (the result is never longer).
void zq_unescape_in_place(std::string& text);

// Copying forms.
std::string text_escape_newlines(const std::string& text);
std::string text_unescape(const std::string& text);

// Removes every carriage return and line feed from a line read from a file.
inline void zq_strip_line_ends(std::string& line)
{
    // Fast path: most lines carry none, and a CR LF file carries one at the end.
    std::size_t n = line.size();
    if (n && line[n - 1] == '\r')
        line.resize(--n);
    // Two scans of memchr: find_first_of asks the set once for every character.
    if (!std::memchr(line.data(), '\r', n) && !std::memchr(line.data(), '\n', n))
        return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r)
        if (line[r] != '\r' && line[r] != '\n')
            line[w++] = line[r];
    line.resize(w);
}

} // namespace ZQTarvel
