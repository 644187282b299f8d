#pragma once
// Helpers of the date text forms; the forms themselves are ZQDate::format,
// ZQDate::parse, ZQDate::write_text and ZQDate::read_text.
#include "date/ZQDate.h"

#include <string>

namespace ZQTarvel {

// Removes the first n characters of text (fewer when shorter) and answers the
// number that the digits and minus signs among them form (0 for none).
int key_take_field(std::string& text, int n);

// Replaces every occurrence of code, left to right; inserted text is not
// scanned again for the same code.
void date_replace_code(std::string& text, const std::string& code, const std::string& replacement);

// A new date set from a typed text (unset when it cannot be read).
ZQDate date_from_text(const std::string& text, const ZQRepeatConfig* config = nullptr,
                      const ZQDate* base = nullptr);

} // namespace ZQTarvel
