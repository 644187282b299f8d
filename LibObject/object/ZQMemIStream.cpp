#include "LibObject/object/ZQMemIStream.h"

#include "LibCore/log/ZQDump.h"

#include <locale>

namespace ZQTarvel {

void ZQMemIStream::Buffer::set(const char* data, std::size_t size)
{
    char* p = const_cast<char*>(data); // the get area is only read
    setg(p, p, p + size);
}

std::streambuf::pos_type ZQMemIStream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                        std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    off_type to = base + off;
    if (to < 0 || to > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + to, egptr());
    return pos_type(to);
}

std::streambuf::pos_type ZQMemIStream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

ZQMemIStream::ZQMemIStream() : std::istream(nullptr)
{
    m_buffer.set("", 0);
    rdbuf(&m_buffer);
    imbue(std::locale::classic());
}

ZQMemIStream::ZQMemIStream(const char* data, std::size_t size) : std::istream(nullptr)
{
    m_buffer.set(data, size);
    rdbuf(&m_buffer);
    imbue(std::locale::classic());
}

ZQMemIStream::ZQMemIStream(const std::string& text) : ZQMemIStream(text.data(), text.size()) {}

ZQMemIStream::~ZQMemIStream() {}

void ZQMemIStream::reset(const char* data, std::size_t size)
{
    m_buffer.set(data, size);
    clear();
    flags(std::ios_base::skipws | std::ios_base::dec);
    width(0);
}

std::ostream& ZQMemIStream::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMemIStream", stream, indent);
    d.add_value("good", good() ? 1 : 0);
    return stream;
}

} // namespace ZQTarvel
