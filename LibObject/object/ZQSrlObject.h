#pragma once
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrl.h"

namespace ZQTarvel {

// Passes on a failure of severity 3 or more; a lesser one stays pending with
// this location added, and the enclosing object goes on.
[[nodiscard]] inline int zq_srl_element_status(int status)
{
    if (!error_is_failure(status))
        return ZQErrC_ok;
    int code = error_add_context(ZQ_HERE);
    if (error_is_severe(status))
        return code;
    return ZQErrC_ok;
}

// A member object that always exists, written as one tagged object.
template <class T>
class ZQSrlObject : public ZQSrl
{
public:
    explicit ZQSrlObject(T& object, int flags = 0) : m_object(&object), m_flags(flags) {}

    std::ostream& dump(std::ostream& stream, int indent) const override
    {
        ZQDump d("ZQSrlObject", stream, indent);
        d.section("Base Class");
        return ZQSrl::dump(stream, indent + 1);
    }
    [[nodiscard]] int read_element(std::istream& in) override
    {
        return zq_srl_element_status(zq_read_object(in, *m_object, m_flags));
    }
    [[nodiscard]] int write_element(std::ostream& out, int) override
    {
        return zq_srl_element_status(zq_write_object(*m_object, out, m_flags));
    }

private:
    T* m_object;
    int m_flags;
};

} // namespace ZQTarvel
