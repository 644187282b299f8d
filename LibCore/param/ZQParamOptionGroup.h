#pragma once
// A named group of options; its name heads the group's block in the usage text.
#include "LibCore/param/ZQParamOption.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

class ZQParamSet;

class ZQParamOptionGroup : public ZQParamBase
{
public:
    ZQParamOptionGroup(const std::string& name, const std::string& description);
    ZQParamOptionGroup(const ZQParamOptionGroup& other);
    ZQParamOptionGroup& operator=(const ZQParamOptionGroup& other);
    ~ZQParamOptionGroup() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int validate() const override;

    void add_option(const ZQParamOption& option);
    int option_count() const { return m_option.count(); }
    ZQParamOption* option_at(int index) const { return m_option.element(index); }
    // By name only; equivalents are not searched.
    ZQParamOption* find(const std::string& name) const;
    void add_to_set(ZQParamSet& set) const;
    void write_usage(std::ostream& stream) const;

private:
    ZQPtrArray<ZQParamOption> m_option;
};

} // namespace ZQTarvel
