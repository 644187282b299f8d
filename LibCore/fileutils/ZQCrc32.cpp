#include "fileutils/ZQCrc32.h"

#include <array>

namespace ZQTarvel {

namespace {
std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

const std::array<std::uint32_t, 256>& table()
{
    static const std::array<std::uint32_t, 256> t = make_table();
    return t;
}
} // namespace

void ZQCrc32::add(const char* data, std::size_t length)
{
    const std::array<std::uint32_t, 256>& t = table();
    std::uint32_t c = m_state;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b != '\r')
            c = t[(c ^ b) & 0xFFu] ^ (c >> 8);
    }
    m_state = c;
}

} // namespace ZQTarvel
