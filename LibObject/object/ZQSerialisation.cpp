/*
 * Writes objects as line-based text blocks and reads them back. Writing puts out the head line,
 * lets serialise add the members, then adds the retained entries and the closing brace. Reading
 * runs the other way: the head names the class, all lines become retained entries, and serialise
 * then works from those. The text and copy functions wrap these two paths around a string. The
 * line writers share one buffer per thread, so each must be done with it before another is called.
 */
#include "LibObject/object/ZQSerialisation.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQEntryTags.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQObjectIndex.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibObject/object/ZQStreamLease.h"
#include "LibObject/object/ZQStringOStream.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace ZQTarvel {

namespace {

// A lone flag that guards no other data, so relaxed access is enough.
std::atomic<bool> s_dropUnread{false};

// Per-thread buffer of the tagged-value writer; it never calls itself.
std::string& write_buffer()
{
    thread_local std::string buffer = [] {
        std::string s;
        s.reserve(512);
        return s;
    }();
    return buffer;
}

[[nodiscard]] int write_failed()
{
    return error_report_internal(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
}

// Depth of nested block reads on this thread.
thread_local int t_readDepth = 0;

// Counts one level for as long as a block read runs. The destructor lowers the count on every way
// out, also on errors and exceptions.
struct DepthGuard {
    DepthGuard() { ++t_readDepth; }
    ~DepthGuard() { --t_readDepth; }
};

} // namespace

// Prefix "a" with tag "b" gives "a+b"; prefixes can nest, as in "a+b+c".
std::string zq_member_tag(const std::string& prefix, std::string_view tag)
{
    if (prefix.empty())
        return std::string(tag);
    std::string full;
    full.reserve(prefix.size() + 1 + tag.size());
    full.append(prefix).push_back('+');
    full.append(tag);
    return full;
}

// Looks for the last plus, so "a+b+c" gives "c"; a tag without a plus comes back whole.
std::string zq_strip_tag_prefix(const std::string& tag)
{
    std::size_t plus = tag.rfind('+');
    return plus == std::string::npos ? tag : tag.substr(plus + 1);
}

// Builds the whole line first and writes it in one call: tag "a" with value "5" becomes "!a!5".
// Both parts are escaped on the way in.
[[nodiscard]] int zq_write_tagged_value(const std::string& tag, const std::string& value, std::ostream& out)
{
    std::string& line = write_buffer();
    line.clear();
    line.push_back('!');
    zq_escape_append(line, tag);
    line.push_back('!');
    zq_escape_append(line, value);
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!out.good())
        return write_failed();
    return ZQErrC_ok;
}

// The formatted text is cut to 511 characters, as the buffer also holds the closing zero. A null
// format writes an empty value.
[[nodiscard]] int zq_write_tagged_format(const std::string& tag, std::ostream& out, const char* format, ...)
{
    char buffer[512];
    buffer[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    ZQ_CHECK(zq_write_tagged_value(tag, std::string(buffer), out));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_write_plain_value(const std::string& value, std::ostream& out)
{
    if (!out.good())
        return write_failed();
    std::string& line = write_buffer();
    line.clear();
    zq_escape_append(line, value);
    // The entry reader picks the kind of a line by its first character, and a leading "}" would
    // end the block. A backslash in front prevents that: "{x" goes out as "\{x". A leading
    // backslash gets one more, because the reader drops exactly one.
    if (!line.empty()) {
        char c = line[0];
        if (c == '\\' || c == '!' || c == '@' || c == '{' || c == '}')
            line.insert(line.begin(), '\\');
    }
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!out.good())
        return write_failed();
    return ZQErrC_ok;
}

// Writes the "@" line with the tag, then the block. The shared buffer is already flushed to the
// stream when zq_write_object starts, whose own line writers may reuse it.
[[nodiscard]] int zq_write_tagged_object(const std::string& tag, const ZQObject& object, std::ostream& out, int flags)
{
    std::string& line = write_buffer();
    line.clear();
    line.push_back('@');
    zq_escape_append(line, tag);
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!out.good())
        return write_failed();
    ZQ_CHECK(zq_write_object(object, out, flags));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_write_object(const ZQObject& object, std::ostream& out, int flags)
{
    ZQObjectIndexEntry* entry = nullptr;
    // An empty name asks for the entry of the object's own class; an unregistered object fails
    // here, before a byte is written.
    ZQ_CHECK(object.index_entry(std::string(), entry));
    const std::string& name = entry->name();
    out.put('{');
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    out.put('\n');
    if (!out.good())
        return write_failed();
    // serialise serves both directions; with only an output stream it reads the members.
    ZQObject& members = const_cast<ZQObject&>(object);
    ZQ_CHECK(members.serialise(nullptr, &out, std::string(), flags));
    // Retained entries follow the members and must come before the brace, since the reader stops
    // at that line.
    if (!zq_drop_unread())
        ZQ_CHECK(object.write_entries(out));
    out.write("}\n", 2);
    if (!out.good())
        return write_failed();
    return ZQErrC_ok;
}

// Reads one block into an existing object or into a new one; exactly one of the two pointers must
// be given. Nested objects are first gathered as text inside their entries, not read at once.
[[nodiscard]] int zq_read_object_block(std::istream& in, ZQObject** newObject, ZQObject* existing, int flags)
{
    if (newObject && existing)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Both inClass and outClass were supplied.");
    if (!newObject && !existing)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Both inClass and outClass were nullptr.");
    DepthGuard depth;
    // The guard has already counted this call, so level 512 passes and level 513 is refused.
    if (t_readDepth > ZQ_MAX_OBJECT_DEPTH)
        return error_report_internal(ZQErrC_FileInvalid, ZQ_HERE, "Objects nested more than %d levels deep.",
                                     ZQ_MAX_OBJECT_DEPTH);

    // The head line. The class name is kept apart from the entry reader's buffer.
    std::string line;
    line.reserve(64);
    // Lines before the head are skipped until one starts with a brace. If the stream ends first,
    // the result is a success status, ZQErrC_okEndOfFile, and no object has been made or changed,
    // so callers must tell it from ZQErrC_ok.
    for (;;) {
        if (!std::getline(in, line))
            return ZQErrC_okEndOfFile;
        zq_strip_line_ends(line);
        if (!line.empty() && line[0] == '{')
            break;
    }
    line.erase(0, 1);
    ZQObjectIndexEntry* entry = ZQObjectIndex::instance()->find(line);
    if (!entry)
        return error_report_internal(ZQErrC_ObjectUnknown, ZQ_HERE, "Could not identify object %s", line.c_str());
    if (!entry->create_function())
        return error_report_internal(ZQErrC_ObjectFuncNotRegistered, ZQ_HERE, "No create function for %s",
                                     line.c_str());

    ZQObject* object = existing;
    if (newObject) {
        ZQObject* made = nullptr;
        int status = ZQErrC_ok;
        try {
            status = entry->create_function()(&made, nullptr);
        } catch (const ZQErrDetails& caught) {
            delete made;
            (void)error_add_context(ZQ_HERE); // The context goes with the report rethrown.
            error_rethrow(caught);
        }
        if (error_is_failure(status)) {
            delete made;
            return error_add_context(ZQ_HERE);
        }
        // A create function can report success and still leave the pointer null; the steps below
        // would then use a null object.
        if (!made)
            return error_report_internal(ZQErrC_ObjectFuncNotRegistered, ZQ_HERE, "Create function failed for %s",
                                         line.c_str());
        *newObject = made;
        // The caller's pointer is set before the entries are read, so the object is reachable even
        // when a later step fails.
        object = made;
    }

    // The order matters. read_entries takes in every line up to the closing brace, and only then
    // can serialise find the members among them. The tag lookup sits in an inner scope so that it
    // is gone before the list it was built on is shrunk.
    ZQ_TRY
    {
        ZQ_CHECK(object->read_entries(in));
        {
            const ZQEntryTags tags(*object);
            ZQ_CHECK(object->serialise(&in, nullptr, std::string(), flags));
        }
        // The members have taken their entries: a loaded file holds many
        // objects, and the room the entries took would stay with each.
        object->retained_entries().shrink_to_fit();
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

[[nodiscard]] int zq_read_object(std::istream& in, ZQObject& object, int flags)
{
    int status = zq_read_object_block(in, nullptr, &object, flags);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status;
}

[[nodiscard]] int zq_read_new_object(std::istream& in, ZQObject*& object, int flags)
{
    // Cleared first, so a failure before creation, or the end of the stream, leaves null and not
    // an old pointer.
    object = nullptr;
    int status = zq_read_object_block(in, &object, nullptr, flags);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status;
}

namespace {
// The slot of the streams that read whole blocks (a file reads one per object).
const int BlockSlot = 1;
} // namespace

// The leased stream reads the bytes of the text in place, so the text must stay unchanged until
// the read returns.
[[nodiscard]] int zq_read_new_object_text(const std::string& text, ZQObject*& object, int flags)
{
    StreamLease<ZQMemIStream, BlockSlot> in;
    in->reset(text);
    int status = zq_read_new_object(*in, object, flags);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status;
}

[[nodiscard]] int zq_read_object_text(const std::string& text, ZQObject& object, int flags)
{
    StreamLease<ZQMemIStream, BlockSlot> in;
    in->reset(text);
    int status = zq_read_object(*in, object, flags);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status;
}

// The caller's text is replaced only after the whole block was written; on failure it keeps its
// old content.
[[nodiscard]] int zq_object_to_text(const ZQObject& object, std::string& text, int flags)
{
    ZQStringOStream out;
    out.text().reserve(256);
    ZQ_CHECK(zq_write_object(object, out, flags));
    text.swap(out.text());
    return ZQErrC_ok;
}

// Copies by writing the source to text and reading that into the target. If writing fails, the
// target is not touched. A successful write is followed by a read that replaces the target's
// retained entries with the source's, unless unread entries are being dropped.
[[nodiscard]] int zq_copy_object(ZQObject& target, const ZQObject& source, int flags)
{
    std::string text;
    ZQ_CHECK(zq_object_to_text(source, text, flags));
    ZQ_CHECK(zq_read_object_text(text, target, flags));
    return ZQErrC_ok;
}

void zq_set_drop_unread(bool drop)
{
    s_dropUnread.store(drop, std::memory_order_relaxed);
}

bool zq_drop_unread()
{
    return s_dropUnread.load(std::memory_order_relaxed);
}

} // namespace ZQTarvel
