#pragma once
// A value as the user entered it (orig), as it is in force after calculation
// or inheritance (calc), and the id of the entry the calculated value came
// from. Only the entered value is stored.
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace ZQTarvel {

class ZQObject;

template <class T>
class ZQCalcPair
{
public:
    ZQCalcPair() : orig(), calc(), id(-1) {}
    explicit ZQCalcPair(const T& value) : orig(value), calc(value), id(-1) {}
    ZQCalcPair(const ZQCalcPair&) = default;
    ZQCalcPair& operator=(const ZQCalcPair&) = default;
    virtual ~ZQCalcPair() {}

    // Both values; the id stays.
    void set_both(const T& value)
    {
        orig = value;
        calc = value;
    }

    // The entered value under the full tag, left out while it equals the
    // default (with skip); a read starts from the default, and afterwards the
    // calculated value is the entered one.
    [[nodiscard]] int serialise(ZQObject& owner, std::istream* in, std::ostream* out, const std::string& prefix,
                                std::string_view tag, const T& def, bool skip)
    {
        ZQ_CHECK(zq_srl_value(owner, in, out, prefix, tag, ZQSrlValue<T>(orig, def, skip)));
        if (in)
            calc = orig;
        return ZQErrC_ok;
    }

    virtual std::ostream& dump(std::ostream& stream, int indent) const
    {
        ZQDump d("ZQCalcPair", stream, indent);
        d.add("orig", text_of(orig));
        d.add("calc", text_of(calc));
        d.add_value("id", id);
        return stream;
    }

    T orig;
    T calc;
    int id;

private:
    static std::string text_of(const T& value)
    {
        std::ostringstream s;
        ZQSrlText<T>::write(s, value);
        return s.str();
    }
};

} // namespace ZQTarvel
