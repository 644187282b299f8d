#pragma once
// Text helpers. Texts are byte strings (UTF-8 in practice); case-insensitive
// work upper-cases byte by byte. Numbers are formatted and read in the "C"
// numeric form whatever the desktop locale, so stored values read back.
#include <cstdarg>
#include <istream>
#include <string>
#include <vector>

#include "LibCore/ptrarray/ZQFlags.h"

namespace ZQTarvel {

// ---- formatting ----

// printf-style formatting into a text of any length; a null format gives "".
std::string text_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text_vformat(const char* format, va_list args);

// One number through a format with a single conversion of the value's kind
// (at most 99 characters). An empty format, or one that does not fit the
// value, falls back to "%d", "%ld" and "%f".
std::string text_format_int(int value, const std::string& format = std::string());
std::string text_format_long(int value, const std::string& format = std::string());
// Empty text when the value equals emptyValue (a NaN never does).
std::string text_format_double(double value, const std::string& format = std::string(), double emptyValue = 0.0);
std::string text_bool(bool value);
// Puts the value at `at` as "%0<width>d" would (a minus sign counts in the
// width, a longer number is never cut) and returns the end: it writes the
// width or 20 bytes, whichever is more. For stored keys written in bulk.
char* text_put_padded(char* at, long long value, int width);

// Appends ", " (when the list is not empty) and the item; returns the list.
std::string& text_append_list(std::string& list, const std::string& item);
// Every field quoted, inner double quotes doubled.
std::string text_quote_csv(const std::string& text);

// ---- conversions: the default only for an empty text ----

int text_to_int(const std::string& text, int defaultValue = 0);
long text_to_long(const std::string& text, int defaultValue = 0);
double text_to_double(const std::string& text, double defaultValue = 0.0);
bool text_to_bool(const std::string& text, bool defaultValue = false);

// ---- searching and extracting ----

// Position of part at or after start, the text's length when absent.
// A start outside 0..length reports ZQErrC_StringBounds and answers 0.
int text_find_pos(const std::string& text, const std::string& part, int start = 0);
// out = text from start up to the next part (or the end); answers its position.
int text_find_text(const std::string& text, std::string& out, const std::string& part, int start = 0);
[[nodiscard]] int text_find(const std::string& text, std::string& out, char c, int start = 0);
// Position of part in text regardless of case, -1 when absent.
int text_contains_nocase(const std::string& part, const std::string& text);
bool text_equal_nocase(const std::string& a, const std::string& b);
// Index of the only entry that matches (equal, or starting with text in
// prefix mode); -1 when none or several do.
// How a text is looked up in a list: as the start of an item, regardless of case.
enum class ZQMatch { Prefix = 1, IgnoreCase = 2 };
ZQ_FLAGS(ZQMatch)

int text_find_unique(const std::string& text, const std::vector<std::string>& list, ZQFlags<ZQMatch> match);
// Whole-text match with a wildcard (else regular-expression) pattern, with
// or without regard to case.
enum class ZQPattern { Wildcard = 1, CaseSensitive = 2 };
ZQ_FLAGS(ZQPattern)

bool text_match_pattern(const std::string& pattern, const std::string& text, ZQFlags<ZQPattern> how);

// ---- changing and splitting ----

std::string text_replace_all(const std::string& text, const std::string& from, const std::string& to,
                             bool firstOnly = false);
// Pieces between separators; a trailing empty piece is dropped.
std::vector<std::string> text_split(const std::string& text, char separator);
[[nodiscard]] int text_split_into(const std::string& text, char separator, std::vector<std::string>& list);
// Splits at the first c; without it before is empty and after the whole text.
[[nodiscard]] int text_split_at(const std::string& text, char c, std::string& before, std::string& after);

// What a cleaning of white space does: tabs to blanks, line ends removed,
// the leading and the trailing white space cut.
enum class ZQTrim { Tabs = 1, LineEnds = 2, Leading = 4, Trailing = 8 };
ZQ_FLAGS(ZQTrim)

// In place: tabs to blanks, line ends removed, leading and trailing white
// space cut, each as flagged. Inner runs of blanks are kept.
[[nodiscard]] int text_whitespace(char* strng, ZQFlags<ZQTrim> trim);
[[nodiscard]] int text_trim(std::string& text, ZQFlags<ZQTrim> trim);
// A copy with ends stripped as flagged and each tab / line end made one blank.
std::string text_clean_whitespace(const std::string& text, ZQFlags<ZQTrim> trim);
// Curly quotes (their UTF-8 forms) to plain apostrophes and double quotes.
std::string text_plain_quotes(const std::string& text);
// Joins hard-wrapped lines into paragraphs.
std::string text_unwrap(const std::string& text);
// A new array (free with delete[]) holding a copy of s ("" for null). With
// var, the variable receives it, its old array deleted first when freeOld.
char* text_dup(const char* s, char** var = nullptr, bool freeOld = false);

// ---- CSV ----

// One record; a quoted field may span lines. Empty at the end of the input.
std::vector<std::string> text_read_csv_line(std::istream& in);

// ---- digests ----

// MD5 of the text's bytes as 32 lower-case hexadecimal digits.
std::string md5_hex(const std::string& text);

} // namespace ZQTarvel
