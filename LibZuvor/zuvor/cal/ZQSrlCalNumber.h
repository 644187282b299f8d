#pragma once
// A double member of the calorie objects, written in the stream's general
// form with six significant digits as their stored files have it. With a
// default, a value equal to it writes nothing and a missing entry reads as it.
#include "LibObject/object/ZQSrl.h"

#include <iomanip>

namespace ZQTarvel {

class ZQSrlCalNumber : public ZQSrl
{
public:
    explicit ZQSrlCalNumber(double& member) : m_member(&member) {}
    ZQSrlCalNumber(double& member, double def) : m_member(&member), m_default(def), m_useDefault(true) {}

    bool is_empty() const override { return m_useDefault && *m_member == m_default; }
    void apply_default() override
    {
        if (m_useDefault)
            *m_member = m_default;
    }
    int read_element(std::istream& in) override
    {
        in >> *m_member;
        return ZQErrC_ok;
    }
    int write_element(std::ostream& out, int) override
    {
        out << std::defaultfloat << std::setprecision(6) << *m_member;
        return ZQErrC_ok;
    }

private:
    double* m_member;
    double m_default = 0.0;
    bool m_useDefault = false;
};

} // namespace ZQTarvel
