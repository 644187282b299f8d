#pragma once
// Builder of the indented diagnostic text that every class's dump writes.
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQDump
{
public:
    ZQDump(const std::string& className, std::ostream& stream, int indent);
    virtual ~ZQDump();
    ZQDump(const ZQDump&) = delete;
    ZQDump& operator=(const ZQDump&) = delete;

    void add(const std::string& label, const std::string& value, int index = -1);
    template <class V>
    void add_value(const std::string& label, const V& value, int index = -1)
    {
        std::ostringstream s;
        s << value;
        add(label, s.str(), index);
    }
    std::ostream& section(const std::string& label, int index = -1);
    std::ostream& stream() { return m_stream; }
    int indent() const { return m_indent; }
    void flush();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    static std::string clean_label(const std::string& label, int index);

private:
    std::string pad() const;

    std::string m_name;
    std::ostream& m_stream;
    int m_indent;
    std::vector<std::pair<std::string, std::string>> m_entries;
};

// Dumps an object into a text at indent 0 (for containers that add each element as one entry).
template <class O>
std::string zq_dump_object(const O& object)
{
    std::ostringstream s;
    object.dump(s, 0);
    return s.str();
}

} // namespace ZQTarvel
