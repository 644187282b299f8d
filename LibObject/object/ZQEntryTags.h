#pragma once
// The tags of the entries of the object being read, one bit a tag hash. Most
// members of an object have no entry in its record, and each member's read
// looked through all of the object's entries for its tag; a bit not set tells
// that none is there without the look. Held while the object's members read.
#include <cstdint>
#include <string>
#include <string_view>

namespace ZQTarvel {

class ZQObject;

class ZQEntryTags
{
public:
    // Takes the tags of the object's entries as they are now; the members'
    // reads only take entries away, so the bits stay true while it is held.
    explicit ZQEntryTags(const ZQObject& object);
    ~ZQEntryTags();
    ZQEntryTags(const ZQEntryTags&) = delete;
    ZQEntryTags& operator=(const ZQEntryTags&) = delete;

    // False only when the object is the one being read on this thread and
    // none of its entries can carry "prefix+tag" (the tag alone for an empty prefix).
    static bool may_hold(const ZQObject& object, const std::string& prefix, std::string_view tag);

private:
    static std::uint64_t bit(std::string_view prefix, std::string_view tag);

    const ZQObject& m_object;
    std::uint64_t m_bits = 0;
    ZQEntryTags* m_outer;
};

} // namespace ZQTarvel
