#pragma once
// Writes through to another stream buffer and keeps the CRC-32 of what has
// passed so far.
#include "LibCore/fileutils/ZQCrc32.h"

#include <cstdint>
#include <streambuf>
#include <vector>

namespace ZQTarvel {

class ZQCrcWriteBuf : public std::streambuf
{
public:
    explicit ZQCrcWriteBuf(std::streambuf* target);
    ~ZQCrcWriteBuf() override;

    // Hands on what is buffered; the sum of everything written so far.
    std::uint32_t crc_so_far();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flush_buffer();

    std::streambuf* m_target;
    std::vector<char> m_buffer;
    ZQCrc32 m_crc;
};

} // namespace ZQTarvel
