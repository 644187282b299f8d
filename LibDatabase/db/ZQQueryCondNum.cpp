/*
 * Reads the number at the start of a value text and checks it against bounds chosen by a condition
 * type. For each value test first calls leading_number, then picks one comparison, loosened by
 * m_epsilon. A text that starts with no number counts as 0 and is compared like any other value.
 */
#include "LibDatabase/db/ZQQueryCondNum.h"

#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace ZQTarvel {

namespace {
struct RegisterNum {
    RegisterNum() { zq_register_class("ZQQueryCondNum", &ZQQueryCondNum::create); }
} g_registerNum;
} // namespace

ZQQueryCondNum::ZQQueryCondNum() : ZQQueryCond()
{
    ZQQueryCondNum::register_class();
}

// Equal and NotEqual take their operand from minimum and ignore maximum. Epsilon is no parameter:
// it keeps its default unless a copy or serialise brings another.
ZQQueryCondNum::ZQQueryCondNum(const std::string& fromText, const std::string& field, const std::string& qualifierText, int type,
                   double minimum, double maximum)
    : ZQQueryCond(fromText, field, qualifierText), m_conditionType(type), m_minimum(minimum), m_maximum(maximum)
{
    ZQQueryCondNum::register_class();
}

ZQQueryCondNum::ZQQueryCondNum(const ZQQueryCondNum& other) : ZQQueryCond(other), m_conditionType(other.m_conditionType), m_minimum(other.m_minimum), m_maximum(other.m_maximum), m_epsilon(other.m_epsilon)
{
    ZQQueryCondNum::register_class();
}

ZQQueryCondNum& ZQQueryCondNum::operator=(const ZQQueryCondNum& other)
{
    if (&other != this) {
        ZQQueryCond::operator=(other);
        m_conditionType = other.m_conditionType;
        m_minimum = other.m_minimum;
        m_maximum = other.m_maximum;
        m_epsilon = other.m_epsilon;
    }
    return *this;
}

ZQQueryCondNum::~ZQQueryCondNum() {}

void ZQQueryCondNum::register_class()
{
    ZQObject::register_class("ZQQueryCondNum", &ZQQueryCondNum::create);
}

int ZQQueryCondNum::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQQueryCondNum>(out, source, "ZQQueryCondNum");
}

int ZQQueryCondNum::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The type is stored as a plain int, so the enum's numbers are part of the stored form, and
    // renumbering them would change the meaning of saved conditions.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "conditionType", ZQSrlValue<int>(m_conditionType)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "minimum", ZQSrlValue<double>(m_minimum)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "maximum", ZQSrlValue<double>(m_maximum)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "epsilon", ZQSrlValue<double>(m_epsilon)));
    ZQ_CHECK(ZQQueryCond::serialise(in, out, zq_member_tag(prefix, "ZQQueryCond"), flags));
    return ZQErrC_ok;
}

std::ostream& ZQQueryCondNum::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryCondNum", stream, indent);
    d.add_value("m_conditionType", m_conditionType);
    d.add_value("m_minimum", m_minimum);
    d.add_value("m_maximum", m_maximum);
    d.add_value("m_epsilon", m_epsilon);
    ZQQueryCond::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Blanks, the sign and a hex prefix are handled here because from_chars accepts no leading blanks,
// no plus sign and no "0x". Text after the number is ignored: " -12.5kg" gives -12.5.
double ZQQueryCondNum::leading_number(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double v = 0;
    std::chars_format format = std::chars_format::general;
    // The prefix is dropped only when a hex digit or a point follows. "0x1A" is read as 1A in hex
    // and gives 26, whereas "0xg" stays in the general format and gives the 0 before the x.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
        (std::isxdigit(static_cast<unsigned char>(first[2])) || first[2] == '.')) {
        first += 2;
        format = std::chars_format::hex;
    }
    // A leading sign was taken above: a second one ends the number, as in atof.
    if (first < last && (*first == '+' || *first == '-'))
        return 0;
    const std::from_chars_result r = std::from_chars(first, last, v, format);
    if (r.ec == std::errc::result_out_of_range) {
        // atof gives HUGE_VAL or 0 here; from_chars leaves v alone.
        bool tiny = false;
        // The search ends at r.ptr, the end of the matched number, so an "e" in later text is not
        // taken for the exponent mark. In "1e999" no minus follows the mark and v becomes
        // infinity; in "1e-999" one does and v becomes 0.
        for (const char* p = first; p < r.ptr; ++p)
            if (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P') {
                tiny = p + 1 < r.ptr && p[1] == '-';
                break;
            }
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        return 0;
    }
    // The sign is applied last so that it also covers the out-of-range results: "-1e999" gives
    // minus infinity.
    return negative ? -v : v;
}

bool ZQQueryCondNum::test(const std::string& value, const ZQDatabase* db) const
{
    (void)db;
    const double v = leading_number(value);
    // Each test is written as the negation of its failing case, so that a
    // value that is not a number passes every type.
    switch (m_conditionType) {
    case GreaterThan:
        // The bound itself passes: with a minimum of 5, "5" is accepted, and so is a value short
        // of it by less than epsilon.
        return !(v < m_minimum - m_epsilon);
    case LessThan:
        return !(v > m_maximum + m_epsilon);
    case Between:
        // With bounds 1 and 10, "11" is refused here, "0" by the line below, and "10" passes both.
        if (v > m_maximum + m_epsilon)
            return false;
        return !(v < m_minimum - m_epsilon);
    case Equal:
        // With the default epsilon of 1e-10, a value that differs from m_minimum by 1e-11 still
        // counts as equal, and NotEqual refuses it.
        return !(std::fabs(m_minimum - v) > m_epsilon);
    case NotEqual:
        return !(std::fabs(m_minimum - v) < m_epsilon);
    default:
        // None, and a number outside the enum, set no restriction.
        return true;
    }
}

} // namespace ZQTarvel
