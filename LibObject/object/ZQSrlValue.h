#pragma once
#include "LibObject/object/ZQSrl.h"
#include "LibObject/object/ZQSrlText.h"

#include <iomanip>

namespace ZQTarvel {

// A single value member, written as one tagged value. With a default, a value
// equal to it writes nothing and a missing entry reads as the default.
template <class T>
class ZQSrlValue : public ZQSrl
{
public:
    explicit ZQSrlValue(T& member) : m_member(&member), m_default(), m_useDefault(false) {}
    ZQSrlValue(T& member, const T& def, bool useDefault = true, int precision = -1)
        : m_member(&member), m_default(def), m_useDefault(useDefault), m_precision(precision)
    {
    }

    bool is_empty() const override { return m_useDefault && *m_member == m_default; }
    void apply_default() override
    {
        if (m_useDefault)
            *m_member = m_default;
    }
    int read_element(std::istream& in) override
    {
        ZQSrlText<T>::read(in, *m_member);
        return ZQErrC_ok;
    }
    int write_element(std::ostream& out, int) override
    {
        if (m_precision > 0)
            out << std::fixed << std::setprecision(m_precision);
        ZQSrlText<T>::write(out, *m_member);
        return ZQErrC_ok;
    }

private:
    T* m_member;
    T m_default;
    bool m_useDefault;
    int m_precision = -1;
};

} // namespace ZQTarvel
