/*
 * Serves reads out of a 64 KB buffer filled from the source, and adds bytes to the sum once they
 * have been taken: when the buffer runs out, or when the sum is asked for.
 */
#include "LibCore/fileutils/ZQCrcReadBuf.h"

namespace ZQTarvel {

ZQCrcReadBuf::ZQCrcReadBuf(std::streambuf* source) : m_source(source), m_buffer(1 << 16)
{
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    m_summedTo = m_buffer.data();
}

std::uint32_t ZQCrcReadBuf::crc_so_far()
{
    // m_summedTo moves up with each sum, so asking twice counts no byte twice.
    m_crc.add(m_summedTo, static_cast<std::size_t>(gptr() - m_summedTo));
    m_summedTo = gptr();
    return m_crc.value();
}

ZQCrcReadBuf::int_type ZQCrcReadBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    (void)crc_so_far();
    const std::streamsize n = m_source ? m_source->sgetn(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size())) : 0;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + (n > 0 ? n : 0));
    m_summedTo = m_buffer.data();
    if (n <= 0)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

} // namespace ZQTarvel
