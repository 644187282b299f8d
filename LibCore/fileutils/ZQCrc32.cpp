#include "LibCore/fileutils/ZQCrc32.h"

#include <array>
#include <cstring>

namespace ZQTarvel {

namespace {
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Eight tables, so that eight bytes take one step (a file is summed on every load).
Tables make_tables()
{
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

const Tables& tables()
{
    static const Tables t = make_tables();
    return t;
}
} // namespace

void ZQCrc32::add(const char* data, std::size_t length)
{
    const Tables& t = tables();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    std::uint32_t c = m_state;
    std::size_t i = 0;
    while (i < length) {
        // Carriage returns are left out of the sum: the run up to the next one
        // is summed eight bytes a step.
        const void* cr = std::memchr(p + i, '\r', length - i);
        const std::size_t stop = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p) : length;
        for (; stop - i >= 8; i += 8) {
            const std::uint32_t lo = c ^ (std::uint32_t(p[i]) | std::uint32_t(p[i + 1]) << 8 |
                                          std::uint32_t(p[i + 2]) << 16 | std::uint32_t(p[i + 3]) << 24);
            c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
                t[3][p[i + 4]] ^ t[2][p[i + 5]] ^ t[1][p[i + 6]] ^ t[0][p[i + 7]];
        }
        for (; i < stop; ++i)
            c = t[0][(c ^ p[i]) & 0xFFu] ^ (c >> 8);
        if (cr)
            ++i;
    }
    m_state = c;
}

} // namespace ZQTarvel
