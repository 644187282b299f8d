/*
 * Spells an option the way it is typed on the command line, tests arguments against that spelling
 * and lays out its usage text. Matching and printing share one rule for dashes, so the help shows
 * the forms that are matched. Name, description and use flags live in the base class; only the
 * value mark and the second name are kept here.
 */
#include "LibCore/param/ZQParamOption.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQParamOption::ZQParamOption(const std::string& name, const std::string& description, bool* boundFlag,
                             const std::string& equivalent)
    : ZQParamBase(name, description, ZQFlags<ZQParamUse>()), m_setOptionValue(false), m_equivalent(equivalent)
{
    bind_flag(boundFlag);
}

// Whether a value follows is read from the TakesValue bit once, here; the flag constructor above
// fixes it to false.
ZQParamOption::ZQParamOption(const std::string& name, const std::string& description, ZQFlags<ZQParamUse> use,
                             const std::string& equivalent)
    : ZQParamBase(name, description, use), m_setOptionValue(use.has(ZQParamUse::TakesValue)), m_equivalent(equivalent)
{
}

ZQParamOption::ZQParamOption(const ZQParamOption& other)
    : ZQParamBase(other), m_setOptionValue(other.m_setOptionValue), m_equivalent(other.m_equivalent)
{
}

ZQParamOption& ZQParamOption::operator=(const ZQParamOption& other)
{
    ZQParamBase::operator=(other);
    m_setOptionValue = other.m_setOptionValue;
    m_equivalent = other.m_equivalent;
    return *this;
}

ZQParamOption::~ZQParamOption() {}

int ZQParamOption::validate() const
{
    return ZQParamBase::validate();
}

std::string ZQParamOption::command_form(const std::string& name)
{
    // "h" gives "-h" and "help" gives "--help". An empty name would give a bare "--", so callers
    // test for empty first.
    return (name.size() == 1 ? "-" : "--") + name;
}

bool ZQParamOption::matches(const std::string& argument) const
{
    if (name().empty())
        return false;
    if (argument == command_form(name()))
        return true;
    return !m_equivalent.empty() && argument == command_form(m_equivalent);
}

std::string ZQParamOption::usage_form(bool trailingSpace) const
{
    if (name().empty())
        return std::string();
    std::string form = command_form(name());
    if (!m_equivalent.empty())
        form += "|" + command_form(m_equivalent);
    if (m_setOptionValue)
        form += " ARG";
    if (trailingSpace)
        form += " ";
    return form;
}

std::string ZQParamOption::usage_line(const std::string& prefix, int width, const std::string& separator) const
{
    const std::string form = usage_form(false);
    // The width covers prefix and form together, which right-aligns the forms: width 25, a prefix
    // of 3 and "--System ARG" (12) leave 10 blanks. The casts to int let a long form give a
    // negative pad, and so no blanks, instead of a huge unsigned count.
    const int pad = width - static_cast<int>(prefix.size()) - static_cast<int>(form.size());
    std::string line = prefix;
    if (pad > 0)
        line.append(static_cast<size_t>(pad), ' ');
    line += form + separator + description();
    if (is_mandatory() && m_setOptionValue)
        line += " (required)";
    return line;
}

std::ostream& ZQParamOption::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamOption", stream, indent);
    d.add_value("m_setOptionValue", m_setOptionValue);
    d.add("m_equivalent", m_equivalent);
    d.section("Base Class");
    ZQParamBase::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
