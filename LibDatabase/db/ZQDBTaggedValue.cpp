/*
 * Reads and writes single tagged entries for stored objects, with text as the common form: an
 * integer is turned to text and back, and a boolean passes through the integer function. With an
 * input stream the value comes from the entries the object has already retained, and the stream
 * itself is not read. With only an output stream one line is written, and with neither nothing
 * happens.
 */
#include "LibDatabase/db/ZQDBTaggedValue.h"

#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

namespace {

// Claims the first tagged value of the full tag; false when there is none.
bool claim(ZQObject& object, const std::string& full, std::string& text)
{
    ZQPtrArray<ZQSerialisationEntry>& entries = object.retained_entries();
    for (int i = 0; i < entries.count(); ++i) {
        ZQSerialisationEntry* e = entries.get(i);
        if (!e || e->type() != ZQSerialisationEntry::TaggedValue || e->tag() != full)
            continue;
        // Claiming takes the entry away, so the text has to be read first; a second entry of the
        // same tag is left for the next call.
        text = text_unescape(e->value());
        (void)entries.remove_at(i); // The position is in range.
        return true;
    }
    return false;
}

[[nodiscard]] int write_text(std::ostream& out, const std::string& full, const std::string& value)
{
    ZQ_CHECK(zq_write_tagged_value(full, text_escape_newlines(value), out));
    return ZQErrC_ok;
}

} // namespace

[[nodiscard]] int zq_db_tagged_text(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                    const std::string& tag, std::string& member)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        std::string text;
        if (claim(object, full, text))
            member = text;
        return ZQErrC_ok;
    }
    if (out)
        ZQ_CHECK(write_text(*out, full, member));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_db_tagged_int(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                   const std::string& tag, int& member)
{
    const std::string full = zq_member_tag(prefix, tag);
    if (in) {
        std::string text;
        if (claim(object, full, text))
            member = text_to_int(text, member);
        return ZQErrC_ok;
    }
    if (out)
        ZQ_CHECK(write_text(*out, full, std::to_string(member)));
    return ZQErrC_ok;
}

[[nodiscard]] int zq_db_tagged_bool(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                    const std::string& tag, bool& member)
{
    // Going through an int keeps the member when its entry is missing: true becomes 1 and comes
    // back as true. A read value of 2 also counts as true and is later written as 1.
    int value = member ? 1 : 0;
    ZQ_CHECK(zq_db_tagged_int(object, in, out, prefix, tag, value));
    member = value != 0;
    return ZQErrC_ok;
}

} // namespace ZQTarvel
