#pragma once
// The member routines a class's serialise calls, one per member, in a fixed
// order. With the input stream given they claim the member's entries from the
// object's retained entries; with the output stream given they write its lines.
// Tags are mostly literals: a view takes them without making a text per call.
#include "LibObject/object/ZQSrl.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ZQTarvel {

class ZQObject;

[[nodiscard]] int zq_srl_value(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                               std::string_view tag, ZQSrl& member, bool bare_tag_fallback = false);
[[nodiscard]] inline int zq_srl_value(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                      std::string_view tag, ZQSrl&& member, bool bare_tag_fallback = false)
{
    return zq_srl_value(object, in, out, prefix, tag, member, bare_tag_fallback);
}

[[nodiscard]] int zq_srl_object(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                std::string_view tag, ZQSrl& member);
[[nodiscard]] inline int zq_srl_object(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                       std::string_view tag, ZQSrl&& member)
{
    return zq_srl_object(object, in, out, prefix, tag, member);
}

[[nodiscard]] int zq_srl_string(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                std::string_view tag, std::string& member, bool skip_empty);
[[nodiscard]] int zq_srl_string_vector(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                       std::string_view tag, std::vector<std::string>& member);
[[nodiscard]] int zq_srl_string_array(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                      std::string_view tag, ZQPtrArray<std::string>& member);

} // namespace ZQTarvel
