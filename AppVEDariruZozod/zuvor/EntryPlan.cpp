#include "zuvor/EntryPlan.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "zuvor/EntryDateSetMember.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryPlan::EntryPlan()
    : m_isPlanned(true),
      m_predictedTrans(false),
      m_predStart(ZQDate::END_OF_TIME),
      m_predDue(ZQDate::END_OF_TIME),
      m_plannedStart(ZQDate::END_OF_TIME),
      m_mustStart(ZQDate::END_OF_TIME),
      m_likelyOverdue(false)
{
}

EntryPlan::~EntryPlan() {}

void EntryPlan::reset()
{
    // The source ids of the predicted dates stay.
    m_predicted.clear();
    m_predicted.set_keep_duration(false);
    m_planned.clear();
    m_isPlanned = true;
    m_predictedTrans = false;
    m_totalPlan = ZQDuration::ZERO;
    m_clash.clear();
    m_predStart.set_both(ZQDate::END_OF_TIME);
    m_predDue.set_both(ZQDate::END_OF_TIME);
    m_plannedStart = ZQDate::END_OF_TIME;
    m_mustStart = ZQDate::END_OF_TIME;
    m_preTime = ZQDuration::ZERO;
    m_likelyOverdue = false;
    m_problemDate.clear();
}

void EntryPlan::copy_planned(const EntryPlan& other)
{
    m_planned = other.m_planned;
}

void EntryPlan::clear_prediction()
{
    m_predicted.clear();
    m_predicted.set_keep_duration(false);
    m_plannedStart = ZQDate::END_OF_TIME;
    m_mustStart = ZQDate::END_OF_TIME;
    m_predStart.set_both(ZQDate::END_OF_TIME);
    m_predDue.set_both(ZQDate::END_OF_TIME);
    m_predictedTrans = false;
    m_totalPlan = ZQDuration::ZERO;
    m_problemDate.clear();
}

// Only the planned sessions are stored; the rest comes from the next planning run.
int EntryPlan::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_object(*entry, in, out, prefix, "pl", EntryDateSetMember(m_planned)));
    return ZQErrC_ok;
}

std::ostream& EntryPlan::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryPlan", stream, indent);
    m_predicted.dump(d.section("m_predicted"), indent + 1);
    m_planned.dump(d.section("m_planned"), indent + 1);
    d.add_value("m_isPlanned", m_isPlanned ? 1 : 0);
    d.add_value("m_predictedTrans", m_predictedTrans ? 1 : 0);
    d.add_value("m_totalPlan", m_totalPlan);
    for (std::size_t i = 0; i < m_clash.size(); ++i)
        d.add("m_clash", m_clash[i], static_cast<int>(i));
    d.add_value("m_predStart.orig", m_predStart.orig);
    d.add_value("m_predStart.id", m_predStart.id);
    d.add_value("m_predDue.orig", m_predDue.orig);
    d.add_value("m_predDue.id", m_predDue.id);
    d.add_value("m_plannedStart", m_plannedStart);
    d.add_value("m_mustStart", m_mustStart);
    d.add_value("m_likelyOverdue", m_likelyOverdue ? 1 : 0);
    for (std::size_t i = 0; i < m_problemDate.size(); ++i)
        d.add_value("m_problemDate", m_problemDate[i], static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
