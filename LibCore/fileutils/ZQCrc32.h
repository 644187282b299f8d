#pragma once
// CRC-32 (the polynomial zlib uses) of a text as it is stored. Carriage
// returns are passed over, so that a text given CR LF line ends keeps its sum.
#include <cstddef>
#include <cstdint>

namespace ZQTarvel {

class ZQCrc32
{
public:
    void add(const char* data, std::size_t length);
    std::uint32_t value() const { return ~m_state; }

private:
    std::uint32_t m_state = 0xFFFFFFFFu;
};

} // namespace ZQTarvel
