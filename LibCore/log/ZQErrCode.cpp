/*
 * Stores one error code's number, name and message and prints them as indented text to a C file
 * stream.
 */
#include "LibCore/log/ZQErrCode.h"

namespace ZQTarvel {

ZQErrCode::ZQErrCode(int number, const std::string& name, const std::string& description)
    : m_code(number), m_name(name), m_description(description)
{
}

void ZQErrCode::print(FILE* out, int indent) const
{
    if (indent < 0)
        indent = 0;
    // Levels are held to 0 through 100, so the padding is at most 400 spaces.
    if (indent > 100)
        indent = 100;
    std::string pad(static_cast<size_t>(indent) * 4, ' ');
    std::fprintf(out, "%sZQErrCode Object:\n", pad.c_str());
    std::fprintf(out, "%s code = %d\n", pad.c_str(), m_code);
    std::fprintf(out, "%s name = %s\n", pad.c_str(), m_name.c_str());
    std::fprintf(out, "%s description = %s\n", pad.c_str(), m_description.c_str());
}

} // namespace ZQTarvel
