/*
 * Cuts typed text into upper-case words, numbers and single signs, appended to tokens in reading
 * order. Other bytes only separate, so "9:00 pm" gives 9, :, 00 and PM.
 */
#include "LibDate/date/ZQDateExpTokenise.h"

#include <cstring>

namespace ZQTarvel {

namespace {

// A longer run is split, not cut off: 600 letters give tokens of 511 and 89.
const size_t kMaxRun = 511;

bool is_number_char(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// Bytes above 0x7F count as letters, so UTF-8 day and month names stay whole
// whatever the C runtime's locale says.
bool is_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

} // namespace

void date_exp_tokenise(const std::string& text, ZQPtrArray<std::string>& tokens)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (is_number_char(c) || is_letter(c)) {
            // The first byte fixes the kind and always joins the run, so the outer loop advances.
            const bool number = is_number_char(c);
            std::string run;
            while (i < n && run.size() < kMaxRun) {
                const unsigned char d = static_cast<unsigned char>(text[i]);
                if (number ? !is_number_char(d) : !is_letter(d))
                    break;
                run += (d >= 'a' && d <= 'z') ? static_cast<char>(d - 'a' + 'A') : static_cast<char>(d);
                ++i;
            }
            tokens.add(new std::string(run));
        } else {
            // strchr also finds the terminating zero, so a zero byte must be ruled out first.
            if (c != 0 && std::strchr(":+/-(|)#", c))
                tokens.add(new std::string(1, static_cast<char>(c)));
            ++i;
        }
    }
}

} // namespace ZQTarvel
