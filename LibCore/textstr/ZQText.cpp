#include "textstr/ZQText.h"

#include <cstdio>
#include <vector>

namespace ZQTarvel {

std::string text_vformat(const char* format, va_list args)
{
    if (!format)
        return std::string();
    char buffer[512];
    va_list first;
    va_copy(first, args);
    int needed = std::vsnprintf(buffer, sizeof buffer, format, first);
    va_end(first);
    if (needed < 0)
        return std::string();
    if (static_cast<size_t>(needed) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(needed));
    // Too long for the stack buffer: the argument list is copied again for the retry.
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    va_list second;
    va_copy(second, args);
    std::vsnprintf(big.data(), big.size(), format, second);
    va_end(second);
    return std::string(big.data(), static_cast<size_t>(needed));
}

std::string text_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = text_vformat(format, args);
    va_end(args);
    return out;
}

} // namespace ZQTarvel
