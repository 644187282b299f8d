#pragma once
// The stored form of an object for the zuvor tests, and what to look for in it.
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"

#include <string>

namespace ZQTarvel {

// The object's stored text at the data version (the current one unless told).
inline std::string stored_text(const ZQObject& o, int version = 15)
{
    std::string text;
    if (error_is_failure(zq_object_to_text(o, text, version)))
        return "write failed";
    return text;
}

// Whether the text has the whole line.
inline bool has_stored_line(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

// Whether a line of the text (but the first) starts with start.
inline bool has_line_start(const std::string& text, const std::string& start)
{
    return text.find("\n" + start) != std::string::npos;
}

// Whether the text stores the key.
inline bool has_stored_key(const std::string& text, const std::string& key)
{
    return has_line_start(text, "!" + key + "!");
}

} // namespace ZQTarvel
