#include "LibObject/object/ZQId.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <vector>

namespace ZQTarvel {

ZQId::ZQId(int id, int sequence, int group) : m_id(id), m_seq(sequence), m_group(group) {}

ZQId::ZQId(const QLine& line) : m_id(line.x1()), m_seq(line.y1()), m_group(line.x2()) {}

ZQId::ZQId(const std::string& text) : m_id(-1), m_seq(-1), m_group(-1)
{
    const std::vector<std::string> pieces = text_split(text, '/');
    if (pieces.size() >= 1)
        m_id = text_to_int(pieces[0], 0);
    if (pieces.size() >= 2)
        m_seq = text_to_int(pieces[1], 0);
    if (pieces.size() >= 3)
        m_group = text_to_int(pieces[2], 0);
}

ZQId::~ZQId() {}

const ZQId& ZQId::invalid_id()
{
    static const ZQId none;
    return none;
}

void ZQId::reset()
{
    m_id = m_seq = m_group = -1;
}

std::string ZQId::to_text() const
{
    return std::to_string(m_id) + "/" + std::to_string(m_seq) + "/" + std::to_string(m_group) + "/";
}

QLine ZQId::to_line() const
{
    return QLine(m_id, m_seq, m_group, 0);
}

bool ZQId::equals(const ZQId& other) const
{
    return m_id == other.m_id && m_seq == other.m_seq && m_group == other.m_group;
}

bool ZQId::matches(const ZQId& other) const
{
    if (m_id != other.m_id)
        return false;
    if (m_seq >= 0 && other.m_seq >= 0 && m_seq != other.m_seq)
        return false;
    if (m_group >= 0 && other.m_group >= 0 && m_group != other.m_group)
        return false;
    return true;
}

std::ostream& ZQId::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQIdSeq", stream, indent);
    d.add_value("m_id", m_id);
    d.add_value("m_seq", m_seq);
    d.add_value("m_group", m_group);
    return stream;
}

std::ostream& zq_write_id(std::ostream& stream, const ZQId& id)
{
    stream << id.to_text();
    return stream;
}

std::istream& zq_read_id(std::istream& stream, ZQId& id)
{
    std::string field[3];
    int current = 0;
    char c;
    while (stream.good() && stream.get(c)) {
        if (c == '\n')
            break;
        if (c == '/') {
            if (++current == 3)
                break;
            continue;
        }
        field[current] += c;
    }
    // Running into the end of input is how the last value of a text ends, not a
    // failed read.
    if (stream.eof())
        stream.clear(std::ios::eofbit);
    if (field[0].empty() && field[1].empty() && field[2].empty()) {
        id.reset();
        return stream;
    }
    id.m_id = text_to_int(field[0], 0);
    id.m_seq = text_to_int(field[1], 0);
    id.m_group = text_to_int(field[2], 0);
    return stream;
}

} // namespace ZQTarvel
