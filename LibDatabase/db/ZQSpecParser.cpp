#include "LibDatabase/db/ZQSpecParser.h"

#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

namespace {

// Prefixes and help texts are kept to the size the messages were made for.
const size_t MAX_PART = 511;

std::string limited(std::string text)
{
    if (text.size() > MAX_PART)
        text.resize(MAX_PART);
    return text;
}

[[nodiscard]] int fail(const std::string& message)
{
    return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE, "%s", message.c_str());
}

const std::string& variable_help()
{
    static const std::string help = limited(text_format(
        "Variable definitions are of the form \"%sVARIABLE[:ASSOC]%s %c VALUE%c\" (where CHILD and ASSOC may "
        "contain letters, numbers or \"_\")",
        "$<", ">", '=', ';'));
    return help;
}

const std::string& child_help()
{
    static const std::string help = limited(text_format(
        "Child definitions are of the form \"%sCHILD%s %c %sSPEC%s%c\" or \"%sCHILD%s %c %sSPEC%sDEFAULT%s%c\"(where "
        "CHILD, SPEC and DEFAULT may contain letters, numbers or \"_\")",
        "$[", "]", '=', "${", "}", ';', "$[", "]", '=', "${", "=", "}", ';'));
    return help;
}

bool starts_with_letter(const std::string& text)
{
    if (text.empty())
        return false;
    const char c = text[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool ZQSpecParser::take_text(std::string& text, bool& missingClose)
{
    text.clear();
    missingClose = false;
    if (!take_char('"'))
        return false;
    if (size() > 0)
        text = next_text();
    missingClose = !take_char('"');
    return true;
}

int ZQSpecParser::parse(int& lineOut, const std::string& fileName, int lineOffset, ZQObjectSpec& spec)
{
    lineOut = -1;
    for (;;) {
        const int line = line_number();
        if (size() == 0)
            break;
        const std::string prefix =
            limited(fileName.empty() ? text_format("%s:%d: error ", spec.name().c_str(), line)
                                     : text_format("%s:%d: error ", fileName.c_str(), lineOffset + line));
        lineOut = line;

        if (first() == "#") {
            next();
            if (size() > 0)
                next_text();
            continue;
        }

        int status = ZQErrC_ok;
        const std::string word = first();
        if (word == "inherits") {
            next();
            if (!next_is_name())
                return fail(text_format("%s The %s keyword should be followed by the name of an object spec.",
                                        prefix.c_str(), "inherits"));
            spec.add_inherit(next());
        } else if (word == "baseOnly") {
            next();
            spec.set_base_only(true);
        } else if (word == "defunct") {
            next();
            spec.set_defunct(true);
        } else if (word == "private") {
            next();
            status = parse_private(prefix, spec);
        } else if (word == "constrain") {
            next();
            status = parse_constrain(prefix, spec);
        } else if (expect("$<")) {
            status = parse_variable(prefix, spec);
        } else if (expect("$[")) {
            status = parse_child(prefix, spec);
        } else if (expect("@Script")) {
            status = parse_script(prefix, spec);
        } else {
            const std::string token = next();
            return fail(text_format("%s Unknown symbol \"%s\"", prefix.c_str(), token.c_str()));
        }
        if (error_is_failure(status))
            return status;
        if (!take_char(';'))
            return fail(text_format("%s Unterminated line (must end with \"%c\").", prefix.c_str(), ';'));
    }
    lineOut = -1;
    return ZQErrC_ok;
}

int ZQSpecParser::parse_private(const std::string& prefix, ZQObjectSpec& spec)
{
    const char* p = prefix.c_str();
    for (;;) {
        if (!expect("$<"))
            return fail(text_format("%s %s should be followed by a variable name.", p, "private"));
        if (!next_is_name())
            return fail(text_format("%s Invalid variable name.", p));
        const std::string name = next();
        if (!take_char('>'))
            return fail(text_format("%s Unterminated variable name.", p));
        ZQVarSpec* definition = spec.find_var_spec(name);
        if (!definition)
            return fail(text_format("%s Could not find the variable %s.", p, name.c_str()));
        definition->set_private(true);
        skip_blanks();
        if (first() == ";")
            return ZQErrC_ok;
        if (!take_char(','))
            return fail(text_format("%s missing end of line.", p));
    }
}

int ZQSpecParser::parse_constrain(const std::string& prefix, ZQObjectSpec& spec)
{
    const char* p = prefix.c_str();
    if (!expect("$<"))
        return fail(text_format("%s %s should be followed by a variable name.", p, "constrain"));
    if (!next_is_name())
        return fail(text_format("%s Invalid variable name.", p));
    const std::string name = next();
    if (!take_char('>'))
        return fail(text_format("%s Unterminated variable name.", p));
    ZQVarSpec* definition = spec.find_var_spec(name);
    if (!definition)
        return fail(text_format("%s Could not find the variable %s.", p, name.c_str()));
    if (definition->is_sys_value())
        return fail(
            text_format("%s The variable %s is a system value and cannot have constraints.", p, name.c_str()));
    const std::string type = next();
    const int letter = constraint_from_name(type);
    if (letter < 0)
        return fail(text_format("%s Unknown constrain type %s", p, type.c_str()));
    std::string param;
    bool missingClose = false;
    if (take_text(param, missingClose) && missingClose)
        return fail(text_format("%s invalid assignment - Missing \"%c\"", p, '"'));
    definition->set_constraint(letter);
    definition->set_constraint_param(param);
    return ZQErrC_ok;
}

int ZQSpecParser::parse_variable(const std::string& prefix, ZQObjectSpec& spec)
{
    const char* p = prefix.c_str();
    const char* help = variable_help().c_str();
    if (!next_is_name())
        return fail(text_format("%s Invalid variable name.\n%s", p, help));
    const std::string name = next();
    std::string tag = name;
    bool assoc = false;
    if (take_char(':')) {
        if (!next_is_name())
            return fail(text_format("%s Invalid associative name.\n%s", p, help));
        tag += ":" + next();
        assoc = true;
    }
    if (!take_char('>'))
        return fail(text_format("%s Unterminated variable name.\n%s", p, help));

    ZQVarSpec* definition = spec.find_var_spec(tag);
    if (!definition) {
        definition = new ZQVarSpec(tag);
        if (assoc) {
            const ZQVarSpec* plain = spec.find_var_spec(name);
            if (plain)
                definition->set_sys_value(plain->is_sys_value());
        }
        ZQ_CHECK(spec.add_var_spec(definition));
    }

    if (!take_char('='))
        return fail(text_format("%s missing variable assignment.\n%s", p, help));
    const std::string kind = next();
    if (kind != "prompt" && kind != "init" && kind != "eval" && kind != "auto")
        return fail(text_format("%s invalid value \"%s\" after assignment.", p, kind.c_str()));
    if (!take_char('('))
        return fail(text_format("%s invalid assignment - Missing \"%c\"", p, '('));
    std::string text;
    bool missingClose = false;
    if (take_text(text, missingClose) && missingClose)
        return fail(text_format("%s invalid assignment - Missing \"%c\"", p, '"'));
    if (!take_char(')'))
        return fail(text_format("%s invalid assignment - Missing \"%c\"", p, ')'));

    if (kind == "prompt") {
        // A prompt's text is read but its value spec stays.
        definition->set_prompt(true);
    } else if (kind == "init") {
        definition->set_derived(false);
        definition->set_spec(text);
    } else if (kind == "eval") {
        definition->set_derived(true);
        definition->set_spec(text);
    } else {
        definition->set_auto(true);
        definition->set_spec(text);
    }
    return ZQErrC_ok;
}

int ZQSpecParser::parse_child(const std::string& prefix, ZQObjectSpec& spec)
{
    const char* p = prefix.c_str();
    const char* help = child_help().c_str();
    if (!next_is_name())
        return fail(text_format("%s Invalid child name.\n%s", p, help));
    const int line = line_number();
    const std::string child = next();
    if (!take_char(']'))
        return fail(text_format("%s Unterminated child name.\n%s", p, help));
    if (!take_char('=')) {
        const std::string token = next();
        return fail(text_format("%s Unknown symbol \"%s\".\n%s", p, token.c_str(), help));
    }
    if (!expect("${")) {
        const std::string token = next();
        return fail(text_format("%s Missing spec name for child (\"%s\" instead).\n%s", p, token.c_str(), help));
    }
    if (!next_is_name())
        return fail(text_format("%s Invalid spec name.\n%s", p, help));
    const std::string specName = next();
    std::string defaultName;
    if (take_char('=')) {
        if (!next_is_name())
            return fail(text_format("%s Invalid default spec name.\n%s", p, help));
        defaultName = next();
    }
    if (!take_char('}'))
        return fail(text_format("%s Unterminated spec name.\n%s", p, help));

    bool mandatory = true;
    bool array = false;
    bool addCreate = false;
    if (expect("[]")) {
        mandatory = false;
        array = true;
    } else if (expect("[+]")) {
        array = true;
    } else if (expect("[^]")) {
        mandatory = false;
        array = true;
        addCreate = true;
    } else if (expect("[-]")) {
        mandatory = false;
    }
    return spec.add_child(new ZQObjectSpecChild(specName, defaultName, child,
                                                zq_flag_if(mandatory, ZQChildRule::Mandatory) |
                                                    zq_flag_if(array, ZQChildRule::Array) |
                                                    zq_flag_if(addCreate, ZQChildRule::AddCreate),
                                                line));
}

int ZQSpecParser::parse_script(const std::string& prefix, ZQObjectSpec& spec)
{
    const char* p = prefix.c_str();
    const std::string name = next();
    if (!starts_with_letter(name))
        return fail(text_format("%s %s should be followed by the script name.", p, "@Script"));
    std::string shortcut;
    if (expect("@Shortcut"))
        shortcut = next();
    if (!take_char('"'))
        return fail(
            text_format("%s %s should be followed by NAME %s SCRIPT %s", p, "@Script", ">\"", "\"<"));
    const std::string text = size() > 0 ? next_text() : std::string();
    if (!take_char('"'))
        return fail(text_format("%s %s should be followed by %s SCRIPT %s", p, "@Script", ">\"", "\"<"));
    return spec.add_script(new ZQDBScript(name, text, shortcut));
}

std::ostream& ZQSpecParser::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSpecParser", stream, indent);
    ZQDBParser::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
