/*
 * Carries a ranking for a target from a stored file to the calorie manager. The class registers
 * its factory at start-up, serialise fills the three numbers, and ZQCalMgr::apply_achievements
 * passes the ranking to the target and then empties the list.
 */
#include "LibZuvor/zuvor/cal/ZQDCalAchievement.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
struct RegisterAchievement {
    // Runs during static initialisation, through the global object below. The name must stay the
    // same here, in register_class and in create.
    RegisterAchievement() { zq_register_class("ZQDCalAchievement", &ZQDCalAchievement::create); }
} g_registerAchievement;
} // namespace

// A new one ranks no target until it is read.
ZQDCalAchievement::ZQDCalAchievement() : m_rankTarget(-1), m_iValue(0), m_rankValue(0)
{
    // Inside a constructor the virtual call reaches this class's own version, so this class's name
    // and factory are the ones set.
    register_class();
}

ZQDCalAchievement::ZQDCalAchievement(const ZQDCalAchievement& other)
    : ZQObject(other), m_rankTarget(other.m_rankTarget), m_iValue(other.m_iValue), m_rankValue(other.m_rankValue)
{
    register_class();
}

ZQDCalAchievement& ZQDCalAchievement::operator=(const ZQDCalAchievement& other)
{
    if (&other != this) {
        assign(other);
        m_rankTarget = other.m_rankTarget;
        m_iValue = other.m_iValue;
        m_rankValue = other.m_rankValue;
    }
    return *this;
}

ZQDCalAchievement::~ZQDCalAchievement() {}

void ZQDCalAchievement::register_class()
{
    ZQObject::register_class("ZQDCalAchievement", &ZQDCalAchievement::create);
}

int ZQDCalAchievement::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDCalAchievement>(out, source, "ZQDCalAchievement");
}

// Always written; a missing key leaves its member as it was.
int ZQDCalAchievement::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    // The chain stops at the first failure, so members after the failing one are neither read nor
    // written.
    if (error_is_failure(zq_srl_value(*this, in, out, prefix, "T", ZQSrlValue<int>(m_rankTarget))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "I", ZQSrlValue<int>(m_iValue))) ||
        error_is_failure(zq_srl_value(*this, in, out, prefix, "Y", ZQSrlValue<int>(m_rankValue))))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& ZQDCalAchievement::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDCalAchievement", stream, indent);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
