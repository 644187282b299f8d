/*
 * Reads one stored entry from a stream and writes it back in the same form. The first character of
 * a line picks the kind: "!" for a tagged value, "@" for a tagged object, "}" for the end of the
 * record, and otherwise a plain value. Values are held unescaped, while a tagged object keeps its
 * tag and block as raw text.
 */
#include "LibObject/object/ZQSerialisationEntry.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"

namespace ZQTarvel {

namespace {

// The line buffer of the entry reader; one per thread, kept to spare an
// allocation per line. The reader never calls itself while it holds it.
std::string& line_buffer()
{
    thread_local std::string line = [] {
        std::string s;
        s.reserve(256);
        return s;
    }();
    return line;
}

// Room kept for the next block goes when one block was very large.
void release_large(std::string& room)
{
    // The limit is 1,048,576 bytes. Swapping with an empty string gives the memory back, which
    // clear would not do.
    if (room.capacity() > (1u << 20))
        std::string().swap(room);
}

} // namespace

int ZQSerialisationEntry::read(std::istream& in)
{
    std::string& line = line_buffer();
    if (!std::getline(in, line))
        return ZQErrC_okEndOfRecord;
    zq_strip_line_ends(line);
    const std::size_t n = line.size();

    // A line holding only "!" or "@" is too short for a tag and is read as a plain value.
    if (n >= 2 && line[0] == '!') {
        m_entryType = TaggedValue;
        zq_unescape_in_place(line);
        // The search starts after the leading mark. In "!a!5" it finds position 2, giving tag "a"
        // and value "5"; "!abc" has no second mark and gives tag "abc" with an empty value.
        std::size_t bang = line.find('!', 1);
        if (bang == std::string::npos) {
            m_tag.assign(line, 1, std::string::npos);
            m_value.clear();
        } else {
            m_tag.assign(line, 1, bang - 1);
            m_value.assign(line, bang + 1, std::string::npos);
        }
        return ZQErrC_ok;
    }

    if (n >= 2 && line[0] == '@') {
        m_entryType = TaggedObject;
        // The tag is copied now because the loop below reads its lines into the same buffer.
        m_tag.assign(line, 1, std::string::npos);
        m_value.clear();
        // The block is gathered in room kept from the blocks before, then
        // taken in one piece of its own size.
        thread_local std::string block;
        block.clear();
        int depth = 0;
        // Depth is also 0 before the first opening brace; without this flag the block would end at
        // the first line that is not a head.
        bool begun = false;
        while (std::getline(in, line)) {
            zq_strip_line_ends(line);
            block.append(line);
            block.push_back('\n');
            if (!line.empty()) {
                // Only the first character of a line counts. The lines "{A", "{B", "}" and "}"
                // take the depth through 1, 2, 1 and 0, and the last one closes the block.
                if (line[0] == '{') {
                    ++depth;
                    begun = true;
                } else if (line[0] == '}') {
                    --depth;
                }
            }
            if (begun && depth == 0) {
                m_value.assign(block);
                release_large(block);
                return ZQErrC_ok;
            }
        }
        // The stream ended inside the block: the part gathered so far is kept in the value, and
        // the read fails.
        m_value.assign(block);
        release_large(block);
        return error_report_internal(ZQErrC_FileTooShort, ZQ_HERE, "Could not find the end of the class marker.");
    }

    if (n >= 1 && line[0] == '}')
        return ZQErrC_okEndOfRecord;

    m_entryType = PlainValue;
    m_tag.clear();
    m_value.clear();
    // Drops the one backslash that zq_write_plain_value puts before a leading mark, then unescapes
    // the rest. An empty line becomes an empty plain value.
    if (n >= 1 && line[0] == '\\')
        zq_unescape_append(m_value, line.data() + 1, n - 1);
    else
        zq_unescape_append(m_value, line.data(), n);
    return ZQErrC_ok;
}

int ZQSerialisationEntry::write(std::ostream& out) const
{
    switch (m_entryType) {
    case TaggedValue:
        ZQ_CHECK(zq_write_tagged_value(m_tag, m_value, out));
        break;
    case TaggedObject:
        // Tag and block were never unescaped when read, so they go out as they are; escaping them
        // here would change them on each pass. The block brings its own line ends.
        out.put('@');
        out.write(m_tag.data(), static_cast<std::streamsize>(m_tag.size()));
        out.put('\n');
        out.write(m_value.data(), static_cast<std::streamsize>(m_value.size()));
        break;
    default:
        ZQ_CHECK(zq_write_plain_value(m_value, out));
        break;
    }
    // The direct writes of the object case give no status, so their failure shows only here.
    if (!out.good())
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    return ZQErrC_ok;
}

std::ostream& ZQSerialisationEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSerialisationEntry", stream, indent);
    d.add_value("m_entryType", m_entryType);
    d.add("m_tag", m_tag);
    d.add("m_value", m_value);
    return stream;
}

} // namespace ZQTarvel
