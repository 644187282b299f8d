#pragma once
// The identity of a stored object outside the database engine: the object's id,
// a sequence number and a group number, each -1 when unset.
#include <QLine>

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQId
{
public:
    ZQId(int id = -1, int sequence = -1, int group = -1);
    ZQId(const ZQId& other) = default;
    explicit ZQId(const QLine& line);
    // Parses the text form "id/seq/group/"; missing pieces stay -1.
    explicit ZQId(const std::string& text);
    virtual ~ZQId();
    ZQId& operator=(const ZQId& other) = default;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The one shared (-1, -1, -1); lookups that find nothing answer it.
    static const ZQId& invalid_id();

    void reset();
    std::string to_text() const;
    QLine to_line() const;

    bool equals(const ZQId& other) const;
    bool operator==(const ZQId& other) const { return equals(other); }
    bool operator!=(const ZQId& other) const { return !equals(other); }
    bool has_id(int n) const { return m_id == n; }
    // A negative sequence or group on either side matches any value.
    bool matches(const ZQId& other) const;

    int m_id;
    int m_seq;
    int m_group;
};

// Writes the text form, no line end.
std::ostream& zq_write_id(std::ostream& stream, const ZQId& id);
// Reads up to the third slash or a line feed (both consumed) or the end of input.
std::istream& zq_read_id(std::istream& stream, ZQId& id);

} // namespace ZQTarvel
