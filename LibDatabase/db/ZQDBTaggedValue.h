#pragma once
// Tagged value entries of the stored classes of this library: each writes one
// line under prefix "+" tag, and on reading claims the first entry of that tag
// from the object's retained entries (a missing entry leaves the member as it is).
// The value text is escaped the way the value members of the object layer escape it.
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQObject;

[[nodiscard]] int zq_db_tagged_text(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                    const std::string& tag, std::string& member);
[[nodiscard]] int zq_db_tagged_int(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                   const std::string& tag, int& member);
[[nodiscard]] int zq_db_tagged_bool(ZQObject& object, std::istream* in, std::ostream* out, const std::string& prefix,
                                    const std::string& tag, bool& member);

} // namespace ZQTarvel
