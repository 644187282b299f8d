#pragma once
// A flagged command-line option: a flag, or an option followed by its value.
#include "LibCore/param/ZQParamBase.h"

namespace ZQTarvel {

class ZQParamOption : public ZQParamBase
{
public:
    // A flag (takes no value) that sets the boolean when the values are published.
    ZQParamOption(const std::string& name, const std::string& description, bool* boundFlag,
                  const std::string& equivalent = std::string());
    ZQParamOption(const std::string& name, const std::string& description, ZQFlags<ZQParamUse> use,
                  const std::string& equivalent = std::string());
    ZQParamOption(const ZQParamOption& other);
    ZQParamOption& operator=(const ZQParamOption& other);
    ~ZQParamOption() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int validate() const override;

    bool takes_value() const { return m_setOptionValue; }
    const std::string& equivalent() const { return m_equivalent; }

    // The argument is the command-line form of the name or of the equivalent.
    bool matches(const std::string& argument) const;
    // "-h|--help", "--man", "--System ARG"; empty for an empty name.
    std::string usage_form(bool trailingSpace) const;
    std::string usage_line(const std::string& prefix, int width, const std::string& separator) const;

    // "-x" for a one-character name, "--name" otherwise.
    static std::string command_form(const std::string& name);

private:
    bool m_setOptionValue = false;
    std::string m_equivalent;
};

} // namespace ZQTarvel
