#include "object/ZQSrlMembers.h"

#include "object/ZQMemIStream.h"
#include "object/ZQObject.h"
#include "object/ZQSerialisation.h"
#include "object/ZQSerialisationText.h"
#include "object/ZQStringOStream.h"

#include <memory>

namespace ZQTarvel {

namespace {

// Streams are costly to construct, and one value is read or written per line:
// each thread keeps one of each. An element reader that itself serialises
// (rare) finds it in use and gets a fresh one.
template <class S>
class StreamLease
{
public:
    StreamLease()
    {
        thread_local S shared;
        thread_local bool busy = false;
        if (busy) {
            m_own.reset(new S());
            m_stream = m_own.get();
        } else {
            busy = true;
            m_busy = &busy;
            m_stream = &shared;
        }
    }
    ~StreamLease()
    {
        if (m_busy)
            *m_busy = false;
    }
    S& operator*() { return *m_stream; }
    S* operator->() { return m_stream; }

private:
    S* m_stream = nullptr;
    bool* m_busy = nullptr;
    std::unique_ptr<S> m_own;
};

int read_value_text(ZQSrl& member, const char* data, std::size_t size)
{
    StreamLease<ZQMemIStream> in;
    in->reset(data, size);
    ZQ_CHECK(member.read_element(*in));
    return ZQErrC_ok;
}

} // namespace

int zq_srl_value(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                 const std::string& tag, ZQSrl& member, bool bare_tag_fallback)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        ZQ_CHECK(member.clear());
        member.apply_default();
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        const bool array = member.is_array();
        bool found = false;
        std::string text;
        for (int i = 0; i < entries.count();) {
            ZQSerialisationEntry* e = entries.get(i);
            if (!e || e->type() != ZQSerialisationEntry::TaggedValue || e->tag() != full) {
                ++i;
                continue;
            }
            text.clear();
            zq_unescape_append(text, e->value().data(), e->value().size());
            ZQ_CHECK(read_value_text(member, text.data(), text.size()));
            entries.remove_at(i);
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
            entries.remove_at(i);
            break;
        }
        return ZQErrC_ok;
    }
    if (out) {
        const int n = member.count();
        std::string escaped;
        for (int i = 0; i < n; ++i) {
            if (member.is_empty() || member.is_empty_at(i))
                continue;
            StreamLease<ZQStringOStream> text;
            text->reset();
            ZQ_CHECK(member.write_element(*text, i));
            escaped.clear();
            zq_escape_append(escaped, text->text());
            ZQ_CHECK(zq_write_tagged_value(full, escaped, *out));
        }
    }
    return ZQErrC_ok;
}

int zq_srl_object(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                  const std::string& tag, ZQSrl& member)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        ZQ_CHECK(member.clear());
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        const bool array = member.is_array();
        bool found = false;
        for (int i = 0; i < entries.count();) {
            ZQSerialisationEntry* e = entries.get(i);
            if (!e || e->type() != ZQSerialisationEntry::TaggedObject || e->tag() != full) {
                ++i;
                continue;
            }
            {
                ZQMemIStream block(e->value());
                ZQ_CHECK(member.read_element(block));
            }
            entries.remove_at(i);
            found = true;
            if (!array)
                break;
        }
        return array || found ? ZQErrC_ok : ZQErrC_okEndOfFile;
    }
    if (out && !member.is_empty()) {
        std::string head;
        head.reserve(full.size() + 2);
        head.push_back('@');
        zq_escape_append(head, full);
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

int zq_srl_string(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                  const std::string& tag, std::string& member, bool skip_empty)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        if (skip_empty)
            member.clear();
        ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
        for (int i = 0; i < entries.count(); ++i) {
            ZQSerialisationEntry* e = entries.get(i);
            if (e && e->type() == ZQSerialisationEntry::TaggedValue && e->tag() == full) {
                member.swap(e->value_text());
                entries.remove_at(i);
                break;
            }
        }
        return ZQErrC_okEndOfFile;
    }
    if (out && (!skip_empty || !member.empty()))
        ZQ_CHECK(zq_write_tagged_value(full, member, *out));
    return ZQErrC_ok;
}

namespace {

// Claims every entry of the tag, of any kind, handing each value to add.
template <class Add>
void claim_all(ZQObject& object, const std::string& full, Add add)
{
    ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
    for (int i = 0; i < entries.count();) {
        ZQSerialisationEntry* e = entries.get(i);
        if (e && e->tag() == full && e->type() != ZQSerialisationEntry::PlainValue) {
            add(e->value_text());
            entries.remove_at(i);
        } else {
            ++i;
        }
    }
}

} // namespace

int zq_srl_string_vector(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                         const std::string& tag, std::vector<std::string>& member)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        member.clear();
        claim_all(object, full, [&](std::string& v) { member.emplace_back(std::move(v)); });
        return ZQErrC_ok;
    }
    if (out)
        for (const std::string& s : member)
            ZQ_CHECK(zq_write_tagged_value(full, s, *out));
    return ZQErrC_ok;
}

int zq_srl_string_array(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                        const std::string& tag, ZQPtrArray<std::string>& member)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        member.clear();
        claim_all(object, full, [&](std::string& v) { member.add(new std::string(std::move(v))); });
        return ZQErrC_ok;
    }
    if (out)
        for (const std::string* s : member)
            if (s)
                ZQ_CHECK(zq_write_tagged_value(full, *s, *out));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
