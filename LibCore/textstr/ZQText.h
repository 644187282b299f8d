#pragma once
// Text helpers. Texts are byte strings (UTF-8 in practice).
#include <cstdarg>
#include <string>

namespace ZQTarvel {

// printf-style formatting into a text of any length; a null format gives "".
std::string text_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text_vformat(const char* format, va_list args);

} // namespace ZQTarvel
