#include "LibDatabase/db/ZQTextExpansion.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrDetails.h"

#include <cctype>

namespace ZQTarvel {

namespace {

std::string map_case(std::string value, char letter)
{
    if (letter == 'L' || letter == 'l') {
        for (char& c : value)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (letter == 'U' || letter == 'u') {
        for (char& c : value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return value;
}

// The last position of the segment that opens at pos: the ")" that closes
// its "$=(", or the text's last position when none does.
std::size_t segment_end(const std::string& text, std::size_t pos)
{
    int depth = 1;
    for (std::size_t i = pos + 3; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (--depth == 0)
                return i;
        }
    }
    return text.size() - 1;
}

} // namespace

std::size_t zq_find_reference(const std::string& text, std::size_t start)
{
    const std::size_t pos = text.find("$<", start);
    return pos == std::string::npos ? text.size() : pos;
}

std::size_t zq_parse_reference(const std::string& text, std::size_t pos, std::string& name, char& caseLetter,
                               int& levels)
{
    caseLetter = ' ';
    levels = 0;
    const std::size_t from = pos + 2 < text.size() ? pos + 2 : text.size();
    const std::size_t close = text.find('>', from);
    const std::size_t end = close == std::string::npos ? (text.empty() ? 0 : text.size() - 1) : close;
    name = text.substr(from, (close == std::string::npos ? text.size() : close) - from);
    for (;;) {
        if (name.size() >= 3 && name[0] == '%') {
            caseLetter = name[1];
            name.erase(0, 2);
        } else if (!name.empty() && name[0] == '^') {
            ++levels;
            name.erase(0, 1);
        } else {
            break;
        }
    }
    return end;
}

[[nodiscard]] int zq_expand_text(ZQDBObject& object, std::string& text, bool allowCount, ZQDBScriptCache* cache)
{
    bool complete = true;
    std::size_t pos = 0;
    for (int handled = 0; handled < ZQ_EXPAND_MAX_REFERENCES && text.size() <= ZQ_EXPAND_MAX_TEXT; ++handled) {
        const std::size_t at = zq_find_reference(text, pos);
        if (at >= text.size())
            break;
        std::string name;
        char caseLetter = ' ';
        int levels = 0;
        const std::size_t close = zq_parse_reference(text, at, name, caseLetter, levels);
        ZQDBObject* target = &object;
        for (int i = 0; i < levels && target; ++i)
            target = target->parent();
        if (target && target->variable_is_initialised(name, true)) {
            const std::string value = map_case(
                target->variable_text(name, ZQVarText::Up | zq_flag_if(allowCount, ZQVarText::AllowCount)), caseLetter);
            text.replace(at, close - at + 1, value);
        } else {
            complete = false;
            pos = at + 1;
        }
    }
    if (!complete)
        return ZQErrC_okNotFinished;
    if (text.find("$=(") != std::string::npos) {
        // Left as written, and not finished, so a later expansion runs them
        // once the file is trusted.
        const int trust = ZQScriptTrust::check_object(object);
        if (trust != ZQErrC_ok)
            return trust;
    }

    // Each segment is looked for after the result of the one before, so a
    // result that holds "$=(" (a failed segment gives back its own text) is
    // never run again.
    std::size_t from = 0;
    for (int slot = 0; slot < ZQ_EXPAND_MAX_SEGMENTS; ++slot) {
        const std::size_t at = text.find("$=(", from);
        if (at == std::string::npos)
            break;
        const std::size_t end = segment_end(text, at);
        const std::string segment = text.substr(at, end - at + 1);
        std::string result;
        if (cache) {
            result = cache->evaluate(segment, slot);
        } else {
            ZQDBScriptCache once;
            result = once.evaluate(segment, 0);
        }
        text.replace(at, segment.size(), result);
        from = at + result.size();
    }
    return ZQErrC_okFinished;
}

} // namespace ZQTarvel
