#include "LibObject/object/ZQSrlMembers.h"

#include "LibObject/object/ZQEntryTags.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibObject/object/ZQStreamLease.h"
#include "LibObject/object/ZQStringOStream.h"

#include <cstring>
#include <memory>

namespace ZQTarvel {

namespace {

// A member's full tag ("prefix+tag", or the tag alone), matched against the
// entries without being put together: every member of every object read
// looks through its object's entries.
class FullTag
{
public:
    FullTag(const std::string& prefix, std::string_view tag)
        : m_prefix(prefix), m_tag(tag), m_size(prefix.empty() ? tag.size() : prefix.size() + 1 + tag.size())
    {
    }
    bool matches(const std::string& have) const
    {
        if (have.size() != m_size)
            return false;
        const char* at = have.data();
        if (!m_prefix.empty()) {
            if (std::memcmp(at, m_prefix.data(), m_prefix.size()) != 0 || at[m_prefix.size()] != '+')
                return false;
            at += m_prefix.size() + 1;
        }
        return m_tag.empty() || (at[0] == m_tag[0] && std::memcmp(at, m_tag.data(), m_tag.size()) == 0);
    }

private:
    const std::string& m_prefix;
    std::string_view m_tag;
    std::size_t m_size;
};

// Where a look through the object's entries for the tag starts: past the
// end when none of them can have it.
int first_to_look(ZQObject& object, const std::string& prefix, std::string_view tag)
{
    return ZQEntryTags::may_hold(object, prefix, tag) ? 0 : object.retained_entries().count();
}

[[nodiscard]] int read_value_text(ZQSrl& member, const char* data, std::size_t size)
{
    StreamLease<ZQMemIStream> in;
    in->reset(data, size);
    ZQ_CHECK(member.read_element(*in));
    return ZQErrC_ok;
}

// The bytes the line format escapes.
bool needs_escape(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\\' || c == '\r' || c == '\0')
            return true;
    }
    return false;
}

// Appends "!" and the escaped full tag of prefix and tag and "!". Escaping
// goes byte by byte, so the parts are escaped one after the other.
void append_escaped(std::string& line, std::string_view text)
{
    if (needs_escape(text.data(), text.size()))
        zq_escape_append(line, text.data(), text.size());
    else
        line.append(text.data(), text.size());
}

void append_value_head(std::string& line, std::string_view prefix, std::string_view tag)
{
    line.push_back('!');
    if (!prefix.empty()) {
        append_escaped(line, prefix);
        line.push_back('+');
    }
    append_escaped(line, tag);
    line.push_back('!');
}

// Escapes the text from `from` on twice, where it stands: a value's text is
// escaped as a value and again as a line. Most values hold nothing to escape.
void escape_twice_from(std::string& text, std::size_t from)
{
    if (!needs_escape(text.data() + from, text.size() - from))
        return;
    std::string once;
    zq_escape_append(once, text.data() + from, text.size() - from);
    text.resize(from);
    zq_escape_append(text, once);
}

[[nodiscard]] int write_line(std::ostream& out, const std::string& line)
{
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!out.good())
        return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    return ZQErrC_ok;
}

// Writes the line of a text value.
[[nodiscard]] int write_string_line(std::ostream& out, const std::string& prefix, std::string_view tag,
                                    const std::string& value)
{
    StreamLease<ZQStringOStream> line;
    std::string& text = line->text();
    text.clear();
    append_value_head(text, prefix, tag);
    zq_escape_append(text, value);
    text.push_back('\n');
    return write_line(out, text);
}

} // namespace

[[nodiscard]] int zq_srl_value(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                               std::string_view tag, ZQSrl& member, bool bare_tag_fallback)
{
    if (in) {
        const FullTag full(prefix, tag);
        ZQ_CHECK(member.clear());
        member.apply_default();
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        const bool array = member.is_array();
        bool found = false;
        std::string text;
        for (int i = first_to_look(object, prefix, tag); i < entries.count();) {
            ZQSerialisationEntry* e = entries.get(i);
            if (!e || e->type() != ZQSerialisationEntry::TaggedValue || !full.matches(e->tag())) {
                ++i;
                continue;
            }
            // Most values hold nothing escaped: they are read where they are.
            const std::string& value = e->value();
            if (std::memchr(value.data(), '\\', value.size())) {
                text.clear();
                zq_unescape_append(text, value.data(), value.size());
                ZQ_CHECK(read_value_text(member, text.data(), text.size()));
            } else {
                ZQ_CHECK(read_value_text(member, value.data(), value.size()));
            }
            (void)entries.remove_at(i); // The position is in range.
            found = true;
            if (!array)
                break;
        }
        if (array || found)
            return ZQErrC_ok;
        if (!bare_tag_fallback)
            return ZQErrC_okEndOfFile;
        for (int i = 0; i < entries.count(); ++i) {
            ZQSerialisationEntry* e = entries.get(i);
            if (!e || e->type() != ZQSerialisationEntry::TaggedValue || zq_strip_tag_prefix(e->tag()) != tag)
                continue;
            // Found under another prefix: the value as held, without the second unescape.
            ZQ_CHECK(read_value_text(member, e->value().data(), e->value().size()));
            (void)entries.remove_at(i); // The position is in range.
            break;
        }
        return ZQErrC_ok;
    }
    if (out && !member.is_empty()) {
        // Each line is put together in the leased stream's text: the tag, then
        // the element as its writer puts it, escaped twice as the format has it.
        StreamLease<ZQStringOStream> line;
        const int n = member.count();
        for (int i = 0; i < n; ++i) {
            if (member.is_empty_at(i))
                continue;
            line->reset();
            std::string& text = line->text();
            append_value_head(text, prefix, tag);
            const std::size_t value = text.size();
            ZQ_CHECK(member.write_element(*line, i));
            escape_twice_from(text, value);
            text.push_back('\n');
            ZQ_CHECK(write_line(*out, text));
        }
    }
    return ZQErrC_ok;
}

[[nodiscard]] int zq_srl_object(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                std::string_view tag, ZQSrl& member)
{
    if (in) {
        const FullTag full(prefix, tag);
        ZQ_CHECK(member.clear());
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        const bool array = member.is_array();
        bool found = false;
        for (int i = first_to_look(object, prefix, tag); i < entries.count();) {
            ZQSerialisationEntry* e = entries.get(i);
            if (!e || e->type() != ZQSerialisationEntry::TaggedObject || !full.matches(e->tag())) {
                ++i;
                continue;
            }
            {
                ZQMemIStream block(e->value());
                ZQ_CHECK(member.read_element(block));
            }
            (void)entries.remove_at(i); // The position is in range.
            found = true;
            if (!array)
                break;
        }
        return array || found ? ZQErrC_ok : ZQErrC_okEndOfFile;
    }
    if (out && !member.is_empty()) {
        std::string head;
        head.push_back('@');
        if (!prefix.empty()) {
            append_escaped(head, prefix);
            head.push_back('+');
        }
        append_escaped(head, tag);
        head.push_back('\n');
        const int n = member.count();
        for (int i = 0; i < n; ++i) {
            if (member.is_empty_at(i))
                continue; // an "@" line without its block would swallow the lines after it
            out->write(head.data(), static_cast<std::streamsize>(head.size()));
            if (!out->good())
                return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
            ZQ_CHECK(member.write_element(*out, i));
        }
    }
    return ZQErrC_ok;
}

[[nodiscard]] int zq_srl_string(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                std::string_view tag, std::string& member, bool skip_empty)
{
    if (in) {
        const FullTag full(prefix, tag);
        if (skip_empty)
            member.clear();
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        for (int i = first_to_look(object, prefix, tag); i < entries.count(); ++i) {
            ZQSerialisationEntry* e = entries.get(i);
            if (e && e->type() == ZQSerialisationEntry::TaggedValue && full.matches(e->tag())) {
                member.swap(e->value_text());
                (void)entries.remove_at(i); // The position is in range.
                break;
            }
        }
        return ZQErrC_okEndOfFile;
    }
    if (out && (!skip_empty || !member.empty()))
        ZQ_CHECK(write_string_line(*out, prefix, tag, member));
    return ZQErrC_ok;
}

namespace {

// Claims every entry of the tag, of any kind, handing each value to add.
template <class Add>
void claim_all(ZQObject& object, const std::string& prefix, std::string_view tag, Add add)
{
    const std::string full = zq_member_tag(prefix, tag);
    ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
    for (int i = first_to_look(object, prefix, tag); i < entries.count();) {
        ZQSerialisationEntry* e = entries.get(i);
        if (e && e->tag() == full && e->type() != ZQSerialisationEntry::PlainValue) {
            add(e->value_text());
            (void)entries.remove_at(i); // The position is in range.
        } else {
            ++i;
        }
    }
}

} // namespace

[[nodiscard]] int zq_srl_string_vector(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                       std::string_view tag, std::vector<std::string>& member)
{
    if (in) {
        member.clear();
        claim_all(object, prefix, tag, [&](std::string& v) { member.emplace_back(std::move(v)); });
        return ZQErrC_ok;
    }
    if (out)
        for (const std::string& s : member)
            ZQ_CHECK(write_string_line(*out, prefix, tag, s));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_srl_string_array(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                      std::string_view tag, ZQPtrArray<std::string>& member)
{
    if (in) {
        member.clear();
        claim_all(object, prefix, tag, [&](std::string& v) { member.add(new std::string(std::move(v))); });
        return ZQErrC_ok;
    }
    if (out)
        for (const std::string* s : member)
            if (s)
                ZQ_CHECK(write_string_line(*out, prefix, tag, *s));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
