#pragma once
// Parameters by name (unique names); each kept as a copy of its base part.
#include "LibCore/param/ZQParamBase.h"

#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQParamSet
{
public:
    ZQParamSet();
    ZQParamSet(const ZQParamSet& other);
    ZQParamSet& operator=(const ZQParamSet& other);
    virtual ~ZQParamSet();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Nothing happens when a parameter of that name is already held.
    void add(const ZQParamBase& param);
    ZQParamBase* find(const std::string& name) const;
    ZQParamBase* param_at(int index) const;
    int count() const;
    // Nothing at all when no parameter has the name.
    void set_value(const std::string& name, const std::string& value, const std::string& source);
    void publish();
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
