/*
 * Builds an ostream over a string-backed buffer, so that formatted output lands in m_text and the
 * stream can be reset for another use.
 */
#include "LibObject/object/ZQStringOStream.h"

#include "LibCore/log/ZQDump.h"

#include <locale>

namespace ZQTarvel {

std::streambuf::int_type ZQStringOStream::Buffer::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        m_text.push_back(traits_type::to_char_type(c));
    // not_eof turns an eof argument into a success result.
    return traits_type::not_eof(c);
}

std::streamsize ZQStringOStream::Buffer::xsputn(const char* s, std::streamsize n)
{
    m_text.append(s, static_cast<std::size_t>(n));
    return n;
}

ZQStringOStream::ZQStringOStream() : std::ostream(nullptr)
{
    // The buffer is built after the ostream base, so it is attached here, which also clears the
    // bad state a null buffer sets.
    rdbuf(&m_buffer);
    imbue(std::locale::classic());
}

ZQStringOStream::~ZQStringOStream() {}

void ZQStringOStream::reset()
{
    m_buffer.m_text.clear();
    clear();
    flags(std::ios_base::skipws | std::ios_base::dec);
    precision(6);
    width(0);
    fill(' ');
}

std::ostream& ZQStringOStream::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQStringOStream", stream, indent);
    d.add("m_text", m_buffer.m_text);
    return stream;
}

} // namespace ZQTarvel
