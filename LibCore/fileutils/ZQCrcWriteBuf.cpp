/*
 * Collects bytes in a 64 KB buffer; flush_buffer sums them and hands them to the target when the
 * buffer is full, on sync, when the sum is asked for and on destruction, so the target must
 * outlive this object.
 */
#include "LibCore/fileutils/ZQCrcWriteBuf.h"

namespace ZQTarvel {

ZQCrcWriteBuf::ZQCrcWriteBuf(std::streambuf* target) : m_target(target), m_buffer(1 << 16)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

ZQCrcWriteBuf::~ZQCrcWriteBuf() { (void)flush_buffer(); }

bool ZQCrcWriteBuf::flush_buffer()
{
    const std::streamsize n = pptr() - pbase();
    if (n == 0)
        return true;
    // Summed whatever the target answers, and the buffer is emptied either way.
    m_crc.add(pbase(), static_cast<std::size_t>(n));
    const bool ok = m_target && m_target->sputn(pbase(), n) == n;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return ok;
}

std::uint32_t ZQCrcWriteBuf::crc_so_far()
{
    (void)flush_buffer();
    return m_crc.value();
}

ZQCrcWriteBuf::int_type ZQCrcWriteBuf::overflow(int_type c)
{
    if (!flush_buffer())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ZQCrcWriteBuf::sync()
{
    if (!flush_buffer())
        return -1;
    return m_target && m_target->pubsync() == 0 ? 0 : -1;
}

} // namespace ZQTarvel
