#pragma once
// Reads through another stream buffer and keeps the CRC-32 of what has been
// taken out so far.
#include "LibCore/fileutils/ZQCrc32.h"

#include <cstdint>
#include <streambuf>
#include <vector>

namespace ZQTarvel {

class ZQCrcReadBuf : public std::streambuf
{
public:
    explicit ZQCrcReadBuf(std::streambuf* source);

    // The sum of every byte read up to the current position.
    std::uint32_t crc_so_far();

protected:
    int_type underflow() override;

private:
    std::streambuf* m_source;
    std::vector<char> m_buffer;
    const char* m_summedTo = nullptr;
    ZQCrc32 m_crc;
};

} // namespace ZQTarvel
