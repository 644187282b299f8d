#pragma once
// One command-line form: its flag (none for the plain form), option groups and positional values.
#include "LibCore/param/ZQParamOption.h"
#include "LibCore/param/ZQParamOptionGroup.h"
#include "LibCore/param/ZQParamValue.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQParamSet;

class ZQParamValueGroup : public ZQParamOption
{
public:
    ZQParamValueGroup(const std::string& name, const std::string& description,
                      const std::string& equivalent = std::string());
    ZQParamValueGroup(const std::string& name, const std::string& description, bool* boundFlag,
                      const std::string& equivalent = std::string());
    ZQParamValueGroup(const ZQParamValueGroup& other);
    ZQParamValueGroup& operator=(const ZQParamValueGroup& other);
    ~ZQParamValueGroup() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int validate() const override;

    void add_option_group(const ZQParamOptionGroup& group);
    void add_value(const ZQParamValue& value);
    int option_group_count() const { return m_optionGroup.count(); }
    ZQParamOptionGroup* option_group_at(int index) const { return m_optionGroup.element(index); }
    int positional_count() const { return m_value.count(); }
    ZQParamValue* positional_at(int index) const { return m_value.element(index); }

    // By name only, never by equivalent.
    ZQParamOption* find_option(const std::string& name) const;
    ZQParamValue* find_value(const std::string& name) const;
    void add_to_set(ZQParamSet& set) const;

    // Assigns the arguments to this form's options and values, removing each one used.
    [[nodiscard]] int match(std::vector<std::string>& arguments, ZQParamSet& set, ZQParamSet& ownSet) const;
    void write_usage(const std::string& prefix, std::ostream& stream) const;

private:
    ZQPtrArray<ZQParamValue> m_value;
    ZQPtrArray<ZQParamOptionGroup> m_optionGroup;
};

} // namespace ZQTarvel
