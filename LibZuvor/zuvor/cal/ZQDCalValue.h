#pragma once
// One quantity the calorie module can track: its code, its name, the units
// kind its values belong to and the unit they are shown in by default.
// Values of a kind are held in the base unit of its units kind.
#include "LibCore/maths/ZQUnits.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDCalValue : public ZQUnits
{
public:
    ZQDCalValue() {}
    ZQDCalValue(int code, const std::string& name, int unitsKind, int defaultUnit)
        : m_id(code), m_name(name), m_unit(unitsKind), m_defaultUnit(defaultUnit)
    {
    }
    ZQDCalValue(const ZQDCalValue& other) = default;
    ZQDCalValue& operator=(const ZQDCalValue& other) = default;
    ~ZQDCalValue() override {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    int unit() const { return m_unit; }
    int default_unit() const { return m_defaultUnit; }

private:
    int m_id = -1;
    std::string m_name;
    int m_unit = -1;
    int m_defaultUnit = -1;
};

} // namespace ZQTarvel
