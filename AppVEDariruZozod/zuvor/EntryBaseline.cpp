#include "zuvor/EntryBaseline.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "zuvor/ZuvorEntry.h"

#include <cstdlib>

namespace ZQTarvel {

namespace {
const char* const kModeNames[] = {"None", "Hours", "HoursDate", "FollowHours", "FollowHoursDate"};
}

EntryBaseline::EntryBaseline()
    : m_progressive(false), m_budgetState(0), m_timeState(0), m_autoEntryBaseline(AutoNone)
{
    reset();
}

EntryBaseline::~EntryBaseline() {}

void EntryBaseline::reset()
{
    // The pairs' ids stay.
    m_duration.set_both(ZQDuration::ZERO);
    m_startEnd.set_both(ZQDateSlot::END_OF_TIME);
    m_progressive = false;
    m_underBudget = ZQDuration::ZERO;
    m_progressTarget = ZQDuration::ZERO;
    m_aheadSchedule = ZQDuration::ZERO;
    m_budgetState = 0;
    m_timeState = 0;
    m_autoEntryBaseline = AutoNone;
}

void EntryBaseline::assign(const EntryBaseline& other)
{
    m_duration = other.m_duration;
    m_startEnd = other.m_startEnd;
    m_progressive = other.m_progressive;
    m_underBudget = other.m_underBudget;
    m_progressTarget = other.m_progressTarget;
    m_aheadSchedule = other.m_aheadSchedule;
    m_budgetState = other.m_budgetState;
    m_timeState = other.m_timeState;
    m_autoEntryBaseline = other.m_autoEntryBaseline;
}

int EntryBaseline::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(m_duration.serialise(*entry, in, out, prefix, "bd", ZQDuration::ZERO, true));
    ZQ_CHECK(m_startEnd.serialise(*entry, in, out, prefix, "st", ZQDateSlot::END_OF_TIME, true));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "pg", ZQSrlValue<bool>(m_progressive, false)));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "ab", ZQSrlValue<int>(m_autoEntryBaseline, AutoNone)));
    return ZQErrC_ok;
}

std::ostream& EntryBaseline::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryBaseline", stream, indent);
    m_duration.dump(d.section("m_duration"), indent + 1);
    m_startEnd.dump(d.section("m_startEnd"), indent + 1);
    d.add_value("m_progressive", m_progressive ? 1 : 0);
    d.add_value("m_underBudget", m_underBudget);
    d.add_value("m_progressTarget", m_progressTarget);
    d.add_value("m_aheadSchedule", m_aheadSchedule);
    d.add_value("m_budgetState", m_budgetState);
    d.add_value("m_timeState", m_timeState);
    d.add_value("m_autoEntryBaseline", m_autoEntryBaseline);
    return stream;
}

void EntryBaseline::set_duration(const ZQDuration& hours)
{
    if (hours == m_duration.orig)
        return;
    m_duration.orig = hours;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_start_end(const ZQDateSlot& slot)
{
    if (slot == m_startEnd.orig)
        return;
    m_startEnd.orig = slot;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_progressive(bool on)
{
    if (on == m_progressive)
        return;
    m_progressive = on;
    mark_modified(ZQ_HERE);
}

void EntryBaseline::set_auto_baseline(int mode)
{
    if (mode == m_autoEntryBaseline)
        return;
    m_autoEntryBaseline = mode;
    mark_modified(ZQ_HERE);
}

std::string EntryBaseline::auto_baseline_name(int mode)
{
    if (mode < AutoHours || mode > AutoFollowHoursDate)
        return kModeNames[AutoNone];
    return kModeNames[mode];
}

int EntryBaseline::parse_auto_baseline(const std::string& text)
{
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return std::atoi(text.c_str());
    for (int mode = AutoHours; mode <= AutoFollowHoursDate; ++mode)
        if (text == kModeNames[mode])
            return mode;
    return AutoNone;
}

std::string EntryBaseline::auto_baseline_choices()
{
    std::string list;
    for (int mode = AutoNone; mode <= AutoFollowHoursDate; ++mode) {
        if (mode > AutoNone)
            list += ",";
        list += kModeNames[mode];
    }
    return list;
}

} // namespace ZQTarvel
