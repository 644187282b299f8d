#pragma once
// The line-oriented text serialisation: line writers, object blocks, copies.
// An object block is "{" and the class name, the member entries, the retained
// entries, and "}". Every text is handled as bytes.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace ZQTarvel {

class ZQObject;

// Objects nested deeper than this in one block are refused: the reader recurses
// once per level.
constexpr int ZQ_MAX_OBJECT_DEPTH = 512;

// The full tag of a member: the tag alone, or prefix "+" tag.
std::string zq_member_tag(const std::string& prefix, std::string_view tag);
// The tag without everything up to and including its last "+".
std::string zq_strip_tag_prefix(const std::string& tag);

// Line writers; each reports ZQErrC_FileWrite when the stream fails.
[[nodiscard]] int zq_write_tagged_value(const std::string& tag, const std::string& value, std::ostream& out);
int zq_write_tagged_format(const std::string& tag, std::ostream& out, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[nodiscard]] int zq_write_plain_value(const std::string& value, std::ostream& out);
[[nodiscard]] int zq_write_tagged_object(const std::string& tag, const ZQObject& object, std::ostream& out, int flags);

// Object blocks. Writing leaves the object unchanged (serialise only reads it).
[[nodiscard]] int zq_write_object(const ZQObject& object, std::ostream& out, int flags);
[[nodiscard]] int zq_read_object(std::istream& in, ZQObject& object, int flags);
// Creates the object of the class the block names; the caller owns it, also
// when a later step of the read fails.
[[nodiscard]] int zq_read_new_object(std::istream& in, ZQObject*& object, int flags);
[[nodiscard]] int zq_read_object_block(std::istream& in, ZQObject** newObject, ZQObject* existing, int flags);
[[nodiscard]] int zq_read_new_object_text(const std::string& text, ZQObject*& object, int flags);
[[nodiscard]] int zq_read_object_text(const std::string& text, ZQObject& object, int flags);
[[nodiscard]] int zq_object_to_text(const ZQObject& object, std::string& text, int flags);
[[nodiscard]] int zq_copy_object(ZQObject& target, const ZQObject& source, int flags);

// While set, blocks are written without their retained entries. Only ever set.
void zq_set_drop_unread(bool drop);
bool zq_drop_unread();

} // namespace ZQTarvel
