#include "zuvor/EntrySpent.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "zuvor/EntryDateSetMember.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntrySpent::EntrySpent()
    : m_currentSession(ZQDateSlot::END_OF_TIME, -1), m_timeSpent(), m_lastCompleted(ZQDate::END_OF_TIME)
{
}

EntrySpent::~EntrySpent() {}

EntrySpent& EntrySpent::operator=(const EntrySpent& other)
{
    m_session = other.m_session;
    m_currentSession = other.m_currentSession;
    m_timeSpent = other.m_timeSpent;
    m_lastCompleted = other.m_lastCompleted;
    return *this;
}

void EntrySpent::clear()
{
    m_session.clear();
    m_currentSession = ZQDateSetEntry(ZQDateSlot::END_OF_TIME, -1);
    m_timeSpent = ZQDuration::ZERO;
    m_lastCompleted = ZQDate::END_OF_TIME;
}

// The running session and the total are not stored: a reload keeps the
// recorded part of a running session only.
int EntrySpent::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_object(*entry, in, out, prefix, "se", EntryDateSetMember(m_session)));
    ZQ_CHECK(
        zq_srl_value(*entry, in, out, prefix, "cl", ZQSrlValue<ZQDate>(m_lastCompleted, ZQDate::END_OF_TIME)));
    return ZQErrC_ok;
}

std::ostream& EntrySpent::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntrySpent", stream, indent);
    m_session.dump(d.section("m_session"), indent + 1);
    d.add_value("m_currentSession", m_currentSession);
    d.add_value("m_timeSpent", m_timeSpent);
    ZQDBObjectChild<ZuvorEntry>::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
