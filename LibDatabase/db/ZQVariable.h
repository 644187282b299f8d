#pragma once
// A variable on a stored object: a definition (often shared with the object's
// spec) with its current value.
#include "db/ZQVarSpec.h"

namespace ZQTarvel {

class ZQVariable : public ZQVarSpec
{
public:
    ZQVariable(const std::string& tag = std::string(), const std::string& value = std::string(),
               bool initialised = false);
    // The definition is copied, never shared; the copy is not cached.
    ZQVariable(const ZQVariable& other);
    ZQVariable& operator=(const ZQVariable& other);
    ~ZQVariable() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    bool equals(const ZQVariable& other) const
    {
        return ZQVarSpec::equals(other) && m_value == other.m_value && m_isInitialised == other.m_isInitialised;
    }
    const std::string& value() const { return m_value; }
    bool is_initialised() const { return m_isInitialised; }
    bool is_cached() const { return m_isCached; }
    void set_value(const std::string& value, bool initialised)
    {
        m_value = value;
        m_isCached = true;
        m_isInitialised = initialised;
    }

private:
    std::string m_value;
    bool m_isCached = true;
    bool m_isInitialised = false;
};

} // namespace ZQTarvel
