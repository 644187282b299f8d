/*
 * Describes a positional argument, one given without a flag, and formats it for the help text. It
 * adds no data of its own: name, description, mandatory mark and bound text all sit in the base
 * class.
 */
#include "LibCore/param/ZQParamValue.h"
#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQParamValue::ZQParamValue(const std::string& name, const std::string& description, std::string* boundText,
                           bool mandatory)
    : ZQParamBase(name, description, zq_flag_if(mandatory, ZQParamUse::Mandatory))
{
    bind_text(boundText);
}

ZQParamValue::ZQParamValue(const ZQParamValue& other) : ZQParamBase(other) {}

ZQParamValue& ZQParamValue::operator=(const ZQParamValue& other)
{
    ZQParamBase::operator=(other);
    return *this;
}

ZQParamValue::~ZQParamValue() {}

int ZQParamValue::validate() const
{
    // Succeeds for every positional value; the base class's check is not run.
    return ZQErrC_ok;
}

std::string ZQParamValue::usage_form() const
{
    // A mandatory "file" is shown as "file", an optional one as "[file]".
    return is_mandatory() ? name() : "[" + name() + "]";
}

std::string ZQParamValue::usage_line(const std::string& prefix, int width, const std::string& separator) const
{
    // Right-aligns the bare name: width 25, a prefix of 4 and "file" leave 17 blanks. A name too
    // long for the column gets none.
    const int pad = width - static_cast<int>(prefix.size()) - static_cast<int>(name().size());
    std::string line = prefix;
    if (pad > 0)
        line.append(static_cast<size_t>(pad), ' ');
    return line + name() + separator + description();
}

std::ostream& ZQParamValue::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamValue", stream, indent);
    d.section("Base Class");
    ZQParamBase::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
