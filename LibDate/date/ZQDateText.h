#pragma once
// Helpers of the date text forms; the forms themselves are ZQDate::format,
// ZQDate::parse, ZQDate::write_text and ZQDate::read_text.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateDetails.h"

#include <cstddef>
#include <istream>
#include <string>

namespace ZQTarvel {

// Removes the first n characters of text (fewer when shorter) and answers the
// number that the digits and minus signs among them form (0 for none).
int key_take_field(std::string& text, int n);

// A stored key as it is read from a file: its digits and minus signs at the
// stream's position, taken straight from the stream's buffer (a file holds
// many keys, and the stream's checks for each byte cost more than the digits).
// The end of the input sets end-of-file as a peek does.
struct ZQKeyText {
    explicit ZQKeyText(std::istream& stream);
    // The next n characters as key_take_field takes them.
    int take_field(int n);
    // The characters read, and those not yet taken.
    std::size_t length() const { return m_length; }
    std::size_t left() const { return m_length - m_at; }
    // The first characters, terminated (a key longer than the room is cut).
    const char* text() const { return m_text; }

private:
    char m_text[48];
    std::size_t m_length = 0;
    std::size_t m_at = 0;
};

// Replaces every occurrence of code, left to right; inserted text is not
// scanned again for the same code.
void date_replace_code(std::string& text, const std::string& code, const std::string& replacement);

// The codes of ZQDate::format after its day, time and relative forms have
// been put in (noZone: the pattern held "%N"). By steps: each code in turn,
// every later code read again in what the earlier ones put in. At once: one
// pass with the same result; false (out undefined) for a text where the two
// could differ, which the steps then format.
void date_codes_by_steps(const ZQDate& date, const ZQDateDetails& details, std::string& text, bool noZone);
bool date_codes_at_once(const ZQDate& date, const ZQDateDetails& details, const std::string& text, bool noZone,
                        std::string& out);

// A new date set from a typed text (unset when it cannot be read).
ZQDate date_from_text(const std::string& text, const ZQRepeatConfig* config = nullptr,
                      const ZQDate* base = nullptr);

} // namespace ZQTarvel
