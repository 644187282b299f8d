#pragma once
#include <map>
#include <ostream>
#include <string>

namespace ZQTarvel {

// A small table of tagged values (each tag once, in byte-wise tag order).
class ZQTagValue
{
public:
    ZQTagValue() {}
    virtual ~ZQTagValue() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Inserts the tag, or replaces the value of a tag already there.
    void set(const std::string& tag, const std::string& value);
    // False when the tag is absent; value is left alone then.
    bool get(const std::string& tag, std::string& value) const;
    const std::map<std::string, std::string>& tags() const { return m_tags; }

private:
    std::map<std::string, std::string> m_tags;
};

} // namespace ZQTarvel
