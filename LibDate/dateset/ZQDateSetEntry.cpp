/*
 * Orders, prints and parses one tagged slot. The text form is the slot's own text, then '=' and
 * the tag, and write_text and read_text must stay mirror images of each other; the stream
 * operators only forward to them.
 */
#include "LibDate/dateset/ZQDateSetEntry.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

bool ZQDateSetEntry::goes_after(const ZQDateSetEntry& other) const
{
    if (start() > other.start())
        return true;
    if (start() != other.start())
        return false;
    if (end() > other.end())
        return true;
    if (end() != other.end())
        return false;
    // Two entries with the same slot are ordered by tag: 5 goes after 3, but 3 not after 3, so
    // equal entries go after neither.
    return m_id > other.m_id;
}

void ZQDateSetEntry::write_text(std::ostream& stream) const
{
    m_date.write_text(stream);
    stream << '=' << m_id;
}

void ZQDateSetEntry::read_text(std::istream& stream)
{
    m_date.read_text(stream);
    int c = stream.get();
    if (c != '=') {
        stream.setstate(std::ios_base::failbit);
        return;
    }
    int tag = -1;
    // Reading through a local keeps the former tag when no number follows, as a failed extraction
    // may overwrite its variable.
    if (stream >> tag)
        m_id = tag;
}

std::ostream& ZQDateSetEntry::dump(std::ostream& stream, int indent) const
{
    static const char* const pattern = "%a %d-%b-%Y %H:%M:%S";
    ZQDump d("ZQDateSetEntry", stream, indent);
    d.add("m_date", m_date.start().format(pattern));
    d.add("m_date", m_date.end().format(pattern));
    d.add_value("m_id", m_id);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const ZQDateSetEntry& entry)
{
    entry.write_text(stream);
    return stream;
}

std::istream& operator>>(std::istream& stream, ZQDateSetEntry& entry)
{
    entry.read_text(stream);
    return stream;
}

} // namespace ZQTarvel
