#pragma once
// An un-flagged positional value of a command-line form.
#include "LibCore/param/ZQParamBase.h"

namespace ZQTarvel {

class ZQParamValue : public ZQParamBase
{
public:
    ZQParamValue(const std::string& name, const std::string& description, std::string* boundText, bool mandatory);
    ZQParamValue(const ZQParamValue& other);
    ZQParamValue& operator=(const ZQParamValue& other);
    ~ZQParamValue() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int validate() const override;

    // The name, in brackets when the value is optional.
    std::string usage_form() const;
    std::string usage_line(const std::string& prefix, int width, const std::string& separator) const;
};

} // namespace ZQTarvel
