#pragma once
// The whole text of a data file, for the prayer tests that look at or edit
// what a save wrote.
#include <fstream>
#include <sstream>
#include <string>

namespace ZQTarvel {

inline std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_whole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace ZQTarvel
