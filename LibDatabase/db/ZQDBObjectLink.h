#pragma once
// A link from a stored object to another: the target's identity and a tag
// saying what the link means. Text form: tag ":" target id ":".
#include "LibObject/object/ZQId.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBObjectLink
{
public:
    ZQDBObjectLink() : m_id(-1, -1, -1) {}
    ZQDBObjectLink(const ZQId& target, const std::string& tag) : m_id(target), m_tag(tag) {}
    ZQDBObjectLink(const ZQDBObjectLink& other) = default;
    ZQDBObjectLink& operator=(const ZQDBObjectLink& other) = default;
    virtual ~ZQDBObjectLink() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool equals(const ZQDBObjectLink& other) const { return m_id.equals(other.m_id) && m_tag == other.m_tag; }
    bool operator==(const ZQDBObjectLink& other) const { return equals(other); }
    bool operator!=(const ZQDBObjectLink& other) const { return !equals(other); }

    std::string to_text() const;

    ZQId m_id;
    std::string m_tag;
};

std::ostream& write_link(std::ostream& stream, const ZQDBObjectLink& link);
// Reads up to the second ":", a line feed (both consumed) or the end of input.
std::istream& read_link(std::istream& stream, ZQDBObjectLink& link);

// The stream forms are the text form, so value members hold links as they are.
inline std::ostream& operator<<(std::ostream& stream, const ZQDBObjectLink& link)
{
    return write_link(stream, link);
}
inline std::istream& operator>>(std::istream& stream, ZQDBObjectLink& link)
{
    return read_link(stream, link);
}

} // namespace ZQTarvel
