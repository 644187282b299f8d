/*
 * Turns the tokens held by the base parser into a list of tag and value pairs. parse_tags drives
 * the loop over the items and leaves each right-hand side to read_value, which stops in front of
 * the separator so that parse_tags can judge it. Both consume tokens as they go, so after a
 * failure the parser stands where the error was found.
 */
#include "LibDatabase/db/ZQQueryParser.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

bool ZQQueryParser::is_tag(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Reads one value and leaves the "," or ";" behind it unread. A value that begins with a quote
// loses its quotes and keeps its text as written. Any other value has its white space folded, also
// before the separator: a, two blanks, b, one blank gives "a b ".
int ZQQueryParser::read_value(std::string& value, const std::string& prefix, const std::string& hint)
{
    value.clear();
    skip_blanks();
    if (first() == "\"") {
        next();
        value = next_text();
        if (first() != "\"")
            return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing quote after '%s' - %s",
                                     prefix.c_str(), value.c_str(), hint.c_str());
        next();
        return ZQErrC_ok;
    }
    // Unquoted: every token up to the next "," or ";", one blank for each run
    // of white space. A comment or a quoted text inside it is taken whole.
    while (size() > 0) {
        const std::string t = first();
        if (t == "," || t == ";")
            break;
        next();
        value += t;
        // The text after such a token is fetched in one piece, so a "," or ";" inside it does not
        // end the value.
        if (t == "#" || t == "\"") {
            const int before = size();
            const std::string text = next_text();
            value += text;
            // Here the closing quote is put back: x"a;b" keeps both quotes, unlike a value that
            // starts with one.
            if (t == "\"" && first() == "\"") {
                next();
                value += '"';
            } else if (is_blank_token(text) && before - size() > 1) {
                // A blank text and the white space after it went in one call.
                value += ' ';
                continue;
            }
        }
        if (size() > 0 && is_blank_token(first())) {
            skip_blanks();
            value += ' ';
        }
    }
    return ZQErrC_ok;
}

// The only way out with success is the ";" after an item. At least one item is needed, and a ","
// must be followed by another tag, so ":;" and ": A=1,;" are both errors. A tag given twice yields
// two entries in order; nothing here merges them.
int ZQQueryParser::parse_tags(ZQQueryTags& tags, const std::string& prefix, const std::string& keyword)
{
    tags.clear();
    const std::string hint = keyword + " should be defined as " + keyword + ": Tag=Value,Tag=\"Value\";";
    int status = ZQErrC_ok;
    skip_blanks();
    if (first() != ":") {
        status = error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s Missing ':' - %s", prefix.c_str(),
                                   hint.c_str());
    } else {
        next();
        for (;;) {
            skip_blanks();
            const std::string tag = first();
            if (!is_tag(tag)) {
                status = error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                           "%s Unknown '%s' - Should be a new tag - %s", prefix.c_str(),
                                           tag.c_str(), hint.c_str());
                break;
            }
            next();
            skip_blanks();
            if (first() != "=") {
                status = error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                           "%s Unknown '%s' - Should be '=' sign - %s", prefix.c_str(),
                                           first().c_str(), hint.c_str());
                break;
            }
            next();
            std::string value;
            status = read_value(value, prefix, hint);
            // read_value has already reported the error, so only the status is passed on.
            if (error_is_failure(status))
                break;
            tags.emplace_back(tag, value);
            skip_blanks();
            const std::string sep = first();
            if (sep == ";") {
                next();
                return ZQErrC_ok;
            }
            if (sep != ",") {
                status = error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                           "%s Unknown '%s' - Should be ';' or ',' - %s", prefix.c_str(),
                                           sep.c_str(), hint.c_str());
                break;
            }
            next();
        }
    }
    // Each failure ends here, and items read before the error are dropped, so a caller never sees
    // half a list.
    tags.clear();
    return status;
}

std::ostream& ZQQueryParser::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryParser", stream, indent);
    ZQDBParser::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
