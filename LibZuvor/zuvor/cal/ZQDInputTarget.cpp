/*
 * Keeps one target's entered amount together with two figures derived from it, a total and a
 * rating. The derivation has a fixed order: reset_total starts from the amount, add_to_total adds
 * each ingredient's share, and rate then judges the finished total. Only the target id and the
 * amount are stored, so both figures must be worked out again after reading. Comparison does
 * include them, so entries with equal amounts can still differ.
 */
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/cal/ZQCalVersion.h"
#include "LibZuvor/zuvor/cal/ZQSrlCalNumber.h"

namespace ZQTarvel {

namespace {
struct RegisterInputTarget {
    RegisterInputTarget()
    {
        zq_register_class("InputTarget", &ZQDInputTarget::create);
        zq_register_class("ZQDInputTarget", &ZQDInputTarget::create);
    }
} g_registerInputTarget;
} // namespace

// A new entry starts as missing (-1), which is distinct from a known amount of 0.
ZQDInputTarget::ZQDInputTarget(int target) : m_target(target), m_amount(-1), m_total(0), m_rating(0)
{
    register_class();
}

ZQDInputTarget::ZQDInputTarget(const ZQDInputTarget& other)
    : ZQObject(other), m_target(other.m_target), m_amount(other.m_amount), m_total(other.m_total),
      m_rating(other.m_rating)
{
}

ZQDInputTarget& ZQDInputTarget::operator=(const ZQDInputTarget& other)
{
    if (&other != this) {
        assign(other);
        m_target = other.m_target;
        m_amount = other.m_amount;
        m_total = other.m_total;
        m_rating = other.m_rating;
    }
    return *this;
}

ZQDInputTarget::~ZQDInputTarget() {}

void ZQDInputTarget::register_class()
{
    ZQObject::register_class("InputTarget", &ZQDInputTarget::create);
    ZQObject::register_class("ZQDInputTarget", &ZQDInputTarget::create);
}

int ZQDInputTarget::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDInputTarget>(out, source, "ZQDInputTarget");
}

bool ZQDInputTarget::operator==(const ZQDInputTarget& other) const
{
    return equals(other) && m_target == other.m_target && m_amount == other.m_amount &&
           m_total == other.m_total && m_rating == other.m_rating;
}

int ZQDInputTarget::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const bool shortKeys = cal_short_keys(flags);
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, shortKeys ? "t" : "Target", ZQSrlValue<int>(m_target)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, shortKeys ? "a" : "Amount", ZQSrlCalNumber(m_amount, -1)));
    ZQ_CHECK(ZQObject::serialise(in, out, shortKeys ? "D" : "ZQObject", flags));
    return ZQErrC_ok;
}

double ZQDInputTarget::reset_total()
{
    // An amount of -1 gives a total of 0 but is still answered as -1, so the caller can tell
    // missing from zero.
    m_total = m_amount > 0 ? m_amount : 0;
    return m_amount;
}

void ZQDInputTarget::add_to_total(double value)
{
    // The test also drops a NaN, which would otherwise spoil the whole sum.
    if (value >= 0)
        m_total += value;
}

void ZQDInputTarget::rate(double minimum, double smallShare, double maximum, double largePortion, double soFar)
{
    const double t = m_total;
    // Towards a minimum not yet reached: 3 reaches it, 1 helps noticeably.
    auto towards_minimum = [&]() {
        // With minimum 50, small share 5 and 45 so far, a total of 6 makes 51 and rates 3, while 5
        // only equals both limits and rates 0. With 30 so far, 6 rates 1.
        if (minimum > 0 && minimum > soFar) {
            if (t + soFar > minimum)
                return 3;
            if (t > smallShare)
                return 1;
        }
        return 0;
    };
    m_rating = 0;
    // The day already being over the maximum is tested before this serving crossing it; otherwise
    // even a total of 0 would rate 4 on such a day. With maximum 100 and large portion 20: at 110
    // so far, totals of 45, 30 and 10 rate 4, 2 and 0; at 90 so far, 15 makes 105 and rates 4; at
    // 50 so far, 25 rates 2.
    if (maximum < 0)
        m_rating = towards_minimum();
    else if (soFar > maximum)
        m_rating = t > 2 * largePortion ? 4 : t > largePortion ? 2 : 0;
    else if (t + soFar > maximum)
        m_rating = 4;
    else if (t > largePortion)
        m_rating = 2;
    else
        m_rating = towards_minimum();
}

std::ostream& ZQDInputTarget::dump(std::ostream& stream, int indent) const
{
    ZQDump d("InputTarget", stream, indent);
    d.add_value("m_target", m_target);
    d.add_value("m_amount", m_amount);
    d.add_value("m_total", m_total);
    d.add_value("m_rating", m_rating);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
