#pragma once
// One entry of an object block: a tagged value, a tagged object with the text
// of its nested block, or a plain value. The end line "}" is no entry.
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQSerialisationEntry
{
public:
    enum Kind { TaggedValue = 0, TaggedObject = 1, PlainValue = 2 };

    ZQSerialisationEntry() {}
    ZQSerialisationEntry(int kind, const std::string& tag, const std::string& value)
        : m_entryType(kind), m_tag(tag), m_value(value)
    {
    }
    ZQSerialisationEntry(const ZQSerialisationEntry& other) = default;
    ZQSerialisationEntry& operator=(const ZQSerialisationEntry& other) = default;
    virtual ~ZQSerialisationEntry() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Reads the next entry; ZQErrC_okEndOfRecord at an end line or the end of input.
    [[nodiscard]] int read(std::istream& in);
    [[nodiscard]] int write(std::ostream& out) const;
    bool equals(const ZQSerialisationEntry& other) const
    {
        return m_entryType == other.m_entryType && m_tag == other.m_tag && m_value == other.m_value;
    }

    int type() const { return m_entryType; }
    const std::string& tag() const { return m_tag; }
    const std::string& value() const { return m_value; }
    // The value for a member that claims it and may take it over.
    std::string& value_text() { return m_value; }

private:
    int m_entryType = PlainValue;
    std::string m_tag;
    std::string m_value;
};

} // namespace ZQTarvel
