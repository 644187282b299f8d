/*
 * Collects label and value pairs and writes them as an aligned, indented block under a class name.
 * The heading goes out at construction, while entries wait in a list until a section starts,
 * flush() is called or the object is destroyed. The target stream is held by reference and must
 * outlive the object.
 */
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQDump::ZQDump(const std::string& className, std::ostream& stream, int indent)
    : m_name(className), m_stream(stream), m_indent(indent)
{
    m_stream << pad() << m_name << std::endl;
}

ZQDump::~ZQDump()
{
    flush();
}

std::string ZQDump::pad() const
{
    return m_indent > 0 ? std::string(static_cast<size_t>(m_indent) * 4, ' ') : std::string();
}

std::string ZQDump::clean_label(const std::string& label, int index)
{
    // Order matters: "impl->" goes first, so "impl->m_stack" becomes "m_stack" and then "stack";
    // index 2 makes it "stack[2]".
    static const char* const prefixes[] = {"impl->", "m_"};
    std::string out = label;
    for (const char* p : prefixes) {
        std::string pre(p);
        if (out.compare(0, pre.size(), pre) == 0)
            out.erase(0, pre.size());
    }
    if (index >= 0)
        out += "[" + std::to_string(index) + "]";
    return out;
}

void ZQDump::add(const std::string& label, const std::string& value, int index)
{
    m_entries.emplace_back(clean_label(label, index), value);
}

std::ostream& ZQDump::section(const std::string& label, int index)
{
    // Waiting entries must go out first, or they would appear below the new section's title.
    flush();
    m_stream << pad() << ' ' << clean_label(label, index) << std::endl;
    return m_stream;
}

void ZQDump::flush()
{
    if (m_entries.empty())
        return;
    size_t width = 0;
    for (const auto& e : m_entries)
        width = std::max(width, e.first.size());
    const std::string indentText = pad();
    for (const auto& e : m_entries) {
        std::vector<std::string> pieces;
        const std::string& v = e.second;
        size_t start = 0;
        for (;;) {
            size_t lf = v.find('\n', start);
            if (lf == std::string::npos) {
                // A final line feed adds no blank piece: "a\nb\n" gives "a" and "b".
                if (start < v.size())
                    pieces.push_back(v.substr(start));
                break;
            }
            pieces.push_back(v.substr(start, lf - start));
            start = lf + 1;
        }
        // An empty value still needs one piece, because pieces[0] is read below.
        if (pieces.empty())
            pieces.emplace_back();
        m_stream << indentText << ' ' << e.first << (e.first.empty() ? "  " : ": ")
                 << std::string(width - e.first.size(), ' ') << pieces[0] << std::endl;
        // The 3 covers the leading space and the two characters after the label, so continuation
        // lines start under the first piece.
        for (size_t i = 1; i < pieces.size(); ++i)
            m_stream << indentText << std::string(width + 3, ' ') << pieces[i] << std::endl;
    }
    m_entries.clear();
}

std::ostream& ZQDump::dump(std::ostream& stream, int indent) const
{
    std::string prefix = indent > 0 ? std::string(static_cast<size_t>(indent) * 4, ' ') : std::string();
    stream << prefix << "ZQDump" << std::endl;
    stream << prefix << " name:   " << m_name << std::endl;
    stream << prefix << " indent: " << m_indent << std::endl;
    for (const auto& e : m_entries)
        stream << prefix << " entry: " << e.first << ":" << e.second << std::endl;
    return stream;
}

} // namespace ZQTarvel
