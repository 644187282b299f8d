#include "LibObject/object/ZQEntryTags.h"

#include "LibObject/object/ZQObject.h"

namespace ZQTarvel {

namespace {
// The object being read on this thread; an object read inside another's
// member (a child block) stands in front of it for as long.
thread_local ZQEntryTags* t_reading = nullptr;

// The bit of a full tag from its length and its first and last bytes: a
// member's read asks it for each of its tags, so it has to cost next to
// nothing, and the tags of one object seldom agree in all three.
std::uint64_t tag_bit(std::size_t length, unsigned char first, unsigned char last)
{
    const std::uint64_t x = (static_cast<std::uint64_t>(length) << 16) | (std::uint64_t(first) << 8) | last;
    return 1ull << ((x * 0x9E3779B97F4A7C15ull) >> 58);
}
} // namespace

ZQEntryTags::ZQEntryTags(const ZQObject& object) : m_object(object), m_outer(t_reading)
{
    for (const ZQSerialisationEntry* e : object.retained_entries())
        if (e)
            m_bits |= bit(std::string_view(), e->tag());
    t_reading = this;
}

ZQEntryTags::~ZQEntryTags()
{
    t_reading = m_outer;
}

std::uint64_t ZQEntryTags::bit(std::string_view prefix, std::string_view tag)
{
    if (prefix.empty())
        return tag.empty() ? tag_bit(0, 0, 0)
                           : tag_bit(tag.size(), static_cast<unsigned char>(tag.front()),
                                     static_cast<unsigned char>(tag.back()));
    return tag_bit(prefix.size() + 1 + tag.size(), static_cast<unsigned char>(prefix.front()),
                   static_cast<unsigned char>(tag.empty() ? '+' : tag.back()));
}

bool ZQEntryTags::may_hold(const ZQObject& object, const std::string& prefix, std::string_view tag)
{
    const ZQEntryTags* reading = t_reading;
    if (!reading || &reading->m_object != &object)
        return true;
    return (reading->m_bits & bit(prefix, tag)) != 0;
}

} // namespace ZQTarvel
