#include "LibDatabase/db/ZQDBObjectLink.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <sstream>

namespace ZQTarvel {

std::string ZQDBObjectLink::to_text() const
{
    std::ostringstream s;
    write_link(s, *this);
    return s.str();
}

std::ostream& ZQDBObjectLink::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBObjectLink", stream, indent);
    d.add("m_id", m_id.to_text());
    d.add("m_tag", m_tag);
    return stream;
}

std::ostream& write_link(std::ostream& stream, const ZQDBObjectLink& link)
{
    stream << link.m_tag << ':' << link.m_id.m_id << ':';
    return stream;
}

std::istream& read_link(std::istream& stream, ZQDBObjectLink& link)
{
    std::string tag;
    std::string number;
    int colons = 0;
    std::istream::sentry ok(stream, true);
    if (ok) {
        std::streambuf* buf = stream.rdbuf();
        for (;;) {
            const int c = buf->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // A link that ends the input is a finished read, not a failed one.
                stream.setstate(std::ios_base::eofbit);
                break;
            }
            if (c == '\n')
                break;
            if (c == ':') {
                if (++colons == 2)
                    break;
                continue;
            }
            if (c == '\r' && colons == 1)
                continue; // a CR LF line end
            (colons == 0 ? tag : number).push_back(static_cast<char>(c));
        }
    }
    link.m_tag = tag;
    link.m_id = ZQId(text_to_int(number, -1), -1, -1);
    return stream;
}

} // namespace ZQTarvel
